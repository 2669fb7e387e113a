// libFuzzer entry point for the reboot-polling replies; the work is in
// PollingReplyFuzz.cpp. A broken invariant aborts, so that libFuzzer keeps
// the input.
#include <cstdlib>

#include "fuzz/PollingReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (!zevofuzz::FuzzPollingReply(pData, nSize)) abort();
  return 0;
}
