// CTraceRegistry: read access to keys below HKEY_LOCAL_MACHINE for the
// trace configuration, one implementation file per platform. On Windows it
// is the registry (RegOpenKeyExA with KEY_READ); on POSIX the registry file
// named by the environment variable ZEVO_REGISTRY (default
// /etc/zevo/registry.reg, format in RegistryFile.h), read once when the
// object is made.
//
// One key is open at a time. Used by one thread at a time.
#ifndef ZEVO_RUNTIME_TRACEREGISTRY_H
#define ZEVO_RUNTIME_TRACEREGISTRY_H

#include <zevo/ZevoTypes.h>

#include <cstddef>

namespace ZEVOSDK {

class CTraceRegistry {
 public:
  CTraceRegistry();
  ~CTraceRegistry();
  CTraceRegistry(const CTraceRegistry&) = delete;
  CTraceRegistry& operator=(const CTraceRegistry&) = delete;

  // Opens the key pszPath (below HKEY_LOCAL_MACHINE, no leading backslash)
  // in place of the open one. FALSE when it does not exist.
  BOOL OpenKey(const char* pszPath);

  // A string value of the open key into pszBuf (cbBuf bytes, NUL-terminated);
  // empty when missing, not a string, or longer than cbBuf - 1 characters.
  void QueryString(const char* pszName, char* pszBuf, size_t cbBuf) const;
  // A DWORD value of the open key; 0 when missing or not a DWORD.
  DWORD QueryDword(const char* pszName) const;

 private:
  struct IMPL;
  IMPL* m_pImpl;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_TRACEREGISTRY_H
