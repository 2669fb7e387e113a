/*
 * Checks the request-parameter table g_LANXParseInfo and the CLANX lookups that read it. The first
 * tests walk the rows up to LANX_PARAM_ROWS and hold them to general rules: an identifier made of
 * category, code and field index, data that ends within LANX_MAX_DATA, fields that do not overlap.
 * The later tests compare lookup results and chosen rows with literal values. The tests share
 * nothing but the table, which they only read, so their order does not matter.
 */
#include <zevo/lanx/ParamTable.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <zevo/lanx/LANX.h>

using namespace ZEVOSDK;

namespace {

using RequestKey = std::pair<BYTE, WORD>;

RequestKey KeyOf(const PARSE_INFO& row) { return {row.bCategory, row.wCode}; }

// A count of 0 stands for a single value, so it is taken as 1 here: length 6 and count 0 give 6
// bytes, length 4 and count 8 give 32.
DWORD Extent(const PARSE_INFO& row) { return row.dwLength * (row.dwCount == 0 ? 1 : row.dwCount); }

// Names the row in failure messages. snprintf cuts the text at 79 characters, so a long name
// shortens the message and does not overrun the buffer.
std::string Describe(const PARSE_INFO& row) {
  char sz[80];
  std::snprintf(sz, sizeof(sz), "%08X %s", (unsigned int)row.dwParamID, row.szName);
  return sz;
}

}  // namespace

TEST(ParamTable, HasAllRowsAndEndMarker) {
  int nRows = 0;
  // The marker is the loop's only stop. A marker placed too early shows up as a count below
  // LANX_PARAM_ROWS.
  while (g_LANXParseInfo[nRows].dwParamID != LANX_PARAM_END) {
    ++nRows;
  }
  EXPECT_EQ(nRows, LANX_PARAM_ROWS);
  // Pins the number itself, so adding or removing a row means changing the constant and this line
  // together.
  EXPECT_EQ(nRows, 454);
  // The marker sits one past the last real row, so the array holds LANX_PARAM_ROWS + 1 entries.
  const PARSE_INFO& end = g_LANXParseInfo[LANX_PARAM_ROWS];
  EXPECT_EQ(end.bCategory, 0xFF);
  EXPECT_EQ(end.wCode, 0xFFFF);
  EXPECT_EQ(g_LANXParseInfo[0].dwParamID, 0x00000000u);
  EXPECT_EQ(g_LANXParseInfo[LANX_PARAM_ROWS - 1].dwParamID, 0x05001003u);
}

TEST(ParamTable, RowsAreWellFormed) {
  std::set<DWORD> ids;
  const std::set<DWORD> kinds = {PARAM_NWNAME, PARAM_STRING, PARAM_NDSNAME,
                                 PARAM_OCTET,  PARAM_BOOL,   PARAM_NUMBER};
  for (int i = 0; i < LANX_PARAM_ROWS; ++i) {
    const PARSE_INFO& row = g_LANXParseInfo[i];
    SCOPED_TRACE(Describe(row));
    EXPECT_TRUE(ids.insert(row.dwParamID).second) << "duplicate identifier";
    // The identifier repeats the row's key: 0x01002105 is category 0x01, code 0x0021, field index
    // 5. Lookups by identifier and by request agree only while both forms match.
    EXPECT_EQ(LANXParamCategory(row.dwParamID), row.bCategory);
    EXPECT_EQ(LANXParamCode(row.dwParamID), row.wCode);
    EXPECT_LE(row.bCategory, 5);
    EXPECT_EQ(row.bReserved, 0);
    EXPECT_TRUE(row.bReply == 0 || row.bReply == 1);
    EXPECT_TRUE(kinds.count(row.dwType)) << "kind " << row.dwType;
    EXPECT_GT(std::strlen(row.szName), 0u);
    // Strictly less, because the field must also hold the terminating zero.
    EXPECT_LT(std::strlen(row.szName), sizeof(row.szName));
    EXPECT_GT(row.dwLength, 0u);
    EXPECT_NE(row.dwCount, 1u) << "a single value has count 0";
    // A field may end exactly at the limit. The "String" row with offset 5 and 493 single bytes
    // ends at 498.
    EXPECT_LE(row.dwOffset + Extent(row), static_cast<DWORD>(LANX_MAX_DATA));
  }
}

