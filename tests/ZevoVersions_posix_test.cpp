// `zevo versions CARD` end to end: the card's version tables come from the
// virtual card's own SNMP agent (its three forms of tables) or from
// Net-SNMP's snmpd serving rows written here, beside a virtual card that
// answers LANX; the printed tree must be the one the tree's rules give.
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "SnmpCardObjects.h"
#include "SnmpdCardFleet.h"
#include "SnmpdPeer.h"
#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using nlohmann::ordered_json;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

// The short text of a printed tree: per component its table (p, s), kind
// (P, A) and index, v when visible, m when the main firmware, a package's
// components in braces (as tests/VersionTreeText.h writes a tree, without
// the links, which the tool does not print).
std::string Shape(const ordered_json& components) {
  std::string s;
  for (const ordered_json& c : components) {
    if (!s.empty()) s += " ";
    s += c.value("from", "") == "printer" ? "p" : c.value("from", "") == "printserver" ? "s" : "?";
    s += c.value("type", "") == "package" ? "P" : "A";
    s += std::to_string(c.value("index", 0));
    if (c.value("visible", false)) s += "v";
    if (c.value("main_firmware", false)) s += "m";
    if (c.value("type", "") == "package") s += "{" + Shape(c["components"]) + "}";
  }
  return s;
}

// A virtual card with the MIB, reached by unicast.
SIM_CARD_DESC MIBCard(int nIndex) {
  return snmptest::MIBCardDesc(nIndex, '4', "ZS-0" + std::to_string(nIndex) + "SN1");
}

std::string VersionText(WORD w) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%X.%02X", w >> 8, w & 0xFF);
  return sz;
}

ordered_json Component(const char* pszType, const char* pszFrom, int nIndex,
                       const std::string& strNumber, const char* pszDescription, bool fVisible,
                       bool fMain, ordered_json children = ordered_json::array()) {
  ordered_json j;
  j["type"] = pszType;
  j["from"] = pszFrom;
  j["index"] = nIndex;
  j["number"] = strNumber;
  j["description"] = pszDescription;
  j["visible"] = fVisible;
  j["main_firmware"] = fMain;
  j["components"] = children;
  return j;
}

struct SimCase {
  const char* pszTables;  // the card's "version_tables"
  const char* pszShape;
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.pszTables; }

class ZevoVersionsSimTest : public ::testing::TestWithParam<SimCase> {};

}  // namespace

TEST_P(ZevoVersionsSimTest, TreeOfTheCardsAgent) {
  const SimCase& c = GetParam();
  SIM_FLEET_CONFIG cfg;
  SIM_CARD_DESC d = MIBCard(0);
  d.snmp["version_tables"] = c.pszTables;
  cfg.cards.push_back(d);
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  if (!fleet.SnmpUnavailable().empty()) GTEST_SKIP() << fleet.SnmpUnavailable();

  const std::string strMAC = CSimValue::MACText(d.bMAC);
  const ToolRun r = Tool("versions " + strMAC + " --json -t 2 -r 1 -c " + d.strCommunity +
                         " --broadcast " + fleet.BroadcastAddress());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const ordered_json j = ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("components")) << r.strOut;
  EXPECT_EQ(Shape(j["components"]), c.pszShape) << r.strOut;

  if (std::string(c.pszTables) == "standard") {
    // Every field of every component.
    const std::string f = VersionText(d.wVersionF), h = VersionText(d.wVersionH);
    ordered_json expected;
    expected["components"] = ordered_json::array(
        {Component("application", "printer", 1, f, "Firmware", true, true),
         Component("application", "printer", 2, "1.00", "Engine", true, false),
         Component("package", "printserver", 1, f, "Firmware", true, false,
                   ordered_json::array(
                       {Component("application", "printserver", 2, f, "Network", true, false),
                        Component("application", "printserver", 3, h, "Boot", true, false)}))});
    EXPECT_EQ(j, expected) << r.strOut;

    // The text form: the same tree, indented, the main firmware marked.
    const ToolRun t = Tool("versions " + strMAC + " -t 2 -r 1 -c " + d.strCommunity +
                           " --broadcast " + fleet.BroadcastAddress());
    ASSERT_EQ(t.nStatus, 0) << t.strOut;
    EXPECT_EQ(t.strOut, "printer application 1: " + f + "  Firmware  * main firmware\n" +
                            "printer application 2: 1.00  Engine\n" + "printserver package 1: " +
                            f + "  Firmware\n" + "  printserver application 2: " + f +
                            "  Network\n" + "  printserver application 3: " + h + "  Boot\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, ZevoVersionsSimTest,
                         ::testing::Values(SimCase{"standard", "pA1vm pA2v sP1v{sA2v sA3v}"},
                                           SimCase{"cross_mib", "pP1vm{pA2v pA3} sP1v{sA2v}"},
                                           SimCase{"old_format", "pA1vm pA2 sA1v sA2"}),
                         [](const ::testing::TestParamInfo<SimCase>& info) {
                           return std::string(info.param.pszTables);
                         });

// An agent whose print-server description column never ends: the walk is
// cut, the rows that have a number make the tree, the rest is left out.
TEST(ZevoVersions, DescriptionColumnThatNeverEnds) {
  SIM_FLEET_CONFIG cfg;
  SIM_CARD_DESC d = MIBCard(0);
  d.faults.fEndlessWalk = true;
  cfg.cards.push_back(d);
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  if (!fleet.SnmpUnavailable().empty()) GTEST_SKIP() << fleet.SnmpUnavailable();
  const ToolRun r = Tool("versions " + CSimValue::MACText(d.bMAC) + " --json -t 2 -r 1 -c " +
                         d.strCommunity + " --broadcast " + fleet.BroadcastAddress());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const ordered_json j = ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("components")) << r.strOut;
  EXPECT_EQ(Shape(j["components"]), "pA1vm pA2v sP1v{sA2v sA3v}") << r.strOut;
}

