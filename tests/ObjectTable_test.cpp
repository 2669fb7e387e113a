/*
 * Compares the library's two SNMP object tables, row by row, with expected copies kept here, then
 * tests the functions that work on them. ExpectTable checks a whole table, including its end row
 * and lookup by ID. The remaining tests cover the mapping from SNMP types to parameter kinds and
 * the check whether a returned identifier lies under a given row, which tells a walk when to stop.
 */
#include <zevo/snmp/ObjectTable.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <zevo/records/Parameter.h>
#include "TestBytes.h"

using namespace ZEVOSDK;
using zevotest::Bytes;
using zevotest::Hex;
using zevotest::ToHex;

namespace {

using zevotest::OIDOctets;

// One expected table row. Its position in the vector is the expected dwID, so the order of the
// lists below matters as much as their contents.
struct Row {
  const char* pszName;
  DWORD dwType;
  BOOL fWalk;
  const char* pszOID;
};

// Both prefixes end in a dot so that the test cases can append the remaining arcs directly.
const std::string kMaker = "1.3.6.1.4.1.7345.";
const std::string kCard = "1.3.6.1.4.1.7345.1.1.3.1.";

const std::vector<Row>& ListRows() {
  // Built on the first call and then kept, so the references handed out stay valid for the whole
  // run.
  static const std::vector<Row> rows = {
      {"GETLIST_sysLocation", 0x04, 0, "1.3.6.1.2.1.1.6.0"},
      {"GETLIST_prtMarkerMarkTech", 0x02, 1, "1.3.6.1.2.1.43.10.2.1.2.0"},
      {"GETLIST_hrDeviceIndex", 0x02, 1, "1.3.6.1.2.1.25.3.2.1.1.0"},
      {"GETLIST_hrDeviceType", 0x06, 1, "1.3.6.1.2.1.25.3.2.1.2.0"},
      {"GETLIST_kaPrtVerNumber", 0x04, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.2.0"},
      {"GETLIST_kaPrtVerDescription", 0x04, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.3.0"},
      {"GETLIST_kaPrtVersionUpdateable", 0x02, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.4.0"},
      {"GETLIST_kaPrtVersionAttribute", 0x04, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.5.0"},
      {"GETLIST_kaPrtVerPackageCompIdx", 0x04, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.6.0"},
      {"GETLIST_kaPrtVerRelationalIdx", 0x04, 1, "1.3.6.1.4.1.7345.1.2.2.2.1.1.7.0"},
      {"GETLIST_kalVerNumber", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.2.0"},
      {"GETLIST_kalVerDescription", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.3.0"},
      {"GETLIST_kalVersionAttribute", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.5.0"},
      {"GETLIST_kalVerPackageCompIdx", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.6.0"},
      {"GETLIST_kalVerRelationalIdx", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.7.0"},
  };
  return rows;
}

// The SNMP_DETAIL_ constants index the library's table by position, so a row added or moved there
// needs the same change here.
const std::vector<Row>& DetailRows() {
  static const std::vector<Row> rows = {
      {"communityName1", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.1.0"},
      {"communityName2", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.2.0"},
      {"trapIPCommunityName", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.16.1.2.0"},
      {"trapIPEnable", 0x02, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.16.1.3.0"},
      {"trapIPAddress", 0x40, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.16.1.4.0"},
      {"trapIPCommunityName1", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.5.0"},
      {"trapIPCommunityName2", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.6.0"},
      {"trapIPAddress1", 0x40, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.7.0"},
      {"trapIPAddress2", 0x40, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.8.0"},
      {"trapIPEnable1", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.9.0"},
      {"trapIPEnable2", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.2.10.0"},
      {"trapIPXCommunityName", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.15.1.2.0"},
      {"trapIPXEnable", 0x02, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.15.1.3.0"},
      {"trapIPXAddress", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.2.15.1.4.0"},
      {"printServerProtocolCapability", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.4.1.0"},
      {"ippSettingPrtLocation", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.4.19.1.3.0"},
      {"ippSettingPortName", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.4.19.1.4.0"},
      {"enableSSDP", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.1.39.0"},
      {"ssdpFriendlyName", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.1.40.0"},
      {"kalRendezvousEnable", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.14.1.0"},
      {"kalTimeSetupSupport", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.12.1.0"},
      {"kalTimeDateAndTime", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.12.2.0"},
      {"kalTimeDifference", 0x02, 0, "1.3.6.1.4.1.7345.1.1.3.1.12.3.0"},
      {"kalTimeSupportMinDateAndTime", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.12.4.0"},
      {"kalTimeSupportMaxDateAndTime", 0x04, 0, "1.3.6.1.4.1.7345.1.1.3.1.12.5.0"},
      {"kalTimeServerEnable", 0x02, 1, "1.3.6.1.4.1.7345.1.1.3.1.13.1.1.2.0"},
      {"kalTimeServerAddress", 0x04, 1, "1.3.6.1.4.1.7345.1.1.3.1.13.1.1.3.0"},
      {"kalTimeServerInterval", 0x02, 1, "1.3.6.1.4.1.7345.1.1.3.1.13.1.1.4.0"},
      {"sysLocation", 0x04, 0, "1.3.6.1.2.1.1.6.0"},
      {"sysObjectID", 0x04, 0, "1.3.6.1.2.1.1.2.0"},
  };
  return rows;
}

// pTable must hold one entry more than rows, because the end row at index rows.size() is read as
// well. Callers compare the counts first.
void ExpectTable(const _SNMP_OBJECT_INFO* pTable, const std::vector<Row>& rows) {
  std::set<std::string> names;
  for (size_t i = 0; i < rows.size(); i++) {
    const _SNMP_OBJECT_INFO& row = pTable[i];
    SCOPED_TRACE(rows[i].pszName);
    EXPECT_EQ(i, row.dwID);
    EXPECT_STREQ(rows[i].pszName, row.szName);
    EXPECT_EQ(rows[i].dwType, row.dwType);
    EXPECT_EQ(rows[i].fWalk, row.fWalk);
    // Turns the dotted text into encoded octets. For 1.3.6.1.2.1.1.6.0 the first two arcs share
    // one octet, 40 * 1 + 3 = 43 or 2B, which gives 2B 06 01 02 01 01 06 00. An arc above 127
    // takes more octets: 7345 is 57 * 128 + 49 and becomes B9 31.
    Bytes oid = OIDOctets(rows[i].pszOID);
    // The identifier has to fit the row's fixed array. On failure this leaves ExpectTable at once,
    // before the array is read with a length that cannot be right.
    ASSERT_LE(oid.size(), static_cast<size_t>(SNMP_OBJECT_ID_SIZE));
    EXPECT_EQ(ToHex(oid), ToHex(row.bIdentifier, row.dwIdentifierLength));
    EXPECT_EQ(0, row.bIdentifier[row.dwIdentifierLength - 1]);  // instance 0
    // insert reports FALSE for a name already in the set, so this catches two rows that share a
    // name.
    EXPECT_TRUE(names.insert(row.szName).second);
    // Compares addresses: the lookup must return the table's own row and not an equal one.
    EXPECT_EQ(&row, FindSNMPObjectInfo(pTable, static_cast<DWORD>(i)));
  }
  // The end row carries the next ID, 15 for the list set and 30 for the detail set, yet looking up
  // that ID must give null.
  const _SNMP_OBJECT_INFO& end = pTable[rows.size()];
  EXPECT_EQ(rows.size(), end.dwID);
  EXPECT_EQ(SNMP_OBJECT_END, end.dwType);
  EXPECT_EQ(nullptr, FindSNMPObjectInfo(pTable, static_cast<DWORD>(rows.size())));
  EXPECT_EQ(nullptr, FindSNMPObjectInfo(pTable, 0xFFFFFFFF));
}

TEST(SNMPObjectTable, ListSet) {
  // Has to stop the test on a mismatch, since ExpectTable would otherwise read the library's table
  // by a wrong count.
  ASSERT_EQ(static_cast<size_t>(SNMP_LIST_OBJECT_COUNT), ListRows().size());
  ExpectTable(g_SNMPListObjectInfo, ListRows());
}

TEST(SNMPObjectTable, DetailSet) {
  ASSERT_EQ(static_cast<size_t>(SNMP_DETAIL_OBJECT_COUNT), DetailRows().size());
  ExpectTable(g_SNMPDetailObjectInfo, DetailRows());
  // Ties the named constants to their rows: this one must be 29, the last detail row, and the IPX
  // one below must be 11.
  EXPECT_STREQ("sysObjectID", g_SNMPDetailObjectInfo[SNMP_DETAIL_SYS_OBJECT_ID].szName);
  EXPECT_STREQ("trapIPXCommunityName",
               g_SNMPDetailObjectInfo[SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME].szName);
  EXPECT_EQ(nullptr, FindSNMPObjectInfo(nullptr, 0));
}

TEST(SNMPObjectTable, TypesToValueKinds) {
  const struct {
    DWORD dwType;
    DWORD dwKind;
  } cases[] = {
      {0x02, PARAM_INTEGER}, {0x04, PARAM_OCTET},   {0x05, PARAM_OCTET},
      {0x06, PARAM_OCTET},   {0x30, PARAM_OCTET},   {0x40, PARAM_OCTET},
      {0x41, PARAM_UNKNOWN}, {0x43, PARAM_UNKNOWN}, {0xFF, PARAM_UNKNOWN},
  };
  for (const auto& c : cases) {
    // The value printed on failure is decimal, so 0x43 shows up as 67.
    EXPECT_EQ(c.dwKind, SNMPTypeToParamType(c.dwType)) << c.dwType;
  }
}

TEST(SNMPObjectTable, IdentifiersUnderAnObject) {
  // The row stores the column with a final 0, ending in 2.16.1.2.0, yet 2.16.1.2.1 counts as under
  // it. The last octet is therefore not part of the prefix to match, but something must stand in
  // its place, which is why the bare column is refused.
  const _SNMP_OBJECT_INFO* pColumn = &g_SNMPDetailObjectInfo[SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME];
  // A scalar's own identifier counts as under it, so a plain get passes the same check as a walk.
  const _SNMP_OBJECT_INFO* pScalar = &g_SNMPDetailObjectInfo[SNMP_DETAIL_SYS_LOCATION];
  const struct {
    const _SNMP_OBJECT_INFO* pRow;
    std::string oid;
    BOOL fUnder;
  } cases[] = {
      {pColumn, kCard + "2.16.1.2.1", TRUE},
      {pColumn, kCard + "2.16.1.2.200", TRUE},  // two-octet instance
      {pColumn, kCard + "2.16.1.2.1.5", TRUE},  // longer index
      {pColumn, kCard + "2.16.1.3.1", FALSE},   // next column: the walk has left
      {pColumn, kCard + "2.16.1.2", FALSE},     // the column itself is shorter
      {pColumn, kMaker + "2", FALSE},
      {pScalar, "1.3.6.1.2.1.1.6.0", TRUE},
      {pScalar, "1.3.6.1.2.1.1.7.0", FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oid);
    Bytes oid = OIDOctets(c.oid);
    // The length is given in octets, not in arcs.
    EXPECT_EQ(c.fUnder, IsUnderSNMPObject(c.pRow, oid.data(), static_cast<int>(oid.size())));
  }
  // 8 is the true length of the scalar's identifier, so only the null pointer can be the reason
  // for the refusal.
  EXPECT_FALSE(IsUnderSNMPObject(pScalar, nullptr, 8));
  EXPECT_FALSE(IsUnderSNMPObject(nullptr, Hex("2B").data(), 1));
}

}  // namespace