// Rows of one request are listed together, setup rows first, and the field
// index counts on across setup and reply (one documented exception).
TEST(ParamTable, RequestsAreGroupedAndIndexed) {
  std::set<RequestKey> done;
  // No row has this key, since categories stop at 5, so row 0 always opens a new request.
  RequestKey current{0xFF, 0xFFFF};
  DWORD dwNextIndex = 0;
  BOOL bLastReply = 0;
  for (int i = 0; i < LANX_PARAM_ROWS; ++i) {
    const PARSE_INFO& row = g_LANXParseInfo[i];
    SCOPED_TRACE(Describe(row));
    if (KeyOf(row) != current) {
      // A request enters the set when its first row is met. If its rows continue after another
      // request, the second insert fails.
      EXPECT_TRUE(done.insert(KeyOf(row)).second) << "request listed in two places";
      current = KeyOf(row);
      dwNextIndex = 0;
      bLastReply = 0;
    }
    // The flag is 0 or 1 and may not fall within a request, so the one change allowed is from
    // setup to reply.
    EXPECT_GE(row.bReply, bLastReply) << "setup row after a reply row";
    bLastReply = row.bReply;
    // Category 0x00, code 0x0064 and index 0x0A give 0x0000640A.
    DWORD dwExpected = (static_cast<DWORD>(row.bCategory) << 24) |
                       (static_cast<DWORD>(row.wCode) << 8) | dwNextIndex;
    if (dwExpected == 0x0000640A) {
      dwExpected = 0x00006410;  // DefaultWEPKey of the 00-0064 reply
    }
    EXPECT_EQ(row.dwParamID, dwExpected);
    ++dwNextIndex;
  }
  // The identifier passed over by the exception must stay unknown, while the one used in its place
  // must lead to the reply row.
  EXPECT_EQ(CLANX::FindParseInfoIndex(0x0000640A), -1);
  int n = CLANX::FindParseInfoIndex(0x00006410);
  ASSERT_GE(n, 0);
  EXPECT_STREQ(g_LANXParseInfo[n].szName, "DefaultWEPKey");
  EXPECT_EQ(g_LANXParseInfo[n].bReply, 1);
}

TEST(ParamTable, FieldsOfOneRequestAndDirectionDoNotOverlap) {
  std::map<std::pair<RequestKey, BOOL>, std::vector<const PARSE_INFO*>> groups;
  for (int i = 0; i < LANX_PARAM_ROWS; ++i) {
    // The direction is part of the key, because setup and reply data each count their offsets from
    // their own start.
    groups[{KeyOf(g_LANXParseInfo[i]), g_LANXParseInfo[i].bReply}].push_back(&g_LANXParseInfo[i]);
  }
  for (auto& [key, rows] : groups) {
    // Once the rows are sorted by offset, comparing neighbours is enough: if each field ends
    // before the next begins, no two can overlap. Gaps between fields are allowed.
    std::sort(rows.begin(), rows.end(),
              [](const PARSE_INFO* a, const PARSE_INFO* b) { return a->dwOffset < b->dwOffset; });
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_LE(rows[i - 1]->dwOffset + Extent(*rows[i - 1]), rows[i]->dwOffset)
          << Describe(*rows[i - 1]) << " overlaps " << Describe(*rows[i]);
    }
  }
}

TEST(ParamTable, SetupDataFieldLength) {
  EXPECT_EQ(CLANX::GetSetupDataFieldLength(0x00, 0x0010), 21);
  EXPECT_EQ(CLANX::GetSetupDataFieldLength(0x00, 0x0100), 11);  // Password array not counted
  // WEPKey starts at offset 10, so the length ends where the array begins.
  EXPECT_EQ(CLANX::GetSetupDataFieldLength(0x00, 0x0052), 10);  // WEPKey array not counted
  EXPECT_EQ(CLANX::GetSetupDataFieldLength(0x00, 0x0000), 0);   // no setup rows
  EXPECT_EQ(CLANX::GetSetupDataFieldLength(0x05, 0x0010), 13);
}

