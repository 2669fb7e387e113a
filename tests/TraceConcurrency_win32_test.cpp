// Several processes writing one log file on Windows: the "TQ_TRACE" mutex
// keeps every line whole. The other writers are this test program started
// again for one test, TraceWriterProcess, which writes its lines only when
// ZEVO_TEST_TRACE_WRITER names a writer and a log file (and passes over
// itself otherwise).
#include "TraceConcurrency.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestPlatform.h"

using namespace zevotest;

namespace {

const char kWriterVariable[] = "ZEVO_TEST_TRACE_WRITER";

// Starts this program as writer w of the log file strLog; null on failure.
HANDLE StartWriter(int w, const std::string& strLog) {
  char szExe[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, szExe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::string strValue = std::to_string(w) + "|" + strLog;
  if (!SetEnvironmentVariableA(kWriterVariable, strValue.c_str())) return nullptr;
  std::string strCommand =
      std::string("\"") + szExe + "\" --gtest_filter=TraceWriterProcess.WritesTheLinesOfItsWriter";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const BOOL fStarted = CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr,
                                       nullptr, &si, &pi);
  SetEnvironmentVariableA(kWriterVariable, nullptr);
  if (!fStarted) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// The parent's own registry key is not the child's (each process has a
// private one), so the child stores the same configuration for itself.
TEST_F(TraceConcurrency, ProcessesWriteWholeLines) {
  std::vector<HANDLE> children;
  for (int w = 1; w < kWriters; ++w) {
    const HANDLE h = StartWriter(w, m_logPath);
    ASSERT_NE(h, nullptr) << "writer " << w;
    children.push_back(h);
  }
  WriteLines(0);
  for (HANDLE h : children) {
    ASSERT_EQ(WaitForSingleObject(h, 60000), WAIT_OBJECT_0);
    DWORD dwCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(h, &dwCode));
    EXPECT_EQ(dwCode, 0u);
    CloseHandle(h);
  }
  ExpectWholeLines();
}

// One writer of the test above, in a process of its own.
class TraceWriterProcess : public TraceFixture {};

TEST_F(TraceWriterProcess, WritesTheLinesOfItsWriter) {
  const char* pszWriter = std::getenv(kWriterVariable);
  if (pszWriter == nullptr || std::strchr(pszWriter, '|') == nullptr) {
    GTEST_SKIP() << "run by TraceConcurrency.ProcessesWriteWholeLines only";
  }
  const std::string strWriter = pszWriter;
  const std::string strOwnLog = m_logPath;
  m_logPath = strWriter.substr(strWriter.find('|') + 1);
  TraceConfig config;
  config.setHeader = 0x00001000;  // PID
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  WriteLines(std::atoi(strWriter.c_str()));
  m_logPath = strOwnLog;  // the parent's log stays for its check
}

}  // namespace
