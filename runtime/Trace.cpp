#include <zevo/runtime/Trace.h>

#include <zevo/runtime/MessageBox.h>
#include <zevo/runtime/TraceOutput.h>
#include <zevo/runtime/TraceRegistry.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace ZEVOSDK;

namespace {

// Sizes of the stored settings and of the stack buffers.
const size_t kPathSize = 260;
const size_t kSwitchSize = 10;
const size_t kFieldSize = 256;
const size_t kMessageSize = 1024;
const size_t kLineSize = ZEVO_TRACE_HEADER_SIZE;
const size_t kFileLineSize = 2048;
const size_t kDumpTextSize = 3072;
const DWORD kDumpMaxBytes = 512;

const char kDefaultRoot[] = "Software\\KALDO\\REZuvodur\\Trace Conf";

// Output bits.
const DWORD kOutDebugger = 0x1;
const DWORD kOutLogFile = 0x2;
const DWORD kOutEventLog = 0x4;
const DWORD kOutAll = kOutDebugger | kOutLogFile | kOutEventLog;
const DWORD kOutOverrideCleared = 0x8;

// Header field bits ("SetHeader").
const DWORD kHeaderExe = 0x01000000;
const DWORD kHeaderDateTime = 0x00010000 | 0x00100000;
const DWORD kHeaderPid = 0x00001000;
const DWORD kHeaderTid = 0x00000100;
const DWORD kHeaderFile = 0x00000010;

const char kMakeHeaderErr[] = "TQUtil.DLL ZEVO_Make_Header() err \n";
const char kTraceErr[] = "TQUtil.DLL ZEVO_TqTrace_M() err \r\n";
const char kDumpErr[] = "TQUtil.DLL ZEVO_TqDump() err \r\n";

// The process-wide trace state, zero-initialised.
struct TRACE_STATE {
  std::atomic<HANDLE> hLock;
  // Once set never cleared; read without the lock (see CTraceCall).
  std::atomic<int> fDisabled;
  int fConfigRead;
  char szRoot[kPathSize];
  char szGlobalFlag[kSwitchSize];
  DWORD dwGlobalMask;
  char szHeaderOpen[kSwitchSize];
  char szHeaderClose[kSwitchSize];
  char szSeparator[kSwitchSize];
  DWORD dwHeaderFields;
  char szDebugger[kSwitchSize];
  char szLogFile[kSwitchSize];
  char szEventLog[kSwitchSize];
  DWORD dwMinLevel;
  char szLogPath[kPathSize];
  char szEventSource[kPathSize];
  DWORD dwOutputs;
  DWORD dwTruncate;
};

TRACE_STATE g_trace;

// Text built into a fixed buffer: appends cut at the capacity, never past
// it, and the text stays NUL-terminated.
class CFixedText {
 public:
  CFixedText(char* pBuf, size_t cbBuf) : m_pBuf(pBuf), m_cbBuf(cbBuf), m_nLength(0) {
    m_pBuf[0] = '\0';
  }

  void Append(const char* psz) { AppendBytes(psz, std::strlen(psz)); }

  void AppendBytes(const char* p, size_t n) {
    size_t room = m_cbBuf - 1 - m_nLength;
    if (n > room) n = room;
    std::memcpy(m_pBuf + m_nLength, p, n);
    m_nLength += n;
    m_pBuf[m_nLength] = '\0';
  }

  void AppendChar(char c, size_t nCount = 1) {
    for (size_t i = 0; i < nCount && m_nLength + 1 < m_cbBuf; ++i) m_pBuf[m_nLength++] = c;
    m_pBuf[m_nLength] = '\0';
  }

  // FALSE when the format cannot be applied.
  BOOL AppendFormatV(const char* pszFormat, va_list args) {
    size_t room = m_cbBuf - m_nLength;
    int n = std::vsnprintf(m_pBuf + m_nLength, room, pszFormat, args);
    if (n < 0) {
      m_pBuf[m_nLength] = '\0';
      return FALSE;
    }
    m_nLength += (static_cast<size_t>(n) < room) ? static_cast<size_t>(n) : room - 1;
    return TRUE;
  }

