/*
 * Pins down the contract of the version tree: what the attribute byte answers, how index strings
 * are split and checked, which components a root or package accepts, and what enumerating and
 * copying yield. Components built by the helpers go to a root, which files an application under
 * the package whose component index names it. TreeText then turns the result into one string to
 * compare. The order matters: the tests add a package before its applications, and call SetupAll
 * before they expect visibility, main firmware or link marks in that string.
 */
#include <zevo/version/VersionInfo.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/version/VersionInfoApplication.h>
#include <zevo/version/VersionInfoPackage.h>
#include <zevo/version/VersionInfoRoot.h>
#include "VersionTreeText.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Content octets of a host-resources device type, zero-padded.
std::vector<unsigned char> DeviceType(unsigned char bLast) {
  // The first octet, 0x2B, packs the leading arcs 1.3 as 40 * 1 + 3, and 0x19 is arc 25, so bLast
  // = 5 gives 1.3.6.1.2.1.25.3.1.5.
  std::vector<unsigned char> v = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x19, 0x03, 0x01, bLast};
  // The callee gets a bare pointer without a length, so the buffer has a fixed 16 octets, and the
  // zeros after bLast are what mark the end of the identifier.
  v.resize(16, 0);
  return v;
}

// With nAttribute left at -1 the attribute byte is never set, so the application's attributes
// count as unknown, which differs from passing 0. The caller owns the result.
std::unique_ptr<CVersionInfoApplication> App(ZEVO_VERINFO_FROM eFrom, int nIndex,
                                             int nAttribute = -1) {
  std::unique_ptr<CVersionInfoApplication> p(new CVersionInfoApplication());
  p->SetFrom(eFrom);
  p->SetIndex(nIndex);
  p->SetDescription(("app" + std::to_string(nIndex)).c_str());
  if (nAttribute >= 0) p->SetVersionAttribute(static_cast<unsigned char>(nAttribute), TRUE);
  return p;
}

// The component index is marked as got, since a package without one takes no components. Its plain
// numbers name applications of the package's own source: "2,3" on a printer package takes printer
// applications 2 and 3.
std::unique_ptr<CVersionInfoPackage> Package(ZEVO_VERINFO_FROM eFrom, int nIndex,
                                             const char* pszIndex, int nAttribute = 0x53) {
  std::unique_ptr<CVersionInfoPackage> p(new CVersionInfoPackage());
  p->SetFrom(eFrom);
  p->SetIndex(nIndex);
  p->SetVersionAttribute(static_cast<unsigned char>(nAttribute), TRUE);
  p->SetVersionPackageComponentIndex(pszIndex, TRUE);
  return p;
}

}  // namespace

// Each row gives one attribute byte and the expected answer of every predicate. The first three
// rows belong together: 0x80 alone means a software update and 0x04 alone means independent, while
// update authorization needs both, as in 0x84.
TEST(VersionInfo, AttributeTests) {
  struct Case {
    int nAttribute;  // -1: not known
    bool fSW, fMain, fPackage, fDelete, fIndependent, fPackageVisible, fVisible, fAuth;
  } cases[] = {
      {0x84, true, false, false, false, true, false, false, true},
      {0x80, true, false, false, false, false, false, false, false},
      {0x04, false, false, false, false, true, false, false, false},
      {0x5B, false, true, true, true, false, true, true, false},
      {0xFF, true, true, true, true, true, true, true, true},
      {-1, false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nAttribute);
    // A new object for each row keeps the -1 row truly unset; a reused one would still hold the
    // byte of the row before.
    CVersionInfo v;
    if (c.nAttribute >= 0) v.SetVersionAttribute(static_cast<unsigned char>(c.nAttribute), TRUE);
    EXPECT_EQ(v.IsSWUpdate() != 0, c.fSW);
    EXPECT_EQ(v.IsMainVersion() != 0, c.fMain);
    EXPECT_EQ(v.IsPackageVersion() != 0, c.fPackage);
    EXPECT_EQ(v.IsDelete() != 0, c.fDelete);
    EXPECT_EQ(v.IsIndependent() != 0, c.fIndependent);
    EXPECT_EQ(v.IsPackageVisible() != 0, c.fPackageVisible);
    EXPECT_EQ(v.IsVisible() != 0, c.fVisible);
    EXPECT_EQ(v.IsFWUpdateAuth() != 0, c.fAuth);
  }
  // An attribute byte set but marked as not got counts as unknown.
  CVersionInfo v;
  v.SetVersionAttribute(0xFF, FALSE);
  EXPECT_FALSE(v.IsVisible());
  // A sentinel: a getter that fails must leave the caller's variable as it was.
  unsigned char b = 0x12;
  EXPECT_FALSE(v.GetVersionAttribute(b));
  EXPECT_EQ(b, 0x12);
}

