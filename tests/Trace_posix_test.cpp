// The trace's debugger output, which is standard error on POSIX
// (OutputDebugStringA on Windows, read by a debug monitor in
// TraceOutput_win32_test.cpp).
#include <zevo/runtime/Trace.h>

#include "TraceTestConfig.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevotest;

namespace {

// Drives the trace with the debugger output on or off and compares what reaches standard error
// with what reaches the log file. Each test stores its configuration before ZEVO_TqInit and
// captures standard error only around the calls under test.
class TraceDebugger : public TraceFixture {};

TEST_F(TraceDebugger, DebuggerGetsLfAndLogFileCrLf) {
  TraceConfig config;
  config.debugger = "1";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ::testing::internal::CaptureStderr();
  ZEVO_TRACE("CLANX::OnReceive\tone\ntwo\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[] CLANX::OnReceive\tone\ntwo\n");
  EXPECT_EQ(ReadLog(), "[] CLANX::OnReceive\tone\r\ntwo\r\n");
}

// A null format, or null data with a length of 5, returns 1 and is reported on standard error
// although the configured debugger output is "0".
TEST_F(TraceDebugger, FaultsWriteNothing) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  const char* noFormat = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ZEVO_TqTrace_M(0x80, "f.cpp", 1, noFormat), 1);
  EXPECT_EQ(ZEVO_TqDump(0x01, "f.cpp", 1, nullptr, 5), 1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("TQUtil.DLL ZEVO_TqTrace_M() err"), std::string::npos) << err;
  EXPECT_NE(err.find("TQUtil.DLL ZEVO_TqDump() err"), std::string::npos) << err;
  EXPECT_FALSE(LogExists());
  // The lock was released: the next call writes.
  EXPECT_EQ(ZEVO_TRACE("x\n"), 0);
}

TEST_F(TraceDebugger, DumpGetsTheWholeTextInPieces) {
  WriteRegistry(TraceConfig());
  // The override turns on both outputs, where the registry has only the log file on.
  ZEVO_TqInit("default", 0x1 | 0x2, 0, 1);
  BYTE data[600] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ZEVO_DUMP(data, sizeof(data)), 0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(err.size(), 1024u);
  // Unlike a trace line, a dump has CR LF on standard error too, so both texts match exactly.
  EXPECT_EQ(err, ReadLog());
}

}  // namespace
