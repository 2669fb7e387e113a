#include <zevo/util/Environment.h>

#include <cstdlib>

namespace ZEVOSDK {

BOOL CEnvironment::IsPrivileged() { return FALSE; }

// The C run-time's copy of the environment, as the settings have always
// been read on Windows.
const char* CEnvironment::Get(const char* pszName) {
  return pszName != nullptr ? std::getenv(pszName) : nullptr;
}

}  // namespace ZEVOSDK
