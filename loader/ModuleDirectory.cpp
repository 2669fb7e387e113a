#include "loader/ModuleDirectory.h"

#include "util/Environment.h"

namespace ZEVOSDK {

const char* DyloDefaultModuleDirectory() {
  const char* env = CEnvironment::Get("ZEVO_MODULE_PATH");
  if (env != nullptr && env[0] != '\0') return env;
  return ZEVO_DEFAULT_MODULE_DIR;
}

}  // namespace ZEVOSDK