// A card without the MIB reports no versions: exit status 1.
TEST(ZevoVersions, CardWithoutVersionTables) {
  SIM_FLEET_CONFIG cfg;
  SIM_CARD_DESC d = MIBCard(0);
  d.strNICName = "ZN-0001";  // no MIB
  cfg.cards.push_back(d);
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  const ToolRun r = Tool("versions " + CSimValue::MACText(d.bMAC) + " --json -t 1 --broadcast " +
                         fleet.BroadcastAddress() + " 2>&1");
  EXPECT_EQ(r.nStatus, 1) << r.strOut;
  EXPECT_NE(r.strOut.find("reports no firmware versions"), std::string::npos) << r.strOut;
}

namespace {

// One version row served by snmpd; a negative attribute or a null text
// leaves that column out.
struct SnmpdRow {
  const char* pszNumber;
  const char* pszDescription;
  int nAttribute;
  const char* pszPackageIndex;
};

struct SnmpdCase {
  const char* pszName;
  std::vector<SnmpdRow> printer;
  std::vector<SnmpdRow> printServer;
  const char* pszShape;
};

void PrintTo(const SnmpdCase& c, std::ostream* os) { *os << c.pszName; }

// The list objects of a card: its location, the device table (1 the
// printer, 2 the print server) and the two version tables.
std::vector<snmptest::SnmpdObject> VersionObjects(const SnmpdCase& c) {
  using namespace snmptest;
  std::vector<SnmpdObject> v = {
      Text(ListOid(0), "Lab 3"),
      Integer(ListOid(2, 1), 1),
      Integer(ListOid(2, 2), 2),
      Ident(ListOid(3, 1), "1.3.6.1.2.1.25.3.1.5"),
      Ident(ListOid(3, 2), "1.3.6.1.2.1.25.3.1.4"),
  };
  for (int nTable = 0; nTable < 2; ++nTable) {
    const std::vector<SnmpdRow>& rows = nTable == 0 ? c.printer : c.printServer;
    const DWORD dwNumber = nTable == 0 ? 4 : 10;
    const DWORD dwAttribute = nTable == 0 ? 7 : 12;
    for (size_t i = 0; i < rows.size(); ++i) {
      const BYTE n = static_cast<BYTE>(i + 1);
      const SnmpdRow& r = rows[i];
      v.push_back(Text(ListOid(dwNumber, n), r.pszNumber));
      v.push_back(Text(ListOid(dwNumber + 1, n), r.pszDescription));
      if (nTable == 0) v.push_back(Integer(ListOid(6, n), 1));
      if (r.nAttribute >= 0) {
        v.push_back(
            Octets(ListOid(dwAttribute, n), zevotest::Bytes{static_cast<BYTE>(r.nAttribute)}));
      }
      if (r.pszPackageIndex != nullptr) {
        v.push_back(Text(ListOid(dwAttribute + 1, n), r.pszPackageIndex));
      }
    }
  }
  return v;
}

const SnmpdCase kSnmpdCases[] = {
    {"PackageOfTwoAndAnApplication",
     {{"3.00", "Package", 0x51, "2,3"},
      {"3.01", "Main", 0x03, ""},
      {"3.02", "Engine", 0x03, ""},
      {"1.00", "Panel", 0x03, ""}},
     {},
     "pP1vm{pA2v pA3v} pA4v"},
    {"ApplicationsBeforeTheirPackage",
     {{"3.01", "Main", 0x03, ""}, {"3.02", "Engine", 0x03, ""}, {"3.00", "Package", 0x51, "1,2"}},
     {{"1.0", "Network", 0x01, ""}},
     "pP3vm{pA1v pA2v} sA1v"},
    {"CrossMIBPair",
     {{"1.0", "Package", 0x51, "1.5:2.7"}, {"1.1", "A2", 0x01, ""}},
     {{"2.1", "S1", 0x01, ""}, {"2.7", "S2", 0x41, ""}},
     "pP1vm{} pA2v sA1v sA2v"},
    {"OldFormatFirmwareAndBoot",
     {{"2.10", "Firmware", -1, nullptr}, {"1.00", "Boot", -1, nullptr}},
     {},
     "pA1vm pA2"},
    {"MalformedIndexKeepsTheRowsBefore",
     {{"1.00", "Firmware", 0x41, ""}, {"2.00", "Package", 0x51, "1:2:3"}, {"3.00", "X", 0x01, ""}},
     {},
     "pA1"},
};

class ZevoVersionsSnmpdTest : public ::testing::TestWithParam<SnmpdCase> {};

}  // namespace

