/*
 * Implements the file and symbol steps of the loader with the Windows library calls.
 */
#include <zevo/ZevoTypes.h>  // <windows.h>

#include <cctype>

#include <zevo/loader/NetSubLoader.h>

namespace ZEVOSDK {

std::string CNetSubLoader::ModuleFilePath(const std::string& strDir, const char* pszName) {
  std::string strName(pszName);
  // The name "netsub_udp" becomes "NETSUB_UDP.dll"; the directory keeps its case. The cast to
  // unsigned char is needed because toupper is undefined for negative values.
  for (char& c : strName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return strDir + "\\" + strName + ".dll";
}

void* CNetSubLoader::OpenModuleFile(const std::string& strPath) {
  // No error dialog for a missing module or dependency: the caller gets a result.
  const UINT uOldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE hModule = LoadLibraryA(strPath.c_str());
  // The error mode belongs to the whole process, so the previous one is put back.
  SetErrorMode(uOldMode);
  return reinterpret_cast<void*>(hModule);
}

void* CNetSubLoader::FindModuleSymbol(void* hModule, const char* pszSymbol) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(hModule), pszSymbol));
}

void CNetSubLoader::CloseModuleFile(void* hModule) { FreeLibrary(static_cast<HMODULE>(hModule)); }

}  // namespace ZEVOSDK
