// Settings from the environment, and a process with raised privilege that
// reads none of them (a set-user-ID copy of a small report program).
#include <zevo/util/Environment.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <zevo/loader/ModuleDirectory.h>
#include "TestPlatform.h"

using namespace ZEVOSDK;

namespace {

// Runs pszProgram with ZEVO_MODULE_PATH and ZEVO_REGISTRY set; its output.
std::string RunReport(const std::string& strProgram) {
  const std::string strCommand =
      "ZEVO_MODULE_PATH=/tmp/zevo-user-modules ZEVO_REGISTRY=/tmp/zevo-user.reg '" + strProgram +
      "' 2>&1";
  std::string strOut;
  FILE* pipe = popen(strCommand.c_str(), "r");
  if (pipe == nullptr) return strOut;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), pipe)) > 0) strOut.append(buf, n);
  pclose(pipe);
  return strOut;
}

TEST(Environment, OrdinaryProcessReadsSettings) {
  EXPECT_FALSE(CEnvironment::IsPrivileged());
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_TEST_SETTING", "value"));
  ASSERT_NE(CEnvironment::Get("ZEVO_TEST_SETTING"), nullptr);
  EXPECT_STREQ(CEnvironment::Get("ZEVO_TEST_SETTING"), "value");
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_TEST_SETTING", nullptr));
  EXPECT_EQ(CEnvironment::Get("ZEVO_TEST_SETTING"), nullptr);
  EXPECT_EQ(CEnvironment::Get(nullptr), nullptr);

  const std::string strOut = RunReport(ZEVO_ENV_REPORT_PROGRAM);
  EXPECT_NE(strOut.find("privileged=0\n"), std::string::npos) << strOut;
  EXPECT_NE(strOut.find("module=/tmp/zevo-user-modules\n"), std::string::npos) << strOut;
  EXPECT_NE(strOut.find("registry=/tmp/zevo-user.reg\n"), std::string::npos) << strOut;
}

// A copy owned by another user with its set-user-ID bit, run by this
// process: the kernel marks the exec as raising privilege, and the program
// keeps the installed module directory and reads no registry variable.
TEST(Environment, SetUserIdProcessIgnoresSettings) {
  if (geteuid() != 0) GTEST_SKIP() << "making a set-user-ID copy of another user needs root";
  const std::string strDir = zevotest::MakeTempDirectory("zevo_setuid_");
  ASSERT_FALSE(strDir.empty());
  const std::string strCopy = strDir + "/report";
  {
    std::ifstream in(ZEVO_ENV_REPORT_PROGRAM, std::ios::binary);
    std::ofstream out(strCopy, std::ios::binary);
    out << in.rdbuf();
  }
  const uid_t kNobody = 65534;
  bool fMade = chown(strCopy.c_str(), kNobody, kNobody) == 0 && chmod(strCopy.c_str(), 04755) == 0;
  struct stat st;
  fMade = fMade && stat(strCopy.c_str(), &st) == 0 && (st.st_mode & S_ISUID) != 0;
  std::string strOut;
  if (fMade) strOut = RunReport(strCopy);
  std::remove(strCopy.c_str());
  zevotest::RemoveTempDirectory(strDir);
  if (!fMade) GTEST_SKIP() << "no set-user-ID copy could be made here";
  if (strOut.find("privileged=0\n") != std::string::npos) {
    GTEST_SKIP() << "the file system ignores set-user-ID bits: " << strOut;
  }
  EXPECT_NE(strOut.find("privileged=1\n"), std::string::npos) << strOut;
  ASSERT_TRUE(zevotest::SetEnvironment("ZEVO_MODULE_PATH", nullptr));
  const std::string strInstalled = DyloDefaultModuleDirectory();
  EXPECT_NE(strOut.find("module=" + strInstalled + "\n"), std::string::npos) << strOut;
  EXPECT_NE(strOut.find("registry=(none)\n"), std::string::npos) << strOut;
  EXPECT_EQ(strOut.find("zevo-user"), std::string::npos) << strOut;
}

}  // namespace
