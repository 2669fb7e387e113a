// The LANX request engine against virtual cards over loopback UDP, through
// the UDP transport module: list and detail reads of a varied fleet, the
// 0041 skip, and replies that come late, twice or from the wrong address.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/lanx/LANXProbe.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;

namespace {

// The cards a discovery found, by MAC text.
struct Discovered {
  size_t nExpected = 0;
  std::map<std::string, std::unique_ptr<CProbeInfo>> records;
};

Discovered& Found() {
  static Discovered d;
  return d;
}

void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR, CProbeInfo* pInfo) {
  if (result != ZEVO_RESULT_DONE || pInfo == nullptr) return;
  zevotest::ProbeInfoView view(pInfo);
  Found().records[view.GetMACAddress()].reset(pInfo);
  if (Found().records.size() >= Found().nExpected) CMessageLoop::Instance().Quit();
}

// The outcome of each engine's operation, by the engine's index.
std::map<LONG_PTR, std::vector<ZEVO_RESULT>>& Results() {
  static std::map<LONG_PTR, std::vector<ZEVO_RESULT>> results;
  return results;
}
size_t g_nWaiting = 0;

void __stdcall OnDone(ZEVO_RESULT result, LONG_PTR lParam) {
  Results()[lParam].push_back(result);
  if (result != ZEVO_RESULT_PROGRESS && --g_nWaiting == 0) CMessageLoop::Instance().Quit();
}

// A started fleet, the UDP transport aimed at it, and its cards discovered.
class SimLANXEngine : public ::testing::Test {
 protected:
  void Start(const SIM_FLEET_CONFIG& cfg) {
    m_pFleet.reset(new CSimFleet(cfg));
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    ASSERT_TRUE(m_option.SetTimeout(3));  // 1 s per attempt
    ASSERT_TRUE(m_option.SetMaxRetry(2));
    for (const SIM_CARD_DESC& d : cfg.cards) {
      if (!(d.dwSupportDevice & 4)) ++Found().nExpected;
    }
    CLANXProbe probe;
    ASSERT_TRUE(probe.Initialize(&m_option));
    char szName[] = "default";
    ASSERT_EQ(probe.CreateProbeSocket(szName), (DWORD)PROTOCOL_UDP);
    ASSERT_EQ(probe.Probe(OnProbe, 0, 1), ZEVO_RESULT_START);
    CMessageLoop::Instance().RunFor(10000);
    ASSERT_EQ(Found().records.size(), Found().nExpected);
  }

  CProbeInfo* Record(const SIM_CARD_DESC& d) {
    auto it = Found().records.find(CSimValue::MACText(d.bMAC));
    return it == Found().records.end() ? nullptr : it->second.get();
  }

  // Runs the loop until every started operation has called back (bounded).
  static void RunUntilDone(size_t nStarted) {
    g_nWaiting = nStarted;
    if (nStarted > 0) CMessageLoop::Instance().RunFor(30000);
  }

  CZEVOOption m_option;
  std::unique_ptr<CSimFleet> m_pFleet;
};

// What the tests look at in a record: the record's own operations, reached
// through member pointers taken in a derived class.
class RecordView : public CProbeInfo {
 public:
  static _PACKET* Find(CProbeInfo* p, BYTE bCategory, WORD wCode) {
    return (p->*(&RecordView::FindPacket))(bCategory, wCode);
  }
  static void Broadcast(CProbeInfo* p) { (p->*(&RecordView::SetBroadcast))(); }
  static BOOL Supports0041(CProbeInfo* p) { return (p->*(&RecordView::IsSupport0041))(); }
};

}  // namespace

