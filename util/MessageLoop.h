// CMessageLoop: the process's message loop on POSIX (one per process,
// CMessageLoop::Instance()). The library, the loader and the transport
// modules share it; on Windows the application's own Win32 message loop
// plays this part and this class is not built.
//
// It runs two kinds of work, always on the thread that runs the loop:
//   - timers with Win32 semantics: keyed by an owner (a window handle value)
//     and an identifier; a timer repeats every interval until killed;
//     setting an existing (owner, id) again replaces it (new interval, new
//     callback, counted from now); timers due at the same moment fire in
//     the order they were set. Intervals are clamped to 10 ms ..
//     0x7FFFFFFF ms as Win32 does, so a repeating timer never spins.
//   - socket watches: "call me on the loop thread when this descriptor is
//     readable" (level-triggered: the callback is called again while data
//     remain unread).
//
// Ways to drive it:
//   - Run() until Quit(), RunFor(ms) for a span of loop time (or until
//     Quit()). Quit() is remembered when no loop is running, so the next
//     Run()/RunFor() returns at once (PostQuitMessage semantics).
//   - Embedded in another loop (GLib, Qt, epoll): poll GetDescriptor() for
//     readability and call Dispatch() when it is readable; Dispatch() runs
//     whatever is due and never blocks. No second thread is needed.
//   - Manual clock (tests): UseManualClock(true) stops the loop's time;
//     Advance(ms) moves it forward, firing every timer due in the span in
//     deadline order (also those set by callbacks during the advance) and
//     serving readable sockets between them without blocking.
//
// Callbacks may set and kill timers (their own and others'), add and
// remove watches, and create or destroy windows: the loop looks up its
// state afresh after each callback and holds no lock while one runs. A
// callback object stays alive until its own call returns, even when the
// callback replaces or removes itself.
//
// Thread safety: every member may be called from any thread (the internal
// state is guarded by a mutex and a change wakes a blocked loop), but the
// callbacks all run on the thread that runs the loop, and only one thread
// should run it.
#ifndef ZEVO_UTIL_MESSAGELOOP_H
#define ZEVO_UTIL_MESSAGELOOP_H

#include <cstdint>
#include <functional>
#include <memory>

#include <zevo/ZevoExport.h>

struct epoll_event;

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CMessageLoop {
 public:
  typedef std::function<void()> Callback;

  // Win32's bounds on a timer interval (USER_TIMER_MINIMUM/MAXIMUM).
  static constexpr uint32_t kMinIntervalMs = 10;
  static constexpr uint32_t kMaxIntervalMs = 0x7FFFFFFF;

  // The process's loop. It is created on first use and never destroyed, so
  // that windows and sockets closed during process exit still find it.
  static CMessageLoop& Instance();

  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;

  // Sets (or replaces) the timer (owner, id); fn is called on the loop
  // thread every intervalMs until the timer is killed. Returns false only
  // when fn is empty.
  bool SetTimer(uintptr_t owner, uintptr_t id, uint32_t intervalMs, Callback fn);
  // Kills the timer (owner, id); false when there is no such timer.
  bool KillTimer(uintptr_t owner, uintptr_t id);
  // Kills every timer of owner (a window that goes away); returns how many.
  size_t KillTimers(uintptr_t owner);
  // True when the timer (owner, id) is set.
  bool HasTimer(uintptr_t owner, uintptr_t id) const;
  // Tests: while on, SetTimer sets nothing and returns false, as Win32
  // SetTimer fails when the system has no timer left; timers already set
  // keep running. Off by default.
  void RefuseTimers(bool on);

  // Watches fd: fn is called on the loop thread while fd is readable.
  // Watching an fd again replaces its callback. The loop does not own fd;
  // remove the watch before closing it. Returns false when fn is empty or
  // the descriptor cannot be watched (not open, a regular file, ...).
  bool AddWatch(int fd, Callback fn);
  // Removes the watch of fd; false when fd was not watched. Safe inside
  // any callback, including fd's own: no further call for fd follows.
  bool RemoveWatch(int fd);

  void Run();
  void RunFor(uint32_t ms);
  void Quit();

  // A descriptor that is readable whenever Dispatch() has work: a timer is
  // due, a watched socket is readable, or Quit() was called. Valid for the
  // life of the process; do not read it or close it.
  int GetDescriptor() const;
  // Runs everything that is due now (readable sockets once each, then due
  // timers) without blocking.
  void Dispatch();

  // The loop's clock in milliseconds (monotonic; the manual clock when it is
  // on). GetTickCount() is its low 32 bits, the tick count given to timer
  // procedures.
  uint64_t Now() const;
  uint32_t GetTickCount() const;

  // Switches the manual clock on (time stands still until Advance) or off
  // (back to the monotonic clock; pending deadlines keep their distance
  // from now). The manual clock starts at the current monotonic time.
  void UseManualClock(bool on);
  bool IsManualClock() const;
  // Manual clock only (does nothing otherwise): moves time forward by ms,
  // firing every timer due up to the new time in deadline order and serving
  // readable sockets without blocking. Advance(0) runs what is due now.
  void Advance(uint32_t ms);

 private:
  CMessageLoop();
  ~CMessageLoop();

  struct State;
  std::unique_ptr<State> m_pState;

  void ServeSockets(bool drainAll);
  bool ServeEvents(const ::epoll_event* pEvents, int n);
  void FireDueTimers();
  bool FireNextTimer(uint64_t limit);
  void RunUntil(bool bounded, uint64_t end);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_MESSAGELOOP_H
