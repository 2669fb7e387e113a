// The trace's Windows outputs: debugger output (OutputDebugString) as a
// debug monitor receives it, the event log's message file in the registry,
// and the "TQ_TRACE" mutex that serialises the writers of every process.
//
// The entries of the event log itself cannot be read back under Wine (its
// ReportEvent keeps nothing), so the event log is tested for what the
// library does around it: the registry entry of its source, and the other
// outputs going on unharmed.
#include <zevo/runtime/Trace.h>

#include "TraceTestConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zevotest;

namespace {

// A bound against a hang only.
const DWORD kWaitMs = 5000;

// A debug monitor: the named buffer and events through which
// OutputDebugString hands its text to a monitor when no debugger is
// attached. Keeps what this process wrote.
class DebugMonitor {
 public:
  bool Start() {
    m_hBufferReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
    m_hDataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
    m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize,
                                    "DBWIN_BUFFER");
    // Another monitor running already would take the texts.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
    if (m_hBufferReady == nullptr || m_hDataReady == nullptr || m_hMapping == nullptr) return false;
    m_pBuffer = static_cast<const char*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0));
    if (m_pBuffer == nullptr) return false;
    m_thread = std::thread([this] { Run(); });
    return true;
  }
  ~DebugMonitor() {
    m_fStop = true;
    if (m_thread.joinable()) {
      SetEvent(m_hDataReady);
      m_thread.join();
    }
    if (m_pBuffer != nullptr) UnmapViewOfFile(m_pBuffer);
    for (HANDLE h : {m_hMapping, m_hDataReady, m_hBufferReady}) {
      if (h != nullptr) CloseHandle(h);
    }
  }

  // Waits (bounded) until the texts received hold n characters in all, and
  // returns them joined.
  std::string WaitForText(size_t n) {
    const ULONGLONG tEnd = GetTickCount64() + kWaitMs;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string s;
        for (const std::string& t : m_texts) s += t;
        if (s.size() >= n || GetTickCount64() >= tEnd) return s;
      }
      Sleep(10);
    }
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.size();
  }

 private:
  static const DWORD kBufferSize = 4096;

  void Run() {
    while (!m_fStop) {
      SetEvent(m_hBufferReady);
      if (WaitForSingleObject(m_hDataReady, INFINITE) != WAIT_OBJECT_0 || m_fStop) break;
      DWORD dwPid = 0;
      std::memcpy(&dwPid, m_pBuffer, sizeof dwPid);
      const char* pszText = m_pBuffer + sizeof dwPid;
      const size_t cb = strnlen(pszText, kBufferSize - sizeof dwPid);
      if (dwPid == GetCurrentProcessId()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.emplace_back(pszText, cb);
      }
    }
  }

  HANDLE m_hBufferReady = nullptr;
  HANDLE m_hDataReady = nullptr;
  HANDLE m_hMapping = nullptr;
  const char* m_pBuffer = nullptr;
  std::atomic<bool> m_fStop{false};
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_texts;
};

class TraceWin32 : public TraceFixture {};

// Debugger output carries each trace line as the log file has it (with a
// line feed where the file has CR LF); a long line is cut to the 1023
// characters of a trace line in both.
TEST_F(TraceWin32, DebuggerOutputReachesADebugMonitor) {
  DebugMonitor monitor;
  if (!monitor.Start()) GTEST_SKIP() << "another debug monitor runs";
  TraceConfig config;
  config.debugger = "1";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);

  // "[" and "]" around no header fields, then the line.
  const std::string strShort = "[] CTest::Debugger\tto the monitor\n";
  EXPECT_EQ(ZEVO_TRACE("CTest::Debugger\tto the monitor\n"), 0);
  EXPECT_EQ(monitor.WaitForText(strShort.size()), strShort);
  EXPECT_EQ(ReadLog(), "[] CTest::Debugger\tto the monitor\r\n");

  const std::string strLong(1500, 'x');
  EXPECT_EQ(ZEVO_TRACE("CTest::Debugger\t%s\n", strLong.c_str()), 0);
  const std::string strCut = ("[] CTest::Debugger\t" + strLong).substr(0, 1023);
  EXPECT_EQ(monitor.WaitForText(strShort.size() + strCut.size()), strShort + strCut);
  EXPECT_EQ(monitor.Count(), 2u);
  EXPECT_EQ(ReadLog(), "[] CTest::Debugger\tto the monitor\r\n" + strCut);
}

// With the event log on, the trace registers the message file of its event
// source (the module found on the search path) and the log file still gets
// every line.
TEST_F(TraceWin32, EventLogSourceIsRegisteredAndOtherOutputsGoOn) {
  char szOld[MAX_PATH] = "";
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, szOld), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(m_dir.c_str()));
  const std::string strMessageFile = m_dir + "\\TQUTIL.DLL";
  WriteFile(strMessageFile, "");
  TraceConfig config;
  config.eventLog = "1";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CTest::EventLog\tline\n"), 0);
  EXPECT_EQ(ReadLog(), "[] CTest::EventLog\tline\r\n");
  SetCurrentDirectoryA(szOld);

  HKEY hKey = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                          "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\KALDO_TQP",
                          0, KEY_READ, &hKey),
            ERROR_SUCCESS);
  char szPath[MAX_PATH] = "";
  DWORD cb = sizeof szPath;
  DWORD dwType = 0;
  EXPECT_EQ(RegQueryValueExA(hKey, "EventMessageFile", nullptr, &dwType,
                             reinterpret_cast<BYTE*>(szPath), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(lstrcmpiA(szPath, strMessageFile.c_str()), 0) << szPath;
  DWORD dwTypes = 0;
  cb = sizeof dwTypes;
  EXPECT_EQ(RegQueryValueExA(hKey, "TypesSupported", nullptr, &dwType,
                             reinterpret_cast<BYTE*>(&dwTypes), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(dwTypes, 7u);
  RegCloseKey(hKey);
  std::remove(strMessageFile.c_str());
}

// The trace's lock is the named mutex "TQ_TRACE", which every process of
// the system that traces opens (TraceConcurrency_win32_test.cpp: what it
// keeps apart).
TEST_F(TraceWin32, LockIsTheNamedMutex) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  const HANDLE hMutex = OpenMutexA(SYNCHRONIZE, FALSE, "TQ_TRACE");
  EXPECT_NE(hMutex, nullptr);
  if (hMutex != nullptr) CloseHandle(hMutex);
}

}  // namespace
