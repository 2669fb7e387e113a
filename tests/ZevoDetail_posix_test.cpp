// `zevo detail --json` and `zevo wireless --json` end to end: the tool as a
// process, the library and its UDP transport module, a fleet of virtual
// cards on loopback. For every card of a varied table (revisions before and
// after I, wired and wireless, unicast and broadcast-only, with and without
// the MIB, enciphering) the printed tree must equal, member by member, what
// the card's own description and settings say (tests/DetailExpectation.h),
// and for a card with the MIB what its SNMP agent serves.
//
// Every run names the fleet's own broadcast address, and the tests'
// environment holds the transport to loopback destinations
// (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include "DetailExpectation.h"
#include "SnmpAgentObjects.h"
#include "ToolRun.h"
#include "sim/SimBer.h"
#include "sim/SimClock.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::ExpectedDetail;
using zevotest::json;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

struct CardCase {
  const char* pszName;  // test name
  char cRev;
  DWORD dwProtocol;
  DWORD dwDevice;
  WORD wWireless;  // 0: wired
  bool fMIB;       // "SN" name: the card has the MIB
  bool fBroadcastOnly;
  bool fSilent0041;
  bool fEncipher;
  const char* pszSettings;        // settings of the fleet file's form, or null
  const char* pszSnmp = nullptr;  // the card's "snmp" object of the fleet file's form
};

const CardCase kCards[] = {
    {"WiredRevHAllProtocols", '3', 0x0F, 0x13, 0, false, false, false, false, nullptr},
    {"WiredRevNNDSModeServerPassword", '8', 0x0F, 0x01, 0, false, false, false, false,
     R"({"01-0021": {"PrintMode": 192, "PasswordLength": 5, "ServerPassword": "secret"},
         "00-0021": {"NDSContextName1": "OU=PRINT.O=SIM"}})"},
    {"Wireless11bRevG", '2', 0x0B, 0x09, 0x01, false, false, false, false, nullptr},
    {"Wireless11bgRevI", '4', 0x03, 0x0B, 0x03, false, false, false, false, nullptr},
    {"Wireless11gRevH", '3', 0x01, 0x01, 0x02, false, false, false, false, nullptr},
    {"Wireless11gRevO", '9', 0x05, 0x11, 0x02, false, false, false, false, nullptr},
    {"Wireless11bRevE", 'E', 0x01, 0x01, 0x01, false, false, false, false, nullptr},
    {"BroadcastOnlyMSNetwork", '7', 0x09, 0x01, 0, false, true, false, false, nullptr},
    {"BroadcastOnlySilent0041", '1', 0x0B, 0x03, 0, false, true, true, false, nullptr},
    {"MIBRevH", '3', 0x05, 0x01, 0, true, false, false, false, nullptr,
     R"({"trap_form": "fixed", "clock": "2031-05-17T08:04:09",
         "objects": {"1.3.6.1.4.1.7345.1.1.3.1.13.1.1.3.1": "127.0.0.123"}})"},
    {"MIBRevLWireless", '6', 0x0F, 0x03, 0x03, true, false, false, false, nullptr,
     R"({"objects": {"1.3.6.1.2.1.1.2.0": {"type": "octets", "value": "ZEVO-PRINT-NW2-SERVER"},
                     "1.3.6.1.4.1.7345.1.1.3.1.13.1.1.2.1": 1}})"},
    {"BroadcastOnlyMIB", '5', 0x09, 0x01, 0, true, true, false, false, nullptr},
    {"EncipheringRevI", '4', 0x0F, 0x11, 0, false, false, false, true, nullptr},
    {"RendezvousNameCodeType", '5', 0x01, 0x01, 0, false, false, false, false,
     R"({"00-0013": {"NameCodeType": 1, "MaxPrinter": 5}})"},
};

