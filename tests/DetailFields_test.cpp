// The tool's member table of the detail tree: it names every member of
// every structure in declaration order with nothing but padding between
// them, and dotted paths find the members the compiler places there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <zevo/records/DetailParam.h>
#include "DetailFields.h"

using namespace ZEVOSDK;
using zevotool::CDetailFields;
using zevotool::DETAIL_MEMBER;
using zevotool::DetailKind;

namespace {

size_t AlignUp(size_t n, size_t nAlign) { return (n + nAlign - 1) / nAlign * nAlign; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Members follow each other with nothing between them but the padding that
// the next member's alignment needs, and the structure ends with the padding
// its own alignment needs; names are unique without regard to case.
void CheckBlock(const DETAIL_MEMBER& block, const std::string& strPath) {
  SCOPED_TRACE(strPath);
  ASSERT_EQ(block.eKind, DetailKind::Block);
  ASSERT_GT(block.nMembers, 0u);
  size_t nEnd = 0;
  size_t nAlign = 1;
  std::set<std::string> names;
  for (const DETAIL_MEMBER& m : block) {
    EXPECT_TRUE(names.insert(Lower(m.pszName)).second) << m.pszName;
    EXPECT_EQ(m.nOffset, AlignUp(nEnd, m.nAlign))
        << m.pszName << " does not follow the member before";
    nEnd = m.nOffset + m.Span();
    nAlign = std::max(nAlign, m.nAlign);
    if (m.eKind == DetailKind::Block) {
      CheckBlock(m, strPath + "." + m.pszName);
    }
  }
  EXPECT_EQ(block.nAlign, nAlign);
  EXPECT_EQ(block.nSize, AlignUp(nEnd, nAlign)) << "members missing at the end";
}

}  // namespace

TEST(DetailFields, TableCoversEveryStructureOfTheTree) {
  const DETAIL_MEMBER& root = CDetailFields::Root();
  EXPECT_EQ(root.nSize, sizeof(DETAIL_PARAM));
  CheckBlock(root, "DETAIL_PARAM");
}

// The structures of the tree as records/DetailParam.h declares them: for
// each structure its members' types and names in order.
using Declared = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Declared ReadDeclarations() {
  std::ifstream in(ZEVO_DETAIL_PARAM_HEADER);
  EXPECT_TRUE(in.good()) << ZEVO_DETAIL_PARAM_HEADER;
  const std::regex open(R"(^struct (\w+) \{)");
  const std::regex member(R"(^  (\w+) (\w+)(\[\w+\])*;)");
  Declared decl;
  std::string line, strStruct;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, open)) {
      strStruct = m[1];
    } else if (line.rfind("};", 0) == 0) {
      strStruct.clear();
    } else if (!strStruct.empty() && std::regex_search(line, m, member)) {
      decl[strStruct].emplace_back(m[1], m[2]);
    }
  }
  return decl;
}

void CompareWithDeclaration(const Declared& decl, const std::string& strStruct,
                            const DETAIL_MEMBER& block, const std::string& strPath) {
  SCOPED_TRACE(strPath);
  auto it = decl.find(strStruct);
  ASSERT_NE(it, decl.end()) << strStruct;
  ASSERT_EQ(it->second.size(), block.nMembers) << strStruct;
  for (size_t i = 0; i < block.nMembers; ++i) {
    const auto& [strType, strName] = it->second[i];
    const DETAIL_MEMBER& m = block.pMembers[i];
    EXPECT_EQ(strName, m.pszName) << strStruct;
    EXPECT_EQ(decl.count(strType) != 0, m.eKind == DetailKind::Block) << strName;
    if (decl.count(strType) && m.eKind == DetailKind::Block) {
      CompareWithDeclaration(decl, strType, m, strPath + "." + strName);
    }
  }
}

// The exact form of the check above, which a missing byte member could pass
// where it would look like padding (a byte before a 32-bit member): the
// table names every member of every structure in declaration order.
TEST(DetailFields, TableNamesEveryDeclaredMember) {
  Declared decl = ReadDeclarations();
  ASSERT_GT(decl.size(), 30u);
  CompareWithDeclaration(decl, "DETAIL_PARAM", CDetailFields::Root(), "DETAIL_PARAM");
}

