// Where the loader looks for modules when the options name no library path.
#include <zevo/loader/ModuleDirectory.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/util/ZEVOOption.h>
#include "TestPlatform.h"
#include "tests/ScopedTransport.h"

using namespace ZEVOSDK;

namespace {

std::unique_ptr<CNetSubLoader> MakeLoader(const char* pszLibraryPath) {
  CZEVOOption option;
  option.SetLibraryPath(pszLibraryPath);
  auto loader = std::make_unique<CNetSubLoader>();
  EXPECT_TRUE(loader->Initialize("Default", &option));
  const CLoadProtocolInfo row = ZevoTest::LoadRow(PROTOCOL_UDP, TRUE, "netsub_fake");
  EXPECT_TRUE(loader->AddProtocolType(&row));
  return loader;
}

// Where modules are looked for when the options name no library path.
TEST(NetSubLoader, ModulePathFromTheEnvironment) {
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", nullptr));
  const std::string strInstalled = DyloDefaultModuleDirectory();
  EXPECT_FALSE(strInstalled.empty());
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", ""));
  EXPECT_EQ(DyloDefaultModuleDirectory(), strInstalled) << "empty means unset";

  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", ZEVO_TEST_MODULE_DIR));
  auto found = MakeLoader(nullptr);
  EXPECT_EQ(found->Load(&udp), DYLO_RESULT_LOADED);

  // The options' library path comes first.
  auto elsewhere = MakeLoader("/nonexistent-zevo-dir");
  EXPECT_EQ(elsewhere->Load(&udp), DYLO_RESULT_NOT_FOUND);

  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", "/nonexistent-zevo-dir"));
  auto missing = MakeLoader(nullptr);
  EXPECT_EQ(missing->Load(&udp), DYLO_RESULT_NOT_FOUND);
}

}  // namespace
