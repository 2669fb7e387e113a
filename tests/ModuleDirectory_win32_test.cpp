// Windows deployment: the DLLs, the transport modules and the program in
// one folder find each other without any setting.
#include <zevo/ZevoTypes.h>  // <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zevo/loader/ModuleDirectory.h>
#include <zevo/loader/NetSubLoader.h>
#include <zevo/util/ZEVOOption.h>
#include "TestPlatform.h"
#include "tests/ScopedTransport.h"

using namespace ZEVOSDK;

namespace {

std::string FolderOf(const std::string& path) {
  const std::string::size_type n = path.find_last_of("\\/");
  return n == std::string::npos ? std::string() : path.substr(0, n);
}

std::string ProgramFolder() {
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::string() : FolderOf(std::string(buf, n));
}

// ZEVO_API.dll copied into a folder of its own with the UDP module beside
// it, as an application ships them: the loader's default is that folder,
// and the module loads from there with no library path and no
// ZEVO_MODULE_PATH. The variable still overrides it.
TEST(ModuleDirectoryWindows, DefaultIsTheFolderOfTheLibraryDll) {
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", nullptr));
  const std::string dir = zevotest::MakeTempDirectory("zevo_deploy_");
  ASSERT_FALSE(dir.empty());
  const std::string strDll = dir + "\\ZEVO_API.dll";
  const std::string strModule = dir + "\\NETSUB_UDP.dll";
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\ZEVO_API.dll").c_str(), strDll.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(ZEVO_TEST_MODULE_DIR "/NETSUB_UDP.dll", strModule.c_str(), FALSE));
  HMODULE hLibrary = LoadLibraryA(strDll.c_str());
  ASSERT_NE(hLibrary, nullptr);

  const std::string strDefault = DyloDefaultModuleDirectory();
  EXPECT_EQ(strDefault, FolderOf(strDll));

  {
    CZEVOOption option;
    option.SetLibraryPath(nullptr);
    CNetSubLoader loader;
    ASSERT_TRUE(loader.Initialize("Default", &option));
    const CLoadProtocolInfo row = ZevoTest::LoadRow(PROTOCOL_UDP, TRUE, "netsub_udp");
    ASSERT_TRUE(loader.AddProtocolType(&row));
    CProtocolType udp;
    udp.SetProtocolType(PROTOCOL_UDP);
    EXPECT_EQ(loader.Load(&udp), DYLO_RESULT_LOADED);
  }

  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", "C:\\nonexistent-zevo-dir"));
  EXPECT_STREQ(DyloDefaultModuleDirectory(), "C:\\nonexistent-zevo-dir");
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", nullptr));

  FreeLibrary(hLibrary);
  DeleteFileA(strModule.c_str());
  DeleteFileA(strDll.c_str());
  zevotest::RemoveTempDirectory(dir);
}

}  // namespace
