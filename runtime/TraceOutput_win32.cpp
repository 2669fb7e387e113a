/*
 * Carries out the trace's lock, outputs and process facts with the ANSI Win32 calls. The class
 * keeps no state between calls: the mutex handle belongs to the caller from CreateLock to
 * CloseLock, and a log file or event source is opened and closed within one write. Trace.cpp takes
 * the mutex, filters the call, writes to the chosen outputs and releases the mutex.
 */
#include <zevo/runtime/TraceOutput.h>

#include <cstring>

namespace ZEVOSDK {

namespace {

const char kLockName[] = "TQ_TRACE";
const char kMessageFile[] = "TQUTIL.DLL";
const char kEventSourceKey[] =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\KALDO_TQP";
// Bit mask of the event types the source may report: error 1, warning 2 and information 4.
const DWORD kTypesSupported = 7;

}  // namespace

// When the named mutex exists already, this opens it. FALSE leaves it unowned, so that creating
// the lock never holds up another process.
HANDLE CTraceOutput::CreateLock() { return CreateMutexA(nullptr, FALSE, kLockName); }

void CTraceOutput::CloseLock(HANDLE hLock) {
  if (hLock != nullptr) CloseHandle(hLock);
}

BOOL CTraceOutput::AcquireLock(HANDLE hLock) {
  if (hLock == nullptr) return FALSE;
  // An abandoned mutex (its holder died) is owned by the waiter all the same.
  DWORD dwWait = WaitForSingleObject(hLock, INFINITE);
  // Counting an abandoned mutex as a failure would leave it owned by this thread with no release
  // to follow. A failed wait gives FALSE.
  return dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
}

void CTraceOutput::ReleaseLock(HANDLE hLock) {
  // A mutex belongs to a thread, so the release must come from the thread that acquired it.
  if (hLock != nullptr) ReleaseMutex(hLock);
}

void CTraceOutput::WriteDebugger(const char* pszText) {
  if (pszText != nullptr) OutputDebugStringA(pszText);
}

void CTraceOutput::WriteLogFile(const char* pszPath, BOOL fTruncate, const char* pText,
                                size_t cbText) {
  if (pszPath == nullptr || *pszPath == '\0' || cbText > 0xFFFFFFFFu) return;
  // CREATE_ALWAYS empties an existing file and creates a missing one, so that
  // the first line after a truncating start is never lost.
  HANDLE hFile = CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             fTruncate ? CREATE_ALWAYS : OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  // A newly opened handle stands at offset 0; without this move the line would overwrite the start
  // of the file.
  if (SetFilePointerEx(hFile, zero, nullptr, FILE_END)) {
    DWORD dwWritten = 0;
    if (WriteFile(hFile, pText, static_cast<DWORD>(cbText), &dwWritten, nullptr)) {
      SetEndOfFile(hFile);
    }
  }
  CloseHandle(hFile);
}

void CTraceOutput::WriteEventLog(const char* pszSource, const char* pszText, const void* pRaw,
                                 DWORD cbRaw) {
  HANDLE hSource = RegisterEventSourceA(nullptr, pszSource);
  if (hSource == nullptr) return;
  const char* strings[1] = {pszText != nullptr ? pszText : ""};
  // A dump passes all its dwLength bytes as raw data, though its text table stops at 512.
  ReportEventA(hSource, EVENTLOG_INFORMATION_TYPE, 0, kEventId, nullptr, 1,
               pRaw != nullptr ? cbRaw : 0, strings, const_cast<void*>(pRaw));
  DeregisterEventSource(hSource);
}

int CTraceOutput::QueryPlatformFamily() {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);  // 148 bytes
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  BOOL fOk = GetVersionExA(&info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  // ZEVO_TqInit drops the event log for a known family other than NT, but keeps it when the query
  // failed.
  return fOk ? static_cast<int>(info.dwPlatformId) : kPlatformUnknown;
}

void CTraceOutput::RegisterMessageFile() {
  char szPath[MAX_PATH];
  DWORD n = SearchPathA(nullptr, kMessageFile, nullptr, MAX_PATH, szPath, nullptr);
  // 0 means not found; a path that does not fit returns the size it needs, so szPath is usable
  // only below MAX_PATH.
  if (n == 0 || n >= MAX_PATH) return;
  HKEY hKey = nullptr;
  DWORD dwDisposition = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition) != ERROR_SUCCESS) {
    return;
  }
  if (RegSetValueExA(hKey, "EventMessageFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(szPath),
                     static_cast<DWORD>(std::strlen(szPath) + 1)) == ERROR_SUCCESS) {
    DWORD dwTypes = kTypesSupported;
    RegSetValueExA(hKey, "TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwTypes),
                   sizeof(dwTypes));
  }
  RegCloseKey(hKey);
}

DWORD CTraceOutput::ProcessId() { return GetCurrentProcessId(); }

DWORD CTraceOutput::ThreadId() { return GetCurrentThreadId(); }

void CTraceOutput::ExecutablePath(char* pszBuf, size_t cbBuf) {
  if (pszBuf == nullptr || cbBuf == 0) return;
  pszBuf[0] = '\0';
  DWORD cb = cbBuf > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(cbBuf);
  DWORD n = GetModuleFileNameA(nullptr, pszBuf, cb);
  // With cb 260, a cut path returns 260 and the NUL goes to index 259. A failure returns 0 and
  // leaves the text empty.
  if (n >= cb) n = cb - 1;  // cut; older systems leave it unterminated
  pszBuf[n] = '\0';
}

void CTraceOutput::LocalTime(TRACE_LOCALTIME* pTime) {
  if (pTime == nullptr) return;
  SYSTEMTIME st;
  GetLocalTime(&st);
  pTime->nYear = st.wYear;
  pTime->nMonth = st.wMonth;
  pTime->nDay = st.wDay;
  pTime->nHour = st.wHour;
  pTime->nMinute = st.wMinute;
  pTime->nSecond = st.wSecond;
  pTime->nMilliseconds = st.wMilliseconds;
}

}  // namespace ZEVOSDK
