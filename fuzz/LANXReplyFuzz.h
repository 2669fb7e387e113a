// The whole work of the LANX reply fuzz target, shared with the test that
// replays the committed corpus.
#ifndef ZEVO_FUZZ_LANXREPLYFUZZ_H
#define ZEVO_FUZZ_LANXREPLYFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: one byte choosing the stage (its value modulo 3), then the stage's
// bytes:
//   0  the reply check and every reader: a flags byte (0x01 accept
//      "not supported" results, 0x02 compare a MAC), a row number (2 bytes,
//      big-endian, modulo the rows of the parameter table and its end
//      marker), six MAC octets, then a received frame (at most 1024 bytes).
//      The frame is checked (CheckReplyPacket); every row of the frame's
//      request and the row named are read from it with the reply and the
//      setup readers, on the raw bytes and as a stored packet.
//   1  the deciphering of a received frame: a flags byte (0x01 encrypt),
//      the encryption type, six key octets, then the frame, deciphered and
//      checked.
//   2  the discovery engine's receive path: a flags byte (0x01 a discovery
//      is running, 0x02 a reboot polling is running), then datagrams
//      (length, 2 bytes big-endian, and at most 1024 bytes each) handed to
//      CLANXProbe::OnReceive as coming from a card.
// Returns false when an invariant is broken: a reader that accepts a field
// lying outside the bytes it was given, a deciphered length beyond the
// frame, or a reported record without its MAC address.
bool FuzzLANXReply(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_LANXREPLYFUZZ_H
