/*
 * Turns rows of the inherited table into usable transport modules and tracks the objects made from
 * them. Initialize must succeed before Load, which takes functions from a module file or from the
 * process-wide factory registry and adds a Module to m_Modules. The create calls find that Module
 * by type and list the new object in it; the delete calls find it again by the object's address.
 * Destruction deletes leftover objects before closing the files that hold their code.
 */
#include <zevo/loader/NetSubLoader.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include <zevo/loader/ModuleDirectory.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

// One protocol type this loader made usable: the module file (null for an
// in-process factory), its functions, and the objects made from it that
// have not been given back.
struct CNetSubLoader::Module {
  DWORD dwProtocolType = 0;
  void* hModule = nullptr;
  // All four pointers start null, so a function that is not found later reads as absent.
  NETSUB_FACTORY factory = {};
  std::vector<INetSub*> NetSubs;
  std::vector<INetSubProbeEx*> ProbeExs;
};

namespace {

BOOL IsSingleBit(DWORD dw) { return dw != 0 && (dw & (dw - 1)) == 0; }

// A module name from configuration may name a file in the module directory
// and nothing else.
BOOL IsPlainFileName(const char* pszName) {
  // The checks refuse "../x", "a/b" and "c:x", while "netsub_udp" passes. The extension is added
  // later by ModuleFilePath.
  if (pszName == nullptr || pszName[0] == '\0') return FALSE;
  if (std::strpbrk(pszName, "/\\:") != nullptr) return FALSE;
  return std::strstr(pszName, "..") == nullptr;
}

// The process-wide in-process factories.
struct FactoryRegistry {
  CCriticalSectionWrap cs;
  std::vector<std::pair<DWORD, NETSUB_FACTORY>> entries;
};

// The registry is built on the first call, so it is ready even when a factory is registered during
// static initialization of another source file.
FactoryRegistry& Registry() {
  static FactoryRegistry registry;
  return registry;
}

template <typename PFN>
PFN Symbol(void* pSymbol) {
  return reinterpret_cast<PFN>(pSymbol);
}

// A create function without its delete function (or the reverse) is of no
// use: objects could not be given back.
void DropHalfPairs(NETSUB_FACTORY& f) {
  // For example, a module that exports ZevoNetSubCreate but not ZevoNetSubDelete ends up with both
  // null, and Load then reports DYLO_RESULT_NO_ENTRY for a row that needs this pair.
  if (f.pfnCreate == nullptr || f.pfnDelete == nullptr) {
    f.pfnCreate = nullptr;
    f.pfnDelete = nullptr;
  }
  if (f.pfnCreateProbeEx == nullptr || f.pfnDeleteProbeEx == nullptr) {
    f.pfnCreateProbeEx = nullptr;
    f.pfnDeleteProbeEx = nullptr;
  }
}

// Makes one object with the module's create function and keeps track of
// it; null when the module made none or there is no memory to track it.
template <typename T, typename PFNCREATE, typename PFNDELETE>
T* CreateTracked(PFNCREATE pfnCreate, PFNDELETE pfnDelete, DWORD dwType, std::vector<T*>& objects) {
  // DropHalfPairs has run during Load, so a create function that is present guarantees a delete
  // function as well.
  if (pfnCreate == nullptr) return nullptr;
  T* pObject = nullptr;
  try {
    pObject = pfnCreate(dwType);
  } catch (...) {
    // An exception from the module's create function counts as "none made", so callers only have
    // to test for null.
    return nullptr;
  }
  if (pObject == nullptr) return nullptr;
  try {
    objects.push_back(pObject);
  } catch (const std::bad_alloc&) {
    // An object that is not listed could never be given back later, so it goes back to the module
    // at once.
    pfnDelete(pObject);
    return nullptr;
  }
  return pObject;
}

template <typename T, typename PFNDELETE>
void DeleteObject(PFNDELETE pfnDelete, T* pObject) {
  try {
    pfnDelete(pObject);
  } catch (...) {
    // A module's failure to delete must not escape the loader.
  }
}

template <typename T>
BOOL Untrack(std::vector<T*>& objects, T* pObject) {
  auto it = std::find(objects.begin(), objects.end(), pObject);
  if (it == objects.end()) return FALSE;
  objects.erase(it);
  return TRUE;
}

}  // namespace

