// A small program that prints how this process reads its settings from
// the environment: the privilege decision, the loader's module directory
// and the registry file variable. Run by the environment tests, also as a
// set-user-ID copy.
#include <unistd.h>

#include <cstdio>

#include <zevo/loader/ModuleDirectory.h>
#include <zevo/util/Environment.h>

int main() {
  using ZEVOSDK::CEnvironment;
  const char* pszRegistry = CEnvironment::Get("ZEVO_REGISTRY");
  std::printf("privileged=%d\n", CEnvironment::IsPrivileged() ? 1 : 0);
  std::printf("module=%s\n", ZEVOSDK::DyloDefaultModuleDirectory());
  std::printf("registry=%s\n", pszRegistry != nullptr ? pszRegistry : "(none)");
  // Ends without the exit handlers: a leak checker cannot run in a
  // set-user-ID process and would end it with an error of its own.
  std::fflush(stdout);
  _exit(0);
}