  BOOL AppendFormat(const char* pszFormat, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    va_list args;
    va_start(args, pszFormat);
    BOOL fOk = AppendFormatV(pszFormat, args);
    va_end(args);
    return fOk;
  }

  const char* Text() const { return m_pBuf; }
  size_t Length() const { return m_nLength; }

 private:
  char* m_pBuf;
  size_t m_cbBuf;
  size_t m_nLength;
};

void CopyString(char* pszDest, size_t cbDest, const char* pszSrc) {
  CFixedText text(pszDest, cbDest);
  text.Append(pszSrc);
}

// The executable's file name without directory and extension.
void ExecutableName(char* pszName, size_t cbName) {
  char szPath[kPathSize];
  CTraceOutput::ExecutablePath(szPath, sizeof(szPath));
  const char* pszBase = szPath;
  for (const char* p = szPath; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') pszBase = p + 1;
  }
  const char* pszDot = std::strrchr(pszBase, '.');
  size_t n = (pszDot != nullptr && pszDot != pszBase) ? static_cast<size_t>(pszDot - pszBase)
                                                      : std::strlen(pszBase);
  CFixedText name(pszName, cbName);
  name.AppendBytes(pszBase, n);
}

// Reads the configuration below szRoot in the order of its keys; FALSE at
// the first missing key (what was read before it stays).
BOOL ReadConfiguration(const char* pszRoot) {
  CTraceRegistry registry;
  char szKey[kPathSize + 32];
  auto open = [&](const char* pszSub) {
    std::snprintf(szKey, sizeof(szKey), "%s%s", pszRoot, pszSub);
    return registry.OpenKey(szKey);
  };
  if (!open("")) return FALSE;
  registry.QueryString("GlobalFlag", g_trace.szGlobalFlag, kSwitchSize);
  g_trace.dwGlobalMask = registry.QueryDword("GlobalMask");
  registry.QueryString("apHeader_1", g_trace.szHeaderOpen, kSwitchSize);
  registry.QueryString("apHeader_2", g_trace.szHeaderClose, kSwitchSize);
  registry.QueryString("dlmHeader", g_trace.szSeparator, kSwitchSize);
  if (!open("\\Default")) return FALSE;
  g_trace.dwHeaderFields = registry.QueryDword("SetHeader");
  if (!open("\\Default\\Debugger")) return FALSE;
  registry.QueryString("Trace", g_trace.szDebugger, kSwitchSize);
  if (!open("\\Default\\LogFile")) return FALSE;
  registry.QueryString("Trace", g_trace.szLogFile, kSwitchSize);
  registry.QueryString("Path", g_trace.szLogPath, kPathSize);
  if (!open("\\Default\\EvenLog")) return FALSE;
  registry.QueryString("Trace", g_trace.szEventLog, kSwitchSize);
  g_trace.dwMinLevel = registry.QueryDword("Level");
  registry.QueryString("SrcID", g_trace.szEventSource, kPathSize);
  if (!open("\\Default\\Remote")) return FALSE;
  g_trace.fConfigRead = 1;
  return TRUE;
}

// The outputs of one call at dwLevel; 0 writes nothing.
DWORD FilterOutputs(DWORD dwLevel) {
  if (g_trace.fDisabled || g_trace.szGlobalFlag[0] == '0') return 0;
  if (dwLevel < g_trace.dwMinLevel) return 0;
  if ((dwLevel & g_trace.dwGlobalMask) != dwLevel) return 0;
  return g_trace.dwOutputs & kOutAll;
}

// Copy of pszLine with every LF as CR LF, cut to what fits.
size_t CopyWithCrLf(const char* pszLine, char* pBuf, size_t cbBuf) {
  CFixedText text(pBuf, cbBuf);
  for (const char* p = pszLine; *p != '\0'; ++p) {
    if (*p == '\n') {
      if (text.Length() + 2 >= cbBuf) break;
      text.AppendBytes("\r\n", 2);
    } else {
      if (text.Length() + 1 >= cbBuf) break;
      text.AppendChar(*p);
    }
  }
  return text.Length();
}

// The title, the rule and one row per 16 bytes of the first 512 bytes.
void AppendDumpTable(CFixedText* pText, const BYTE* pData, DWORD dwLength) {
  DWORD n = dwLength < kDumpMaxBytes ? dwLength : kDumpMaxBytes;
  pText->AppendFormat("Address | 00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F   (%ubytes)\r\n",
                      static_cast<unsigned int>(n));
  pText->Append("--------+");
  pText->AppendChar('-', 67);
  pText->Append("\r\n");
  for (DWORD row = 0; row < n; row += 16) {
    const BYTE* pRow = pData + row;
    DWORD count = (n - row < 16) ? n - row : 16;
    // The row's address; a 64-bit address shows its low 32 bits, so that
    // every row keeps the same width.
    pText->AppendFormat("%08X| ", static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pRow)));
    for (DWORD i = 0; i < 16; ++i) {
      if (i == 8) {
        pText->AppendChar(count > 8 ? '-' : ' ');
      } else if (i > 0) {
        pText->AppendChar(' ');
      }
      if (i < count) {
        pText->AppendFormat("%02X", static_cast<unsigned int>(pRow[i]));
      } else {
        pText->Append("  ");
      }
    }
    pText->Append("   ");
    for (DWORD i = 0; i < 16; ++i) {
      // Printable in the C locale whatever the process's locale is.
      char c = ' ';
      if (i < count) c = (pRow[i] >= 0x20 && pRow[i] < 0x7F) ? static_cast<char>(pRow[i]) : '.';
      pText->AppendChar(c);
    }
    pText->Append("\r\n");
  }
}

