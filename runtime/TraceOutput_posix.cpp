#include <zevo/runtime/TraceOutput.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ZEVOSDK {

namespace {

// The trace lock of this process: a mutex for its threads. Other processes
// are kept out of a line where they share something: the log file, which
// each writer locks itself (WriteLogFile); a debugger line and an event-log
// entry are each one write. No lock file is kept, so no file in a shared
// directory, which another user could plant, decides whether the trace
// runs.
struct TRACE_LOCK {
  std::mutex mutex;
  bool fOpen = false;
};

TRACE_LOCK g_lock;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t written = write(fd, p, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += written;
    n -= static_cast<size_t>(written);
  }
}

}  // namespace

HANDLE CTraceOutput::CreateLock() {
  try {
    std::lock_guard<std::mutex> guard(g_lock.mutex);
    g_lock.fOpen = true;
    return static_cast<HANDLE>(&g_lock);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void CTraceOutput::CloseLock(HANDLE hLock) {
  if (hLock != &g_lock) return;
  try {
    std::lock_guard<std::mutex> guard(g_lock.mutex);
    g_lock.fOpen = false;
  } catch (const std::exception&) {
  }
}

BOOL CTraceOutput::AcquireLock(HANDLE hLock) {
  if (hLock != &g_lock) return FALSE;
  try {
    g_lock.mutex.lock();
  } catch (const std::exception&) {
    return FALSE;
  }
  // A lock closed meanwhile stays closed.
  if (!g_lock.fOpen) {
    g_lock.mutex.unlock();
    return FALSE;
  }
  return TRUE;
}

void CTraceOutput::ReleaseLock(HANDLE hLock) {
  if (hLock != &g_lock) return;
  g_lock.mutex.unlock();
}

void CTraceOutput::WriteDebugger(const char* pszText) {
  if (pszText == nullptr) return;
  WriteAll(STDERR_FILENO, pszText, std::strlen(pszText));
}

// The log file is opened without following a symbolic link in its last
// component, and without blocking on a FIFO; it is written only when it is
// a regular file of this process's user, and emptied only after that check,
// so that a link or file planted in a shared directory is never written
// through. A new log file is readable by its owner only.
//
// The writers of one log file, in any process and whatever their
// environment, take an flock() on the log file itself around the line, and
// every write appends (O_APPEND), so lines never interleave or overwrite
// one another.
void CTraceOutput::WriteLogFile(const char* pszPath, BOOL fTruncate, const char* pText,
                                size_t cbText) {
  if (pszPath == nullptr || *pszPath == '\0') return;
  int fd = open(pszPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return;
  }
  int locked;
  while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked == 0 && (!fTruncate || ftruncate(fd, 0) == 0)) WriteAll(fd, pText, cbText);
  close(fd);  // drops the flock()
}

void CTraceOutput::WriteEventLog(const char* pszSource, const char* pszText, const void* /*pRaw*/,
                                 DWORD /*cbRaw*/) {
  // syslog keeps text only; a dump's bytes are in its text already. The
  // ident and facility of the connection are the application's (a library
  // never calls openlog or closelog), so the source leads the message.
  const char* pszLine = pszText != nullptr ? pszText : "";
  if (pszSource != nullptr && *pszSource != '\0') {
    syslog(LOG_USER | LOG_INFO, "%s: %s", pszSource, pszLine);
  } else {
    syslog(LOG_USER | LOG_INFO, "%s", pszLine);
  }
}

int CTraceOutput::QueryPlatformFamily() { return kPlatformNT; }

void CTraceOutput::RegisterMessageFile() {}

DWORD CTraceOutput::ProcessId() { return static_cast<DWORD>(getpid()); }

DWORD CTraceOutput::ThreadId() {
#if defined(SYS_gettid)
  return static_cast<DWORD>(syscall(SYS_gettid));
#else
  return static_cast<DWORD>(getpid());
#endif
}

void CTraceOutput::ExecutablePath(char* pszBuf, size_t cbBuf) {
  if (pszBuf == nullptr || cbBuf == 0) return;
  pszBuf[0] = '\0';
  ssize_t n = readlink("/proc/self/exe", pszBuf, cbBuf - 1);
  if (n > 0) {
    pszBuf[n] = '\0';
    return;
  }
#if defined(__GLIBC__)
  std::snprintf(pszBuf, cbBuf, "%s", program_invocation_name);
#endif
}

void CTraceOutput::LocalTime(TRACE_LOCALTIME* pTime) {
  if (pTime == nullptr) return;
  std::memset(pTime, 0, sizeof(*pTime));
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return;
  struct tm tm;
  time_t seconds = ts.tv_sec;
  if (localtime_r(&seconds, &tm) == nullptr) return;
  pTime->nYear = static_cast<unsigned int>(tm.tm_year + 1900);
  pTime->nMonth = static_cast<unsigned int>(tm.tm_mon + 1);
  pTime->nDay = static_cast<unsigned int>(tm.tm_mday);
  pTime->nHour = static_cast<unsigned int>(tm.tm_hour);
  pTime->nMinute = static_cast<unsigned int>(tm.tm_min);
  pTime->nSecond = static_cast<unsigned int>(tm.tm_sec);
  pTime->nMilliseconds = static_cast<unsigned int>(ts.tv_nsec / 1000000);
}

}  // namespace ZEVOSDK
