// CTraceOutput: the operating-system side of the trace, one implementation
// file per platform (TraceOutput_posix.cpp, TraceOutput_win32.cpp). The
// trace itself (Trace.cpp) decides what to write; this class only reaches
// the lock, the outputs and the facts about the process.
//
//   what              Windows                          POSIX
//   trace lock        named mutex "TQ_TRACE"           process mutex; the log file
//                                                      is flock()ed by each writer
//   debugger output   OutputDebugStringA               standard error
//   log file          CreateFileA, opened per write    open(2), opened per write
//   event log         ReportEventA, event 0x40001001   syslog(3), LOG_INFO
//   event source      registered when TQUTIL.DLL is    nothing to register
//                     found on the DLL search path
//   platform family   GetVersionExA                    always the NT family
//
// Every output is silent on failure. All functions may be called from any
// thread; the trace serialises its outputs with the trace lock.
#ifndef ZEVO_RUNTIME_TRACEOUTPUT_H
#define ZEVO_RUNTIME_TRACEOUTPUT_H

#include <zevo/ZevoTypes.h>

#include <cstddef>

namespace ZEVOSDK {

// One reading of the local clock.
struct TRACE_LOCALTIME {
  unsigned int nYear;
  unsigned int nMonth;
  unsigned int nDay;
  unsigned int nHour;
  unsigned int nMinute;
  unsigned int nSecond;
  unsigned int nMilliseconds;
};

class CTraceOutput {
 public:
  // The event id of every event-log entry (message with one insertion string).
  static const DWORD kEventId = 0x40001001;
  // Platform families as GetVersionExA names them.
  static const int kPlatformUnknown = -1;  // the query failed
  static const int kPlatformNT = 2;

  // Opens the lock "TQ_TRACE" shared by all processes; null on failure.
  // The handle stays valid until CloseLock.
  static HANDLE CreateLock();
  static void CloseLock(HANDLE hLock);
  // Waits without time limit. FALSE when the lock could not be taken.
  static BOOL AcquireLock(HANDLE hLock);
  static void ReleaseLock(HANDLE hLock);

  // Debugger output of one NUL-terminated text.
  static void WriteDebugger(const char* pszText);
  // Appends cbText bytes to the file at pszPath, creating it when missing
  // and emptying it first when fTruncate is set. The file is opened and
  // closed by this call.
  static void WriteLogFile(const char* pszPath, BOOL fTruncate, const char* pText, size_t cbText);
  // One information entry of source pszSource with the text as its
  // insertion string and, where the event log keeps them, the raw bytes.
  static void WriteEventLog(const char* pszSource, const char* pszText, const void* pRaw,
                            DWORD cbRaw);

  // kPlatformNT, another family id, or kPlatformUnknown.
  static int QueryPlatformFamily();
  // Registers the event source of the trace's message file (where there is
  // one to register).
  static void RegisterMessageFile();

  static DWORD ProcessId();
  static DWORD ThreadId();
  // Full path (or the best name known) of the current executable into
  // pszBuf, NUL-terminated; empty when unknown.
  static void ExecutablePath(char* pszBuf, size_t cbBuf);
  static void LocalTime(TRACE_LOCALTIME* pTime);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_TRACEOUTPUT_H