// Each optional value carries a flag that says whether it was got. Until a setter passes TRUE, the
// getter returns false and leaves its output alone, which the starting values 7 and "x" make
// visible.
TEST(VersionInfo, GotValues) {
  CVersionInfo v;
  int n = 7;
  std::string s = "x";
  EXPECT_FALSE(v.GetUpdateable(n));
  EXPECT_FALSE(v.GetVersionPackageComponentIndex(s));
  EXPECT_FALSE(v.GetVersionRelationalIndex(s));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(s, "x");
  v.SetUpdateable(1, TRUE);
  // A null string marked as got is stored as the empty string, so the getter below succeeds and
  // overwrites "x" with "". That is a different state from never having been got.
  v.SetVersionPackageComponentIndex(nullptr, TRUE);
  v.SetVersionRelationalIndex("1", TRUE);
  v.SetNumber(nullptr);
  EXPECT_TRUE(v.GetUpdateable(n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(v.GetVersionPackageComponentIndex(s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(v.GetVersionRelationalIndex(s));
  EXPECT_EQ(s, "1");
  EXPECT_STREQ(v.GetNumber(), "");
}

// Splitting keeps empty pieces, so n delimiters give n + 1 pieces: "," gives two empty ones and ""
// gives one. The delimiter is matched as a whole string, so "::" splits "a::b" once, and an empty
// delimiter returns the text unsplit.
TEST(VersionInfo, ParseIndex) {
  struct Case {
    const char* pszText;
    const char* pszDelimiter;
    std::vector<std::string> pieces;
  } cases[] = {
      {"1.2:3", ":", {"1.2", "3"}},
      {"1,,2", ",", {"1", "", "2"}},
      {"7", ",", {"7"}},
      {"", ",", {""}},
      {",", ",", {"", ""}},
      {"a::b", "::", {"a", "b"}},
      {"1,2", "", {"1,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText);
    EXPECT_EQ(CVersionInfo::ParseIndex(c.pszText, c.pszDelimiter), c.pieces);
  }
}

// Commas separate entries, and one bad entry rejects the whole index, as in "1,2,1:2:3". An entry
// may hold one colon, and then each side may hold at most one dot: "1.4:2.7" passes and "1:2.3.4"
// fails. Without a colon the dots aren't limited, so "1.2.3" passes. The check covers shape only:
// letters and an empty part, as in "1.:2", pass too.
TEST(VersionInfo, PackageComponentIndexSyntax) {
  struct Case {
    const char* pszIndex;
    bool fValid;
  } cases[] = {
      {"1,2,3", true},    {"1:2", true},        {"1.4:2.7", true}, {"", true},
      {"1.2.3", true},    {"x,y", true},        {"1:2:3", false},  {"1.2.3:4", false},
      {"1:2.3.4", false}, {"1,2,1:2:3", false}, {"1::2", false},   {"1.:2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszIndex);
    CVersionInfo v;
    v.SetVersionPackageComponentIndex(c.pszIndex, TRUE);
    EXPECT_EQ(v.CheckPackageComponentIndex() != 0, c.fValid);
  }
  // An index that was never got fails the check, whereas the empty index that was got passes in
  // the table above.
  CVersionInfo none;
  EXPECT_FALSE(none.CheckPackageComponentIndex());
}

// Conversion reads leading digits with an optional sign and stops at the first other character, so
// "7a" gives 7. Text without a number gives 0, and a value too large for int is held at 2147483647
// instead of wrapping.
TEST(VersionInfo, IndexNumber) {
  struct Case {
    const char* pszText;
    int n;
  } cases[] = {{"12", 12}, {"x", 0},   {"", 0},
               {"7a", 7},  {"-3", -3}, {"99999999999999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(CVersionInfo::IndexNumber(c.pszText), c.n) << c.pszText;
}

// A package records a device only when its type is exactly printer (5) or network (4), and maps
// these to the printer and print server sources. Refused types leave no entry, so five calls give
// two devices.
TEST(VersionInfo, DeviceTypes) {
  CVersionInfoPackage package;
  std::vector<unsigned char> printer = DeviceType(5);
  std::vector<unsigned char> network = DeviceType(4);
  std::vector<unsigned char> disk = DeviceType(6);
  std::vector<unsigned char> longer = DeviceType(5);
  // Index 9 is the first padding octet after bLast, so a comparison of only the first nine octets
  // would wrongly accept this one.
  longer[9] = 0x01;  // 1.3.6.1.2.1.25.3.1.5.1: not the printer type itself
  EXPECT_TRUE(package.AddDeviceTypeInfo(1, printer.data()));
  EXPECT_TRUE(package.AddDeviceTypeInfo(2, network.data()));
  EXPECT_FALSE(package.AddDeviceTypeInfo(3, disk.data()));
  EXPECT_FALSE(package.AddDeviceTypeInfo(4, longer.data()));
  EXPECT_FALSE(package.AddDeviceTypeInfo(5, nullptr));
  ASSERT_EQ(package.GetDevices().size(), 2u);
  EXPECT_EQ(package.GetDevices()[0].nDeviceIndex, 1);
  EXPECT_EQ(package.GetDevices()[0].eFrom, ZEVO_VERINFO_FROM_PRINTER);
  EXPECT_EQ(package.GetDevices()[1].eFrom, ZEVO_VERINFO_FROM_PRINTSERVER);

  CVersionInfo base;
  CVersionInfoApplication app;
  CVersionInfoRoot root;
  // The answer depends on the class: the base refuses even a valid printer type, while the root
  // accepts the call even with a null type.
  EXPECT_FALSE(base.AddDeviceTypeInfo(1, printer.data()));
  EXPECT_TRUE(app.AddDeviceTypeInfo(1, printer.data()));
  EXPECT_TRUE(root.AddDeviceTypeInfo(1, nullptr));
  EXPECT_FALSE(base.AddComponent(&app));
  EXPECT_FALSE(app.AddComponent(&base));
}

TEST(VersionInfo, EnumerationBySource) {
  CVersionInfoRoot root;
  std::unique_ptr<CVersionInfoPackage> pPackage = Package(ZEVO_VERINFO_FROM_PRINTER, 1, "2,3");
  ASSERT_TRUE(root.AddComponent(pPackage.get()));
  // The temporary application dies at the end of this statement, yet the tree is read afterwards,
  // so the root has to keep a replica and not the pointer it is given.
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 2, 0x03).get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 3, 0x03).get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTSERVER, 1, 0x01).get()));
  ASSERT_EQ(TreeText(&root), "pP1{pA2 pA3} sA1");

  // Joins the entries in list order, so the comparisons below check order as well as membership.
  auto text = [](const CVersionInfoList& list) {
    std::string s;
    for (CVersionInfo* p : list) s += (s.empty() ? "" : " ") + VersionText(p);
    return s;
  };
  EXPECT_EQ(text(root.EnumComponent(ZEVO_VERINFO_FROM_PRINTSERVER, 1)), "sA1");
  // Expanding lists the package first and then its applications as entries of their own; they also
  // appear within the package's braces because VersionText prints a package whole.
  EXPECT_EQ(text(root.EnumComponent(ZEVO_VERINFO_FROM_PRINTER, 1)), "pP1{pA2 pA3} pA2 pA3");
  EXPECT_EQ(text(root.EnumComponent(ZEVO_VERINFO_FROM_NONE, 1)), "pP1{pA2 pA3} pA2 pA3 sA1");
  // Without expanding: the root's own components, whatever their source.
  EXPECT_EQ(text(root.EnumComponent(ZEVO_VERINFO_FROM_PRINTSERVER, 0)), "pP1{pA2 pA3} sA1");
  CVersionInfoList* pRef = root.EnumComponentRef(ZEVO_VERINFO_FROM_PRINTSERVER, 1);
  ASSERT_NE(pRef, nullptr);
  EXPECT_EQ(text(*pRef), "sA1");
  CVersionInfo base;
  EXPECT_EQ(base.EnumComponentRef(ZEVO_VERINFO_FROM_NONE, 1), nullptr);
  EXPECT_TRUE(base.EnumComponent(ZEVO_VERINFO_FROM_NONE, 1).empty());

  // A package's own enumeration: itself for its source, its components
  // unexpanded whatever the source asked.
  CVersionInfoPackage* pHeld = dynamic_cast<CVersionInfoPackage*>(root.GetComponents()[0]);
  ASSERT_NE(pHeld, nullptr);
  EXPECT_EQ(text(pHeld->EnumComponent(ZEVO_VERINFO_FROM_PRINTSERVER, 0)), "pA2 pA3");
  EXPECT_EQ(text(pHeld->EnumComponent(ZEVO_VERINFO_FROM_PRINTSERVER, 1)), "");
}

// Expanding a package adds only its package-visible applications. Attribute 0x01 lacks the 0x02
// bit that 0x03 has in the test above, and application 3 has no known attributes, so the package
// stands alone in the list although it holds both.
TEST(VersionInfo, PackageWithoutPackageVisibleApplications) {
  CVersionInfoRoot root;
  ASSERT_TRUE(root.AddComponent(Package(ZEVO_VERINFO_FROM_PRINTER, 1, "2,3").get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 2, 0x01).get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 3).get()));
  ASSERT_EQ(TreeText(&root), "pP1{pA2 pA3}");
  const CVersionInfoList list = root.EnumComponent(ZEVO_VERINFO_FROM_NONE, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetType(), ZEVO_VTYPE_PACKAGE);
}

// The index "1.5:2.7,2" covers both kinds of entry. The plain 2 puts printer application 2 inside
// the package, while the pair 1.5:2.7 links print server application 7 to 1.5, shown as L1.5, and
// leaves it at the root.
TEST(VersionInfo, ReplicasCopyEverything) {
  CVersionInfoRoot root;
  std::unique_ptr<CVersionInfoPackage> pPackage =
      Package(ZEVO_VERINFO_FROM_PRINTER, 1, "1.5:2.7,2");
  std::vector<unsigned char> printer = DeviceType(5);
  std::vector<unsigned char> network = DeviceType(4);
  pPackage->AddDeviceTypeInfo(1, printer.data());
  pPackage->AddDeviceTypeInfo(2, network.data());
  pPackage->SetNumber("2.10");
  pPackage->SetDescription("Firmware");
  pPackage->SetUpdateable(1, TRUE);
  pPackage->SetVersionRelationalIndex("", TRUE);
  ASSERT_TRUE(root.AddComponent(pPackage.get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 2, 0x03).get()));
  ASSERT_TRUE(root.AddComponent(App(ZEVO_VERINFO_FROM_PRINTSERVER, 7, 0x01).get()));
  // Computes the v, m and L marks from the attributes and indexes, so it has to run after all
  // components are added and before the text is taken.
  ASSERT_TRUE(root.SetupAll());
  const std::string strTree = TreeText(&root);
  ASSERT_EQ(strTree, "pP1vm{pA2v} sA7vL1.5");

  CVersionInfoRoot copy(&root);
  EXPECT_EQ(TreeText(&copy), strTree);
  copy.Dump();  // every field of every component to the trace
  CVersionInfoPackage* pCopied = dynamic_cast<CVersionInfoPackage*>(copy.GetComponents()[0]);
  ASSERT_NE(pCopied, nullptr);
  // A different address shows that the copy is deep and does not share components with the
  // original root.
  EXPECT_NE(pCopied, root.GetComponents()[0]);
  EXPECT_STREQ(pCopied->GetNumber(), "2.10");
  EXPECT_STREQ(pCopied->GetDescription(), "Firmware");
  EXPECT_EQ(pCopied->GetDevices().size(), 2u);
  int n = 0;
  std::string s;
  EXPECT_TRUE(pCopied->GetUpdateable(n));
  EXPECT_TRUE(pCopied->GetVersionRelationalIndex(s));
  EXPECT_TRUE(pCopied->IsNewVersionTbl());

  // A null source is allowed and gives the same state as a default-made object: no components, no
  // component index and no source.
  CVersionInfoRoot empty(nullptr);
  EXPECT_TRUE(empty.GetComponents().empty());
  CVersionInfoPackage emptyPackage(nullptr);
  EXPECT_FALSE(emptyPackage.CheckPackageComponentIndex());
  EXPECT_EQ(emptyPackage.GetFrom(), ZEVO_VERINFO_FROM_NONE);
}

TEST(VersionInfo, PackageRefusals) {
  std::unique_ptr<CVersionInfoPackage> pPackage = Package(ZEVO_VERINFO_FROM_PRINTER, 1, "2,3");
  EXPECT_FALSE(pPackage->AddComponent(nullptr));
  EXPECT_FALSE(pPackage->AddComponent(pPackage.get()));
  // Index 2 is named by "2,3", so it is the kind that causes the refusal: a package never nests in
  // another.
  EXPECT_FALSE(pPackage->AddComponent(Package(ZEVO_VERINFO_FROM_PRINTER, 2, "4").get()));
  EXPECT_FALSE(pPackage->AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 4).get()));
  // Named, but from the other table: refused.
  EXPECT_FALSE(pPackage->AddComponent(App(ZEVO_VERINFO_FROM_PRINTSERVER, 2).get()));
  // The base class is neither package nor application.
  CVersionInfo base;
  base.SetFrom(ZEVO_VERINFO_FROM_PRINTER);
  base.SetIndex(3);
  EXPECT_FALSE(pPackage->AddComponent(&base));
  // The same index 3 that was refused for the base object is accepted for an application. The
  // count of 1 below also shows that the refused calls left nothing behind.
  EXPECT_TRUE(pPackage->AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 3).get()));
  EXPECT_EQ(pPackage->GetComponents().size(), 1u);
  // A package without a component index takes nothing.
  CVersionInfoPackage bare;
  bare.SetFrom(ZEVO_VERINFO_FROM_PRINTER);
  EXPECT_FALSE(bare.AddComponent(App(ZEVO_VERINFO_FROM_PRINTER, 1).get()));

  CVersionInfoRoot root;
  EXPECT_FALSE(root.AddComponent(nullptr));
  EXPECT_FALSE(root.AddComponent(&root));
}
