// The outcomes an engine reported to a test's callback, and a callback that
// ends the message loop's run at the final one (anything but
// ZEVO_RESULT_PROGRESS), for tests that run a conversation to its end with
// CMessageLoop::RunFor.
#ifndef ZEVO_TESTS_LOOPRESULTS_H
#define ZEVO_TESTS_LOOPRESULTS_H

#include <cstdint>
#include <vector>

#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/util/MessageLoop.h>

namespace zevotest {

inline std::vector<ZEVOSDK::ZEVO_RESULT>& LoopResults() {
  static std::vector<ZEVOSDK::ZEVO_RESULT> results;
  return results;
}

inline void __stdcall OnLoopResult(ZEVOSDK::ZEVO_RESULT result, LONG_PTR) {
  LoopResults().push_back(result);
  if (result != ZEVOSDK::ZEVO_RESULT_PROGRESS) ZEVOSDK::CMessageLoop::Instance().Quit();
}

// Runs the message loop until the final outcome (at most nMs of loop time)
// and returns it; ZEVO_RESULT_UNKNOWN when none came.
inline ZEVOSDK::ZEVO_RESULT RunToLoopResult(uint32_t nMs) {
  ZEVOSDK::CMessageLoop::Instance().RunFor(nMs);
  const std::vector<ZEVOSDK::ZEVO_RESULT>& results = LoopResults();
  if (results.empty() || results.back() == ZEVOSDK::ZEVO_RESULT_PROGRESS) {
    return ZEVOSDK::ZEVO_RESULT_UNKNOWN;
  }
  return results.back();
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_LOOPRESULTS_H
