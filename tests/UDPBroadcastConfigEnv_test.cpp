// The parts of the broadcast configuration that read the environment.
#include <zevo/util/UDPBroadcastConfig.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPlatform.h"

using namespace ZEVOSDK;

namespace {

// Each test is a process of its own, so the environment and the settings
// start clean.
TEST(UDPBroadcastConfig, ProgrammaticListBeforeEnvironmentBeforeDefault) {
  // A null value removes the variable, so the built-in default @LOCAL shows. The steps below build
  // on the settings left by the earlier ones, so their order matters.
  zevotest::SetEnvironment(CUDPBroadcastConfig::kListVariable, nullptr);
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "@LOCAL");

  // Set but empty counts as unset: the result is still the default, not an empty list.
  zevotest::SetEnvironment(CUDPBroadcastConfig::kListVariable, "");
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "@LOCAL");

  zevotest::SetEnvironment(CUDPBroadcastConfig::kListVariable, "127.0.9.255");
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "127.0.9.255");

  ASSERT_TRUE(CUDPBroadcastConfig::SetList("127.0.8.255,@IF(lo)"));
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "127.0.8.255,@IF(lo)");
  std::vector<CUDPBroadcastConfig::Entry> entries;
  std::string strText;
  ASSERT_TRUE(CUDPBroadcastConfig::GetEntries(&entries, &strText));
  EXPECT_EQ(strText, "127.0.8.255,@IF(lo)");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].eKind, CUDPBroadcastConfig::ENTRY_ADDRESS);
  EXPECT_EQ(entries[1].eKind, CUDPBroadcastConfig::ENTRY_INTERFACE);
  EXPECT_EQ(entries[1].strInterface, "lo");

  // An invalid text changes nothing.
  EXPECT_FALSE(CUDPBroadcastConfig::SetList("127.0.8"));
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "127.0.8.255,@IF(lo)");

  // Null withdraws the programmatic list rather than storing an empty one, and the variable, still
  // set, takes effect again.
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(nullptr));
  EXPECT_EQ(CUDPBroadcastConfig::GetList(), "127.0.9.255");
}

TEST(UDPBroadcastConfig, AnInvalidEnvironmentTextIsReportedNotReplaced) {
  // The semicolon is no separator, so the text fails to parse. The call returns false with no
  // entries instead of falling back to @LOCAL, yet still hands out the text so that a caller can
  // name it.
  zevotest::SetEnvironment(CUDPBroadcastConfig::kListVariable, "127.0.9.255;127.0.8.255");
  std::vector<CUDPBroadcastConfig::Entry> entries;
  std::string strText;
  EXPECT_FALSE(CUDPBroadcastConfig::GetEntries(&entries, &strText));
  EXPECT_EQ(strText, "127.0.9.255;127.0.8.255");
  EXPECT_TRUE(entries.empty());
}

TEST(UDPBroadcastConfig, LoopbackOnlyGuard) {
  const BYTE bLoopback[4] = {127, 0, 0, 1};
  const BYTE bOther[4] = {192, 0, 2, 1};
  struct Case {
    const char* pszValue;  // null: unset
    bool fOn;
  };
  const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  // Switches the programmatic setting off so that the variable alone decides in the loop.
  CUDPBroadcastConfig::SetLoopbackOnly(FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszValue != nullptr ? c.pszValue : "(unset)");
    if (c.pszValue == nullptr) {
      zevotest::SetEnvironment(CUDPBroadcastConfig::kLoopbackOnlyVariable, nullptr);
    } else {
      zevotest::SetEnvironment(CUDPBroadcastConfig::kLoopbackOnlyVariable, c.pszValue);
    }
    EXPECT_EQ(CUDPBroadcastConfig::IsLoopbackOnly() != FALSE, c.fOn);
    EXPECT_TRUE(CUDPBroadcastConfig::IsAllowedDestination(bLoopback));
    EXPECT_EQ(CUDPBroadcastConfig::IsAllowedDestination(bOther) != FALSE, !c.fOn);
  }
  // With the variable gone, only the programmatic setting can turn the guard on. A null
  // destination is then refused too.
  zevotest::SetEnvironment(CUDPBroadcastConfig::kLoopbackOnlyVariable, nullptr);
  CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
  EXPECT_TRUE(CUDPBroadcastConfig::IsLoopbackOnly());
  EXPECT_FALSE(CUDPBroadcastConfig::IsAllowedDestination(bOther));
  EXPECT_FALSE(CUDPBroadcastConfig::IsAllowedDestination(nullptr));
}

}  // namespace
