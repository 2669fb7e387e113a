// Tests' probe records of one card for the interface list: a probe reply
// and, as a test asks, a device identification (02-0000), an IP address
// reply (00-0010) and a printer version table stored by the SNMP list
// conversation.
#ifndef ZEVO_TESTS_NIFTESTRECORDS_H
#define ZEVO_TESTS_NIFTESTRECORDS_H

#include <cstring>
#include <memory>
#include <string>

#include <zevo/snmp/MIBObjList.h>
#include <zevo/util/ProtocolType.h>
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"

namespace zevotest {

// What a test record of one card holds beside its probe reply.
struct RecordSpec {
  DWORD dwProtocol = ZEVOSDK::PROTOCOL_UDP;  // priority 2; PROTOCOL_USB has 1
  int bUnicast = 1;
  const char* pszModel = nullptr;  // a 02-0000 device identification with this text
  int nModelLength = 7;            // its length word (the text starts L - 2 bytes in)
  const BYTE* pbIP = nullptr;      // a 00-0010 reply with this address
  DWORD dwEnable = 0x0000000B;
  BYTE bMACLast = 0x3C;
  bool fVersionRows = false;  // the SNMP list stored a printer version table
};

inline ProbeInfoView* MakeRecord(const RecordSpec& s) {
  ZEVOSDK::CProtocolType type;
  type.SetProtocolType(s.dwProtocol);
  CardReply c;
  c.mac[5] = s.bMACLast;
  c.enableProtocol = s.dwEnable;
  ProbeInfoView* p = new ProbeInfoView(nullptr, &type, nullptr, c.mac, s.bUnicast, 1, 0);
  p->AddPacket(ReplyPacket(ProbeReply(c)));
  if (s.pszModel != nullptr) {
    // ConnectType, ChannelInfo, Length, then the text; the text the length
    // word names starts L - 2 bytes into "String".
    Bytes d = {0x01, 0x00, 0x00};
    d.push_back(static_cast<BYTE>(s.nModelLength >> 8));
    d.push_back(static_cast<BYTE>(s.nModelLength));
    const size_t nPad = s.nModelLength == 0 ? 0 : static_cast<size_t>(s.nModelLength - 2);
    d.resize(d.size() + nPad, 'x');
    d.insert(d.end(), s.pszModel, s.pszModel + std::strlen(s.pszModel));
    d.push_back(0);
    p->AddPacket(ReplyPacket(Frame('p', 2, 0x0000, 0, d)));
  }
  if (s.pbIP != nullptr) {
    Bytes d(13, 0);
    std::memcpy(d.data() + 9, s.pbIP, 4);
    p->AddPacket(ReplyPacket(Frame('p', 0, 0x0010, 0, d)));
  }
  if (s.fVersionRows) {
    auto add = [p](DWORD dwID, const std::string& v) {
      std::unique_ptr<ZEVOSDK::_MIB_OBJECT> o(new ZEVOSDK::_MIB_OBJECT());
      o->dwObjectID = dwID;
      o->dwValueLength = static_cast<DWORD>(v.size());
      std::memcpy(o->bValue, v.data(), v.size());
      if (p->m_MIBObjList.Append(o.get())) o.release();
    };
    add(4, "2.10");
    add(5, "Firmware");
    add(7, "\x41");
    p->SetSupportMIB();
  }
  return p;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_NIFTESTRECORDS_H
