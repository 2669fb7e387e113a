#include "runtime/TraceRegistry.h"

#include "runtime/RegistryFile.h"
#include "util/Environment.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace ZEVOSDK {

namespace {

const char kDefaultRegistryFile[] = "/etc/zevo/registry.reg";
const char kHive[] = "HKEY_LOCAL_MACHINE\\";

}  // namespace

struct CTraceRegistry::IMPL {
  CRegistryFile file;
  std::string key;  // full path of the open key, empty when none
};

CTraceRegistry::CTraceRegistry() : m_pImpl(new (std::nothrow) IMPL) {
  if (m_pImpl == nullptr) return;
  const char* pszPath = CEnvironment::Get("ZEVO_REGISTRY");
  if (pszPath == nullptr || *pszPath == '\0') pszPath = kDefaultRegistryFile;
  m_pImpl->file.LoadFile(pszPath);
}

CTraceRegistry::~CTraceRegistry() { delete m_pImpl; }

BOOL CTraceRegistry::OpenKey(const char* pszPath) {
  if (m_pImpl == nullptr || pszPath == nullptr) return FALSE;
  try {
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
