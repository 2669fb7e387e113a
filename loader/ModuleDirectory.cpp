#include <zevo/loader/ModuleDirectory.h>

#include <zevo/util/Environment.h>

namespace ZEVOSDK {

const char* DyloDefaultModuleDirectory() {
  const char* env = CEnvironment::Get("ZEVO_MODULE_PATH");
  if (env != nullptr && env[0] != '\0') return env;
  // Decided once: the modules' folder does not move while the process runs.
  static const std::string strDefault = DyloPlatformModuleDirectory();
  return strDefault.c_str();
}

}  // namespace ZEVOSDK
