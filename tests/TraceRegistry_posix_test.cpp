// The registry file of the trace configuration: only a regular file of a
// configuration's size is read, and nothing else holds up or exhausts the
// process that reads it.
#include <zevo/runtime/TraceRegistry.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "TestPlatform.h"

using namespace ZEVOSDK;

namespace {

const char kKeyPath[] = "Software\\KALDO\\REZuvodur\\Trace Conf";
const char kHeader[] =
    "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf]\r\n"
    "\"GlobalFlag\"=\"1\"\r\n";

// TRUE when a CTraceRegistry made with ZEVO_REGISTRY=path finds the key.
bool FindsKey(const std::string& path) {
  EXPECT_TRUE(zevotest::SetEnvironment("ZEVO_REGISTRY", path.c_str()));
  CTraceRegistry registry;
  return registry.OpenKey(kKeyPath) != FALSE;
}

class TraceRegistryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = zevotest::MakeTempDirectory("zevo_registry_");
    ASSERT_FALSE(m_dir.empty());
  }
  void TearDown() override {
    for (const char* name : {"/small.reg", "/large.reg", "/fifo"}) {
      std::remove((m_dir + name).c_str());
    }
    zevotest::RemoveTempDirectory(m_dir);
  }
  std::string Write(const char* pszName, const std::string& text) {
    const std::string path = m_dir + pszName;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string m_dir;
};

TEST_F(TraceRegistryFile, RegularFileOfAConfigurationsSizeIsRead) {
  EXPECT_TRUE(FindsKey(Write("/small.reg", kHeader)));
}

// Longer than a configuration can be: not read, though its keys are valid.
TEST_F(TraceRegistryFile, OversizedFileIsNoConfiguration) {
  std::string text = kHeader;
  while (text.size() <= 64 * 1024) text += "; a comment line of padding\r\n";
  EXPECT_FALSE(FindsKey(Write("/large.reg", text)));
}

// /dev/zero never ends and a FIFO without a writer blocks an ordinary open:
// both are no configuration, and the constructor returns.
TEST_F(TraceRegistryFile, DevicesAndFifosAreNoConfiguration) {
  EXPECT_FALSE(FindsKey("/dev/zero"));
  EXPECT_FALSE(FindsKey(m_dir));
  const std::string fifo = m_dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(FindsKey(fifo));
  EXPECT_FALSE(FindsKey(m_dir + "/missing.reg"));
}

}  // namespace
