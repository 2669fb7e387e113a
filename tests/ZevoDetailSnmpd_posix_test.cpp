// `zevo detail --json` of a card whose SNMP agent is Net-SNMP's snmpd, a
// peer nobody here wrote: the virtual card answers LANX on its loopback
// address and snmpd serves the card's objects (tests/SnmpCardObjects.h) on
// port 161 of the same address. The printed tree must hold the LANX groups
// as the card's settings say and the SNMP groups as the objects say
// (tests/DetailExpectation.h), for a card of revision H with the IP trap
// table and one of revision L with the two fixed trap destinations.
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include "DetailExpectation.h"
#include "SnmpCardObjects.h"
#include "SnmpdCardFleet.h"
#include "SnmpdPeer.h"
#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::json;

namespace {

// The objects of the detail set among those the agent serves, by row and
// instance.
zevotest::SnmpObjects DetailObjects(const std::vector<snmptest::SnmpdObject>& objects) {
  zevotest::SnmpObjects out;
  for (const _SNMP_OBJECT_INFO* pRow = g_SNMPDetailObjectInfo; pRow->dwType != SNMP_OBJECT_END;
       ++pRow) {
    const zevotest::Bytes prefix(pRow->bIdentifier,
                                 pRow->bIdentifier + pRow->dwIdentifierLength - 1);
    std::map<BYTE, zevotest::SnmpValue> rows;
    for (const snmptest::SnmpdObject& o : objects) {
      if (o.oid.size() == prefix.size() + 1 &&
          std::equal(prefix.begin(), prefix.end(), o.oid.begin())) {
        rows[o.oid.back()] = {o.bType, o.value};
      }
    }
    for (const auto& r : rows) out[pRow->dwID].push_back(r.second);
  }
  return out;
}

struct SnmpdCase {
  const char* pszName;
  char cRev;
  bool fTrapTable;
};

void PrintTo(const SnmpdCase& c, std::ostream* os) { *os << c.pszName; }

const SnmpdCase kCases[] = {{"RevHTrapTable", '3', true},
                            {"RevLFixedTrapDestinations", '6', false}};

class ZevoDetailSnmpdTest : public ::testing::TestWithParam<SnmpdCase> {};

}  // namespace

TEST_P(ZevoDetailSnmpdTest, SnmpGroupsComeFromTheAgent) {
  const std::string strWhy = snmptest::SnmpdPeer::Unavailable();
  if (!strWhy.empty()) GTEST_SKIP() << strWhy;
  const SnmpdCase& c = GetParam();

  const SIM_CARD_DESC d = snmptest::MIBCardDesc(0, c.cRev, "ZS-01SN1");
  std::vector<snmptest::SnmpdObject> objects = snmptest::CardObjects(c.fTrapTable);
  for (snmptest::SnmpdObject& o : objects) {
    // A capability with IPP (bit 26), so that the IPP objects are read too.
    if (o.oid == snmptest::DetailOid(14)) o.value = snmptest::IntOctets(0x0400000F);
  }
  snmptest::SnmpdCardFleet card;
  std::string err;
  ASSERT_TRUE(card.Start(d, objects, &err)) << err;
  CSimFleet& fleet = card.Fleet();
  snmptest::SnmpdPeer& agent = card.Agent();

  const zevotest::ToolRun r =
      zevotest::Tool("detail " + CSimValue::MACText(d.bMAC) + " --json -t 4 -r 1 -c " +
                     agent.Community() + " --broadcast " + fleet.BroadcastAddress());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  json got = json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(got.is_object()) << r.strOut;
  EXPECT_EQ(got["mac"], CSimValue::MACText(d.bMAC));
  got.erase("mac");

  const CSimStore store = fleet.WithCard(0, [](CSimCard& card) { return card.Settings(); });
  const zevotest::SnmpObjects detailObjects = DetailObjects(objects);
  zevotest::ExpectedDetail expected(d, store, true);
  expected.SetSnmp(detailObjects);
  EXPECT_TRUE(zevotest::SameTree(got, expected.Detail()));
  // The groups came from the agent, not from zeros on both sides.
  EXPECT_EQ(got["SNMP"]["IsSupportGroup"], true);
  EXPECT_EQ(got["Time"]["IsSupportGroup"], true);
  EXPECT_EQ(got["TCPIP"]["IPP"]["IsSupportGroup"], true);
}

INSTANTIATE_TEST_SUITE_P(Cards, ZevoDetailSnmpdTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SnmpdCase>& info) {
                           return std::string(info.param.pszName);
                         });

#endif  // ZEVO_TOOL_PROGRAM
