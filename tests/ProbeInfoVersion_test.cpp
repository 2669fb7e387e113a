// Building a card's version tree from the version tables the SNMP list
// conversation stores (CProbeInfo::BuildVersionInfo) and its set-up pass
// (CVersionInfoRoot::SetupAll).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/MIBObjList.h>
#include "ProbeInfoView.h"
#include "VersionTreeText.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// One version row as a test writes it; a null text or a negative number
// leaves that column out.
struct Row {
  const char* pszNumber;
  const char* pszDescription;
  int nAttribute;
  const char* pszPackageIndex;
  const char* pszRelationalIndex;
};

// Any negative number would do, as Table stores an attribute only when it is 0 or more.
constexpr int kNone = -1;

// Writes version-table rows straight into a record's SNMP object list, so that BuildVersionInfo
// can run on them without any exchange with a card. The record belongs to this object, and the
// trees taken from it must not be used after it is gone.
class VersionRecord {
 public:
  VersionRecord() : m_Record(nullptr, nullptr, nullptr, nullptr, 1, 1, 0) {}

  // Stores one table cell: dwID selects the column and nIndex the row, counted from 0. The ASSERT
  // macros return from the function they stand in, so it must return void, and a failure here
  // leaves the calling test running.
  void Add(DWORD dwID, int nIndex, const std::vector<BYTE>& value) {
    ASSERT_LE(value.size(), static_cast<size_t>(MIB_OBJECT_DATA_SIZE));
    // The unique_ptr frees the object if Append fails. After a success the list owns it, and
    // release() keeps it from being deleted twice.
    std::unique_ptr<_MIB_OBJECT> p(new _MIB_OBJECT());
    p->dwObjectID = dwID;
    p->dwTableIndex = static_cast<DWORD>(nIndex);
    p->dwValueLength = static_cast<DWORD>(value.size());
    // An empty vector may give a null data pointer, which memcpy must not be handed.
    if (!value.empty()) std::memcpy(p->bValue, value.data(), value.size());
    ASSERT_TRUE(m_Record.m_MIBObjList.Append(p.get()));
    p.release();
  }
  void AddText(DWORD dwID, int nIndex, const char* psz) {
    // A null text stores nothing, while an empty text stores an object of length 0. RowValues
    // depends on that difference.
    if (psz != nullptr) Add(dwID, nIndex, std::vector<BYTE>(psz, psz + std::strlen(psz)));
  }
  // Rows of the printer's table (first id 4) or the print server's (10).
  void Table(bool fPrinter, const std::vector<Row>& rows) {
    // The printer's columns run from 4 to 9: number, description, updateable, attribute, package
    // index, relational index. The print server's run from 10 to 14 without the updateable one, so
    // its attribute is 12 and not 13.
    const DWORD d = fPrinter ? 4 : 10;
    for (size_t i = 0; i < rows.size(); ++i) {
      const int n = static_cast<int>(i);
      const Row& r = rows[i];
      AddText(d, n, r.pszNumber);
      AddText(d + 1, n, r.pszDescription);
      if (fPrinter) Add(6, n, {0x01});
      if (r.nAttribute >= 0) {
        Add(fPrinter ? 7 : 12, n, {static_cast<BYTE>(r.nAttribute)});
      }
      AddText(fPrinter ? 8 : 13, n, r.pszPackageIndex);
      AddText(fPrinter ? 9 : 14, n, r.pszRelationalIndex);
    }
  }
  // The host-resources device table: device 1 the printer, 2 the card.
  void Devices() {
    // Ids 2 and 3 hold a device's index and its type. The stored indexes 1 and 2 are the numbers
    // that stand before the dot in a pair such as 1.5:2.7, so cases with such pairs need this
    // table.
    Add(2, 0, {0x01});
    Add(3, 0, {0x2B, 0x06, 0x01, 0x02, 0x01, 0x19, 0x03, 0x01, 0x05});
    Add(2, 1, {0x02});
    Add(3, 1, {0x2B, 0x06, 0x01, 0x02, 0x01, 0x19, 0x03, 0x01, 0x04});
  }

  ProbeInfoView m_Record;
};

struct BuildCase {
  const char* pszName;
  std::vector<Row> printer;
  std::vector<Row> printServer;
  bool fDevices;
  bool fBuilt;          // BuildVersionInfo's result
  bool fSetup;          // SetupAll's result
  const char* pszTree;  // after SetupAll (or as built when it fails)
};

}  // namespace

