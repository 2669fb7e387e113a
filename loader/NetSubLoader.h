// CNetSubLoader: loads the transport modules of its table and creates and
// deletes their objects (INetSub, INetSubProbeEx, runtime/NetSub.h).
//
// Each engine makes its own loader with new, Initializes it, fills the
// table from the options (AddProtocolType / AddProtocolTypes), and per
// protocol type calls Load, then CreateInstance (or CreateProbeExInstance),
// and gives every object back with DeleteInstance (or DeleteProbeExInstance)
// when done. It deletes the loader through its virtual destructor, which
// first deletes every object the loader created and the caller did not give
// back, and then unloads the modules.
//
// How a row is served:
// - Dynamic: the module file <dir>/<name>.so (POSIX, dlopen) or
//   <dir>\<NAME>.dll (Windows, LoadLibraryA, the name in upper case), with
//   <dir> the option's GetLibraryPath, else DyloDefaultModuleDirectory().
//   The name must be a plain file name: not empty, no '/', '\\' or ':', and
//   no "..", so that configuration cannot reach outside the module directory.
//   The module's functions are those of loader/NetSubModule.h.
// - Not dynamic: the factory registered for the protocol type with
//   RegisterFactory (copied at Load).
//
// Failures are reported by results; the loader writes no trace (it sits below
// the library that owns it). A loader is used by one thread at a time; the
// factory registry is process-wide and locked.
#ifndef ZEVO_LOADER_NETSUBLOADER_H
#define ZEVO_LOADER_NETSUBLOADER_H

#include <string>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/loader/LoadInformation.h>
#include <zevo/loader/NetSubModule.h>

namespace ZEVOSDK {

class CZEVOOption;

// Result of CNetSubLoader::Load: 0 and 1 mean the type is usable.
enum DYLO_RESULT {
  DYLO_RESULT_LOADED = 0,          // loaded now
  DYLO_RESULT_ALREADY_LOADED = 1,  // loaded before by this loader
  DYLO_RESULT_PARAM_ERROR = 2,     // null protocol type
  DYLO_RESULT_NOT_INIT = 3,        // Initialize has not succeeded
  DYLO_RESULT_NO_ROW = 4,          // the table has no row for the type
  DYLO_RESULT_BAD_NAME = 5,        // module name empty or not a plain file name
  DYLO_RESULT_NOT_FOUND = 6,       // the module file could not be loaded
  DYLO_RESULT_NO_ENTRY = 7,        // a required module function is missing
  DYLO_RESULT_VERSION = 8,         // the module reports another interface version
  DYLO_RESULT_NO_FACTORY = 9,      // no in-process factory registered for the type
  DYLO_RESULT_RESOURCE_ERROR = 10  // out of memory
};

class DYLO_EXPORT CNetSubLoader : public CLoadInformation {
 public:
  CNetSubLoader();
  ~CNetSubLoader() override;

  // Keeps the configuration name and the option's library path (both
  // copied; pOption may be null: the default directory). Nonzero = ready.
  BOOL Initialize(const char* pszConfigName, const CZEVOOption* pOption);

  // Makes the module of pType's row usable (see the results above).
  DYLO_RESULT Load(const CProtocolType* pType);

  // A new object from the loaded module of pType, or null (not loaded, the
  // module has no such function, the module made none, no memory). The
  // loader keeps track of it until it is given back.
  INetSub* CreateInstance(const CProtocolType* pType);
  INetSubProbeEx* CreateProbeExInstance(const CProtocolType* pType);

  // Gives an object back: the module that made it deletes it, and any row
  // that records it forgets it. FALSE, nothing done, for an object this
  // loader did not create (or null). pType names the caller's type; the
  // object is found by its address alone.
  BOOL DeleteInstance(const CProtocolType* pType, INetSub* pNetSub);
  BOOL DeleteProbeExInstance(const CProtocolType* pType, INetSubProbeEx* pProbeEx);

  // Closes the object every row of the table records (INetSubProbeEx::Close
  // for a row that uses the probe extension, else INetSub::Close). The
  // objects stay recorded and the loader's until given back or deleted with
  // the loader.
  void CloseInstances();

  // The process-wide in-process factories, one per protocol type (a single
  // bit). Registering again replaces the factory; loaders that loaded the
  // earlier one keep using it. FALSE for a bad type, a null factory or no
  // memory; UnregisterFactory: FALSE when none was registered.
  static BOOL RegisterFactory(DWORD dwProtocolType, const NETSUB_FACTORY* pFactory);
  static BOOL UnregisterFactory(DWORD dwProtocolType);

  const char* GetConfigName() const { return m_strConfigName.c_str(); }

 private:
  struct Module;

  Module* FindModule(DWORD dwProtocolType) const;
  Module* FindModuleOf(const void* pInstance, BOOL fProbeEx) const;
  DYLO_RESULT LoadModuleFile(const CLoadProtocolInfo& row, Module& module) const;
  void UnloadAll();

  // The platform part (NetSubLoader_posix.cpp, NetSubLoader_win32.cpp).
  static std::string ModuleFilePath(const std::string& strDir, const char* pszName);
  static void* OpenModuleFile(const std::string& strPath);
  static void* FindModuleSymbol(void* hModule, const char* pszSymbol);
  static void CloseModuleFile(void* hModule);

  BOOL m_fInitialized;
  std::string m_strConfigName;
  std::string m_strLibraryPath;
  std::vector<Module*> m_Modules;  // owned, one per loaded protocol type
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_NETSUBLOADER_H
