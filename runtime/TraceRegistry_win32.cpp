/*
 * Holds at most one open HKEY and forwards each query to the Windows registry, so a value is read
 * afresh at every call. OpenKey closes the earlier key before it tries the new one; a failed open
 * therefore leaves no key, and the queries return empty or 0.
 */
#include <zevo/runtime/TraceRegistry.h>

#include <cstring>
#include <new>

namespace ZEVOSDK {

struct CTraceRegistry::IMPL {
  HKEY hKey;
};

CTraceRegistry::CTraceRegistry() : m_pImpl(new (std::nothrow) IMPL) {
  if (m_pImpl != nullptr) m_pImpl->hKey = nullptr;
}

CTraceRegistry::~CTraceRegistry() {
  if (m_pImpl != nullptr && m_pImpl->hKey != nullptr) RegCloseKey(m_pImpl->hKey);
  delete m_pImpl;
}

BOOL CTraceRegistry::OpenKey(const char* pszPath) {
  if (m_pImpl == nullptr || pszPath == nullptr) return FALSE;
  if (m_pImpl->hKey != nullptr) {
    RegCloseKey(m_pImpl->hKey);
    m_pImpl->hKey = nullptr;
  }
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
    return FALSE;
  }
  m_pImpl->hKey = hKey;
  return TRUE;
}

void CTraceRegistry::QueryString(const char* pszName, char* pszBuf, size_t cbBuf) const {
  if (pszBuf == nullptr || cbBuf == 0) return;
  pszBuf[0] = '\0';
  // RegQueryValueExA takes the buffer size as a DWORD, so a size that the cast would cut is
  // refused.
  if (m_pImpl == nullptr || m_pImpl->hKey == nullptr || cbBuf > 0xFFFFFFFFu) return;
  DWORD dwType = 0;
  DWORD cbData = static_cast<DWORD>(cbBuf);
  LONG lResult = RegQueryValueExA(m_pImpl->hKey, pszName, nullptr, &dwType,
                                  reinterpret_cast<BYTE*>(pszBuf), &cbData);
  if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) {
    pszBuf[0] = '\0';
    return;
  }
  // The stored text need not end in NUL; it must fit with one.
  if (cbData > 0 && pszBuf[cbData - 1] == '\0') return;
  // Without a stored NUL, one is added if a byte is left: 5 bytes in a buffer of 6 get it at index
  // 5; 6 bytes fill the buffer and yield empty.
  if (cbData < cbBuf) {
    pszBuf[cbData] = '\0';
  } else {
    pszBuf[0] = '\0';
  }
}

DWORD CTraceRegistry::QueryDword(const char* pszName) const {
  if (m_pImpl == nullptr || m_pImpl->hKey == nullptr) return 0;
  DWORD dwType = 0;
  DWORD dwValue = 0;
  DWORD cbData = sizeof(dwValue);
  LONG lResult = RegQueryValueExA(m_pImpl->hKey, pszName, nullptr, &dwType,
                                  reinterpret_cast<BYTE*>(&dwValue), &cbData);
  if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || cbData != sizeof(dwValue)) return 0;
  return dwValue;
}

}  // namespace ZEVOSDK