// A package's index text names rows by number, counted from 1: "2,3" puts rows 2 and 3 into the
// braces of P1 and leaves A4 outside. A pair in one table's package gives its link to the row of
// the other table, so "1.2:2.3" in the printer's package sets L1.2 on the print server's row 3.
// The text "1:2:3" is malformed: the build returns false, row 1 stays, and neither row 3 nor the
// print server's table is added.
TEST(ProbeInfoVersion, BuildAndSetup) {
  // In the tree texts p and s stand for the two tables, P and A for package and application,
  // followed by the row's number. In these cases the rows with attribute bit 0x10 come out as P.
  // Where several rows carry bit 0x40, a single one gets the m: of 0x41, 0x40 and 0x41 the first.
  const BuildCase cases[] = {
      {"firmware and network",
       {{"2.10", "Firmware", 0x41, "", ""}, {"1.00", "Network", 0x01, "", ""}},
       {},
       false,
       true,
       true,
       "pA1vm pA2v"},
      {"old format firmware and boot",
       {{"2.10", "Firmware", kNone, nullptr, nullptr}, {"1.00", "Boot", kNone, nullptr, nullptr}},
       {},
       false,
       true,
       true,
       "pA1vm pA2"},
      {"package 2,3 with applications 2, 3, 4",
       {{"3.00", "Package", 0x51, "2,3", ""},
        {"3.01", "Main", 0x03, "", ""},
        {"3.02", "Engine", 0x03, "", ""},
        {"1.00", "Panel", 0x03, "", ""}},
       {},
       false,
       true,
       true,
       "pP1vm{pA2v pA3v} pA4v"},
      {"applications before their package",
       {{"3.01", "Main", 0x03, "", ""},
        {"1.00", "Panel", 0x01, "", ""},
        {"3.02", "Engine", 0x03, "", ""},
        {"3.00", "Package", 0x51, "1,3", ""}},
       {},
       false,
       true,
       true,
       "pA2v pP4vm{pA1v pA3v}"},
      {"1:2:3 ends the build, earlier rows kept",
       {{"1.00", "Firmware", 0x41, "", ""},
        {"2.00", "Package", 0x51, "1:2:3", ""},
        {"3.00", "Later", 0x01, "", ""}},
       {{"4.00", "Network", 0x01, "", ""}},
       false,
       false,
       true,
       "pA1vm"},
      {"no printer rows", {}, {{"4.00", "Network", 0x41, "", ""}}, false, true, false, "sA1"},
      {"cross-MIB pair 1.5:2.7",
       {{"1.0", "Package", 0x51, "1.5:2.7", ""},
        {"1.1", "A2", 0x03, "", ""},
        {"1.2", "A3", 0x03, "", ""},
        {"1.3", "A4", 0x03, "", ""},
        {"1.4", "A5", 0x43, "", ""}},
       {{"2.1", "S1", 0x01, "", ""},
        {"2.2", "S2", 0x01, "", ""},
        {"2.3", "S3", 0x01, "", ""},
        {"2.4", "S4", 0x01, "", ""},
        {"2.5", "S5", 0x01, "", ""},
        {"2.6", "S6", 0x01, "", ""},
        {"2.7", "S7", 0x41, "", ""}},
       true,
       true,
       true,
       // The print server's 5 matches the printer's half of the pair
       // and takes the link of the other half.
       "pP1vm{} pA2v pA3v pA4v pA5v sA1v sA2v sA3v sA4v sA5vL2.7 sA6v sA7vL1.5"},
      {"links in both directions make a linked main version",
       {{"1.0", "Package", 0x11, "1.2:2.3", ""}, {"1.1", "Main", 0x41, "", ""}},
       {{"2.0", "Package", 0x11, "3,2.3:1.2", ""},
        {"2.1", "Other", 0x01, "", ""},
        {"2.2", "Main", 0x43, "", ""}},
       true,
       true,
       true,
       "pP1v{} pA2vmL2.3 sP1v{sA3vL1.2} sA2vL2.3"},
      {"a link one way only is no candidate",
       {{"1.0", "Package", 0x11, "", ""}, {"1.1", "Main", 0x41, "", ""}},
       {{"2.0", "Package", 0x11, "3,2.3:1.2", ""},
        {"2.1", "Other", 0x01, "", ""},
        {"2.2", "Main", 0x43, "", ""}},
       true,
       true,
       true,
       "pP1v{} pA2vL2.3 sP1v{sA3v} sA2v"},
      {"smallest index wins among applications",
       {{"1.0", "B", 0x41, "", ""}, {"1.1", "A", 0x40, "", ""}, {"1.2", "C", 0x41, "", ""}},
       {},
       false,
       true,
       true,
       "pA1vm pA2 pA3v"},
      {"a device index no device has",
       {{"1.0", "Package", 0x51, "3.5:2.7", ""}},
       {{"2.1", "S", 0x01, "", ""}},
       true,
       true,
       true,
       "pP1vm{} sA1v"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    // A fresh record for each case, because rows left from an earlier one would join the next
    // tree.
    VersionRecord r;
    if (c.fDevices) r.Devices();
    r.Table(true, c.printer);
    r.Table(false, c.printServer);
    EXPECT_EQ(r.m_Record.BuildVersionInfo() != 0, c.fBuilt);
    CVersionInfoRoot* pRoot = r.m_Record.GetVersionInfo();
    // The root must exist even where the build returned false, as the rows read before the bad one
    // are kept.
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->SetupAll() != 0, c.fSetup);
    // Read after SetupAll, since that pass adds the v and m marks. Where it fails, as without
    // printer rows, the plain "sA1" remains.
    EXPECT_EQ(TreeText(pRoot), c.pszTree);
  }
}

