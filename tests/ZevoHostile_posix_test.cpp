// `zevo probe --json` and `zevo detail --json` as processes on a LAN where
// well-behaved virtual cards share the subnet with hostile ones: one card
// per kind of hostile fault, each hitting every reply (and one per kind of
// both protocols hitting only SNMP replies), one with every kind at a third
// of its replies, and one whose name is not UTF-8. The tool must
// exit 0 with valid JSON, report every well-behaved card once with its own
// settings, and report no card the fleet does not hold, nor any twice.
//
// Every run names the fleet's own broadcast address, and the tests'
// environment holds the transport to loopback destinations
// (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "DetailExpectation.h"
#include "ProbeExpectation.h"
#include "SnmpAgentObjects.h"
#include "ToolRun.h"
#include "sim/SimClock.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

// Varied cards without a POS printer (which the tool does not list): one
// with an agent, wireless ones, an enciphering one, a broadcast-only one.
const size_t kGood[] = {0, 1, 2, 3, 4, 10};

class ZevoHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i : kGood) m_cfg.cards.push_back(CSimFleetConfig::Varied(i, 5));
    m_nGood = m_cfg.cards.size();
    for (int k = 0; k < SIM_HOSTILE_KINDS; ++k) {
      SIM_CARD_DESC& d = AddHostile();
      d.faults.hostile.rates[(SIM_HOSTILE_KIND)k] = 1;
    }
    // The kinds of both protocols once more on SNMP replies alone, which
    // the cards above do not reach when their discovery replies are spoilt.
    for (int k = 0; k <= SIM_HOSTILE_RANDOM_BYTES; ++k) {
      if (k == SIM_HOSTILE_OTHER_MAC) continue;
      SIM_CARD_DESC& d = AddHostile();
      d.faults.hostile.rates[(SIM_HOSTILE_KIND)k] = 1;
      d.faults.hostile.fLanx = false;
    }
    SIM_CARD_DESC& mixed = AddHostile();
    for (int k = 0; k < SIM_HOSTILE_KINDS; ++k)
      mixed.faults.hostile.rates[(SIM_HOSTILE_KIND)k] = 0.3;
    // Latin-1 and a lone continuation byte in the interface name.
    AddHostile().strNICName = "ZH-B\xFCro\x80";
    m_pFleet.reset(new CSimFleet(m_cfg));
    m_pFleet->SetClock(m_pClock);
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    m_fAgents = m_pFleet->SnmpUnavailable().empty();
  }

  // A hostile card: SNMP-capable, so that the faults reach both sides, and
  // answering directed requests. It has the device number of the
  // broadcast-only well-behaved card, so that it answers the broadcast reads
  // for that card too.
  SIM_CARD_DESC& AddHostile() {
    const size_t i = m_cfg.cards.size();
    SIM_CARD_DESC d = CSimFleetConfig::Varied(100 + i, 5);
    d.bDeviceNumber = BroadcastOnly().bDeviceNumber;
    d.dwSupportDevice = 1;
    char szName[16];
    std::snprintf(szName, sizeof szName, "ZH%02uSN1", static_cast<unsigned>(i));
    d.strNICName = szName;
    d.fBroadcastOnly = false;
    d.bEncryptionMode = d.bEncryptionType = 0;
    d.faults.hostile.nLateMs = 2500;  // past the tool's time-out
    m_cfg.cards.push_back(d);
    return m_cfg.cards.back();
  }

  const SIM_CARD_DESC& BroadcastOnly() const {
    for (size_t i = 0; i < m_nGood; ++i) {
      if (m_cfg.cards[i].fBroadcastOnly) return m_cfg.cards[i];
    }
    ADD_FAILURE() << "no broadcast-only card";
    return m_cfg.cards[0];
  }
  std::string MAC(size_t i) const { return CSimValue::MACText(m_cfg.cards[i].bMAC); }
  // Time-outs of two seconds, one resend.
  std::string Options() const {
    return " --json -t 2 -r 1 --broadcast " + m_pFleet->BroadcastAddress();
  }

  SIM_FLEET_CONFIG m_cfg;
  size_t m_nGood = 0;
  bool m_fAgents = false;
  std::shared_ptr<CSimManualClock> m_pClock = std::make_shared<CSimManualClock>();
  std::unique_ptr<CSimFleet> m_pFleet;
};

}  // namespace

