// The LANX request engine's tests: a recording transport, cards built from
// discovery replies, reply frames laid out by the parameter table, and a
// fixture that runs an engine on the manual clock.
//
// WireNetSub sends nothing anywhere: SendTo appends the frame and the text
// of its destination to Wire().sent, and a test answers by calling the
// engine's OnReceive itself. An address is its text ("127.0.0.5:3289",
// "255.255.255.255:3289") held in the _NODEADDR.
#ifndef ZEVO_TESTS_LANXENGINETEST_H
#define ZEVO_TESTS_LANXENGINETEST_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "LANXReplyFrames.h"
#include "LANXTestFrames.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "ScopedTransport.h"

namespace zevotest {

struct WireFrame {
  std::string to;  // the destination's text
  Bytes frame;
  ZEVOSDK::CWinSockSuper* pTarget;
};

struct WireState {
  std::vector<WireFrame> sent;
  bool fFailInitialize = false;
  bool fFailCreate = false;
  int nClosed = 0;
};

inline WireState& Wire() {
  static WireState state;
  return state;
}

inline ZEVOSDK::_NODEADDR Addr(const char* pszText) {
  ZEVOSDK::_NODEADDR addr;
  std::memset(&addr, 0, sizeof(addr));
  std::snprintf(reinterpret_cast<char*>(addr.bData), sizeof(addr.bData), "%s", pszText);
  return addr;
}

class WireNetSub final : public ZEVOSDK::INetSub {
 public:
  explicit WireNetSub(DWORD dwProtocolType) { m_Type.SetProtocolType(dwProtocolType); }

  void Release() override { delete this; }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override { return Wire().fFailInitialize ? FALSE : TRUE; }
  BOOL Create(DWORD) override { return Wire().fFailCreate ? FALSE : TRUE; }
  void SetAddress(const char* pszHost, WORD wPort, ZEVOSDK::_NODEADDR* pAddr, int nSize) override {
    if (pAddr == nullptr || nSize != ZEVOSDK::NODEADDR_SIZE) return;
    char sz[64];
    std::snprintf(sz, sizeof(sz), "%s:%u", pszHost != nullptr ? pszHost : "broadcast",
                  static_cast<unsigned>(wPort));
    *pAddr = Addr(sz);
  }
  void StringToIPAddress(const char*, BYTE* pbIP4) override {
    if (pbIP4 != nullptr) std::memset(pbIP4, 0, 4);
  }
  const char* AddressToString(ZEVOSDK::_NODEADDR* pAddr) override {
    std::memset(m_szText, 0, sizeof(m_szText));
    if (pAddr != nullptr) {
      std::memcpy(m_szText, pAddr->bData, sizeof(m_szText) - 1);
    }
    return m_szText;
  }
  void Close() override { ++Wire().nClosed; }
  void SetPort(ZEVOSDK::_NODEADDR*, int) override {}
  DWORD GetCreateParam(ZEVOSDK::_NODEADDR*) override { return 0; }
  int SendTo(ZEVOSDK::CWinSockSuper* pTarget, ZEVOSDK::_NODEADDR* pTo, const BYTE* pData,
             int nLen) override {
    Wire().sent.push_back({AddressToString(pTo), Bytes(pData, pData + nLen), pTarget});
    return nLen;
  }
  ZEVOSDK::CProtocolType* GetProtocolType() override { return &m_Type; }

 private:
  ZEVOSDK::CProtocolType m_Type;
  char m_szText[64] = {};
};

// The engine with its inner parts reachable.
class TestLANX : public ZEVOSDK::CLANX {
 public:
  using CLANX::AddGetDetailPacket;
  using CLANX::m_nCallMethod;
  using CLANX::m_nCurrentIndex;
  using CLANX::m_nRetryCount;
  using CLANX::m_pAddrInfo;
  using CLANX::m_pNetSub;
  using CLANX::m_pProbeInfo;
  using CLANX::m_RequestList;
  using CLANX::MakeGetAddressInfoPacket;
  using CLANX::MakeGetDetailPacket;
  using CLANX::MakeGetListPacket;
  using CLANX::MakeGetPrinterInfoPacket;
  using CLANX::MakeGetWirelessInfoPacket;
  using CLANX::RequestTimeout;

  // Runs an operation of call method nMethod over the given request frames,
  // as its builder would have left them: the stages whose builders are not
  // part of these tests.
  ZEVOSDK::ZEVO_RESULT Run(int nMethod, ZEVOSDK::CProbeInfo* pRecord,
                           const std::vector<Bytes>& requests,
                           ZEVOSDK::ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam) {
    m_pfnCallback = pfnCallback;
    m_lCallbackParam = lParam;
    m_pProbeInfo = pRecord;
    m_RequestList.DeleteAllItems();
    for (const Bytes& f : requests) {
      if (!m_RequestList.AddPacket(f.data(), static_cast<int>(f.size()))) {
        return ZEVOSDK::ZEVO_RESULT_RESOURCE_ERROR;
      }
    }
    ZEVOSDK::ZEVO_RESULT result = CreateSocket(nullptr, nullptr);
    if (result != ZEVOSDK::ZEVO_RESULT_DONE) return result;
    m_nCurrentIndex = 0;
    m_nRetryCount = 0;
    m_nCallMethod = nMethod;
    return SendFirstRequest();
  }
};

// A detail record whose stored packets and flags the tests look at.
class DetailView : public ZEVOSDK::CDetailInfo {
 public:
  using CDetailInfo::CDetailInfo;
  ZEVOSDK::_PACKET* Find(BYTE bCategory, WORD wCode) { return FindPacket(bCategory, wCode); }
  BOOL Supports0041() { return IsSupport0041(); }
};

// "CC-FFFF" of a frame, followed by its packet type letter: "00-0010 Q".
inline std::string RequestName(const BYTE* pFrame) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%02X-%04X %c", pFrame[6], (pFrame[8] << 8) | pFrame[9], pFrame[5]);
  return sz;
}

