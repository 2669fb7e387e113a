// Detail tests' cards: stored LANX replies built through the parameter
// table, a detail record holding them, and its decoding.
#ifndef ZEVO_TESTS_DETAILTESTCARDS_H
#define ZEVO_TESTS_DETAILTESTCARDS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>
#include <zevo/lanx/LANX.h>
#include <zevo/lanx/ParamTable.h>
#include <zevo/records/DetailInfo.h>
#include "LANXTestFrames.h"

namespace zevotest {

// The data of a 'q' reply to request bCategory-wCode, as long as its reply
// rows reach (arrays in full), every field 0 until set.
class ReplyData {
 public:
  ReplyData(BYTE bCategory, WORD wCode) : m_bCategory(bCategory), m_wCode(wCode) {
    size_t n = 0;
    for (int i = 0; i < ZEVOSDK::LANX_PARAM_ROWS; ++i) {
      const ZEVOSDK::PARSE_INFO& row = ZEVOSDK::g_LANXParseInfo[i];
      if (row.bReply && row.bCategory == bCategory && row.wCode == wCode) {
        n = std::max<size_t>(n, row.dwOffset + row.dwLength * std::max<DWORD>(row.dwCount, 1));
      }
    }
    m_data.assign(n, 0);
  }

  // Raw bytes at the field's offset (element nElement of an array field).
  ReplyData& Set(DWORD dwParamID, const Bytes& value, int nElement = 0) {
    const ZEVOSDK::PARSE_INFO& row = Row(dwParamID);
    size_t at = row.dwOffset + row.dwLength * static_cast<size_t>(nElement);
    EXPECT_LE(at + value.size(), m_data.size()) << std::hex << dwParamID;
    std::copy(value.begin(), value.end(), m_data.begin() + static_cast<long>(at));
    return *this;
  }
  // A big-endian number of the field's length.
  ReplyData& Num(DWORD dwParamID, DWORD dwValue, int nElement = 0) {
    Bytes b(Row(dwParamID).dwLength);
    for (size_t i = 0; i < b.size(); ++i) {
      b[b.size() - 1 - i] = static_cast<BYTE>(i < 4 ? dwValue >> (8 * i) : 0);
    }
    return Set(dwParamID, b, nElement);
  }
  ReplyData& Text(DWORD dwParamID, const std::string& s, int nElement = 0) {
    return Set(dwParamID, Bytes(s.begin(), s.end()), nElement);
  }
  // Cuts (or pads) the data to n bytes.
  ReplyData& Length(size_t n) {
    m_data.resize(n, 0);
    return *this;
  }
  ReplyData& Result(WORD wResult) {
    m_wResult = wResult;
    return *this;
  }

  Bytes Frame() const { return zevotest::Frame('q', m_bCategory, m_wCode, m_wResult, m_data); }
  BYTE Category() const { return m_bCategory; }
  WORD Code() const { return m_wCode; }

 private:
  static const ZEVOSDK::PARSE_INFO& Row(DWORD dwParamID) {
    int n = ZEVOSDK::CLANX::FindParseInfoIndex(dwParamID);
    EXPECT_GE(n, 0) << std::hex << dwParamID;
    return ZEVOSDK::g_LANXParseInfo[n < 0 ? 0 : n];
  }

  BYTE m_bCategory;
  WORD m_wCode;
  WORD m_wResult = 0;
  Bytes m_data;
};

inline Bytes IPv4(BYTE a, BYTE b, BYTE c, BYTE d) { return Bytes{a, b, c, d}; }

// A detail record that exposes its group decoders.
class TestDetailInfo : public ZEVOSDK::CDetailInfo {
 public:
  using CDetailInfo::CDetailInfo;
  using CDetailInfo::PacketToParamAppleTalk;
  using CDetailInfo::PacketToParamInformation;
  using CDetailInfo::PacketToParamMSNetwork;
  using CDetailInfo::PacketToParamNetWare;
  using CDetailInfo::PacketToParamNetwork;
  using CDetailInfo::PacketToParamPrintService;
  using CDetailInfo::PacketToParamSNMP;
  using CDetailInfo::PacketToParamTCPIP;
  using CDetailInfo::PacketToParamTime;
};

// A card: its probe record (revision character cRevision as the card
// reports it: 'E' or a digit, '4' being revision 'I'), and a detail record
// made from it that holds the stored replies.
class DetailCard {
 public:
  explicit DetailCard(char cRevision = '4', BOOL bUnicast = TRUE) {
    ZEVOSDK::CProtocolType udp;
    udp.SetProtocolType(ZEVOSDK::PROTOCOL_UDP);
    BYTE mac[6];
    std::memcpy(mac, kMAC, sizeof(mac));
    m_probe.reset(new ZEVOSDK::CProbeInfo(nullptr, &udp, nullptr, mac, bUnicast, 1, 0));
    m_detail.reset(new TestDetailInfo(m_probe.get()));
    ReplyData probe(0, 0x0000);
    probe.Set(0x00000004, Bytes(kMAC, kMAC + 6)).Set(0x00000007, Bytes{BYTE(cRevision)});
    Add(probe);
  }

  // Stores a reply frame as the engine does (bReply set).
  DetailCard& Add(const Bytes& frame, BOOL bReply = TRUE) {
    ZEVOSDK::_PACKET* p = new ZEVOSDK::_PACKET;
    std::memset(p, 0, sizeof(*p));
    std::memcpy(p->bData, frame.data(), std::min<size_t>(frame.size(), sizeof(p->bData)));
    p->dwLength = static_cast<DWORD>(frame.size());
    p->bReply = bReply;
    m_detail->AddPacket(p);
    return *this;
  }
  DetailCard& Add(const ReplyData& reply) { return Add(reply.Frame()); }

  // Stores an SNMP detail object (row dwObjectID at table index nIndex) as
  // the SNMP engine does.
  DetailCard& Object(DWORD dwObjectID, const Bytes& value, int nIndex = 0) {
    ZEVOSDK::_MIB_OBJECT* p = new ZEVOSDK::_MIB_OBJECT;
    std::memset(p, 0, sizeof(*p));
    p->dwObjectID = dwObjectID;
    p->dwTableIndex = static_cast<DWORD>(nIndex);
    size_t n = std::min<size_t>(value.size(), sizeof(p->bValue));
    std::memcpy(p->bValue, value.data(), n);
    p->dwValueLength = static_cast<DWORD>(n);
    EXPECT_TRUE(m_detail->m_SNMPObjList.Append(p));
    return *this;
  }
  DetailCard& Object(DWORD dwObjectID, const std::string& text, int nIndex = 0) {
    return Object(dwObjectID, Bytes(text.begin(), text.end()), nIndex);
  }

  TestDetailInfo& Detail() { return *m_detail; }
  ZEVOSDK::DETAIL_PARAM& Param() { return m_detail->m_Param; }

  // The whole decoding pass.
  ZEVOSDK::DETAIL_PARAM& Decode() {
    m_detail->PacketToParam();
    return m_detail->m_Param;
  }

 private:
  std::unique_ptr<ZEVOSDK::CProbeInfo> m_probe;
  std::unique_ptr<TestDetailInfo> m_detail;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_DETAILTESTCARDS_H
