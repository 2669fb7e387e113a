/*
 * Checks the order in which the loader's module directory is chosen: the options' library path,
 * then the environment variable, then the built-in default.
 */
#include "loader/ModuleDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "loader/NetSubLoader.h"
#include "tests/ScopedTransport.h"
#include "util/ZEVOOption.h"

using namespace ZEVOSDK;

namespace {

// Builds a loader with one UDP row for the fake module; a null path leaves the choice of directory
// to the default. The checks are non-fatal because a fatal one cannot return from a function with
// a result.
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
  ASSERT_EQ(unsetenv("ZEVO_MODULE_PATH"), 0);
  const std::string strInstalled = DyloDefaultModuleDirectory();
  EXPECT_FALSE(strInstalled.empty());
  ASSERT_EQ(setenv("ZEVO_MODULE_PATH", "", 1), 0);
  EXPECT_EQ(DyloDefaultModuleDirectory(), strInstalled) << "empty means unset";

  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  ASSERT_EQ(setenv("ZEVO_MODULE_PATH", ZEVO_TEST_MODULE_DIR, 1), 0);
  auto found = MakeLoader(nullptr);
  EXPECT_EQ(found->Load(&udp), DYLO_RESULT_LOADED);

  // The options' library path comes first.
  auto elsewhere = MakeLoader("/nonexistent-zevo-dir");
  // The variable still names the directory where the module was just loaded, so not finding it
  // shows that the options' path was used instead.
  EXPECT_EQ(elsewhere->Load(&udp), DYLO_RESULT_NOT_FOUND);

  ASSERT_EQ(setenv("ZEVO_MODULE_PATH", "/nonexistent-zevo-dir", 1), 0);
  auto missing = MakeLoader(nullptr);
  EXPECT_EQ(missing->Load(&udp), DYLO_RESULT_NOT_FOUND);
}

}  // namespace
