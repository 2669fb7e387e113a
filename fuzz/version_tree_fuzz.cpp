// libFuzzer entry point for the version tree built from stored SNMP rows; the work is in
// VersionTreeFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps the input.
#include <cstdlib>

#include "fuzz/VersionTreeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzVersionTree(pData, nSize)) abort();
  return 0;
}
