// CNetAPI: result codes and the packet allocator.
#include "api/NetAPI.h"

#include <new>

#include "records/PacketList.h"
#include "runtime/Trace.h"

namespace ZEVOSDK {

namespace {

// The texts of the result codes, by value.
const char g_szResultString[ZEVO_RESULT_COUNT][32] = {
    "start",        "done",           "progress",       "NetWare call",
    "timeout",      "not init",       "parameter error", "resource error",
    "reply error",  "password error", "other locked",   "Network TWAIN error",
    "failed",       "busy",           "no address",     "unknown"};

}  // namespace

const char* CNetAPI::GetResultString(ZEVO_RESULT result) {
  const int n = static_cast<int>(result);
  if (n < 0 || n >= ZEVO_RESULT_COUNT) return g_szResultString[ZEVO_RESULT_UNKNOWN];
  return g_szResultString[n];
}

_PACKET* CNetAPI::NewPacket() {
  _PACKET* pPacket = new (std::nothrow) _PACKET;
  if (pPacket == nullptr) ZEVO_TRACE("NEW\texception\n");
  return pPacket;
}

}  // namespace ZEVOSDK
