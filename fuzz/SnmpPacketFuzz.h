// The whole work of the SNMP message fuzz target, shared with the test that
// replays the committed corpus, so that every input runs the same way under
// libFuzzer and in the ordinary test run.
#ifndef ZEVO_FUZZ_SNMPPACKETFUZZ_H
#define ZEVO_FUZZ_SNMPPACKETFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Parses the octets as a BER tree (FieldPack) and as an SNMP message
// (SNMPPacket), reads every accessor and every value octet, writes the trees
// to the trace, and re-encodes what parsed. Returns false when an invariant
// is broken: a decoded tree whose re-encoding does not decode to the same
// encoding again, or a parsed message whose fields and bindings do not come
// back the same after being built and parsed once more.
bool FuzzSnmpPacket(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_SNMPPACKETFUZZ_H
