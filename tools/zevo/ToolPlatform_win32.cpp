/*
 * Implements the platform calls with Win32: waiting pumps the thread's message queue, and hidden
 * input switches off the console's echo for one line. Failures come back as false or an empty
 * string. The module directory is derived from the program's own directory, so it is empty
 * whenever that is unknown.
 */
#include "ToolPlatform.h"

#include <cstdio>
#include <cstdlib>

#include <zevo/ZevoTypes.h>

namespace zevotool {

void CToolPlatform::RunLoopFor(unsigned nMilliseconds) {
  // The library's windows and timers run on this thread's message queue.
  const ULONGLONG tEnd = GetTickCount64() + nMilliseconds;
  for (;;) {
    MSG msg;
    // The queue is emptied before the clock is read, so even a wait of 0 ms delivers what is
    // pending.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const ULONGLONG tNow = GetTickCount64();
    if (tNow >= tEnd) return;
    // Sleeps until new input arrives or the time left runs out, with no handles to wait on; waking
    // early just starts another pass.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(tEnd - tNow), QS_ALLINPUT);
  }
}

bool CToolPlatform::SetEnv(const char* pszName, const std::string& strValue) {
  // An empty value makes _putenv_s remove the variable.
  return _putenv_s(pszName, strValue.c_str()) == 0;
}

bool CToolPlatform::IsTerminal(int nFd) {
  const HANDLE h = GetStdHandle(nFd == 0 ? STD_INPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD dwMode = 0;
  // GetConsoleMode succeeds only for a console, so a redirected file or pipe gives false.
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &dwMode) != 0;
}

bool CToolPlatform::ReadHidden(const char* pszPrompt, std::string* pOut) {
  const HANDLE hIn = GetStdHandle(STD_INPUT_HANDLE);
  DWORD dwMode = 0;
  if (hIn == INVALID_HANDLE_VALUE || GetConsoleMode(hIn, &dwMode) == 0) return false;
  std::fputs(pszPrompt, stderr);
  std::fflush(stderr);
  // Only the echo bit changes; dwMode keeps the old mode for the restore below.
  SetConsoleMode(hIn, dwMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  // Read straight into *pOut, with room for the longest password a card
  // takes, so that the text is not copied as it grows.
  pOut->clear();
  pOut->reserve(512);
  char c = 0;
  DWORD dwRead = 0;
  while (ReadFile(hIn, &c, 1, &dwRead, nullptr) && dwRead == 1 && c != '\n') {
    // Enter arrives as CR LF: typing abc yields a, b, c, CR, LF, of which CR is dropped and LF
    // ends the loop.
    if (c != '\r') pOut->push_back(c);
  }
  SetConsoleMode(hIn, dwMode);
  // With echo off the user's Enter moved no cursor, so the line break is written here.
  std::fputs("\n", stderr);
  return true;
}

bool CToolPlatform::EnableTrace(const std::string& /*strFile*/, std::string* pError) {
  // On Windows the trace configuration is the registry's (see docs/trace.md).
  *pError = "--trace: on Windows the trace is configured in the registry (docs/trace.md)";
  return false;
}

std::string CToolPlatform::ExecutableDirectory() {
  char szPath[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  // A path that does not fit is cut and reported as MAX_PATH, so that length counts as failure
  // too.
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string strPath(szPath, n);
  const size_t nSep = strPath.find_last_of("\\/");
  if (nSep == std::string::npos) return std::string();
  return strPath.substr(0, nSep);
}

std::string CToolPlatform::BuildTreeModuleDirectory() {
  const std::string strExeDir = ExecutableDirectory();
  if (strExeDir.empty()) return std::string();
  const std::string strDir = strExeDir + "\\..\\lib";
  if (GetFileAttributesA((strDir + "\\NETSUB_UDP.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
    return std::string();
  }
  // The DLL alone is not enough: CMakeCache.txt is what tells a build tree from another layout
  // with the same lib directory.
  if (GetFileAttributesA((strExeDir + "\\..\\CMakeCache.txt").c_str()) == INVALID_FILE_ATTRIBUTES) {
    return std::string();
  }
  return strDir;
}

}  // namespace zevotool