CNetSubLoader::CNetSubLoader() : m_fInitialized(FALSE) {}

// UnloadAll runs here, while the base class still has its rows, because it clears instances in
// them. The base destructor deletes the rows afterwards.
CNetSubLoader::~CNetSubLoader() { UnloadAll(); }

BOOL CNetSubLoader::Initialize(const char* pszConfigName, const CZEVOOption* pOption) {
  const char* pszPath = pOption != nullptr ? pOption->GetLibraryPath() : nullptr;
  // The default applies only when the option gives a null path.
  if (pszPath == nullptr) pszPath = DyloDefaultModuleDirectory();
  try {
    m_strConfigName.assign(pszConfigName != nullptr ? pszConfigName : "");
    m_strLibraryPath.assign(pszPath != nullptr ? pszPath : "");
  } catch (const std::exception&) {
    // A failed repeat call also makes the loader unready, so Load refuses until Initialize
    // succeeds again.
    m_fInitialized = FALSE;
    return FALSE;
  }
  m_fInitialized = TRUE;
  return TRUE;
}

void CNetSubLoader::CloseInstances() {
  for (CLoadProtocolInfo* pRow : GetList()) {
    if (pRow == nullptr || pRow->GetInstance() == nullptr) continue;
    // The row stores a void*, so its probe flag alone decides the cast. The recorded pointer must
    // therefore have been an INetSubProbeEx* for a flagged row and an INetSub* otherwise.
    if (pRow->IsUseProbeEx()) {
      static_cast<INetSubProbeEx*>(pRow->GetInstance())->Close();
    } else {
      static_cast<INetSub*>(pRow->GetInstance())->Close();
    }
  }
}

DYLO_RESULT CNetSubLoader::Load(const CProtocolType* pType) {
  if (pType == nullptr) return DYLO_RESULT_PARAM_ERROR;
  if (!m_fInitialized) return DYLO_RESULT_NOT_INIT;
  const CLoadProtocolInfo* pRow = GetLoadProtocolInfo(pType);
  if (pRow == nullptr) return DYLO_RESULT_NO_ROW;
  // One Module serves a type for the life of the loader. A failed Load adds none, so it can be
  // tried again.
  if (FindModule(pRow->GetProtocolType()) != nullptr) return DYLO_RESULT_ALREADY_LOADED;

  Module* pModule = new (std::nothrow) Module;
  if (pModule == nullptr) return DYLO_RESULT_RESOURCE_ERROR;
  pModule->dwProtocolType = pRow->GetProtocolType();

  DYLO_RESULT result = DYLO_RESULT_LOADED;
  if (pRow->IsDynamic()) {
    result = LoadModuleFile(*pRow, *pModule);
  } else {
    FactoryRegistry& registry = Registry();
    CCSLock lock(registry.cs);
    result = DYLO_RESULT_NO_FACTORY;
    for (const auto& entry : registry.entries) {
      if (entry.first == pModule->dwProtocolType) {
        // The functions are copied under the lock, so replacing or removing the registry entry
        // later does not affect this loader.
        pModule->factory = entry.second;
        result = DYLO_RESULT_LOADED;
        break;
      }
    }
  }

  if (result == DYLO_RESULT_LOADED) {
    DropHalfPairs(pModule->factory);
    const NETSUB_FACTORY& f = pModule->factory;
    // Only the pair this row needs is required. A module with just the INetSub pair fails here for
    // a row that uses the probe extension.
    const BOOL fHasPair =
        pRow->IsUseProbeEx() ? f.pfnCreateProbeEx != nullptr : f.pfnCreate != nullptr;
    if (!fHasPair) result = DYLO_RESULT_NO_ENTRY;
  }
  if (result == DYLO_RESULT_LOADED) {
    try {
      // From here on m_Modules owns the Module and UnloadAll frees it.
      m_Modules.push_back(pModule);
      return DYLO_RESULT_LOADED;
    } catch (const std::bad_alloc&) {
      result = DYLO_RESULT_RESOURCE_ERROR;
    }
  }
  // Each failure after the allocation ends here. The handle is null for an in-process factory and
  // when LoadModuleFile failed, so only a file that is still open gets closed.
  if (pModule->hModule != nullptr) CloseModuleFile(pModule->hModule);
  delete pModule;
  return result;
}

