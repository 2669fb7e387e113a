// Time as the virtual cards see it: lock time-outs and the silence after a
// restart are measured on this clock, so that tests can drive them with a
// manual clock instead of waiting. (Reply delays and the spreading of
// broadcast replies are real time: they shape traffic, not card state.)
//
// NowMs may be called from the fleet's thread while a test moves a manual
// clock from its own thread; both clocks are safe for that.
#ifndef ZEVO_SIM_SIMCLOCK_H
#define ZEVO_SIM_SIMCLOCK_H

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ZEVOSDK {

class CSimClock {
 public:
  virtual ~CSimClock() = default;
  // Milliseconds on a monotonic scale; only differences matter.
  virtual int64_t NowMs() const = 0;
};

// The monotonic system clock.
class CSimSteadyClock : public CSimClock {
 public:
  int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// A clock that moves only when told to.
class CSimManualClock : public CSimClock {
 public:
  explicit CSimManualClock(int64_t nStartMs = 1000000) : m_nNow(nStartMs) {}
  int64_t NowMs() const override { return m_nNow.load(); }
  void Advance(int64_t nMs) { m_nNow += nMs; }
  void Set(int64_t nMs) { m_nNow = nMs; }

 private:
  std::atomic<int64_t> m_nNow;
};

}  // namespace ZEVOSDK

#endif
