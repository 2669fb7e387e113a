#include <zevo/util/MessageLoop.h>

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <vector>

// Structure of the loop:
//   - timers: `timers` maps (owner, id) to the timer; `queue` orders the
//     timers by (deadline, sequence number), the sequence number being taken
//     when SetTimer is called, so that ties fire in the order they were set.
//     A timer is taken off the queue and put back with its next deadline
//     before its callback runs, so the callback may kill or replace it.
//   - sockets: one epoll set holds the watched descriptors, a timerfd due
//     no later than the earliest deadline, and an eventfd that Quit() writes. Each
//     watch has a token that never repeats; an event whose token is no
//     longer known (the watch was removed or replaced meanwhile) is dropped.
//   - callbacks are held by shared_ptr and copied out under the mutex, so a
//     callback that replaces or removes itself is destroyed only after its
//     call returns, and the mutex is never held while one runs.

namespace ZEVOSDK {

namespace {

const uint64_t kTimerToken = 0;
const uint64_t kWakeToken = 1;
const uint64_t kFirstWatchToken = 2;

// Rounds of socket service at one instant of the manual clock before time
// moves on; only a descriptor that never stops being readable reaches it.
const int kMaxSocketRounds = 1000;
const int kEventBatch = 64;

typedef std::shared_ptr<CMessageLoop::Callback> CallbackPtr;

struct TimerKey {
  uintptr_t owner;
  uintptr_t id;
  bool operator<(const TimerKey& o) const { return owner != o.owner ? owner < o.owner : id < o.id; }
};

struct Order {
  uint64_t deadline;
  uint64_t seq;
  bool operator<(const Order& o) const {
    return deadline != o.deadline ? deadline < o.deadline : seq < o.seq;
  }
};

struct Timer {
  Order order;
  uint32_t interval;
  CallbackPtr fn;
};

struct Watch {
  uint64_t token;
  CallbackPtr fn;
};

uint64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

void DrainCounter(int fd) {
  uint64_t count;
  while (read(fd, &count, sizeof count) == (ssize_t)sizeof count) {
  }
}

}  // namespace

struct CMessageLoop::State {
  mutable std::mutex mu;
  std::map<TimerKey, Timer> timers;
  std::map<Order, TimerKey> queue;
  uint64_t nextSeq = 1;
  std::map<int, Watch> watches;
  std::map<uint64_t, int> tokens;
  uint64_t nextToken = kFirstWatchToken;
  bool manual = false;
  bool refuseTimers = false;
  uint64_t manualNow = 0;
  uint64_t armed = 0;  // the deadline the timerfd is set for, 0 for none
  int epfd = -1;
  int tfd = -1;
  int efd = -1;
  std::atomic<bool> quit{false};

  uint64_t NowLocked() const { return manual ? manualNow : MonotonicMs(); }

  // Keeps the timerfd due no later than the earliest deadline: it is set
  // again only when a deadline comes before the one it is set for, or after
  // it expired. A timer killed or moved later leaves it as it is; it then
  // wakes the loop once for nothing (the expiry is read and the next
  // deadline set), which costs less than a system call on every SetTimer
  // and KillTimer of a request's time-out. On the manual clock it is
  // disarmed, since manual time never expires by itself.
  void ArmLocked() {
    if (tfd < 0) return;
    uint64_t want = 0;
    if (!manual) {
      if (queue.empty()) return;
      want = queue.begin()->first.deadline;
      if (armed != 0 && armed <= want) return;
    } else if (armed == 0) {
      return;
    }
    armed = want;
    struct itimerspec its = {};
    if (want != 0) {
      its.it_value.tv_sec = (time_t)(want / 1000u);
      its.it_value.tv_nsec = (long)(want % 1000u) * 1000000L;
      if (its.it_value.tv_sec == 0 && its.it_value.tv_nsec == 0) its.it_value.tv_nsec = 1;
    }
    timerfd_settime(tfd, TFD_TIMER_ABSTIME, &its, nullptr);
  }

  void AddToEpoll(int fd, uint64_t token) {
    if (epfd < 0 || fd < 0) return;
    struct epoll_event ev = {};
    ev.events = EPOLLIN;
    ev.data.u64 = token;
    epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev);
  }
};

CMessageLoop& CMessageLoop::Instance() {
  static CMessageLoop* loop = new CMessageLoop();
  return *loop;
}

