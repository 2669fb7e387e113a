// `zevo probe --json` against a card whose SNMP agent walks for ever (the
// fleet file's "endless_walk" fault): the tool ends by itself, with exit 0,
// and reports that card beside a normal one, within a few megabytes more
// than against a fleet of two normal cards. The tool's peak resident size is
// measured by GNU time (/usr/bin/time; without it the sizes are not
// compared) and goes to the test's log. The agents need port 161, so the
// test runs as root.
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

const char kTime[] = "/usr/bin/time";

// Runs `zevo probe --json` against a fleet of two SNMP-capable cards, the
// first with the given faults: it ends with exit 0 and reports both. The
// tool's peak resident size in KiB, or -1 when it was not measured.
long ProbeTwoSnmpCards(const nlohmann::json& faults, const char* pszWhat) {
  SCOPED_TRACE(pszWhat);
  SIM_FLEET_CONFIG cfg;
  std::string err;
  const nlohmann::json walk = {{"nic_name", "ZN-WALK-SN1"}, {"faults", faults}};
  const nlohmann::json plain = {{"nic_name", "ZN-PLAIN-SN1"}};
  const nlohmann::json file = {{"cards", nlohmann::json::array({walk, plain})}};
  EXPECT_TRUE(CSimFleetConfig::FromJson(file, &cfg, &err)) << err;
  CSimFleet fleet(cfg);
  if (cfg.cards.size() != 2 || !fleet.Start(&err) || !fleet.SnmpUnavailable().empty()) {
    ADD_FAILURE() << "fleet: " << err << fleet.SnmpUnavailable();
    return -1;
  }

  const bool fTime = access(kTime, X_OK) == 0;
  char szPeak[] = "/tmp/zevo-peak-XXXXXX";
  const int fd = fTime ? mkstemp(szPeak) : -1;
  if (fd >= 0) close(fd);
  const ToolRun r = Tool("probe --json -t 1 --broadcast " + fleet.BroadcastAddress(),
                         fd >= 0 ? std::string(kTime) + " -f %M -o " + szPeak : "");
  EXPECT_EQ(r.nStatus, 0) << r.strOut;
  const nlohmann::json j = nlohmann::json::parse(r.strOut, nullptr, false);
  EXPECT_TRUE(j.is_array()) << r.strOut;
  std::set<std::string> seen;
  for (const nlohmann::json& card : j) {
    seen.insert(card.value("mac", ""));
    EXPECT_EQ(card.value("support_mib", false), true) << card.dump();
  }
  EXPECT_EQ(seen, (std::set<std::string>{CSimValue::MACText(cfg.cards[0].bMAC),
                                         CSimValue::MACText(cfg.cards[1].bMAC)}))
      << r.strOut;
  long nPeak = -1;
  if (fd >= 0) {
    std::ifstream(szPeak) >> nPeak;
    unlink(szPeak);
  }
  std::cout << "zevo probe against " << pszWhat << ": peak resident size " << nPeak << " KiB\n";
  return nPeak;
}

}  // namespace

TEST(ZevoProbe, EndsAndReportsACardWhoseAgentWalksForEver) {
  if (geteuid() != 0) GTEST_SKIP() << "the cards' SNMP port 161 needs root; not root, skipped";
  const long nNormal = ProbeTwoSnmpCards(nlohmann::json::object(), "two normal cards");
  const long nEndless = ProbeTwoSnmpCards({{"endless_walk", true}}, "an endless walk");
  // Unbounded, the walk stores about 0.5 KiB per reply: 100 MB within
  // seconds. Bounded, the objects kept stay below a megabyte.
  if (nNormal <= 0 || nEndless <= 0) return;  // not measured
  EXPECT_LE(nEndless - nNormal, 16 * 1024) << "KiB more than against normal cards";
}

#endif  // ZEVO_TOOL_PROGRAM