TEST(DetailFields, PathsFindTheMembersTheCompilerPlaced) {
  DETAIL_PARAM p{};
  const BYTE* base = reinterpret_cast<const BYTE*>(&p);
  auto at = [&](const void* pv) {
    return static_cast<size_t>(static_cast<const BYTE*>(pv) - base);
  };
  struct Case {
    const char* pszPath;
    size_t nOffset;
    DetailKind eKind;
    size_t nCount;
  } cases[] = {
      {"TCPIP.Basic.dwIPAddress", at(&p.TCPIP.Basic.dwIPAddress), DetailKind::IPv4, 0},
      {"tcpip.basic.DWIPADDRESS", at(&p.TCPIP.Basic.dwIPAddress), DetailKind::IPv4, 0},
      {"TCPIP.DNS.DNSServer.dwDNSServer", at(&p.TCPIP.DNS.DNSServer.dwDNSServer), DetailKind::IPv4,
       8},
      {"Network.Basic802_11g.SetupMode", at(&p.Network.Basic802_11g.SetupMode), DetailKind::Block,
       8},
      {"Network.Security.bWEPKey", at(&p.Network.Security.bWEPKey), DetailKind::Hex, 16},
      {"NetWare.Basic.eRunMode", at(&p.NetWare.Basic.eRunMode), DetailKind::Enum, 0},
      {"AppleTalk.cEntityTypeTable", at(&p.AppleTalk.cEntityTypeTable), DetailKind::Text, 15},
      {"SNMP.IPTrap.Table", at(&p.SNMP.IPTrap.Table), DetailKind::Block, 4},
      {"Time.nTimeDifference", at(&p.Time.nTimeDifference), DetailKind::Int, 0},
      {"PrintService", at(&p.PrintService), DetailKind::Block, 0},
      {"PrintService.bPrinterService", at(&p.PrintService.bPrinterService), DetailKind::Bool, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszPath);
    size_t nOffset = 12345;
    auto chain = CDetailFields::Find(c.pszPath, &nOffset);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(nOffset, c.nOffset);
    EXPECT_EQ(chain.back()->eKind, c.eKind);
    EXPECT_EQ(chain.back()->nCount, c.nCount);
  }
}

TEST(DetailFields, PathsThatNameNothing) {
  for (const char* psz : {"", "TCPIP.", ".TCPIP", "TCPIP..Basic", "Nothing", "TCPIP.Basic.dwIP",
                          "TCPIP.Basic.dwIPAddress.x",
                          // an element of an array has no path of its own
                          "Network.Basic802_11b.ESSIDTable.ESSID"}) {
    EXPECT_TRUE(CDetailFields::Find(psz).empty()) << psz;
  }
}

TEST(DetailFields, SecretsAreMarked) {
  for (const char* psz :
       {"Network.Security.bWEPKey", "Network.Security.cPassword",
        "NetWare.BinderyPrintServer.cServerPassword", "NetWare.NDSPrintServer.cServerPassword",
        "SNMP.cCommunityName1", "SNMP.cCommunityName2"}) {
    auto chain = CDetailFields::Find(psz);
    ASSERT_FALSE(chain.empty()) << psz;
    EXPECT_TRUE(chain.back()->fSecret) << psz;
  }
  auto entry = CDetailFields::Find("SNMP.IPTrap.Table");
  ASSERT_FALSE(entry.empty());
  EXPECT_TRUE(CDetailFields::Child(*entry.back(), "cCommunityName")->fSecret);
  EXPECT_FALSE(CDetailFields::Find("TCPIP.DNS.cHostName").back()->fSecret);
}

TEST(DetailFields, BlockPathsListEveryGroupInTreeOrder) {
  auto paths = CDetailFields::BlockPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), "Information");
  EXPECT_EQ(paths.back(), "PrintService");
  for (const char* psz : {"Network.Basic802_11b.ESSIDTable", "TCPIP.Rendezvous.Detail",
                          "NetWare.NDSPrintServer", "SNMP.IPXTrap.Table", "Time"}) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), psz), paths.end()) << psz;
  }
}