CMessageLoop::CMessageLoop() : m_pState(new State) {
  State& s = *m_pState;
  s.epfd = epoll_create1(EPOLL_CLOEXEC);
  s.tfd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  s.efd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  s.AddToEpoll(s.tfd, kTimerToken);
  s.AddToEpoll(s.efd, kWakeToken);
}

CMessageLoop::~CMessageLoop() {
  State& s = *m_pState;
  for (int fd : {s.epfd, s.tfd, s.efd}) {
    if (fd >= 0) close(fd);
  }
}

bool CMessageLoop::SetTimer(uintptr_t owner, uintptr_t id, uint32_t intervalMs, Callback fn) {
  if (!fn) return false;
  intervalMs = std::min(std::max(intervalMs, kMinIntervalMs), kMaxIntervalMs);
  State& s = *m_pState;
  CallbackPtr replaced;  // destroyed after the mutex is released
  try {
    CallbackPtr p = std::make_shared<Callback>(std::move(fn));
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.refuseTimers) return false;
    TimerKey key = {owner, id};
    Order order = {s.NowLocked() + intervalMs, s.nextSeq++};
    auto it = s.timers.find(key);
    if (it != s.timers.end()) {
      // Replaced: the queue entry moves to the new deadline (no allocation).
      auto node = s.queue.extract(it->second.order);
      node.key() = order;
      s.queue.insert(std::move(node));
      replaced = std::move(it->second.fn);
      it->second = Timer{order, intervalMs, std::move(p)};
    } else {
      auto queued = s.queue.emplace(order, key).first;
      try {
        s.timers.emplace(key, Timer{order, intervalMs, p});
      } catch (...) {
        s.queue.erase(queued);
        throw;
      }
    }
    s.ArmLocked();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CMessageLoop::KillTimer(uintptr_t owner, uintptr_t id) {
  State& s = *m_pState;
  CallbackPtr killed;
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.timers.find(TimerKey{owner, id});
  if (it == s.timers.end()) return false;
  s.queue.erase(it->second.order);
  killed = std::move(it->second.fn);
  s.timers.erase(it);
  s.ArmLocked();
  return true;
}

size_t CMessageLoop::KillTimers(uintptr_t owner) {
  State& s = *m_pState;
  std::vector<CallbackPtr> killed;
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.timers.lower_bound(TimerKey{owner, 0});
  size_t n = 0;
  while (it != s.timers.end() && it->first.owner == owner) {
    s.queue.erase(it->second.order);
    try {
      killed.push_back(std::move(it->second.fn));
    } catch (const std::bad_alloc&) {
      // The callback is then destroyed here, under the mutex; it is not
      // running, so only its captures' destructors run.
    }
    it = s.timers.erase(it);
    ++n;
  }
  s.ArmLocked();
  return n;
}

bool CMessageLoop::HasTimer(uintptr_t owner, uintptr_t id) const {
  State& s = *m_pState;
  std::lock_guard<std::mutex> lock(s.mu);
  return s.timers.count(TimerKey{owner, id}) != 0;
}

bool CMessageLoop::AddWatch(int fd, Callback fn) {
  if (!fn || fd < 0) return false;
  State& s = *m_pState;
  if (s.epfd < 0) return false;
  CallbackPtr replaced;
  try {
    CallbackPtr p = std::make_shared<Callback>(std::move(fn));
    std::lock_guard<std::mutex> lock(s.mu);
    uint64_t token = s.nextToken++;
    struct epoll_event ev = {};
    ev.events = EPOLLIN;
    ev.data.u64 = token;
    auto it = s.watches.find(fd);
    int rc;
    if (it != s.watches.end()) {
      rc = epoll_ctl(s.epfd, EPOLL_CTL_MOD, fd, &ev);
      // The descriptor was closed and its number reused without the watch
      // being removed: the epoll set forgot it, so it is added afresh.
      if (rc < 0 && errno == ENOENT) rc = epoll_ctl(s.epfd, EPOLL_CTL_ADD, fd, &ev);
    } else {
      rc = epoll_ctl(s.epfd, EPOLL_CTL_ADD, fd, &ev);
    }
    if (rc < 0) {
      if (it != s.watches.end()) {
        // The old watch is dead too (its descriptor is gone).
        s.tokens.erase(it->second.token);
        replaced = std::move(it->second.fn);
        s.watches.erase(it);
      }
      return false;
    }
    try {
      s.tokens[token] = fd;
      Watch& w = s.watches[fd];
      if (w.fn) {
        s.tokens.erase(w.token);
        replaced = std::move(w.fn);
      }
      w.token = token;
      w.fn = std::move(p);
    } catch (...) {
      s.tokens.erase(token);
      s.watches.erase(fd);
      epoll_ctl(s.epfd, EPOLL_CTL_DEL, fd, nullptr);
      throw;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CMessageLoop::RemoveWatch(int fd) {
  State& s = *m_pState;
  CallbackPtr removed;
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.watches.find(fd);
  if (it == s.watches.end()) return false;
  epoll_ctl(s.epfd, EPOLL_CTL_DEL, fd, nullptr);  // fails harmlessly if fd is closed
  s.tokens.erase(it->second.token);
  removed = std::move(it->second.fn);
  s.watches.erase(it);
  return true;
}

// Serves the descriptors that are readable now, without blocking: one round
// (each ready descriptor once), or with drainAll rounds until none is ready.
void CMessageLoop::ServeSockets(bool drainAll) {
  State& s = *m_pState;
  if (s.epfd < 0) return;
  struct epoll_event events[kEventBatch];
  for (int round = 0; round < (drainAll ? kMaxSocketRounds : 1); ++round) {
    int n = epoll_wait(s.epfd, events, kEventBatch, 0);
    if (n <= 0 || !ServeEvents(events, n)) return;
  }
}

// Serves n ready events of the epoll set; true when a watch was called.
bool CMessageLoop::ServeEvents(const ::epoll_event* pEvents, int n) {
  State& s = *m_pState;
  bool served = false;
  for (int i = 0; i < n; ++i) {
    uint64_t token = pEvents[i].data.u64;
    if (token == kTimerToken) {
      DrainCounter(s.tfd);
      std::lock_guard<std::mutex> lock(s.mu);
      s.armed = 0;  // expired: the next ArmLocked sets it again
      continue;
    }
    if (token == kWakeToken) {
      DrainCounter(s.efd);
      continue;
    }
    CallbackPtr fn;
    {
      std::lock_guard<std::mutex> lock(s.mu);
      auto it = s.tokens.find(token);
      if (it == s.tokens.end()) continue;  // removed or replaced meanwhile
      auto w = s.watches.find(it->second);
      if (w == s.watches.end()) continue;
      fn = w->second.fn;
    }
    served = true;
    (*fn)();
  }
  return served;
}

// Fires the earliest timer if it is due by limit; false when none is. The
// timer is put back with its next deadline before the callback runs.
bool CMessageLoop::FireNextTimer(uint64_t limit) {
  State& s = *m_pState;
  CallbackPtr fn;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.queue.empty() || s.queue.begin()->first.deadline > limit) return false;
    auto node = s.queue.extract(s.queue.begin());
    auto it = s.timers.find(node.mapped());
    if (it == s.timers.end()) return true;  // cannot happen: every queued timer is known
    Timer& t = it->second;
    if (s.manual) s.manualNow = std::max(s.manualNow, node.key().deadline);
    t.order = Order{s.NowLocked() + t.interval, node.key().seq};
    node.key() = t.order;
    s.queue.insert(std::move(node));
    fn = t.fn;
    s.ArmLocked();
  }
  (*fn)();
  return true;
}

void CMessageLoop::Dispatch() {
  ServeSockets(false);
  FireDueTimers();
}

// Fires every timer due now and sets the timerfd for the next one.
void CMessageLoop::FireDueTimers() {
  State& s = *m_pState;
  uint64_t limit = Now();
  while (FireNextTimer(limit)) {
  }
  std::lock_guard<std::mutex> lock(s.mu);
  s.ArmLocked();
}

void CMessageLoop::Advance(uint32_t ms) {
  State& s = *m_pState;
  uint64_t target;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.manual) return;
    target = s.manualNow + ms;
  }
  do {
    ServeSockets(true);
  } while (FireNextTimer(target));
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.manual) s.manualNow = std::max(s.manualNow, target);
}

