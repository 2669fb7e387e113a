// Where the loader looks for transport modules when the options name no
// library path: ZEVO_MODULE_PATH when it names one, otherwise the platform's
// default: the directory the modules were installed into on POSIX, the
// folder that holds ZEVO_API.dll on Windows (where the DLLs, the transport
// modules and the programs ship side by side). The text stays valid for the
// life of the process.
#ifndef ZEVO_LOADER_MODULEDIRECTORY_H
#define ZEVO_LOADER_MODULEDIRECTORY_H

#include <string>

#include <zevo/ZevoExport.h>

namespace ZEVOSDK {

DYLO_EXPORT const char* DyloDefaultModuleDirectory();

// The platform's default, one file per platform (ModuleDirectory_posix.cpp,
// ModuleDirectory_win32.cpp); empty when it cannot be told.
std::string DyloPlatformModuleDirectory();

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_MODULEDIRECTORY_H
