// The module file netsub_fake: the recording transports of FakeNetSub.h
// behind the functions a transport module exports. Built a second time as
// netsub_fake_v2 with FAKE_NETSUB_MAJOR_VERSION 2, a module the loader must
// refuse.
#include <type_traits>

#include <zevo/loader/NetSubModule.h>
#include "tests/modules/FakeNetSub.h"

#ifndef FAKE_NETSUB_MAJOR_VERSION
#define FAKE_NETSUB_MAJOR_VERSION ZEVOSDK::NETSUB_INTERFACE_MAJOR_VERSION
#endif

using ZevoTest::FakeNetSub;
using ZevoTest::FakeNetSubProbeEx;

NETSUB_MODULE_EXPORT unsigned char ZevoNetSubInterfaceVersion(void) {
  return FAKE_NETSUB_MAJOR_VERSION;
}

NETSUB_MODULE_EXPORT ZEVOSDK::INetSub* ZevoNetSubCreate(DWORD dwProtocolType) {
  return new FakeNetSub(dwProtocolType);
}

NETSUB_MODULE_EXPORT void ZevoNetSubDelete(ZEVOSDK::INetSub* pNetSub) {
  delete static_cast<FakeNetSub*>(pNetSub);
}

NETSUB_MODULE_EXPORT ZEVOSDK::INetSubProbeEx* ZevoNetSubProbeExCreate(DWORD dwProtocolType) {
  return new FakeNetSubProbeEx(dwProtocolType);
}

NETSUB_MODULE_EXPORT void ZevoNetSubProbeExDelete(ZEVOSDK::INetSubProbeEx* pProbeEx) {
  delete static_cast<FakeNetSubProbeEx*>(pProbeEx);
}

// The exported functions have exactly the types the loader expects.
static_assert(std::is_same<decltype(&ZevoNetSubInterfaceVersion), PFN_NETSUB_INTERFACE_VERSION>::value,
              "version function type");
static_assert(std::is_same<decltype(&ZevoNetSubCreate), PFN_NETSUB_CREATE>::value, "create type");
static_assert(std::is_same<decltype(&ZevoNetSubDelete), PFN_NETSUB_DELETE>::value, "delete type");
static_assert(std::is_same<decltype(&ZevoNetSubProbeExCreate), PFN_NETSUBPROBEEX_CREATE>::value,
              "probe-ex create type");
static_assert(std::is_same<decltype(&ZevoNetSubProbeExDelete), PFN_NETSUBPROBEEX_DELETE>::value,
              "probe-ex delete type");