// The body of Run (bounded false) and RunFor (bounded, until loop time end).
void CMessageLoop::RunUntil(bool bounded, uint64_t end) {
  State& s = *m_pState;
  for (;;) {
    if (s.quit.exchange(false)) {
      // The Quit() is used up: its wake-up must not show on the descriptor.
      if (s.efd >= 0) DrainCounter(s.efd);
      return;
    }
    bool manual;
    int timeout = -1;
    {
      std::lock_guard<std::mutex> lock(s.mu);
      manual = s.manual;
      uint64_t now = s.NowLocked();
      uint64_t next = s.queue.empty() ? UINT64_MAX : s.queue.begin()->first.deadline;
      if (manual) {
        // Time jumps to the next deadline (or the end) at once; with nothing
        // set, an unbounded run waits for a socket or Quit().
        if (next != UINT64_MAX || bounded) timeout = 0;
      } else {
        uint64_t until = std::min(next, bounded ? end : UINT64_MAX);
        if (until != UINT64_MAX) {
          timeout = until <= now ? 0 : (int)std::min<uint64_t>(until - now, 0x7FFFFFFF);
        }
      }
    }
    if (!manual && s.epfd >= 0) {
      // Waits on the epoll set itself until a socket, a timer or Quit()
      // needs the loop (or the span ends), and serves what it returned: one
      // system call for the wait and the events alike.
      struct epoll_event events[kEventBatch];
      int n = epoll_wait(s.epfd, events, kEventBatch, timeout);
      if (n > 0) ServeEvents(events, n);
      FireDueTimers();
      if (bounded && Now() >= end) return;
      continue;
    }
    if (timeout != 0) {
      // Blocks until a socket, a timer or Quit() needs the loop (or the
      // span ends); without a descriptor it only sleeps.
      struct pollfd p = {s.epfd, POLLIN, 0};
      poll(&p, 1, timeout);
    }
    if (manual) {
      ServeSockets(true);
      if (s.quit.load()) continue;
      if (!FireNextTimer(bounded ? end : UINT64_MAX) && bounded) {
        std::lock_guard<std::mutex> lock(s.mu);
        if (s.manual) s.manualNow = std::max(s.manualNow, end);
        return;
      }
    } else {
      Dispatch();
      if (bounded && Now() >= end) return;
    }
  }
}