TEST(ProbeInfoVersion, RowValues) {
  VersionRecord r;
  r.Table(true, {{"2.10", "Firmware", 0x41, "", "7"}});
  r.Table(false, {{"1.05", "Boot", 0x03, nullptr, nullptr}});
  ASSERT_TRUE(r.m_Record.BuildVersionInfo());
  CVersionInfoRoot* pRoot = r.m_Record.GetVersionInfo();
  ASSERT_NE(pRoot, nullptr);
  // The printer's rows come first, then the print server's.
  ASSERT_EQ(pRoot->GetComponents().size(), 2u);
  CVersionInfo* pPrinter = pRoot->GetComponents()[0];
  CVersionInfo* pServer = pRoot->GetComponents()[1];
  EXPECT_STREQ(pPrinter->GetNumber(), "2.10");
  EXPECT_STREQ(pPrinter->GetDescription(), "Firmware");
  int n = 0;
  unsigned char b = 0;
  std::string s;
  EXPECT_TRUE(pPrinter->GetUpdateable(n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pPrinter->GetVersionAttribute(b));
  EXPECT_EQ(b, 0x41);
  // A column stored with an empty text is found and gives "". The print server's row below lacks
  // the column altogether, and there the getter returns false.
  EXPECT_TRUE(pPrinter->GetVersionPackageComponentIndex(s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(pPrinter->GetVersionRelationalIndex(s));
  EXPECT_EQ(s, "7");
  // The print server's table has no updateable column.
  EXPECT_FALSE(pServer->GetUpdateable(n));
  EXPECT_FALSE(pServer->GetVersionPackageComponentIndex(s));
  EXPECT_FALSE(pServer->GetVersionRelationalIndex(s));
  EXPECT_EQ(pServer->GetFrom(), ZEVO_VERINFO_FROM_PRINTSERVER);
  // Each table counts its own rows from 1, so this is 1 although the component is the second in
  // the list.
  EXPECT_EQ(pServer->GetIndex(), 1);
}

// Rows as a card's agent may send them: no tree without rows, a row without
// its description ends its table, texts that are not numbers, index texts
// of any shape, an empty attribute, long texts.
TEST(ProbeInfoVersion, BadRows) {
  {
    VersionRecord r;
    // Having no rows is no failure: the build returns true and leaves the root null, so callers
    // have to test the pointer as well.
    EXPECT_TRUE(r.m_Record.BuildVersionInfo());
    EXPECT_EQ(r.m_Record.GetVersionInfo(), nullptr);
  }
  {
    VersionRecord r;
    r.Table(true, {{"1", "Firmware", 0x41, "", ""},
                   {"2", nullptr, 0x01, "", ""},
                   {"3", "After the gap", 0x01, "", ""}});
    EXPECT_TRUE(r.m_Record.BuildVersionInfo());
    // Row 2 has no description, so reading stops there and row 3 is not reached. SetupAll has not
    // run, hence no v or m in spite of attribute 0x41.
    EXPECT_EQ(TreeText(r.m_Record.GetVersionInfo()), "pA1");
  }
  {
    VersionRecord r;
    r.Devices();
    // The longest value Add accepts. It fills the object's buffer and leaves no room for a
    // terminating zero.
    const std::string strLong(MIB_OBJECT_DATA_SIZE, '7');
    r.Table(true, {{"x", "Package", 0x51, "a.b:c.d,,x:,:,.,-1,99999999999999999999:1.1", ""},
                   {strLong.c_str(), strLong.c_str(), 0x03, nullptr, nullptr}});
    r.Add(7, 5, {});  // an empty attribute of a row that has no number
    EXPECT_TRUE(r.m_Record.BuildVersionInfo());
    CVersionInfoRoot* pRoot = r.m_Record.GetVersionInfo();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_TRUE(pRoot->SetupAll());
    // Two components only: the lone attribute stored for table index 5 does not create a row.
    ASSERT_EQ(pRoot->GetComponents().size(), 2u);
    // The number is cut to 255 characters when the component takes it over.
    EXPECT_EQ(std::strlen(pRoot->GetComponents()[1]->GetNumber()), 255u);
  }
  {
    // An empty attribute value counts as no attribute.
    VersionRecord r;
    r.Table(true, {{"1", "Firmware", kNone, nullptr, nullptr}});
    r.Add(7, 0, {});
    EXPECT_TRUE(r.m_Record.BuildVersionInfo());
    unsigned char b = 0;
    EXPECT_FALSE(r.m_Record.GetVersionInfo()->GetComponents()[0]->GetVersionAttribute(b));
  }
}

// A long table of packages that name each other across the two tables in
// circles: the build ends, and the tree is complete.
TEST(ProbeInfoVersion, ManyCrossLinkedRows) {
  VersionRecord r;
  r.Devices();
  std::vector<Row> printer;
  std::vector<Row> server;
  std::vector<std::string> indexes;
  const int kRows = 200;
  for (int i = 1; i <= kRows; ++i) {
    // Row i names row i + 1 and the last row names the first: i = 1 gives "1.2:2.1,2" and i = 200
    // gives "1.1:2.200,1". The links form a ring, which a walk without a stop rule would follow
    // for ever.
    indexes.push_back("1." + std::to_string(i % kRows + 1) + ":2." + std::to_string(i) + "," +
                      std::to_string(i % kRows + 1));
  }
  // A second loop, because Row keeps only the c_str() pointers. Growing the vector of strings
  // while rows already point into it could leave them dangling.
  for (int i = 0; i < kRows; ++i) {
    printer.push_back({"1", "P", 0x53, indexes[i].c_str(), ""});
    server.push_back({"2", "S", 0x53, indexes[i].c_str(), ""});
  }
  r.Table(true, printer);
  r.Table(false, server);
  EXPECT_TRUE(r.m_Record.BuildVersionInfo());
  CVersionInfoRoot* pRoot = r.m_Record.GetVersionInfo();
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(pRoot->GetComponents().size(), 2u * kRows);
  EXPECT_TRUE(pRoot->SetupAll());
  // Copying has to cope with the ring too, and must give the same tree.
  CVersionInfoRoot copy(pRoot);
  EXPECT_EQ(TreeText(&copy), TreeText(pRoot));
}

TEST(ProbeInfoVersion, ReplicaAndRebuild) {
  VersionRecord r;
  r.Table(true, {{"2.10", "Firmware", 0x41, "", ""}});
  ASSERT_TRUE(r.m_Record.BuildVersionInfo());
  ASSERT_TRUE(r.m_Record.GetVersionInfo()->SetupAll());
  // Made after SetupAll, so the replica's tree already carries the v and m marks.
  ProbeInfoView replica(&r.m_Record);
  ASSERT_NE(replica.GetVersionInfo(), nullptr);
  EXPECT_NE(replica.GetVersionInfo(), r.m_Record.GetVersionInfo());
  EXPECT_EQ(TreeText(replica.GetVersionInfo()), "pA1vm");
  // A second build replaces the tree; without rows there is none.
  r.m_Record.m_MIBObjList.DeleteAllItems();
  EXPECT_TRUE(r.m_Record.BuildVersionInfo());
  EXPECT_EQ(r.m_Record.GetVersionInfo(), nullptr);
  // The replica's tree is a separate copy and outlives the removal of the original's.
  EXPECT_EQ(TreeText(replica.GetVersionInfo()), "pA1vm");
}
