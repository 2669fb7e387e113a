// CEnvironment: how the library, its loader, its transports and the tool
// read their ZEVO_* settings from the environment, one implementation file
// per platform.
//
// On POSIX a process started with raised privilege (a setuid or setgid
// program, or one with file capabilities) reads no setting from the
// environment: its caller's environment is not to be trusted, so every
// setting keeps its default there (secure_getenv on Linux). On Windows the
// environment is read as it stands.
#ifndef ZEVO_UTIL_ENVIRONMENT_H
#define ZEVO_UTIL_ENVIRONMENT_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CEnvironment {
 public:
  // The value of the variable pszName, or null when it is not set or the
  // process runs with raised privilege. The text is the environment's own.
  static const char* Get(const char* pszName);

  // TRUE when the process was started with raised privilege.
  static BOOL IsPrivileged();
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_ENVIRONMENT_H
