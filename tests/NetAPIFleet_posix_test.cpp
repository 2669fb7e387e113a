// CNetAPI against fleets of virtual cards over loopback UDP, through the
// UDP transport module with its broadcast list pointed at the fleet's own
// 127.0.N.255: every card is reported once with its list information, lossy
// cards are still reported with enough resends, and a POS printer's card
// never is.
//
// The fleets answer LANX only, so SNMP list retrieval is off here.
#include <zevo/api/NetAPI.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <zevo/records/PacketList.h>
#include <zevo/util/IPv4Address.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"
#include "transports/udp/UDPNodeAddress.h"

using namespace ZEVOSDK;

namespace {

struct Outcome {
  ZEVO_RESULT result;
  std::unique_ptr<zevotest::ProbeInfoView> pCard;  // a copy of the card reported
};

class NetAPIFleetTest : public ::testing::Test {
 protected:
  void StartFleet(SIM_FLEET_CONFIG& cfg) {
    m_pFleet.reset(new CSimFleet(cfg));
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    for (size_t i = 0; i < cfg.cards.size(); ++i) {
      m_index[CSimValue::MACText(cfg.cards[i].bMAC)] = i;
    }
    m_cards = cfg.cards;
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    m_option.SetUseSNMPGetList(0);
    ASSERT_TRUE(m_api.Initialize(nullptr, &m_option));
    ASSERT_EQ(m_api.CreateProbeSocket(), PROTOCOL_UDP);
  }

  // One discovery: listens for nListenMs, or until nExpected cards were
  // reported when that is known (not 0), then until nothing the discovery
  // found is pending, then a little more for anything unexpected, which
  // would come at once on loopback.
  void ProbeRound(size_t nExpected, uint32_t nListenMs) {
    m_nQuitAt = nExpected != 0 ? m_outcomes.size() + nExpected : SIZE_MAX;
    ASSERT_EQ(m_api.Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), 1), ZEVO_RESULT_START);
    CMessageLoop& loop = CMessageLoop::Instance();
    loop.RunFor(nListenMs);
    for (int n = 0; n < 600 && m_api.GetPendingProbeCount() > 0; ++n) loop.RunFor(100);
    loop.RunFor(200);
    EXPECT_EQ(m_api.GetPendingProbeCount(), 0);
  }

  static void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    NetAPIFleetTest* pThis = reinterpret_cast<NetAPIFleetTest*>(lParam);
    Outcome o;
    o.result = result;
    if (pCard != nullptr) {
      o.pCard.reset(new zevotest::ProbeInfoView(pCard));
      delete pCard;
    }
    pThis->m_outcomes.push_back(std::move(o));
    if (pThis->m_outcomes.size() >= pThis->m_nQuitAt) CMessageLoop::Instance().Quit();
  }

  size_t ExpectedCards() const {
    size_t n = 0;
    for (const SIM_CARD_DESC& d : m_cards) n += (d.dwSupportDevice & 0x4) == 0 ? 1 : 0;
    return n;
  }

  // The list information of a reported card matches its fleet description:
  // it was reached at its own address, and its TCP/IP reply (00-0010, asked
  // of every card with TCP/IP) names that address.
  void CheckListInformation(zevotest::ProbeInfoView& card) {
    const std::string mac = card.GetMACAddress();
    ASSERT_EQ(m_index.count(mac), 1u) << mac;
    const size_t i = m_index[mac];
    const SIM_CARD_DESC& d = m_cards[i];
    EXPECT_EQ(d.dwSupportDevice & 0x4, 0u) << mac << ": a POS printer's card";
    EXPECT_STREQ(card.GetNICName(), d.strNICName.c_str());

    BYTE bExpected[4];
    ASSERT_TRUE(CIPv4Address::Parse(m_pFleet->CardAddress(i).c_str(), bExpected));
    BYTE bNode[4] = {};
    ASSERT_TRUE(CUDPNodeAddress::Read(card.GetNodeAddress(), bNode, nullptr)) << mac;
    EXPECT_EQ(std::memcmp(bNode, bExpected, 4), 0) << mac;

    ASSERT_NE(d.dwProtocol & 0x1, 0u);
    _PARAMETER ip = {};
    ASSERT_TRUE(card.GetReplyParam(0x00001009, &ip)) << mac << ": no 00-0010 reply";
    ASSERT_EQ(ip.dwLength, 4u);
    EXPECT_EQ(std::memcmp(ip.pValue, bExpected, 4), 0) << mac;
    if ((d.dwProtocol & 0x8) != 0 && !d.fBroadcastOnly) {
      EXPECT_NE(card.FindPacket(0, 0x0040), nullptr) << mac << ": no 00-0040 reply";
    }
    // Reached by unicast unless the card answers broadcasts only.
    EXPECT_EQ(card.IsUnicast() != 0, !d.fBroadcastOnly) << mac;
    EXPECT_EQ(card.IsUDPUnicast() != 0, !d.fBroadcastOnly) << mac;
  }

  CZEVOOption m_option;
  std::unique_ptr<CSimFleet> m_pFleet;
  std::vector<SIM_CARD_DESC> m_cards;
  std::map<std::string, size_t> m_index;  // MAC text -> card index
  CNetAPI m_api;                          // destroyed before the fleet
  std::vector<Outcome> m_outcomes;
  size_t m_nQuitAt = 0;
};

}  // namespace

