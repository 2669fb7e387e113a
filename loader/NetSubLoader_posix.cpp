/*
 * Implements the file and symbol steps of the loader with dlopen, dlsym and dlclose.
 */
#include <dlfcn.h>

#include <zevo/loader/NetSubLoader.h>

namespace ZEVOSDK {

std::string CNetSubLoader::ModuleFilePath(const std::string& strDir, const char* pszName) {
  return strDir + "/" + pszName + ".so";
}

void* CNetSubLoader::OpenModuleFile(const std::string& strPath) {
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps one
  // module's symbols from resolving another's.
  return dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* CNetSubLoader::FindModuleSymbol(void* hModule, const char* pszSymbol) {
  return dlsym(hModule, pszSymbol);
}

void CNetSubLoader::CloseModuleFile(void* hModule) { dlclose(hModule); }

}  // namespace ZEVOSDK
