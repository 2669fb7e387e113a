/*
 * Returns the POSIX module directory, which is fixed at compile time.
 */
#include <zevo/loader/ModuleDirectory.h>

namespace ZEVOSDK {

std::string DyloPlatformModuleDirectory() { return ZEVO_DEFAULT_MODULE_DIR; }

}  // namespace ZEVOSDK