DYLO_RESULT CNetSubLoader::LoadModuleFile(const CLoadProtocolInfo& row, Module& module) const {
  const char* pszName = row.GetProtocolLibName();
  if (!IsPlainFileName(pszName)) return DYLO_RESULT_BAD_NAME;
  void* hModule = nullptr;
  try {
    hModule = OpenModuleFile(ModuleFilePath(m_strLibraryPath, pszName));
  } catch (const std::exception&) {
    return DYLO_RESULT_RESOURCE_ERROR;
  }
  if (hModule == nullptr) return DYLO_RESULT_NOT_FOUND;

  // The version is checked before the other functions are looked up, so no object is made through
  // an interface that does not match.
  auto pfnVersion = Symbol<PFN_NETSUB_INTERFACE_VERSION>(
      FindModuleSymbol(hModule, NETSUB_SYMBOL_INTERFACE_VERSION));
  DYLO_RESULT result = DYLO_RESULT_LOADED;
  if (pfnVersion == nullptr) {
    result = DYLO_RESULT_NO_ENTRY;
  } else if (pfnVersion() != NETSUB_INTERFACE_MAJOR_VERSION) {
    result = DYLO_RESULT_VERSION;
  }
  if (result != DYLO_RESULT_LOADED) {
    CloseModuleFile(hModule);
    return result;
  }
  // The handle is handed over only after the checks. The failure path above has closed the file
  // itself, and Load would close it a second time if it saw the handle.
  module.hModule = hModule;
  NETSUB_FACTORY& f = module.factory;
  // Missing functions are no error at this point; Load drops incomplete pairs and then checks for
  // the one it needs.
  f.pfnCreate = Symbol<PFN_NETSUB_CREATE>(FindModuleSymbol(hModule, NETSUB_SYMBOL_CREATE));
  f.pfnDelete = Symbol<PFN_NETSUB_DELETE>(FindModuleSymbol(hModule, NETSUB_SYMBOL_DELETE));
  f.pfnCreateProbeEx =
      Symbol<PFN_NETSUBPROBEEX_CREATE>(FindModuleSymbol(hModule, NETSUB_SYMBOL_PROBEEX_CREATE));
  f.pfnDeleteProbeEx =
      Symbol<PFN_NETSUBPROBEEX_DELETE>(FindModuleSymbol(hModule, NETSUB_SYMBOL_PROBEEX_DELETE));
  return DYLO_RESULT_LOADED;
}

INetSub* CNetSubLoader::CreateInstance(const CProtocolType* pType) {
  Module* pModule = pType != nullptr ? FindModule(pType->GetProtocolType()) : nullptr;
  if (pModule == nullptr) return nullptr;
  // The new object is tracked in the Module only. The table row does not record it until
  // SetNetSubInstance is called.
  return CreateTracked(pModule->factory.pfnCreate, pModule->factory.pfnDelete,
                       pModule->dwProtocolType, pModule->NetSubs);
}

INetSubProbeEx* CNetSubLoader::CreateProbeExInstance(const CProtocolType* pType) {
  Module* pModule = pType != nullptr ? FindModule(pType->GetProtocolType()) : nullptr;
  if (pModule == nullptr) return nullptr;
  return CreateTracked(pModule->factory.pfnCreateProbeEx, pModule->factory.pfnDeleteProbeEx,
                       pModule->dwProtocolType, pModule->ProbeExs);
}

