// libFuzzer entry point for the detail decoders; the work is in
// DetailDecodeFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps
// the input.
#include <cstdlib>

#include "fuzz/DetailDecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzDetailDecode(pData, nSize)) abort();
  return 0;
}