// Shows the fault of a trace call; the trace lock is no longer held.
void ReportFault(const char* pszText) { ZevoMessageBox(pszText, nullptr, MB_OK); }

// One trace call: holds the trace lock from the filter to its last output
// and knows which outputs the filter let through (none when the trace is not
// set up).
class CTraceCall {
 public:
  explicit CTraceCall(DWORD dwLevel) : m_hLock(g_trace.hLock.load()), m_dwOutputs(0) {
    // A disabled trace stays disabled for the process and lets nothing
    // through, so its calls skip the lock: the library traces every function
    // it enters, and a lock round trip (a process-shared one on POSIX) for
    // each of those lines would cost more than the work they describe.
    if (m_hLock == nullptr || g_trace.fDisabled.load() != 0 ||
        !CTraceOutput::AcquireLock(m_hLock)) {
      m_hLock = nullptr;
      return;
    }
    m_dwOutputs = FilterOutputs(dwLevel);
  }
  ~CTraceCall() { Release(); }
  CTraceCall(const CTraceCall&) = delete;
  CTraceCall& operator=(const CTraceCall&) = delete;

  DWORD Outputs() const { return m_dwOutputs; }

  // Releases the lock first, so that a message box never keeps other
  // threads and processes waiting. Returns 1, the call's result.
  int Fault(const char* pszText) {
    Release();
    ReportFault(pszText);
    return 1;
  }

  // The debugger and the event log get pszText, the log file pFileText;
  // the event log also keeps the raw bytes.
  void Write(const char* pszText, size_t cbText, const char* pFileText, size_t cbFileText,
             const void* pRaw, DWORD cbRaw) {
    if (m_dwOutputs & kOutDebugger) WriteDebugger(pszText, cbText);
    if (m_dwOutputs & kOutLogFile) {
      BOOL fTruncate = g_trace.dwTruncate != 0;
      g_trace.dwTruncate = 0;
      CTraceOutput::WriteLogFile(g_trace.szLogPath, fTruncate, pFileText, cbFileText);
    }
    if (m_dwOutputs & kOutEventLog) {
      CTraceOutput::WriteEventLog(g_trace.szEventSource, pszText, pRaw, cbRaw);
    }
  }

 private:
  // A text of 1024 characters or more goes out in pieces of 1023.
  static void WriteDebugger(const char* pszText, size_t cbText) {
    if (cbText < kLineSize) {
      CTraceOutput::WriteDebugger(pszText);
      return;
    }
    char szPiece[kLineSize];
    for (size_t pos = 0; pos < cbText; pos += kLineSize - 1) {
      CopyString(szPiece, sizeof(szPiece), pszText + pos);
      CTraceOutput::WriteDebugger(szPiece);
    }
  }