TEST_P(ZevoVersionsSnmpdTest, TreeOfTheTablesSnmpdServes) {
  const std::string strWhy = snmptest::SnmpdPeer::Unavailable();
  if (!strWhy.empty()) GTEST_SKIP() << strWhy;
  const SnmpdCase& c = GetParam();

  const SIM_CARD_DESC d = MIBCard(1);
  snmptest::SnmpdCardFleet card;
  std::string err;
  ASSERT_TRUE(card.Start(d, VersionObjects(c), &err)) << err;
  CSimFleet& fleet = card.Fleet();
  snmptest::SnmpdPeer& agent = card.Agent();

  const ToolRun r = Tool("versions " + CSimValue::MACText(d.bMAC) + " --json -t 4 -r 1 -c " +
                         agent.Community() + " --broadcast " + fleet.BroadcastAddress());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const ordered_json j = ordered_json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("components")) << r.strOut;
  EXPECT_EQ(Shape(j["components"]), c.pszShape) << r.strOut;
  // The texts are the rows' own.
  ASSERT_FALSE(j["components"].empty());
  const ordered_json& first = j["components"][0];
  const SnmpdRow* pRow = nullptr;
  const std::vector<SnmpdRow>& rows =
      first.value("from", "") == "printer" ? c.printer : c.printServer;
  const int nIndex = first.value("index", 0);
  if (nIndex >= 1 && static_cast<size_t>(nIndex) <= rows.size()) pRow = &rows[nIndex - 1];
  ASSERT_NE(pRow, nullptr);
  EXPECT_EQ(first["number"], pRow->pszNumber);
  EXPECT_EQ(first["description"], pRow->pszDescription);
}

INSTANTIATE_TEST_SUITE_P(Tables, ZevoVersionsSnmpdTest, ::testing::ValuesIn(kSnmpdCases),
                         [](const ::testing::TestParamInfo<SnmpdCase>& info) {
                           return std::string(info.param.pszName);
                         });

#endif  // ZEVO_TOOL_PROGRAM
