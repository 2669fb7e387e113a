// Tests' discovery replies: the reply to 00-0000 of a card described by a
// few fields, laid out as the parameter table places them.
//
// Data of a probe reply (offsets after the 14-byte header):
//   0  NICName (32)   32 NICTYPE (4)   36 NICVersionH (2)  38 NICVersionF (2)
//   40 MACAddress (6) 46 NICProtocol (4) 50 NICEnableProtocol (4)
//   54 LANXVersion    55 NICPhysicalType 56 EncryptionMode  57 EncryptionType
//   58 SupportDevice (4)                 62 end
#ifndef ZEVO_TESTS_PROBEREPLYFRAMES_H
#define ZEVO_TESTS_PROBEREPLYFRAMES_H

#include <cstring>
#include <string>

#include <zevo/records/PacketList.h>
#include "LANXTestFrames.h"

namespace zevotest {

constexpr int kProbeReplyData = 62;

struct CardReply {
  std::string name = "KA-NIC";
  BYTE mac[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
  DWORD nicType = 0x00010203;
  WORD versionH = 0x0102;
  WORD versionF = 0x0304;
  DWORD protocol = 0x0000000F;
  DWORD enableProtocol = 0x0000000B;
  BYTE lanxVersion = 'E';
  BYTE physicalType = 1;
  BYTE encryptionMode = 0;
  BYTE encryptionType = 0;
  DWORD supportDevice = 0x00000003;
  BYTE deviceNumber = 1;
  WORD result = 0;
  int dataLength = kProbeReplyData;  // the data are cut (or padded) to this length
};

inline void PutBE(Bytes& b, size_t off, DWORD v, int n) {
  for (int i = 0; i < n; ++i) b[off + i] = static_cast<BYTE>(v >> (8 * (n - 1 - i)));
}

// The reply frame ('p', category 0, code 0) of card c.
inline Bytes ProbeReply(const CardReply& c) {
  Bytes d(kProbeReplyData, 0);
  std::memcpy(d.data(), c.name.data(), c.name.size() < 32 ? c.name.size() : 32);
  PutBE(d, 32, c.nicType, 4);
  PutBE(d, 36, c.versionH, 2);
  PutBE(d, 38, c.versionF, 2);
  std::memcpy(d.data() + 40, c.mac, 6);
  PutBE(d, 46, c.protocol, 4);
  PutBE(d, 50, c.enableProtocol, 4);
  d[54] = c.lanxVersion;
  d[55] = c.physicalType;
  d[56] = c.encryptionMode;
  d[57] = c.encryptionType;
  PutBE(d, 58, c.supportDevice, 4);
  d.resize(static_cast<size_t>(c.dataLength), 0);
  Bytes f = Frame('p', 0, 0x0000, c.result, d);
  f[7] = c.deviceNumber;
  return f;
}

// A heap packet holding frame f, marked as a reply (as discovery stores it).
inline ZEVOSDK::_PACKET* ReplyPacket(const Bytes& f) {
  ZEVOSDK::_PACKET* p = new ZEVOSDK::_PACKET;
  std::memset(p, 0, sizeof(*p));
  std::memcpy(p->bData, f.data(), f.size());
  p->dwLength = static_cast<DWORD>(f.size());
  p->bReply = 1;
  return p;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_PROBEREPLYFRAMES_H
