// libFuzzer entry point for the LANX and SNMP engines' receive paths in every stage; the work is in
// EngineReceiveFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps the input.
#include <cstdlib>

#include "fuzz/EngineReceiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzEngineReceive(pData, nSize)) abort();
  return 0;
}
