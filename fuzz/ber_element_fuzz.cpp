// libFuzzer entry point for the BER length and element readers; the work is in BerElementFuzz.cpp.
// A broken invariant aborts, so that libFuzzer keeps the input.
#include <cstdlib>

#include "fuzz/BerElementFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzBerElement(pData, nSize)) abort();
  return 0;
}