TEST_F(SimLANXEngine, ListAndDetailOfAVariedFleet) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 30);
  // A broadcast-only card that never answers the 0041 reads.
  SIM_CARD_DESC quiet = CSimFleetConfig::Varied(4, cfg.nSeed);
  quiet.bMAC[5] = 0xEE;
  quiet.bDeviceNumber = 250;
  quiet.cLANXRev = '1';
  quiet.dwProtocol = quiet.dwEnableProtocol = 0x9;
  quiet.dwSupportDevice = 0x1;
  quiet.fBroadcastOnly = true;
  quiet.silent = {0x000041, 0x010041};
  cfg.cards.push_back(quiet);
  Start(cfg);

  // Cards that answer only broadcasts are asked by broadcast, as the list
  // retrieval does after their unicast time-out.
  std::vector<std::pair<const SIM_CARD_DESC*, CProbeInfo*>> cards;
  for (const SIM_CARD_DESC& d : cfg.cards) {
    CProbeInfo* pRecord = Record(d);
    if (pRecord == nullptr) continue;  // a POS printer
    if (d.fBroadcastOnly) RecordView::Broadcast(pRecord);
    cards.push_back({&d, pRecord});
  }

  std::vector<std::unique_ptr<CLANX>> engines;
  size_t nStarted = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    engines.emplace_back(new CLANX);
    ASSERT_TRUE(engines.back()->Initialize("default", &m_option));
    ZEVO_RESULT r = engines.back()->GetList(OnDone, static_cast<LONG_PTR>(i), cards[i].second);
    ASSERT_TRUE(r == ZEVO_RESULT_START || r == ZEVO_RESULT_DONE) << r;
    if (r == ZEVO_RESULT_START) ++nStarted;
  }
  RunUntilDone(nStarted);
  for (size_t i = 0; i < cards.size(); ++i) {
    const SIM_CARD_DESC& d = *cards[i].first;
    SCOPED_TRACE(d.strNICName);
    if (Results().count(i)) {
      EXPECT_EQ(Results()[i], std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
    }
    if (d.dwProtocol & 0x1) {
      _PACKET* p = RecordView::Find(cards[i].second, 0, 0x0010);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->bReply, 1);
    }
  }

  Results().clear();
  std::vector<std::unique_ptr<CDetailInfo>> details;
  nStarted = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    details.emplace_back(new CDetailInfo(cards[i].second));
    ASSERT_EQ(engines[i]->GetDetail(OnDone, static_cast<LONG_PTR>(i), details.back().get()),
              ZEVO_RESULT_START);
    ++nStarted;
  }
  RunUntilDone(nStarted);
  for (size_t i = 0; i < cards.size(); ++i) {
    const SIM_CARD_DESC& d = *cards[i].first;
    SCOPED_TRACE(d.strNICName);
    EXPECT_EQ(Results()[i], std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
    _PACKET* pProbe = RecordView::Find(details[i].get(), 0, 0x0000);
    ASSERT_NE(pProbe, nullptr);
    EXPECT_EQ(pProbe->bReply, 1);
    if (d.bPhysicalType == 2 && d.cLANXRev >= '1' && d.cLANXRev <= '9') {
      EXPECT_NE(RecordView::Find(details[i].get(), 0, 0x0054), nullptr);  // a follow-up
    }
  }
  CDetailInfo* pQuiet = details.back().get();
  EXPECT_FALSE(RecordView::Supports0041(pQuiet));
  EXPECT_EQ(RecordView::Find(pQuiet, 1, 0x0041), nullptr);
  EXPECT_EQ(m_pFleet->SendErrors(), 0u);
}

// Replies of a card that has the wrong-source fault: a unicast request is
// not answered from where it went and times out; by broadcast the MAC alone
// tells the card, and the replies are taken.
TEST_F(SimLANXEngine, RepliesFromTheWrongAddress) {
  SIM_FLEET_CONFIG cfg;
  SIM_CARD_DESC d = CSimFleetConfig::Varied(2, cfg.nSeed);  // TCP/IP only, no POS
  d.dwSupportDevice = 0x1;
  cfg.cards.push_back(d);
  Start(cfg);
  m_pFleet->WithCard(0, [](CSimCard& card) { card.Faults().fWrongSource = true; });
  CProbeInfo* pRecord = Record(d);
  ASSERT_NE(pRecord, nullptr);

  CLANX lanx;
  ASSERT_TRUE(lanx.Initialize("default", &m_option));
  ASSERT_EQ(lanx.GetList(OnDone, 1, pRecord), ZEVO_RESULT_START);
  RunUntilDone(1);
  EXPECT_EQ(Results()[1], std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));

  RecordView::Broadcast(pRecord);
  ASSERT_EQ(lanx.GetList(OnDone, 2, pRecord), ZEVO_RESULT_START);
  RunUntilDone(1);
  EXPECT_EQ(Results()[2], std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
}

// Late and doubled replies: the answer to the first attempt comes after the
// resend went out, or every reply comes twice; each request takes one reply
// and the operation ends once.
TEST_F(SimLANXEngine, LateAndDoubledReplies) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 2);
  Start(cfg);
  // Enough resends for one per request, 500 ms per attempt.
  ASSERT_TRUE(m_option.SetTimeout(15));
  ASSERT_TRUE(m_option.SetMaxRetry(29));
  m_pFleet->WithCard(0, [](CSimCard& card) { card.Faults().nLateMs = 700; });
  m_pFleet->WithCard(1, [](CSimCard& card) { card.Faults().fDuplicate = true; });
  std::vector<std::unique_ptr<CLANX>> engines;
  for (size_t i = 0; i < 2; ++i) {
    CProbeInfo* pRecord = Record(cfg.cards[i]);
    ASSERT_NE(pRecord, nullptr);
    engines.emplace_back(new CLANX);
    ASSERT_TRUE(engines.back()->Initialize("default", &m_option));
    ASSERT_EQ(engines.back()->GetList(OnDone, static_cast<LONG_PTR>(i), pRecord),
              ZEVO_RESULT_START);
  }
  RunUntilDone(2);
  CMessageLoop::Instance().RunFor(1000);  // the late ones arrive
  EXPECT_EQ(Results()[0], std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_EQ(Results()[1], std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  for (size_t i = 0; i < 2; ++i) {
    _PACKET* p = RecordView::Find(Record(cfg.cards[i]), 0, 0x0010);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bReply, 1);
  }
}