BOOL CNetSubLoader::DeleteInstance(const CProtocolType*, INetSub* pNetSub) {
  Module* pModule = FindModuleOf(pNetSub, FALSE);
  if (pModule == nullptr) return FALSE;
  // The object leaves the tracking list and the rows before it is deleted, so neither keeps its
  // address afterwards, even if the module's delete function throws.
  Untrack(pModule->NetSubs, pNetSub);
  RemoveNetSubInstance(pNetSub);
  DeleteObject(pModule->factory.pfnDelete, pNetSub);
  return TRUE;
}

BOOL CNetSubLoader::DeleteProbeExInstance(const CProtocolType*, INetSubProbeEx* pProbeEx) {
  Module* pModule = FindModuleOf(pProbeEx, TRUE);
  if (pModule == nullptr) return FALSE;
  Untrack(pModule->ProbeExs, pProbeEx);
  RemoveNetSubInstance(pProbeEx);
  DeleteObject(pModule->factory.pfnDeleteProbeEx, pProbeEx);
  return TRUE;
}

CNetSubLoader::Module* CNetSubLoader::FindModule(DWORD dwProtocolType) const {
  for (Module* pModule : m_Modules) {
    if (pModule->dwProtocolType == dwProtocolType) return pModule;
  }
  return nullptr;
}

// Only addresses are compared and pInstance is never dereferenced, so an unknown pointer just
// gives null. The flag must match the kind of object, since each kind has its own list.
CNetSubLoader::Module* CNetSubLoader::FindModuleOf(const void* pInstance, BOOL fProbeEx) const {
  if (pInstance == nullptr) return nullptr;
  for (Module* pModule : m_Modules) {
    if (fProbeEx) {
      for (INetSubProbeEx* p : pModule->ProbeExs) {
        if (p == pInstance) return pModule;
      }
    } else {
      for (INetSub* p : pModule->NetSubs) {
        if (p == pInstance) return pModule;
      }
    }
  }
  return nullptr;
}

void CNetSubLoader::UnloadAll() {
  // Objects first (their code lives in the modules), then the modules.
  for (Module* pModule : m_Modules) {
    // The tracking lists are not changed inside these loops: RemoveNetSubInstance touches table
    // rows only, so the iteration stays valid.
    for (INetSub* p : pModule->NetSubs) {
      RemoveNetSubInstance(p);
      DeleteObject(pModule->factory.pfnDelete, p);
    }
    for (INetSubProbeEx* p : pModule->ProbeExs) {
      RemoveNetSubInstance(p);
      DeleteObject(pModule->factory.pfnDeleteProbeEx, p);
    }
  }
  // This is a separate pass, so every object of every module is gone before the first file closes.
  for (Module* pModule : m_Modules) {
    if (pModule->hModule != nullptr) CloseModuleFile(pModule->hModule);
    delete pModule;
  }
  m_Modules.clear();
}

BOOL CNetSubLoader::RegisterFactory(DWORD dwProtocolType, const NETSUB_FACTORY* pFactory) {
  if (!IsSingleBit(dwProtocolType) || pFactory == nullptr) return FALSE;
  FactoryRegistry& registry = Registry();
  CCSLock lock(registry.cs);
  for (auto& entry : registry.entries) {
    if (entry.first == dwProtocolType) {
      // Replacing in place keeps one entry per type, which the first-match search in Load relies
      // on.
      entry.second = *pFactory;
      return TRUE;
    }
  }
  try {
    registry.entries.emplace_back(dwProtocolType, *pFactory);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CNetSubLoader::UnregisterFactory(DWORD dwProtocolType) {
  FactoryRegistry& registry = Registry();
  CCSLock lock(registry.cs);
  auto& entries = registry.entries;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [dwProtocolType](const auto& e) { return e.first == dwProtocolType; });
  if (it == entries.end()) return FALSE;
  // Loaders that have already loaded this factory hold their own copy and can still create and
  // delete objects.
  entries.erase(it);
  return TRUE;
}

}  // namespace ZEVOSDK
