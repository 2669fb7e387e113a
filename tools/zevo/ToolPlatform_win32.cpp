#include "ToolPlatform.h"

#include <cstdlib>

#include "ZevoTypes.h"

namespace zevotool {

void CToolPlatform::RunLoopFor(unsigned nMilliseconds) {
  // The library's windows and timers run on this thread's message queue.
  const ULONGLONG tEnd = GetTickCount64() + nMilliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const ULONGLONG tNow = GetTickCount64();
    if (tNow >= tEnd) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(tEnd - tNow), QS_ALLINPUT);
  }
}

bool CToolPlatform::SetEnv(const char* pszName, const std::string& strValue) {
  return _putenv_s(pszName, strValue.c_str()) == 0;
}

bool CToolPlatform::EnableTrace(const std::string& /*strFile*/, std::string* pError) {
  // On Windows the trace configuration is the registry's (see docs/trace.md).
  *pError = "--trace: on Windows the trace is configured in the registry (docs/trace.md)";
  return false;
}

std::string CToolPlatform::ExecutableDirectory() {
  char szPath[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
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
  if (GetFileAttributesA((strExeDir + "\\..\\CMakeCache.txt").c_str()) == INVALID_FILE_ATTRIBUTES) {
    return std::string();
  }
  return strDir;
}

}  // namespace zevotool
