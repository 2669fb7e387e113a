// The process-wide trace and event log.
//
// One formatted line per call, with a configurable header, to up to three
// outputs (debugger output, a log file, the event log), configured once per
// process from the registry (on POSIX the registry file named by
// ZEVO_REGISTRY). Output of all threads and processes is serialised by the
// "TQ_TRACE" lock so that lines never interleave. Unconfigured, every call
// returns at once. All buffers are fixed and on the stack; an over-long line
// is cut, never overrun. Callers never depend on the result.
//
// Any thread may call these functions; ZEVO_TqInit and ZEVO_TqTerm are
// serialised by their callers' class locks.
#ifndef ZEVO_RUNTIME_TRACE_H
#define ZEVO_RUNTIME_TRACE_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

#include <stddef.h>

// Trace levels used by the library.
#define ZEVO_TRACE_LEVEL_LINE 0x80
#define ZEVO_TRACE_LEVEL_DUMP 0x01

// Capacity of the header buffer of ZEVO_Make_Header (and of a trace line).
#define ZEVO_TRACE_HEADER_SIZE 1024

extern "C" {

// Reads the configuration (once per process) and opens the trace lock.
// pszConfig null, empty or "default" selects the default configuration key.
// dwOutput nonzero replaces the output mask (bit 8 cleared), dwHeader nonzero
// replaces the header fields, dwTruncate makes the next log-file open
// truncate the file. Returns 1.
ZEVOAPI_EXPORT int ZEVO_TqInit(const char* pszConfig, DWORD dwOutput, DWORD dwHeader,
                               DWORD dwTruncate);

// Closes the trace lock; trace calls return 1 until the next ZEVO_TqInit.
// Returns 0.
ZEVOAPI_EXPORT int ZEVO_TqTerm(void);

// Nonzero when the trace is not set up (ZEVO_TqInit not called, ZEVO_TqTerm
// called, or a configuration that could not be read): every trace call
// returns 1 and writes nothing. Callers that format costly text for the
// trace may skip it then.
ZEVOAPI_EXPORT int ZEVO_TqIsOff(void);

// Writes one trace line: 0 when written, 1 when filtered out or not set up.
ZEVOAPI_EXPORT int ZEVO_TqTrace_M(DWORD dwLevel, const char* pszFile, unsigned int nLine,
                                  const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Writes a header line and a hex dump of at most 512 bytes of pData.
ZEVOAPI_EXPORT int __stdcall ZEVO_TqDump(DWORD dwLevel, const char* pszFile, unsigned int nLine,
                                         const void* pData, DWORD dwLength);

// Internal: copies the text pszText into pszBuf (cbBuf bytes, always
// NUL-terminated, cut when long) with every control character (00-1F, 7F)
// written as \xNN and a backslash as \\, so that a text from the network
// (a card's host name, any string it reports) can neither end a trace line
// nor forge one. Returns pszBuf.
const char* ZEVO_TraceEscape(const char* pszText, char* pszBuf, size_t cbBuf);

// Internal: builds the header of a trace line (open string, the fields that
// "SetHeader" selects, close string) into pszBuf, which holds
// ZEVO_TRACE_HEADER_SIZE bytes; a long header is cut. Returns 0, or 1 after
// showing the fault.
int ZEVO_Make_Header(char* pszBuf, const char* pszFile, unsigned int nLine);

}  // extern "C"

// The caller's source file as the trace header shows it (the file name alone).
#if defined(__FILE_NAME__)
#define ZEVO_TRACE_FILE __FILE_NAME__
#else
#define ZEVO_TRACE_FILE __FILE__
#endif

// Ordinary trace line at level 0x80: ZEVO_TRACE("CNetAPI::Probe\tinvalid param\n").
#define ZEVO_TRACE(...) \
  ZEVO_TqTrace_M(ZEVO_TRACE_LEVEL_LINE, ZEVO_TRACE_FILE, __LINE__, __VA_ARGS__)

// Frame dump at level 0x01.
#define ZEVO_DUMP(pData, dwLength) \
  ZEVO_TqDump(ZEVO_TRACE_LEVEL_DUMP, ZEVO_TRACE_FILE, __LINE__, (pData), (DWORD)(dwLength))

// A text from the network as a trace line may hold it (ZEVO_TraceEscape,
// at most 511 characters): ZEVO_TRACE("...%s\n", ZEVO_TRACE_TEXT(psz)).
// The text lives until the end of the statement.
class CTraceText {
 public:
  explicit CTraceText(const char* pszText) {
    m_szText[0] = '\0';
    // Nothing is formatted for a trace that is off.
    if (!ZEVO_TqIsOff()) {
      ZEVO_TraceEscape(pszText != nullptr ? pszText : "", m_szText, sizeof(m_szText));
    }
  }
  const char* c_str() const { return m_szText; }

 private:
  char m_szText[512];
};
#define ZEVO_TRACE_TEXT(pszText) (CTraceText(pszText).c_str())

#endif  // ZEVO_RUNTIME_TRACE_H
