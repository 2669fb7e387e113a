// The trace against a temporary registry file and log file. POSIX only: the
// configuration comes from the file named by ZEVO_REGISTRY.
#include "runtime/Trace.h"

#include "TraceTestConfig.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace zevotest;

namespace {

class Trace : public TraceFixture {};

TEST_F(Trace, NoConfigurationKeyWritesNothing) {
  WriteFile(m_regPath, "REGEDIT4\r\n");
  EXPECT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  BYTE data[4] = {1, 2, 3, 4};
  EXPECT_EQ(ZEVO_DUMP(data, sizeof(data)), 1);
  EXPECT_FALSE(LogExists());
  ZEVO_TqTerm();
}

TEST_F(Trace, NoRegistryFileWritesNothing) {
  EXPECT_EQ(ZEVO_TqInit(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  EXPECT_FALSE(LogExists());
}

TEST_F(Trace, CallsBeforeInitReturnOne) {
  WriteRegistry(TraceConfig());
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  EXPECT_FALSE(LogExists());
}

TEST_F(Trace, LineGoesToLogFileWithCrLf) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CSNMP::Initialize\t%p\n", (void*)0x1234), 0);
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\tinvalid param %d\nnext\n", 7), 0);
  EXPECT_EQ(ReadLog(),
            "[] CSNMP::Initialize\t0x1234\r\n"
            "[] CNetAPI::Probe\tinvalid param 7\r\nnext\r\n");
}

TEST_F(Trace, TermStopsOutputUntilNextInit) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TqTerm(), 0);
  EXPECT_EQ(ZEVO_TRACE("lost\n"), 1);
  EXPECT_EQ(ZEVO_DUMP("x", 1), 1);
  EXPECT_FALSE(LogExists());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("kept\n"), 0);
  EXPECT_EQ(ReadLog(), "[] kept\r\n");
}

}  // namespace
