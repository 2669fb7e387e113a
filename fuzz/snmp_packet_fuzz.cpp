// libFuzzer entry point for the SNMP message parser; the work is in
// SnmpPacketFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps the
// input.
#include <cstdlib>

#include "fuzz/SnmpPacketFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzSnmpPacket(pData, nSize)) abort();
  return 0;
}