// Rows checked against their listing, across every category and kind.
TEST(ParamTable, SpotChecks) {
  struct Expected {
    DWORD dwParamID;
    const char* pszName;
    BOOL bReply;
    DWORD dwType;
    DWORD dwOffset, dwLength, dwCount;
  };
  const Expected rows[] = {
      {0x00000004, "MACAddress", 1, PARAM_OCTET, 40, 6, 0},
      {0x0000000A, "EncryptionType", 1, PARAM_NUMBER, 57, 1, 0},
      {0x00000100, "DevList", 1, PARAM_OCTET, 0, 2, 128},
      {0x00001003, "IPAddress", 0, PARAM_OCTET, 9, 4, 0},
      {0x00001203, "DNSServerList", 0, PARAM_OCTET, 3, 4, 8},
      {0x00002102, "NDSContextName1", 0, PARAM_NDSNAME, 33, 256, 0},
      {0x0000510E, "Encryption", 0, PARAM_BOOL, 52, 1, 0},
      {0x00005124, "SupportWEPKeyNum", 1, PARAM_OCTET, 58, 8, 0},
      {0x00005204, "WEPKey", 0, PARAM_OCTET, 10, 1, 485},
      {0x00006201, "802.11Mode", 0, PARAM_NUMBER, 6, 1, 0},
      {0x00006410, "DefaultWEPKey", 1, PARAM_NUMBER, 19, 1, 0},
      {0x00006502, "Password", 0, PARAM_STRING, 7, 1, 63},
      {0x00010007, "CipherType", 1, PARAM_NUMBER, 7, 2, 0},
      {0x01002001, "PrintServerName", 1, PARAM_NWNAME, 1, 48, 0},
      {0x01002105, "ServerPassword", 0, PARAM_OCTET, 101, 1, 395},
      {0x0100210C, "ServerPassword", 1, PARAM_OCTET, 103, 1, 395},
      {0x01003200, "EntityType", 1, PARAM_STRING, 0, 32, 15},
      {0x02000003, "String", 1, PARAM_OCTET, 5, 1, 493},
      {0x02001306, "Parameter", 1, PARAM_OCTET, 4, 1, 127},
      {0x02002F03, "DriverLocation", 1, PARAM_STRING, 8, 256, 0},
      {0x03000007, "ModelName", 1, PARAM_STRING, 5, 128, 0},
      {0x03001300, "UIBErrorr", 1, PARAM_NUMBER, 0, 1, 0},
      {0x03001700, "IPAddress", 1, PARAM_OCTET, 0, 6, 0},
      {0x04002004, "LockStatus", 1, PARAM_NUMBER, 4, 1, 0},
      {0x05000004, "String", 1, PARAM_OCTET, 10, 1, 488},
      {0x05001003, "SharedName", 1, PARAM_STRING, 1, 12, 0},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.pszName);
    int n = CLANX::FindParseInfoIndex(e.dwParamID);
    // Has to stop the test, since -1 would index in front of the table.
    ASSERT_GE(n, 0) << std::hex << e.dwParamID;
    const PARSE_INFO& row = g_LANXParseInfo[n];
    EXPECT_STREQ(row.szName, e.pszName);
    EXPECT_EQ(row.bReply, e.bReply);
    EXPECT_EQ(row.dwType, e.dwType);
    EXPECT_EQ(row.dwOffset, e.dwOffset);
    EXPECT_EQ(row.dwLength, e.dwLength);
    EXPECT_EQ(row.dwCount, e.dwCount);
  }
  // The result is the row's position in the table. Identifier 4 is the fifth field of the first
  // request and so stands at index 4.
  EXPECT_EQ(CLANX::FindParseInfoIndex(0x00000004), 4);
  EXPECT_EQ(CLANX::FindParseInfoIndex(LANX_PARAM_END), -1);
  EXPECT_EQ(CLANX::FindParseInfoIndex(0x06000000), -1);
}
