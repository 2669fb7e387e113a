#include <zevo/util/Environment.h>

#include <unistd.h>
#include <cstdlib>

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace ZEVOSDK {

// The kernel marks an exec that raised privilege (set-user-ID or
// set-group-ID bits, file capabilities, a security module's transition)
// with AT_SECURE; elsewhere the process's real and effective ids are
// compared.
BOOL CEnvironment::IsPrivileged() {
#if defined(__linux__)
  return getauxval(AT_SECURE) != 0 ? TRUE : FALSE;
#else
  return (getuid() != geteuid() || getgid() != getegid()) ? TRUE : FALSE;
#endif
}

const char* CEnvironment::Get(const char* pszName) {
  if (pszName == nullptr) return nullptr;
#if defined(__GLIBC__)
  return secure_getenv(pszName);
#else
  return IsPrivileged() ? nullptr : std::getenv(pszName);
#endif
}

}  // namespace ZEVOSDK