TEST_F(ZevoHostileTest, ProbeReportsEveryWellBehavedCardOnceAndNoOther) {
  std::map<std::string, size_t> index;  // every card of the fleet by MAC
  for (size_t i = 0; i < m_cfg.cards.size(); ++i) index[MAC(i)] = i;
  ASSERT_EQ(index.size(), m_cfg.cards.size());

  const ToolRun r = Tool("probe" + Options());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_array()) << r.strOut;
  std::map<std::string, int> seen;
  for (const nlohmann::ordered_json& card : j) {
    const std::string mac = card.value("mac", "");
    ASSERT_EQ(index.count(mac), 1u) << "a card the fleet does not hold: " << card.dump();
    ++seen[mac];
    const size_t i = index[mac];
    if (i < m_nGood) {
      zevotest::ExpectProbeRow(card, m_cfg.cards[i], m_pFleet->CardAddress(i), m_fAgents);
    } else {
      EXPECT_EQ(card["ip"], m_pFleet->CardAddress(i)) << card.dump();
    }
  }
  for (const auto& kv : seen) EXPECT_EQ(kv.second, 1) << kv.first << " reported twice";
  for (size_t i = 0; i < m_nGood; ++i) EXPECT_EQ(seen.count(MAC(i)), 1u) << MAC(i) << " missing";
}

TEST_F(ZevoHostileTest, DetailOfEachWellBehavedCardIsItsOwn) {
  for (size_t i = 0; i < m_nGood; ++i) {
    const SIM_CARD_DESC& d = m_cfg.cards[i];
    SCOPED_TRACE(MAC(i) + " " + d.strNICName);
    const bool fUnicast = !d.fBroadcastOnly;
    const CSimStore store = m_pFleet->WithCard(i, [](CSimCard& c) { return c.Settings(); });
    zevotest::ExpectedDetail expected(d, store, fUnicast);
    const bool fSnmp = m_fAgents && zevotest::HasMIBName(d) && fUnicast;
    zevotest::SnmpObjects objects;
    if (fSnmp) {
      objects = m_pFleet->WithCard(
          i, [this](CSimCard& c) { return zevotest::AgentObjects(c, m_pClock->NowMs()); });
      ASSERT_FALSE(objects.empty());
      expected.SetSnmp(objects);
    }
    const ToolRun r = Tool("detail " + MAC(i) + Options());
    ASSERT_EQ(r.nStatus, 0) << r.strOut;
    zevotest::json got = zevotest::json::parse(r.strOut, nullptr, false);
    ASSERT_TRUE(got.is_object()) << r.strOut;
    EXPECT_EQ(got["mac"], MAC(i));
    got.erase("mac");
    EXPECT_TRUE(zevotest::SameTree(got, expected.Detail()));
  }
}

// A hostile card itself is read to the end or not found: exit 0 with a
// valid tree of that card, or 3 with nothing printed; never another status,
// an abort or broken JSON. The cards whose every discovery reply is spoilt
// are left out: nothing finds them, as the probe shows.
TEST_F(ZevoHostileTest, DetailOfAHostileCardEndsCleanly) {
  const std::set<int> spoilDiscovery = {SIM_HOSTILE_OTHER_REQUEST, SIM_HOSTILE_LENGTH_SHORT,
                                        SIM_HOSTILE_LENGTH_LONG,   SIM_HOSTILE_LENGTH_BEYOND,
                                        SIM_HOSTILE_OVERSIZED,     SIM_HOSTILE_RANDOM_BYTES};
  std::vector<size_t> cards;
  std::vector<std::string> args;
  for (size_t i = m_nGood; i < m_cfg.cards.size(); ++i) {
    const SIM_HOSTILE& h = m_cfg.cards[i].faults.hostile;
    if (h.fLanx && h.rates.size() == 1 && h.rates.begin()->second == 1 &&
        spoilDiscovery.count(h.rates.begin()->first))
      continue;
    cards.push_back(i);
    args.push_back("detail " + MAC(i) + " --json -t 1 -r 0 --broadcast " +
                   m_pFleet->BroadcastAddress());
  }
  // All at once, as several clients of one LAN.
  const std::vector<ToolRun> runs = zevotest::ToolsAtOnce(args);
  for (size_t k = 0; k < cards.size(); ++k) {
    const size_t i = cards[k];
    const ToolRun& r = runs[k];
    SCOPED_TRACE(MAC(i) + " " + m_cfg.cards[i].strNICName);
    if (r.nStatus == 3) {
      EXPECT_TRUE(r.strOut.empty()) << r.strOut;
      continue;
    }
    ASSERT_EQ(r.nStatus, 0) << r.strOut;
    const nlohmann::json j = nlohmann::json::parse(r.strOut, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.strOut;
    EXPECT_EQ(j["mac"], MAC(i));
  }
}

#endif  // ZEVO_TOOL_PROGRAM
