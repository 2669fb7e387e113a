// libFuzzer entry point for the LANX reply check, readers, deciphering and discovery receive path;
// the work is in LANXReplyFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps the input.
#include <cstdlib>

#include "fuzz/LANXReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzLANXReply(pData, nSize)) abort();
  return 0;
}
