// `zevo probe`: its JSON against a fleet of virtual cards on loopback, its
// exit status when nothing answers, and its usage errors; `zevo demo`, which
// starts its own fleet. Every run names a loopback broadcast list (the demo
// its fleet's own), and the tests' environment holds the transport to
// loopback destinations (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "ProbeExpectation.h"
#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::ExpectProbeRow;
using zevotest::Tool;
using zevotest::ToolRun;

TEST(ZevoProbe, JsonHasEveryCardOfAFleet) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 24);
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  // The SNMP cards run agents when the fleet may use port 161 (root).
  const bool fAgents = fleet.SnmpUnavailable().empty();
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < cfg.cards.size(); ++i) {
    if ((cfg.cards[i].dwSupportDevice & 0x4) == 0) index[CSimValue::MACText(cfg.cards[i].bMAC)] = i;
  }
  ASSERT_LT(index.size(), cfg.cards.size()) << "the fleet has a POS printer";

  const ToolRun r = Tool("probe --json -t 1 --broadcast " + fleet.BroadcastAddress());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_array()) << r.strOut;
  EXPECT_EQ(j.size(), index.size());

  std::map<std::string, int> seen;
  for (const nlohmann::ordered_json& card : j) {
    const std::string mac = card.value("mac", "");
    ASSERT_EQ(index.count(mac), 1u) << mac;
    ++seen[mac];
    const size_t i = index[mac];
    ExpectProbeRow(card, cfg.cards[i], fleet.CardAddress(i), fAgents);
  }
  for (const auto& kv : seen) EXPECT_EQ(kv.second, 1) << kv.first;
}

// A card that answers twice (every reply sent twice, and a second probe to
// its own address) is one row, like every other card.
TEST(ZevoProbe, ACardAnsweringTwiceIsOneRow) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 3);
  for (SIM_CARD_DESC& d : cfg.cards) d.fBroadcastOnly = false;
  cfg.cards[0].faults.fDuplicate = true;
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  std::set<std::string> macs;
  for (const SIM_CARD_DESC& d : cfg.cards) {
    if ((d.dwSupportDevice & 0x4) == 0) macs.insert(CSimValue::MACText(d.bMAC));
  }
  const ToolRun r = Tool("probe --json -t 1 --broadcast " + fleet.BroadcastAddress() + " --net " +
                         fleet.CardAddress(0) + "/32 --net " + fleet.CardAddress(1) + "/32");
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_array()) << r.strOut;
  std::multiset<std::string> shown;
  for (const nlohmann::ordered_json& card : j) shown.insert(card.value("mac", ""));
  EXPECT_EQ(shown, std::multiset<std::string>(macs.begin(), macs.end())) << r.strOut;
}

TEST(ZevoProbe, NothingAnsweringExitsWithThree) {
  // No fleet uses 127.0.0.0/24: nothing listens behind 127.0.0.255.
  const ToolRun r = Tool("probe --json -t 1 --broadcast 127.0.0.255");
  EXPECT_EQ(r.nStatus, 3);
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.strOut, nullptr, false);
  EXPECT_TRUE(j.is_array() && j.empty()) << r.strOut;
}

TEST(ZevoProbe, UsageErrorsExitWithTwo) {
  // Each is refused before anything is sent; all but the broken list name a
  // loopback list all the same.
  const char* const cases[] = {
      "",
      "probe --bogus --broadcast 127.0.0.255",
      "probe -t 0 --broadcast 127.0.0.255",
      "probe -r -1 --broadcast 127.0.0.255",
      "probe --net 10.1.2.3 --broadcast 127.0.0.255",
      "probe --net 10.1.2.3/33 --broadcast 127.0.0.255",
      "probe --net 10.1.2/24 --broadcast 127.0.0.255",
      "probe --broadcast 300.1.1.1",
      "probe --broadcast @NOWHERE",
  };
  for (const char* pszArgs : cases) {
    EXPECT_EQ(Tool(std::string(pszArgs) + " 2>/dev/null").nStatus, 2) << pszArgs;
  }
}

// The demo starts `zevo-sim --count N` (the varied cards of the fleet
// library, seed 1) and shows every card of it but the POS printers' in the
// table and in the JSON; the table is followed by one card's settings.
TEST(ZevoDemo, ShowsTheCardsOfItsFleet) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 12);
  std::vector<std::string> macs;
  for (const SIM_CARD_DESC& d : cfg.cards) {
    if ((d.dwSupportDevice & 0x4) == 0) macs.push_back(CSimValue::MACText(d.bMAC));
  }
  ASSERT_EQ(macs.size(), 11u) << "the fleet has a POS printer";

  const ToolRun json = Tool("demo --count 12 -t 1 --json");
  ASSERT_EQ(json.nStatus, 0) << json.strOut;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(json.strOut, nullptr, false);
  ASSERT_TRUE(j.is_array()) << json.strOut;
  std::vector<std::string> shown;
  for (const nlohmann::ordered_json& card : j) {
    shown.push_back(card.value("mac", ""));
    const std::string ip = card.value("ip", "");
    EXPECT_EQ(ip.compare(0, 6, "127.0."), 0) << ip;
  }
  EXPECT_EQ(shown, macs);  // in the order of their MACs, as the fleet numbers them

  const ToolRun table = Tool("demo --count 12 -t 1");
  ASSERT_EQ(table.nStatus, 0) << table.strOut;
  const std::string intro = "zevo demo: 12 virtual cards answering on 127.0.";
  EXPECT_EQ(table.strOut.compare(0, intro.size(), intro), 0) << table.strOut;
  for (const std::string& mac : macs) {
    EXPECT_NE(table.strOut.find("\n" + mac + "  127.0."), std::string::npos) << mac;
  }
  EXPECT_NE(table.strOut.find("\n11 cards\n"), std::string::npos) << table.strOut;
  EXPECT_NE(table.strOut.find("11 of the fleet's 12 cards reported"), std::string::npos)
      << table.strOut;
  // Then one card's settings, as `zevo detail` prints them.
  EXPECT_NE(table.strOut.find("\nzevo demo: the settings of 000048"), std::string::npos)
      << table.strOut;
}

#endif  // ZEVO_TOOL_PROGRAM