void CMessageLoop::Run() { RunUntil(false, 0); }

void CMessageLoop::RunFor(uint32_t ms) { RunUntil(true, Now() + ms); }

void CMessageLoop::Quit() {
  State& s = *m_pState;
  s.quit.store(true);
  if (s.efd >= 0) {
    uint64_t one = 1;
    ssize_t rc = write(s.efd, &one, sizeof one);
    (void)rc;  // a full counter is already a wake-up
  }
}

int CMessageLoop::GetDescriptor() const { return m_pState->epfd; }

uint64_t CMessageLoop::Now() const {
  std::lock_guard<std::mutex> lock(m_pState->mu);
  return m_pState->NowLocked();
}

uint32_t CMessageLoop::GetTickCount() const { return (uint32_t)Now(); }

void CMessageLoop::RefuseTimers(bool on) {
  State& s = *m_pState;
  std::lock_guard<std::mutex> lock(s.mu);
  s.refuseTimers = on;
}

void CMessageLoop::UseManualClock(bool on) {
  State& s = *m_pState;
  std::lock_guard<std::mutex> lock(s.mu);
  if (on == s.manual) return;
  uint64_t from = s.NowLocked();
  if (on) s.manualNow = from;  // deadlines stay valid: both clocks agree now
  s.manual = on;
  if (!on) {
    // Each pending deadline keeps its distance from now on the new clock
    // (queue nodes are moved, so nothing is allocated).
    uint64_t to = s.NowLocked();
    std::map<Order, TimerKey> queue;
    while (!s.queue.empty()) {
      auto node = s.queue.extract(s.queue.begin());
      Timer& t = s.timers.find(node.mapped())->second;
      uint64_t left = t.order.deadline > from ? t.order.deadline - from : 0;
      t.order.deadline = to + left;
      node.key() = t.order;
      queue.insert(std::move(node));
    }
    s.queue.swap(queue);
  }
  s.ArmLocked();
}

bool CMessageLoop::IsManualClock() const {
  std::lock_guard<std::mutex> lock(m_pState->mu);
  return m_pState->manual;
}

}  // namespace ZEVOSDK