  void Release() {
    if (m_hLock != nullptr) CTraceOutput::ReleaseLock(m_hLock);
    m_hLock = nullptr;
    m_dwOutputs = 0;
  }

  HANDLE m_hLock;
  DWORD m_dwOutputs;
};

}  // namespace

extern "C" {

int ZEVO_TqInit(const char* pszConfig, DWORD dwOutput, DWORD dwHeader, DWORD dwTruncate) {
  if (g_trace.hLock.load() == nullptr) {
    HANDLE hLock = CTraceOutput::CreateLock();
    if (hLock == nullptr) {
      g_trace.fDisabled = 1;
      return 1;
    }
    g_trace.hLock.store(hLock);
  }

  if (!g_trace.fConfigRead) {
    const char* pszRoot = pszConfig;
    if (pszRoot == nullptr || *pszRoot == '\0' || std::strcmp(pszRoot, "default") == 0) {
      pszRoot = kDefaultRoot;
    }
    // A path too long to keep names no key that could be read.
    if (std::strlen(pszRoot) >= kPathSize) {
      g_trace.fDisabled = 1;
      return 1;
    }
    CopyString(g_trace.szRoot, kPathSize, pszRoot);
    if (!ReadConfiguration(g_trace.szRoot)) {
      g_trace.fDisabled = 1;
      return 1;
    }
  }

  if (dwOutput == 0) {
    if (g_trace.szDebugger[0] == '1') g_trace.dwOutputs |= kOutDebugger;
    if (g_trace.szLogFile[0] == '1') g_trace.dwOutputs |= kOutLogFile;
    if (g_trace.szEventLog[0] == '1') g_trace.dwOutputs |= kOutEventLog;
  } else {
    g_trace.dwOutputs = dwOutput & ~kOutOverrideCleared;
  }

  int nPlatform = CTraceOutput::QueryPlatformFamily();
  if (nPlatform != CTraceOutput::kPlatformUnknown) {
    if (nPlatform != CTraceOutput::kPlatformNT) {
      g_trace.dwOutputs &= ~kOutEventLog;
      CopyString(g_trace.szEventLog, kSwitchSize, "0");
    } else {
      CTraceOutput::RegisterMessageFile();
    }
  }

  if (dwHeader != 0) g_trace.dwHeaderFields = dwHeader;
  g_trace.dwTruncate = dwTruncate;
  return 1;
}

int ZEVO_TqTerm(void) {
  HANDLE hLock = g_trace.hLock.exchange(nullptr);
  if (hLock != nullptr) CTraceOutput::CloseLock(hLock);
  return 0;
}

int ZEVO_TqIsOff(void) {
  return g_trace.hLock.load() == nullptr || g_trace.fDisabled.load() != 0 ? 1 : 0;
}

const char* ZEVO_TraceEscape(const char* pszText, char* pszBuf, size_t cbBuf) {
  if (pszBuf == nullptr || cbBuf == 0) return pszBuf;
  size_t n = 0;
  for (const char* p = pszText != nullptr ? pszText : ""; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    char szCell[5] = {static_cast<char>(c), '\0'};
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(szCell, sizeof(szCell), "\\x%02X", static_cast<unsigned int>(c));
    } else if (c == '\\') {
      szCell[1] = '\\';
      szCell[2] = '\0';
    }
    const size_t nCell = std::strlen(szCell);
    if (n + nCell >= cbBuf) break;  // a cell is never split
    std::memcpy(pszBuf + n, szCell, nCell);
    n += nCell;
  }
  pszBuf[n] = '\0';
  return pszBuf;
}