TEST_F(NetAPIFleetTest, EveryCardOfAVariedFleetIsReportedOnceWithItsListInformation) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 50);
  StartFleet(cfg);
  const size_t nExpected = ExpectedCards();
  ASSERT_LT(nExpected, cfg.cards.size()) << "the fleet has POS printers";

  ProbeRound(nExpected, 30000);
  std::map<std::string, int> seen;
  for (Outcome& o : m_outcomes) {
    EXPECT_EQ(o.result, ZEVO_RESULT_DONE);
    if (o.pCard == nullptr) continue;
    ++seen[o.pCard->GetMACAddress()];
    CheckListInformation(*o.pCard);
  }
  EXPECT_EQ(m_outcomes.size(), nExpected);
  EXPECT_EQ(seen.size(), nExpected);
  for (const auto& kv : seen) EXPECT_EQ(kv.second, 1) << kv.first;
}

// Cards that lose 30% of the requests they get: a discovery finds some of
// them, and each card found is fetched in full with enough resends. A few
// discoveries in a row find them all.
TEST_F(NetAPIFleetTest, LossyCardsAreReportedWithEnoughResends) {
  SIM_FLEET_CONFIG cfg;
  cfg.nSeed = 7;
  CSimFleetConfig::AddVaried(&cfg, 20);
  for (SIM_CARD_DESC& d : cfg.cards) {
    d.dwSupportDevice &= ~0x4u;
    d.faults.dLoss = 0.3;
  }
  m_option.SetTimeout(1);
  ASSERT_TRUE(m_option.SetMaxRetry(10));
  StartFleet(cfg);

  std::set<std::string> found;
  for (int nRound = 0; nRound < 12 && found.size() < cfg.cards.size(); ++nRound) {
    const size_t nFrom = m_outcomes.size();
    ProbeRound(0, 500);
    for (size_t i = nFrom; i < m_outcomes.size(); ++i) {
      Outcome& o = m_outcomes[i];
      EXPECT_EQ(o.result, ZEVO_RESULT_DONE) << CNetAPI::GetResultString(o.result);
      if (o.pCard == nullptr) continue;
      found.insert(o.pCard->GetMACAddress());
      CheckListInformation(*o.pCard);
    }
  }
  EXPECT_EQ(found.size(), cfg.cards.size());
}

TEST_F(NetAPIFleetTest, APOSPrintersCardIsNeverReported) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 3);
  cfg.cards[1].dwSupportDevice |= 0x4;
  StartFleet(cfg);
  ProbeRound(2, 30000);
  const std::string pos = CSimValue::MACText(cfg.cards[1].bMAC);
  ASSERT_EQ(m_outcomes.size(), 2u);
  for (Outcome& o : m_outcomes) {
    ASSERT_NE(o.pCard, nullptr);
    EXPECT_NE(o.pCard->GetMACAddress(), pos);
  }
}

// A card that answers a discovery more than once is reported once: half the
// cards send every reply twice, and every card also gets the request sent to
// the probe network (the fleet's own) besides the broadcast.
TEST_F(NetAPIFleetTest, ACardThatAnswersADiscoveryMoreThanOnceIsReportedOnce) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 8);
  for (size_t i = 0; i < cfg.cards.size(); ++i) {
    cfg.cards[i].dwSupportDevice &= ~0x4u;
    cfg.cards[i].faults.fDuplicate = i % 2 == 0;
  }
  m_option.SetUseUDPProbeNet(TRUE);
  StartFleet(cfg);
  BYTE bNet[4];
  ASSERT_TRUE(CIPv4Address::Parse(m_pFleet->BroadcastAddress().c_str(), bNet));
  ASSERT_TRUE(m_option.AddUDPProbeNetPrefix(bNet, 24));

  m_nQuitAt = SIZE_MAX;
  ASSERT_EQ(m_api.Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), 3), ZEVO_RESULT_START);
  CMessageLoop& loop = CMessageLoop::Instance();
  loop.RunFor(1000);
  for (int n = 0; n < 600 && m_api.GetPendingProbeCount() > 0; ++n) loop.RunFor(100);
  loop.RunFor(500);
  std::map<std::string, int> seen;
  for (Outcome& o : m_outcomes) {
    EXPECT_EQ(o.result, ZEVO_RESULT_DONE);
    if (o.pCard != nullptr) ++seen[o.pCard->GetMACAddress()];
  }
  EXPECT_EQ(seen.size(), cfg.cards.size());
  for (const auto& kv : seen) EXPECT_EQ(kv.second, 1) << kv.first;
}