SIM_CARD_DESC Describe(size_t i, const CardCase& c) {
  SIM_CARD_DESC d = CSimFleetConfig::Varied(i, 3);
  d.cLANXRev = c.cRev;
  d.dwProtocol = d.dwEnableProtocol = c.dwProtocol;
  d.dwSupportDevice = c.dwDevice;
  d.bPhysicalType = c.wWireless ? 2 : 0;
  d.wWireless = c.wWireless;
  d.fBroadcastOnly = c.fBroadcastOnly;
  d.silent.clear();
  if (c.fSilent0041) d.silent = {0x000041, 0x010041};
  d.bEncryptionMode = d.bEncryptionType = c.fEncipher ? 1 : 0;
  char szName[32];
  if (c.fMIB) {
    std::snprintf(szName, sizeof szName, "ZD%02uSN%X", static_cast<unsigned>(i),
                  static_cast<unsigned>(c.dwDevice));
  } else {
    std::snprintf(szName, sizeof szName, "ZD-%02u", static_cast<unsigned>(i));
  }
  d.strNICName = szName;
  if (c.pszSettings != nullptr) d.settings = nlohmann::json::parse(c.pszSettings);
  if (c.pszSnmp != nullptr) d.snmp = nlohmann::json::parse(c.pszSnmp);
  return d;
}

class ZevoDetailTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < sizeof(kCards) / sizeof(kCards[0]); ++i) {
      m_cfg.cards.push_back(Describe(i, kCards[i]));
    }
    // The cards with the MIB run their SNMP agents. The fleet's clock stands
    // still, and with it the cards' clocks, so that the DateAndTime a card
    // serves is the one the test reads from it.
    m_pFleet.reset(new CSimFleet(m_cfg));
    m_pFleet->SetClock(m_pClock);
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
  }

  // The tool's arguments: the card by MAC, the fleet's broadcast address,
  // two attempts of two seconds per request.
  std::string Args(const char* pszCommand, size_t i) const {
    return std::string(pszCommand) + " " + CSimValue::MACText(m_cfg.cards[i].bMAC) +
           " --json -t 4 -r 1 --broadcast " + m_pFleet->BroadcastAddress();
  }

  CSimStore Store(size_t i) {
    return m_pFleet->WithCard(i, [](CSimCard& c) { return c.Settings(); });
  }

  // Whether the library reads the card by unicast: it answers directed
  // requests.
  static bool ReadByUnicast(const CardCase& c) { return !c.fBroadcastOnly; }

  // The objects of the detail set card i's agent serves, row by row, each
  // column in the order of its instances.
  zevotest::SnmpObjects AgentObjects(size_t i) {
    return m_pFleet->WithCard(
        i, [this](CSimCard& card) { return zevotest::AgentObjects(card, m_pClock->NowMs()); });
  }

  // Answered reads of a request for card i in the fleet's log.
  int Answered(size_t i, DWORD key) {
    const std::string strRequest =
        CSimParams::RequestName(static_cast<BYTE>(key >> 16), static_cast<WORD>(key));
    int n = 0;
    for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries()) {
      if (e.nCard == static_cast<int>(i) && e.strRequest == strRequest && e.nResult == 0) ++n;
    }
    return n;
  }

  SIM_FLEET_CONFIG m_cfg;
  std::shared_ptr<CSimManualClock> m_pClock = std::make_shared<CSimManualClock>();
  std::unique_ptr<CSimFleet> m_pFleet;
};

}  // namespace

TEST_P(ZevoDetailTest, JsonEqualsTheCardsOwnSettings) {
  const size_t i = GetParam();
  const CardCase& c = kCards[i];
  const CSimStore store = Store(i);
  ExpectedDetail expected(m_cfg.cards[i], store, ReadByUnicast(c));
  // A card with the MIB read by unicast is read over SNMP too, from its
  // agent.
  const bool fSnmp = c.fMIB && ReadByUnicast(c);
  const zevotest::SnmpObjects objects = fSnmp ? AgentObjects(i) : zevotest::SnmpObjects();
  if (fSnmp) {
    ASSERT_FALSE(objects.empty());
    expected.SetSnmp(objects);
  }

  const ToolRun r = Tool(Args("detail", i));
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  json got = json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(got.is_object()) << r.strOut;
  // The tree names its card first.
  EXPECT_EQ(got.begin().key(), "mac");
  EXPECT_EQ(got["mac"], CSimValue::MACText(m_cfg.cards[i].bMAC));
  got.erase("mac");
  EXPECT_TRUE(zevotest::SameTree(got, expected.Detail()));
  EXPECT_EQ(got["SNMP"]["IsSupportGroup"], fSnmp);

  if (c.wWireless == 0) return;
  // The survey read comes after a detail read of its own and asks the
  // survey request of the card's revision once more.
  const DWORD dwSurvey = expected.SurveyRequest();
  const int nBefore = dwSurvey ? Answered(i, dwSurvey) : 0;
  const ToolRun w = Tool(Args("wireless", i));
  ASSERT_EQ(w.nStatus, 0) << w.strOut;
  json gotWireless = json::parse(w.strOut, nullptr, false);
  ASSERT_TRUE(gotWireless.is_object()) << w.strOut;
  EXPECT_EQ(gotWireless["mac"], CSimValue::MACText(m_cfg.cards[i].bMAC));
  gotWireless.erase("mac");
  EXPECT_TRUE(zevotest::SameTree(gotWireless, expected.Wireless()));
  if (dwSurvey != 0) {
    EXPECT_EQ(Answered(i, dwSurvey), 2 * nBefore + 1);
  }
}

