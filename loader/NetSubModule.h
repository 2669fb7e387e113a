// What a transport module exports, and the in-process form of the same
// functions.
//
// A module file (netsub_udp.so, NETSUB_UDP.dll, ...) exports these C
// functions by exactly these names:
//
//   NETSUB_MODULE_EXPORT unsigned char ZevoNetSubInterfaceVersion(void);
//       the INetSub interface major version the module was built with:
//       return NETSUB_INTERFACE_MAJOR_VERSION. The loader refuses a module
//       that reports another version, or that lacks this function.
//   NETSUB_MODULE_EXPORT ZEVOSDK::INetSub* ZevoNetSubCreate(DWORD dwProtocolType);
//   NETSUB_MODULE_EXPORT void ZevoNetSubDelete(ZEVOSDK::INetSub* pNetSub);
//       a new endpoint for the protocol type (null when none can be made),
//       and its disposal (the module deletes its own object; null is allowed).
//   NETSUB_MODULE_EXPORT ZEVOSDK::INetSubProbeEx* ZevoNetSubProbeExCreate(DWORD);
//   NETSUB_MODULE_EXPORT void ZevoNetSubProbeExDelete(ZEVOSDK::INetSubProbeEx*);
//       the same for the discovery channel of a module that implements
//       INetSubProbeEx.
//
// The create/delete pair that the plug-in row needs must be there (the
// INetSubProbeEx pair for a row with fUseProbeEx, else the INetSub pair); the
// other pair is optional. The loader calls these functions on the
// message-loop thread only, never two at a time for one loader.
//
// A NETSUB_FACTORY carries the same functions for a transport that lives in
// the process itself; CNetSubLoader::RegisterFactory makes it serve the
// non-dynamic rows of a protocol type.
#ifndef ZEVO_LOADER_NETSUBMODULE_H
#define ZEVO_LOADER_NETSUBMODULE_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {
class INetSub;
class INetSubProbeEx;
}  // namespace ZEVOSDK

// Marks a module's exported functions: NETSUB_MODULE_EXPORT INetSub* ZevoNetSubCreate(...).
#define NETSUB_MODULE_EXPORT extern "C" ZEVO_DECL_EXPORT

extern "C" {
typedef unsigned char (*PFN_NETSUB_INTERFACE_VERSION)(void);
typedef ZEVOSDK::INetSub* (*PFN_NETSUB_CREATE)(DWORD dwProtocolType);
typedef void (*PFN_NETSUB_DELETE)(ZEVOSDK::INetSub* pNetSub);
typedef ZEVOSDK::INetSubProbeEx* (*PFN_NETSUBPROBEEX_CREATE)(DWORD dwProtocolType);
typedef void (*PFN_NETSUBPROBEEX_DELETE)(ZEVOSDK::INetSubProbeEx* pProbeEx);
}

#define NETSUB_SYMBOL_INTERFACE_VERSION "ZevoNetSubInterfaceVersion"
#define NETSUB_SYMBOL_CREATE "ZevoNetSubCreate"
#define NETSUB_SYMBOL_DELETE "ZevoNetSubDelete"
#define NETSUB_SYMBOL_PROBEEX_CREATE "ZevoNetSubProbeExCreate"
#define NETSUB_SYMBOL_PROBEEX_DELETE "ZevoNetSubProbeExDelete"

namespace ZEVOSDK {

// The factory of an in-process transport. Unused pairs are null.
struct NETSUB_FACTORY {
  PFN_NETSUB_CREATE pfnCreate;
  PFN_NETSUB_DELETE pfnDelete;
  PFN_NETSUBPROBEEX_CREATE pfnCreateProbeEx;
  PFN_NETSUBPROBEEX_DELETE pfnDeleteProbeEx;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_NETSUBMODULE_H
