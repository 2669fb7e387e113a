// SNMP v1 requests and replies for tests of the virtual cards' agent, built
// and parsed with the library's SNMPPacket (the cards' agent has its own BER
// code, so the two check each other).
#ifndef ZEVO_TESTS_SIMSNMPCLIENT_H
#define ZEVO_TESTS_SIMSNMPCLIENT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zevo/snmp/SNMPPack.h>
#include "TestBytes.h"

namespace simsnmp {

using zevotest::Bytes;

// A request with one binding per identifier, each with the same value
// (NULL by default).
inline Bytes Request(BYTE bPDU, BYTE bID, const std::vector<std::string>& oids, BYTE bType = 0x05,
                     const Bytes& value = {}, const std::string& community = "quill") {
  ZEVOSDK::SNMPPacket pkt(bPDU, bID, community);
  for (const std::string& o : oids) {
    Bytes oid = zevotest::OIDOctets(o);
    if (!pkt.SetMIBObjectData(oid.data(), (int)oid.size(), bType, value.data(), (int)value.size()))
      return {};
  }
  if (!pkt.MakeSendPacket()) return {};
  return Bytes(pkt.GetPacketData(), pkt.GetPacketData() + pkt.GetPacketLen());
}

// A GetResponse taken apart.
struct Reply {
  bool fReplied = false;
  BYTE bID = 0, bStatus = 0, bIndex = 0;
  std::vector<std::string> oids;  // dotted
  std::vector<BYTE> types;
  std::vector<Bytes> values;
};

inline Bytes FieldOctets(const ZEVOSDK::FieldPack* p) {
  return p ? Bytes(p->GetFieldValue(), p->GetFieldValue() + p->GetFieldValueLen()) : Bytes();
}

inline Reply Parse(const Bytes& octets) {
  Reply r;
  if (octets.empty()) return r;
  ZEVOSDK::SNMPPacket pkt(octets.data(), (int)octets.size());
  EXPECT_EQ(0, pkt.GetResultCode()) << zevotest::ToHex(octets);
  EXPECT_EQ(ZEVOSDK::SNMPPacket::kGetResponse, pkt.GetPDUType());
  r.fReplied = true;
  r.bID = pkt.GetRequestID();
  r.bStatus = pkt.GetErrorStatus();
  r.bIndex = pkt.GetErrorIndex();
  for (int i = 0; i < pkt.GetFieldCountOfMIBObject(); ++i) {
    const ZEVOSDK::FieldPack* b = pkt.GetFieldOfMIBObject(i);
    const Bytes id = FieldOctets(ZEVOSDK::SNMPPacket::GetObjectIDFieldPtr(b));
    const ZEVOSDK::FieldPack* v = ZEVOSDK::SNMPPacket::GetValueFieldPtr(b);
    r.oids.push_back(zevotest::Dotted(zevotest::ArcsOf(id.data(), id.size())));
    r.types.push_back(v ? v->GetFieldType() : 0);
    r.values.push_back(FieldOctets(v));
  }
  return r;
}

}  // namespace simsnmp

#endif  // ZEVO_TESTS_SIMSNMPCLIENT_H