// The ways of naming a card give the same tree; --group prints only the
// groups named, at their places.
TEST_F(ZevoDetailTest, CardsNamedByAddressOrInterfaceNameAndGroupsSelected) {
  const size_t i = 0;
  const ToolRun byMAC = Tool(Args("detail", i));
  ASSERT_EQ(byMAC.nStatus, 0);
  const std::string strBroadcast = " --json -t 4 -r 1 --broadcast " + m_pFleet->BroadcastAddress();
  const std::string mac = CSimValue::MACText(m_cfg.cards[i].bMAC);
  std::string strColons;
  for (size_t k = 0; k < mac.size(); k += 2) strColons += (k ? ":" : "") + mac.substr(k, 2);
  for (const std::string& strCard :
       {m_pFleet->CardAddress(i), m_cfg.cards[i].strNICName, strColons}) {
    const ToolRun r = Tool("detail " + strCard + strBroadcast);
    EXPECT_EQ(r.nStatus, 0) << strCard;
    EXPECT_EQ(r.strOut, byMAC.strOut) << strCard;
  }
  const json whole = json::parse(byMAC.strOut, nullptr, false);
  const ToolRun groups =
      Tool("detail " + mac + " --group tcpip.dns --group PrintService" + strBroadcast);
  ASSERT_EQ(groups.nStatus, 0);
  json want;
  want["mac"] = mac;
  want["TCPIP"]["DNS"] = whole["TCPIP"]["DNS"];
  want["PrintService"] = whole["PrintService"];
  EXPECT_EQ(json::parse(groups.strOut, nullptr, false), want) << groups.strOut;
}

// Exit statuses: 2 usage (an unknown group is refused before anything is
// sent), 3 no such card or no answer, 1 a refusal or a wired card's survey.
TEST(ZevoDetailExit, StatusesOfRefusalsAndFailures) {
  SIM_FLEET_CONFIG cfg;
  for (size_t i = 0; i < 4; ++i) cfg.cards.push_back(Describe(i, kCards[0]));
  cfg.cards[1].faults.results[0x000011] = 0x1000;     // refuses its DNS settings
  cfg.cards[2].silent = {0x000006};                   // never answers the link read
  cfg.cards[3].strNICName = cfg.cards[0].strNICName;  // a name two cards share
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  const std::string strOptions = " --json -t 2 -r 0 --broadcast " + fleet.BroadcastAddress();
  auto mac = [&](size_t i) { return CSimValue::MACText(cfg.cards[i].bMAC); };

  const ToolRun bogus = Tool("detail " + mac(0) + " --group Bogus" + strOptions + " 2>/dev/null");
  EXPECT_EQ(bogus.nStatus, 2);
  EXPECT_TRUE(fleet.Log().Entries().empty());

  const struct {
    std::string strArgs;
    int nStatus;
  } cases[] = {
      {"detail 0000480300FF", 3},                // nobody has that MAC
      {"detail " + mac(1), 1},                   // reply error
      {"detail " + mac(2), 3},                   // time-out
      {"detail " + cfg.cards[0].strNICName, 2},  // ambiguous
      {"wireless " + mac(0), 1},                 // wired
      {"detail", 2},                             // no CARD
  };
  for (const auto& c : cases) {
    const ToolRun r = Tool(c.strArgs + strOptions + " 2>/dev/null");
    EXPECT_EQ(r.nStatus, c.nStatus) << c.strArgs;
    EXPECT_TRUE(r.strOut.empty()) << c.strArgs << ": " << r.strOut;
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, ZevoDetailTest,
                         ::testing::Range<size_t>(0, sizeof(kCards) / sizeof(kCards[0])),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(kCards[info.param].pszName);
                         });

#endif  // ZEVO_TOOL_PROGRAM
