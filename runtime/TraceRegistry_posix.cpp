/*
 * Loads the registry file once, in the constructor, and answers later queries from the parsed
 * copy. ReadRegistryText collects the text, CRegistryFile::Parse takes it in, and OpenKey records
 * the full path under which both Query methods look. An absent file leaves the object without keys
 * and is not reported; a refused one does the same but writes one event log line. OpenKey must
 * succeed before a query can return anything but empty or 0.
 */
#include <zevo/runtime/TraceRegistry.h>

#include <zevo/runtime/RegistryFile.h>
#include <zevo/runtime/TraceOutput.h>
#include <zevo/util/Environment.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace ZEVOSDK {

namespace {

const char kDefaultRegistryFile[] = "/etc/zevo/registry.reg";
const char kHive[] = "HKEY_LOCAL_MACHINE\\";
const char kEventSource[] = "ZEVO_API";

// Reads the registry file: a regular file of at most
// CRegistryFile::kMaxFileSize bytes, opened without blocking (a FIFO or a
// device never holds up the first CNetAPI::Initialize). Null when read; ""
// when there is no file (no configuration, nothing to report); otherwise
// why the file was refused.
const char* ReadRegistryText(const char* pszPath, std::string* pText) {
  int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? "" : "cannot be opened";
  const char* pszProblem = nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    pszProblem = "not a regular file";
  } else if (st.st_size < 0 ||
             static_cast<unsigned long long>(st.st_size) > CRegistryFile::kMaxFileSize) {
    pszProblem = "larger than 64 KiB";
  } else {
    try {
      char buf[4096];
      for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        // A signal can interrupt the read before it yields data; that is no error, so the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          pszProblem = "read error";
          break;
        }
        if (n == 0) break;
        pText->append(buf, static_cast<size_t>(n));
        // The size from fstat is stale when the file grows while it is read, so the limit is
        // tested again on what was collected.
        if (pText->size() > CRegistryFile::kMaxFileSize) {
          pszProblem = "larger than 64 KiB";
          break;
        }
      }
    } catch (const std::exception&) {
      pszProblem = "out of memory";
    }
  }
  close(fd);
  // Part of the text may already be there when a read fails; it is dropped so that no caller takes
  // it for the whole.
  if (pszProblem != nullptr) pText->clear();
  return pszProblem;
}

}  // namespace

struct CTraceRegistry::IMPL {
  CRegistryFile file;
  std::string key;  // full path of the open key, empty when none
};

// A failed allocation is not reported: m_pImpl stays null, and the other methods then act as if no
// key existed.
CTraceRegistry::CTraceRegistry() : m_pImpl(new (std::nothrow) IMPL) {
  if (m_pImpl == nullptr) return;
  const char* pszPath = CEnvironment::Get("ZEVO_REGISTRY");
  if (pszPath == nullptr || *pszPath == '\0') pszPath = kDefaultRegistryFile;
  std::string text;
  const char* pszProblem = ReadRegistryText(pszPath, &text);
  if (pszProblem == nullptr) {
    m_pImpl->file.Parse(text);
  } else if (*pszProblem != '\0') {
    char szLine[512];
    std::snprintf(szLine, sizeof(szLine), "registry file %s not read: %s", pszPath, pszProblem);
    CTraceOutput::WriteEventLog(kEventSource, szLine, nullptr, 0);
  }
}

CTraceRegistry::~CTraceRegistry() { delete m_pImpl; }

BOOL CTraceRegistry::OpenKey(const char* pszPath) {
  if (m_pImpl == nullptr || pszPath == nullptr) return FALSE;
  try {
    // Clearing first means that a failed call leaves no key open, not the earlier one.
    m_pImpl->key.clear();
    std::string key = std::string(kHive) + pszPath;
    if (!m_pImpl->file.HasKey(key.c_str())) return FALSE;
    m_pImpl->key.swap(key);
    return TRUE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

void CTraceRegistry::QueryString(const char* pszName, char* pszBuf, size_t cbBuf) const {
  if (pszBuf == nullptr || cbBuf == 0) return;
  pszBuf[0] = '\0';
  if (m_pImpl == nullptr || m_pImpl->key.empty()) return;
  try {
    std::string text;
    if (!m_pImpl->file.QueryString(m_pImpl->key.c_str(), pszName, &text)) return;
    // The text needs room for its NUL: 7 characters fit a buffer of 8, 8 do not. Text with a NUL
    // inside would read back shortened, so it counts as missing.
    if (text.size() >= cbBuf || text.find('\0') != std::string::npos) return;
    std::memcpy(pszBuf, text.c_str(), text.size() + 1);
  } catch (const std::exception&) {
    pszBuf[0] = '\0';
  }
}

DWORD CTraceRegistry::QueryDword(const char* pszName) const {
  DWORD dw = 0;
  if (m_pImpl == nullptr || m_pImpl->key.empty()) return 0;
  if (!m_pImpl->file.QueryDword(m_pImpl->key.c_str(), pszName, &dw)) return 0;
  return dw;
}

}  // namespace ZEVOSDK
