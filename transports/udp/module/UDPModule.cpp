// The module file netsub_udp (netsub_udp.so, NETSUB_UDP.dll): the UDP
// transport's endpoints (CUDPNetSub) behind the functions a transport module
// exports (loader/NetSubModule.h). It serves PROTOCOL_UDP only and has no
// INetSubProbeEx: UDP discovery is a plain broadcast on an endpoint.
#include <new>
#include <type_traits>

#include <zevo/loader/NetSubModule.h>
#include <zevo/util/ProtocolType.h>
#include "transports/udp/UDPNetSub.h"

NETSUB_MODULE_EXPORT unsigned char ZevoNetSubInterfaceVersion(void) {
  return ZEVOSDK::NETSUB_INTERFACE_MAJOR_VERSION;
}

NETSUB_MODULE_EXPORT ZEVOSDK::INetSub* ZevoNetSubCreate(DWORD dwProtocolType) {
  if (dwProtocolType != ZEVOSDK::PROTOCOL_UDP) return nullptr;
  return new (std::nothrow) ZEVOSDK::CUDPNetSub();
}

NETSUB_MODULE_EXPORT void ZevoNetSubDelete(ZEVOSDK::INetSub* pNetSub) {
  delete static_cast<ZEVOSDK::CUDPNetSub*>(pNetSub);
}

static_assert(
    std::is_same<decltype(&ZevoNetSubInterfaceVersion), PFN_NETSUB_INTERFACE_VERSION>::value,
    "version function type");
static_assert(std::is_same<decltype(&ZevoNetSubCreate), PFN_NETSUB_CREATE>::value, "create type");
static_assert(std::is_same<decltype(&ZevoNetSubDelete), PFN_NETSUB_DELETE>::value, "delete type");
