#include <zevo/util/UDPBroadcastConfig.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zevo/util/IPv4Address.h>

using namespace ZEVOSDK;

namespace {

// The entries of a valid text as one line: "A:1.2.3.4 L I:eth0".
std::string Describe(const std::vector<CUDPBroadcastConfig::Entry>& entries) {
  std::string str;
  char sz[CIPv4Address::kTextSize];
  for (const CUDPBroadcastConfig::Entry& e : entries) {
    if (!str.empty()) str += ' ';
    switch (e.eKind) {
      case CUDPBroadcastConfig::ENTRY_ADDRESS:
        str += std::string("A:") + CIPv4Address::Format(e.bAddress, sz, sizeof sz);
        break;
      case CUDPBroadcastConfig::ENTRY_LOCAL:
        str += "L";
        break;
      case CUDPBroadcastConfig::ENTRY_INTERFACE:
        str += "I:" + e.strInterface;
        break;
    }
  }
  return str;
}

TEST(UDPBroadcastConfig, ParsesTheListSyntax) {
  struct Case {
    const char* pszText;
    const char* pszEntries;  // null: invalid
  };
  const Case cases[] = {
      {"@LOCAL", "L"},
      {"@local", "L"},
      {"127.0.5.255", "A:127.0.5.255"},
      {"127.0.5.255,127.0.6.255", "A:127.0.5.255 A:127.0.6.255"},
      {" 127.0.5.255 ,\t@LOCAL ", "A:127.0.5.255 L"},
      {"@IF(eth0)", "I:eth0"},
      {"@if(Local Area Connection 2)", "I:Local Area Connection 2"},
      {"@IF(lo),@LOCAL,10.1.255.255", "I:lo L A:10.1.255.255"},
      {"127.0.5.255,127.0.5.255", "A:127.0.5.255 A:127.0.5.255"},  // made unique when resolved
      {"255.255.255.255", "A:255.255.255.255"},
      {"", nullptr},
      {" ", nullptr},
      {",", nullptr},
      {"127.0.5.255,", nullptr},
      {",127.0.5.255", nullptr},
      {"127.0.5.255,,127.0.6.255", nullptr},
      {"127.0.5", nullptr},
      {"300.1.1.1", nullptr},
      {"0.0.0.0", nullptr},
      {"@LOCALS", nullptr},
      {"@ALL", nullptr},
      {"@IF()", nullptr},
      {"@IF(eth0", nullptr},
      {"@IF eth0", nullptr},
      {"@IF(a(b))", nullptr},
      {"host.example", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText);
    // Starts with one leftover entry, so the checks also show that Parse clears the vector, both
    // on success and on failure.
    std::vector<CUDPBroadcastConfig::Entry> entries(1);
    BOOL fValid = CUDPBroadcastConfig::Parse(c.pszText, &entries);
    if (c.pszEntries == nullptr) {
      EXPECT_FALSE(fValid);
      EXPECT_TRUE(entries.empty());
    } else {
      EXPECT_TRUE(fValid);
      EXPECT_EQ(Describe(entries), c.pszEntries);
    }
  }
  // A null text is refused; a null vector is allowed and makes the call a pure validity check.
  EXPECT_FALSE(CUDPBroadcastConfig::Parse(nullptr, nullptr));
  EXPECT_TRUE(CUDPBroadcastConfig::Parse("@LOCAL", nullptr));
}

TEST(UDPBroadcastConfig, LimitsTheInterfaceName) {
  // A name of exactly kMaxInterfaceName characters passes and one more n fails, so the limit is
  // inclusive.
  std::string strName(CUDPBroadcastConfig::kMaxInterfaceName, 'n');
  EXPECT_TRUE(CUDPBroadcastConfig::Parse(("@IF(" + strName + ")").c_str(), nullptr));
  EXPECT_FALSE(CUDPBroadcastConfig::Parse(("@IF(" + strName + "n)").c_str(), nullptr));
}

}  // namespace