inline std::vector<std::string> RequestNames(const ZEVOSDK::CPacketList& list, int nFrom = 0) {
  std::vector<std::string> names;
  for (int i = nFrom; i < list.GetCount(); ++i) names.push_back(RequestName(list.GetAt(i)->bData));
  return names;
}

// A card as discovery finds it: its probe reply stored in a new record.
inline std::unique_ptr<ProbeInfoView> MakeCard(const CardReply& reply, int fUnicast,
                                               const char* pszAddress = "127.0.0.5:3289",
                                               DWORD dwProtocolType = ZEVOSDK::PROTOCOL_UDP,
                                               int fSupport0041 = 1, int fEncrypt = 0) {
  ZEVOSDK::CProtocolType type;
  type.SetProtocolType(dwProtocolType);
  ZEVOSDK::_NODEADDR addr = Addr(pszAddress);
  BYTE mac[6];
  std::memcpy(mac, reply.mac, sizeof(mac));
  std::unique_ptr<ProbeInfoView> card(
      new ProbeInfoView(nullptr, &type, &addr, mac, fUnicast, fSupport0041, fEncrypt));
  card->AddPacket(ReplyPacket(ProbeReply(reply)));
  return card;
}

inline void PutField(Bytes& data, DWORD dwParamID, const Bytes& value) {
  int n = ZEVOSDK::CLANX::FindParseInfoIndex(dwParamID);
  ASSERT_GE(n, 0);
  const ZEVOSDK::PARSE_INFO& row = ZEVOSDK::g_LANXParseInfo[n];
  ASSERT_LE(row.dwOffset + value.size(), data.size());
  std::memcpy(data.data() + row.dwOffset, value.data(), value.size());
}

// A 'q' (or cType) reply to request bCategory-wCode carrying mac in the
// request's MAC field, with the given fields filled in.
inline Bytes Reply(BYTE bCategory, WORD wCode, const BYTE* mac, WORD wResult = 0,
                   const std::vector<std::pair<DWORD, Bytes>>& fields = {}, char cType = 'q') {
  Bytes data(ReplyDataSize(bCategory, wCode), 0);
  PutReplyMAC(data, bCategory, wCode, mac);
  for (const auto& f : fields) PutField(data, f.first, f.second);
  return Frame(cType, bCategory, wCode, wResult, data);
}

// Every callback of the engine under test.
struct Outcome {
  ZEVOSDK::ZEVO_RESULT result;
  LONG_PTR lParam;
};

inline std::vector<Outcome>& Outcomes() {
  static std::vector<Outcome> outcomes;
  return outcomes;
}

inline void __stdcall RecordOutcome(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam) {
  Outcomes().push_back({result, lParam});
}

inline std::vector<ZEVOSDK::ZEVO_RESULT> Results() {
  std::vector<ZEVOSDK::ZEVO_RESULT> results;
  for (const Outcome& o : Outcomes()) results.push_back(o.result);
  return results;
}

// An initialised engine on the manual clock, with WireNetSub as the UDP
// transport; time-out 5 s, 2 resends. Base is the gtest fixture it builds on.
template <class Base>
class LANXEngineFixture : public Base {
 protected:
  LANXEngineFixture() : m_transport(ZEVOSDK::PROTOCOL_UDP) {}

  void SetUp() override {
    Base::SetUp();
    ZEVOSDK::CMessageLoop::Instance().UseManualClock(true);
    ASSERT_TRUE(m_transport.IsRegistered());
    ASSERT_TRUE(m_transport.UseIn(m_option));
    m_option.SetTimeout(5);
    m_option.SetMaxRetry(2);
    m_pLANX.reset(new TestLANX);
    ASSERT_TRUE(m_pLANX->Initialize("default", &m_option));
  }

  void TearDown() override {
    m_pLANX.reset();
    Base::TearDown();
  }

  static void Advance(uint32_t ms) { ZEVOSDK::CMessageLoop::Instance().Advance(ms); }

  // Hands frame f to the engine as if it came from pszFrom.
  void Receive(Bytes f, const char* pszFrom = "127.0.0.5:3289") {
    ZEVOSDK::_NODEADDR from = Addr(pszFrom);
    ZEVOSDK::INetSub* pNetSub = m_pLANX->m_pNetSub;
    m_pLANX->OnReceive(pNetSub, &from, f.data(), static_cast<int>(f.size()));
  }

  // The names of the frames sent so far (from index nFrom on).
  static std::vector<std::string> SentNames(size_t nFrom = 0) {
    std::vector<std::string> names;
    for (size_t i = nFrom; i < Wire().sent.size(); ++i) {
      names.push_back(RequestName(Wire().sent[i].frame.data()));
    }
    return names;
  }

  ZevoTest::ScopedTransport<WireNetSub> m_transport;
  ZEVOSDK::CZEVOOption m_option;
  std::unique_ptr<TestLANX> m_pLANX;
};

using LANXEngineTest = LANXEngineFixture<::testing::Test>;

}  // namespace zevotest

#endif  // ZEVO_TESTS_LANXENGINETEST_H