int ZEVO_Make_Header(char* pszBuf, const char* pszFile, unsigned int nLine) {
  if (pszBuf == nullptr) {
    ReportFault(kMakeHeaderErr);
    return 1;
  }
  if (g_trace.szHeaderOpen[0] == '\0') CopyString(g_trace.szHeaderOpen, kSwitchSize, "[");
  if (g_trace.szHeaderClose[0] == '\0') CopyString(g_trace.szHeaderClose, kSwitchSize, "]");
  if (g_trace.szSeparator[0] == '\0') CopyString(g_trace.szSeparator, kSwitchSize, " ");

  CFixedText header(pszBuf, ZEVO_TRACE_HEADER_SIZE);
  header.Append(g_trace.szHeaderOpen);
  BOOL fFirst = TRUE;
  char szField[kFieldSize];
  auto field = [&]() {
    if (!fFirst) header.Append(g_trace.szSeparator);
    header.Append(szField);
    fFirst = FALSE;
  };
  DWORD dwFields = g_trace.dwHeaderFields;
  if (dwFields & kHeaderExe) {
    ExecutableName(szField, sizeof(szField));
    field();
  }
  if (dwFields & kHeaderDateTime) {
    TRACE_LOCALTIME now;
    CTraceOutput::LocalTime(&now);
    std::snprintf(szField, sizeof(szField), "%04u/%02u/%02u%s%02u:%02u:%02u.%03u", now.nYear,
                  now.nMonth, now.nDay, g_trace.szSeparator, now.nHour, now.nMinute, now.nSecond,
                  now.nMilliseconds);
    field();
  }
  if (dwFields & kHeaderPid) {
    std::snprintf(szField, sizeof(szField), "PID:%u",
                  static_cast<unsigned int>(CTraceOutput::ProcessId()));
    field();
  }
  if (dwFields & kHeaderTid) {
    std::snprintf(szField, sizeof(szField), "TID:%u",
                  static_cast<unsigned int>(CTraceOutput::ThreadId()));
    field();
  }
  if ((dwFields & kHeaderFile) && pszFile != nullptr && nLine != 0) {
    std::snprintf(szField, sizeof(szField), "%s:%u", pszFile, nLine);
    field();
  }
  header.Append(g_trace.szHeaderClose);
  return 0;
}

int ZEVO_TqTrace_M(DWORD dwLevel, const char* pszFile, unsigned int nLine, const char* pszFormat,
                   ...) {
  CTraceCall call(dwLevel);
  if (call.Outputs() == 0) return 1;

  char szMessage[kMessageSize];
  BOOL fOk = FALSE;
  if (pszFormat != nullptr) {
    CFixedText message(szMessage, sizeof(szMessage));
    va_list args;
    va_start(args, pszFormat);
    fOk = message.AppendFormatV(pszFormat, args);
    va_end(args);
  }
  char szHeader[ZEVO_TRACE_HEADER_SIZE];
  if (!fOk || ZEVO_Make_Header(szHeader, pszFile, nLine) != 0) return call.Fault(kTraceErr);
  char szLine[kLineSize];
  CFixedText line(szLine, sizeof(szLine));
  line.Append(szHeader);
  line.AppendChar(' ');
  line.Append(szMessage);

  char szFileLine[kFileLineSize];
  size_t cbFileLine = CopyWithCrLf(szLine, szFileLine, sizeof(szFileLine));
  call.Write(line.Text(), line.Length(), szFileLine, cbFileLine, nullptr, 0);
  return 0;
}

int __stdcall ZEVO_TqDump(DWORD dwLevel, const char* pszFile, unsigned int nLine, const void* pData,
                          DWORD dwLength) {
  CTraceCall call(dwLevel);
  if (call.Outputs() == 0) return 1;

  char szHeader[ZEVO_TRACE_HEADER_SIZE];
  if ((pData == nullptr && dwLength != 0) || ZEVO_Make_Header(szHeader, pszFile, nLine) != 0) {
    return call.Fault(kDumpErr);
  }
  char szText[kDumpTextSize];
  CFixedText text(szText, sizeof(szText));
  text.Append(szHeader);
  text.Append("\r\n");
  AppendDumpTable(&text, static_cast<const BYTE*>(pData), dwLength);
  text.Append("\r\n");
  call.Write(text.Text(), text.Length(), text.Text(), text.Length(), pData, dwLength);
  return 0;
}

}  // extern "C"
