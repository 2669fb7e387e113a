/*
 * Builds a timed wait on the platform's message loop and a steady clock; the condition is tested
 * at least once, even for 0 ms, then after each 20 ms slice.
 */
#include "ToolPlatform.h"

#include <chrono>

namespace zevotool {

uint64_t CToolPlatform::NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool CToolPlatform::RunLoopUntil(const std::function<bool()>& fDone, unsigned nMilliseconds) {
  const uint64_t tEnd = NowMs() + nMilliseconds;
  while (!fDone()) {
    if (NowMs() >= tEnd) return false;
    RunLoopFor(20);
  }
  return true;
}

}  // namespace zevotool
