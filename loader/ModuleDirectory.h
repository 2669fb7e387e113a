// Where the loader looks for transport modules when the options name no
// library path: the directory the modules were installed into, unless
// ZEVO_MODULE_PATH names another one. The text stays valid for the life of
// the process.
#ifndef ZEVO_LOADER_MODULEDIRECTORY_H
#define ZEVO_LOADER_MODULEDIRECTORY_H

#include "ZevoExport.h"

namespace ZEVOSDK {

DYLO_EXPORT const char* DyloDefaultModuleDirectory();

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_MODULEDIRECTORY_H
