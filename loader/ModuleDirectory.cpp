#include "loader/ModuleDirectory.h"

#include <cstdlib>

namespace ZEVOSDK {

const char* DyloDefaultModuleDirectory() {
  const char* env = std::getenv("ZEVO_MODULE_PATH");
  if (env != nullptr && env[0] != '\0') return env;
  return ZEVO_DEFAULT_MODULE_DIR;
}

}  // namespace ZEVOSDK
