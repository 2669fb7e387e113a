/*
 * Drives the one shared message loop through timers, socket watches, Quit and its pollable
 * descriptor. The fixture tests run on the manual clock, where time moves when the test advances
 * or runs the loop, so exact firing times can be compared in a log; the real-clock tests check
 * little more than that something fires or becomes readable. All the tests use the same loop
 * instance, so a timer, watch or pending Quit left behind would reach the next test, and its
 * callback could touch locals that are gone.
 */
#include <zevo/util/MessageLoop.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace ZEVOSDK;

namespace {

// Distinct integers that stand for owners. A timer is known by owner and identifier together, and
// the fixture's clean-up covers just these three values.
const uintptr_t kOwnerA = 0x1000;
const uintptr_t kOwnerB = 0x2000;
const uintptr_t kOwnerC = 0x3000;

// Comparing a whole log checks times, names, order and the absence of extra calls in one step.
typedef std::vector<std::pair<uint64_t, std::string>> Log;

// A UDP socket bound to 127.0.0.1 on a port of the system's choice.
class LoopbackSocket {
 public:
  // Port 0 lets the system choose, and getsockname then writes the chosen port back into m_addr,
  // which SendTo uses as the destination. A failure is only recorded, because a fatal assertion
  // cannot return from a constructor.
  LoopbackSocket() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    m_addr.sin_family = AF_INET;
    m_addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_addr.sin_port = 0;
    socklen_t len = sizeof m_addr;
    if (m_fd < 0 || bind(m_fd, (sockaddr*)&m_addr, sizeof m_addr) != 0 ||
        getsockname(m_fd, (sockaddr*)&m_addr, &len) != 0) {
      ADD_FAILURE() << "cannot open a loopback UDP socket";
    }
  }
  ~LoopbackSocket() {
    // The watch goes before the descriptor is closed, since the system may hand the same number to
    // the next socket. If the test has already removed it, the call just returns false.
    CMessageLoop::Instance().RemoveWatch(m_fd);
    if (m_fd >= 0) close(m_fd);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int fd() const { return m_fd; }

  // Sends text to peer and waits until it is there to be read, so that the
  // loop sees it on its next look.
  void SendTo(const LoopbackSocket& peer, const std::string& text) const {
    ASSERT_EQ(sendto(m_fd, text.data(), text.size(), 0, (const sockaddr*)&peer.m_addr,
                     sizeof peer.m_addr),
              (ssize_t)text.size());
    // poll leaves the datagram in the queue, so the watch callback still finds it. The ten seconds
    // are only a limit for a failing run.
    struct pollfd p = {peer.m_fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
  }

  // Takes one datagram without blocking. The result is empty when nothing is waiting, so a
  // callback run without data would show up as an empty text in the log.
  std::string Receive() const {
    char buf[512];
    ssize_t n = recv(m_fd, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
  }

 private:
  int m_fd;
  sockaddr_in m_addr = {};
};

// Only looks and reads nothing, so the same descriptor can be tested again after a Dispatch. A
// timeout of 0 asks about this very moment.
bool Readable(int fd, int timeoutMs) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1;
}

// The loop on its manual clock; each callback made by Note() logs the
// loop time (from the start of the test) and a name.
class ManualLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.UseManualClock(true);
    // Read after the switch to the manual clock, so that both ends of Elapsed() come from the same
    // clock.
    start = loop.Now();
  }
  void TearDown() override {
    // The callbacks capture the fixture and locals of the test, so they must leave the shared loop
    // before those are destroyed. Watches are not handled here: the LoopbackSocket destructor
    // removes them.
    for (uintptr_t owner : {kOwnerA, kOwnerB, kOwnerC}) loop.KillTimers(owner);
    loop.UseManualClock(false);
  }
  uint64_t Elapsed() const { return loop.Now() - start; }
  // The name is copied into the callback, but the log is reached through the fixture pointer. The
  // time is read when the callback runs, not when it is made.
  CMessageLoop::Callback Note(const std::string& name) {
    return [this, name] { log.emplace_back(Elapsed(), name); };
  }

  CMessageLoop& loop = CMessageLoop::Instance();
  uint64_t start = 0;
  Log log;
};

TEST_F(ManualLoop, TimerRepeatsUntilKilled) {
  ASSERT_TRUE(loop.SetTimer(kOwnerA, 1, 100, Note("a")));
  // Deadlines fall at 100, 200 and 300; the next, 400, lies beyond the span. The clock still ends
  // at 350 and not at the last deadline.
  loop.Advance(350);
  EXPECT_EQ(log, (Log{{100, "a"}, {200, "a"}, {300, "a"}}));
  EXPECT_EQ(Elapsed(), 350u);

  // The result tells whether there was a timer to kill, so the second call below returns false.
  EXPECT_TRUE(loop.KillTimer(kOwnerA, 1));
  EXPECT_FALSE(loop.HasTimer(kOwnerA, 1));
  loop.Advance(1000);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(loop.KillTimer(kOwnerA, 1));
}

TEST_F(ManualLoop, SettingAgainReplacesIntervalAndCallbackAndRestarts) {
  loop.SetTimer(kOwnerA, 1, 100, Note("old"));
  loop.Advance(60);
  // The new interval counts from the moment of this call: 60 + 200 = 260, then 460. The old
  // deadline at 100 is dropped, and the one at 460 fires although it is the very end of the span.
  loop.SetTimer(kOwnerA, 1, 200, Note("new"));
  loop.Advance(400);
  EXPECT_EQ(log, (Log{{260, "new"}, {460, "new"}}));
}

TEST_F(ManualLoop, UnknownTimersAndEmptyCallbacks) {
  EXPECT_FALSE(loop.KillTimer(kOwnerA, 42));
  EXPECT_EQ(loop.KillTimers(kOwnerA), 0u);
  // An empty callback is refused and leaves no timer behind.
  EXPECT_FALSE(loop.SetTimer(kOwnerA, 1, 100, CMessageLoop::Callback()));
  EXPECT_FALSE(loop.HasTimer(kOwnerA, 1));
}

// Both owners use identifier 7, so killing one timer must leave the other's deadlines alone: "b"
// goes on at 150 and 300.
TEST_F(ManualLoop, OwnersKeepTheirOwnTimers) {
  loop.SetTimer(kOwnerA, 7, 100, Note("a"));
  loop.SetTimer(kOwnerB, 7, 150, Note("b"));
  loop.Advance(100);
  EXPECT_TRUE(loop.KillTimer(kOwnerA, 7));
  loop.Advance(200);
  EXPECT_EQ(log, (Log{{100, "a"}, {150, "b"}, {300, "b"}}));
  EXPECT_EQ(loop.KillTimers(kOwnerB), 1u);
}

TEST_F(ManualLoop, TimersFireInDeadlineOrderThenInTheOrderTheyWereSet) {
  // Neither the owners nor the identifiers are in the order of setting, and
  // the repeating "d" keeps its place (first set) at every tie.
  loop.SetTimer(kOwnerA, 5, 50, Note("d"));
  // First due at 300, together with "d", "a" and "b". It was set second, so it runs after "d" and
  // before the other two, although they have already fired twice.
  loop.SetTimer(kOwnerB, 9, 300, Note("c"));
  loop.SetTimer(kOwnerC, 1, 100, Note("a"));
  loop.SetTimer(kOwnerA, 2, 100, Note("b"));
  loop.Advance(300);
  EXPECT_EQ(log, (Log{{50, "d"},
                      {100, "d"},
                      {100, "a"},
                      {100, "b"},
                      {150, "d"},
                      {200, "d"},
                      {200, "a"},
                      {200, "b"},
                      {250, "d"},
                      {300, "d"},
                      {300, "c"},
                      {300, "a"},
                      {300, "b"}}));
}

// At 100 the first callback kills "b", moves itself to 100 + 250 = 350 and adds "c" at 130 and
// 160, all inside one Advance. The loop must therefore look up the next deadline afresh after a
// callback instead of working through a list made beforehand.
TEST_F(ManualLoop, CallbacksMayKillAndSetTimersDuringAnAdvance) {
  int cFired = 0;
  loop.SetTimer(kOwnerA, 1, 100, [&] {
    log.emplace_back(Elapsed(), "a");
    // Keeps the set-up below to the first call, should this callback ever run again.
    if (log.size() > 1) return;
    EXPECT_TRUE(loop.KillTimer(kOwnerB, 1));          // due now, behind a: never fires
    loop.SetTimer(kOwnerA, 1, 250, Note("a again"));  // replaces the running callback
    loop.SetTimer(kOwnerC, 1, 30, [&] {               // due within the advanced span
      log.emplace_back(Elapsed(), "c");
      if (++cFired == 2) loop.KillTimer(kOwnerC, 1);  // kills itself
    });
  });
  loop.SetTimer(kOwnerB, 1, 100, Note("b"));
  loop.Advance(400);
  EXPECT_EQ(log, (Log{{100, "a"}, {130, "c"}, {160, "c"}, {350, "a again"}}));
}

TEST_F(ManualLoop, ACallbackOutlivesItsOwnRemovalOrReplacement) {
  // The callback reads its own captured text after dropping itself; the
  // sanitizer build turns any early destruction into a failure.
  const std::vector<std::pair<const char*, void (*)(CMessageLoop&)>> cases = {
      {"killed", [](CMessageLoop& l) { l.KillTimer(kOwnerA, 1); }},
      {"replaced", [](CMessageLoop& l) { l.SetTimer(kOwnerA, 1, 100, [] {}); }},
      {"owner gone", [](CMessageLoop& l) { l.KillTimers(kOwnerA); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::string seen;
    auto drop = c.second;
    // The 64 characters are too many for the usual in-place string storage, so the text lives on
    // the heap and is freed with the callback. The function pointer is copied as well, so the
    // callback depends on no loop variable.
    loop.SetTimer(kOwnerA, 1, 100, [this, drop, &seen, text = std::string(64, 'x')] {
      drop(loop);
      seen = text;
    });
    loop.Advance(100);
    EXPECT_EQ(seen, std::string(64, 'x'));
    // The "replaced" case leaves its new timer set, which must not run into the next case.
    loop.KillTimers(kOwnerA);
  }
}

// Intervals below 10 ms count as 10, so 0, 1 and 9 each give ten calls in 100 ms. 25 fires at 25,
// 50, 75 and 100, the end included, and 1000 is not reached.
TEST_F(ManualLoop, IntervalsAreClampedAsWin32Does) {
  const std::vector<std::pair<uint32_t, int>> cases = {{0, 10},  {1, 10}, {9, 10},
                                                       {10, 10}, {25, 4}, {1000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    int fired = 0;
    loop.SetTimer(kOwnerA, 1, c.first, [&] { ++fired; });
    loop.Advance(100);
    EXPECT_EQ(fired, c.second);
    loop.KillTimer(kOwnerA, 1);
  }
}

// On the manual clock Run does not wait: it moves time straight to the next deadline. The third
// call quits at 3 * 60000 = 180000, and the clock stays there.
TEST_F(ManualLoop, RunJumpsFromDeadlineToDeadlineUntilQuit) {
  int fired = 0;
  loop.SetTimer(kOwnerA, 1, 60000, [&] {
    if (++fired == 3) loop.Quit();
  });
  loop.Run();
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(Elapsed(), 180000u);
}

// The clock must end at 250 and not at the last deadline, 200.
TEST_F(ManualLoop, RunForCoversItsSpanExactly) {
  loop.SetTimer(kOwnerA, 1, 100, Note("a"));
  loop.RunFor(250);
  EXPECT_EQ(log, (Log{{100, "a"}, {200, "a"}}));
  EXPECT_EQ(Elapsed(), 250u);
}

TEST_F(ManualLoop, AdvanceServesSocketsBetweenTimers) {
  LoopbackSocket rx, tx;
  ASSERT_TRUE(loop.AddWatch(rx.fd(), [&] { log.emplace_back(Elapsed(), rx.Receive()); }));
  // The timer sends from inside the Advance. As SendTo returns only once the datagram can be read,
  // the loop can serve it at 100, before moving on to 150.
  loop.SetTimer(kOwnerA, 1, 100, [&] { tx.SendTo(rx, "ping"); });
  tx.SendTo(rx, "early");
  loop.Advance(150);
  // Each datagram is served at the instant it arrived, before time moves on.
  EXPECT_EQ(log, (Log{{0, "early"}, {100, "ping"}}));
  EXPECT_TRUE(loop.RemoveWatch(rx.fd()));
  EXPECT_FALSE(loop.RemoveWatch(rx.fd()));
}

// Both sockets are readable when the loop looks, so whichever callback runs first removes its own
// watch and that of the other. The second must then be skipped even if it was already found ready.
TEST_F(ManualLoop, AWatchRemovedInACallbackIsNotCalledAgain) {
  LoopbackSocket a, b, tx;
  int calls = 0;
  // Neither callback reads: only the removal stops the calls.
  auto removeBoth = [&] {
    ++calls;
    loop.RemoveWatch(a.fd());
    loop.RemoveWatch(b.fd());
  };
  loop.AddWatch(a.fd(), removeBoth);
  loop.AddWatch(b.fd(), removeBoth);
  tx.SendTo(a, "1");
  tx.SendTo(b, "2");
  // Advancing by 0 serves the sockets without moving the clock.
  loop.Advance(0);
  EXPECT_EQ(calls, 1);
}

TEST_F(ManualLoop, WatchingAgainReplacesTheCallback) {
  LoopbackSocket rx, tx;
  // This callback reads nothing and would log "first", so a leftover of it would show in the log.
  loop.AddWatch(rx.fd(), Note("first"));
  loop.AddWatch(rx.fd(), [&] { log.emplace_back(Elapsed(), "second " + rx.Receive()); });
  tx.SendTo(rx, "x");
  loop.Advance(0);
  EXPECT_EQ(log, (Log{{0, "second x"}}));
}

// A refused AddWatch must leave no entry, which is why RemoveWatch returns false after it.
TEST(MessageLoop, DescriptorsThatCannotBeWatched) {
  CMessageLoop& loop = CMessageLoop::Instance();
  int closed = socket(AF_INET, SOCK_DGRAM, 0);
  close(closed);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  const std::vector<std::pair<const char*, int>> cases = {
      {"negative", -1}, {"closed", closed}, {"regular file", fileno(file)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_FALSE(loop.AddWatch(c.second, [] {}));
    EXPECT_FALSE(loop.RemoveWatch(c.second));
  }
  fclose(file);
  LoopbackSocket rx;
  // Here the descriptor is good and the empty callback alone is the reason for the refusal.
  EXPECT_FALSE(loop.AddWatch(rx.fd(), CMessageLoop::Callback()));
}

TEST(MessageLoop, QuitBeforeRunMakesRunReturnAtOnce) {
  CMessageLoop& loop = CMessageLoop::Instance();
  loop.Quit();
  loop.Run();  // would block for ever otherwise: nothing is set
  SUCCEED();
}

TEST(MessageLoopRealClock, RunForFiresAShortTimer) {
  CMessageLoop& loop = CMessageLoop::Instance();
  loop.RunFor(20);  // nothing set: returns when the span ends
  int fired = 0;
  loop.SetTimer(kOwnerA, 1, 10, [&] {
    ++fired;
    loop.Quit();
  });
  // The minute is only an upper limit: Quit in the callback ends the run after the first call, so
  // the repeating timer cannot fire twice.
  loop.RunFor(60000);
  EXPECT_EQ(fired, 1);
  // Returns true because Quit stops the run but leaves the timer set. It has to go here, as its
  // callback refers to a local.
  EXPECT_TRUE(loop.KillTimer(kOwnerA, 1));
}

// The loop's descriptor becomes readable when a timer, a watched socket or a Quit needs attention,
// so another event loop can poll it and call Dispatch. The first check needs a loop with nothing
// left over from earlier tests.
TEST(MessageLoopRealClock, TheDescriptorShowsDueWorkAndDispatchRunsIt) {
  CMessageLoop& loop = CMessageLoop::Instance();
  int desc = loop.GetDescriptor();
  ASSERT_GE(desc, 0);
  EXPECT_FALSE(Readable(desc, 0));

  int fired = 0;
  loop.SetTimer(kOwnerA, 1, 10, [&] { ++fired; });
  ASSERT_TRUE(Readable(desc, 10000));
  loop.Dispatch();
  EXPECT_EQ(fired, 1);
  // The timer repeats every 10 ms and would soon make the descriptor readable again, spoiling the
  // checks below.
  loop.KillTimer(kOwnerA, 1);
  EXPECT_FALSE(Readable(desc, 0));

  LoopbackSocket rx, tx;
  std::string got;
  // The callback has to read the datagram, otherwise the socket would stay readable and so would
  // the descriptor.
  loop.AddWatch(rx.fd(), [&] { got = rx.Receive(); });
  tx.SendTo(rx, "hello");
  ASSERT_TRUE(Readable(desc, 10000));
  loop.Dispatch();
  EXPECT_EQ(got, "hello");
  EXPECT_FALSE(Readable(desc, 0));

  loop.Quit();
  EXPECT_TRUE(Readable(desc, 0));
  // Dispatch clears the readiness but does not use up the Quit, so the Run below returns instead
  // of blocking with nothing set.
  loop.Dispatch();
  EXPECT_FALSE(Readable(desc, 0));
  loop.Run();  // the Quit is still pending
}

TEST(MessageLoopRealClock, ATimerLaterThanAKilledOneStillWakesTheDescriptor) {
  // The descriptor stays due at the killed timer's deadline; that wake-up
  // runs nothing and makes the descriptor due at the next timer.
  CMessageLoop& loop = CMessageLoop::Instance();
  int early = 0, late = 0;
  loop.SetTimer(kOwnerA, 1, 20, [&] { ++early; });
  loop.KillTimer(kOwnerA, 1);
  loop.SetTimer(kOwnerA, 2, 60, [&] { ++late; });
  // Two wake-ups are expected, near 20 ms and near 60 ms. The limit of ten turns a loop that keeps
  // waking for nothing into a failure instead of a hang.
  for (int wakes = 0; late == 0 && wakes < 10; ++wakes) {
    ASSERT_TRUE(Readable(loop.GetDescriptor(), 10000));
    loop.Dispatch();
  }
  EXPECT_EQ(late, 1);
  EXPECT_EQ(early, 0);
  loop.KillTimers(kOwnerA);
}

TEST(MessageLoopRealClock, TheManualClockNeverWakesTheDescriptor) {
  CMessageLoop& loop = CMessageLoop::Instance();
  loop.UseManualClock(true);
  int fired = 0;
  loop.SetTimer(kOwnerA, 1, 10, [&] { ++fired; });
  // Waits 50 real milliseconds, five times the interval, to show that real time does not make a
  // manual timer due.
  EXPECT_FALSE(Readable(loop.GetDescriptor(), 50));
  loop.Dispatch();
  EXPECT_EQ(fired, 0);
  // Back on the real clock the timer is still 10 ms away and then fires.
  loop.UseManualClock(false);
  ASSERT_TRUE(Readable(loop.GetDescriptor(), 10000));
  loop.Dispatch();
  EXPECT_EQ(fired, 1);
  loop.KillTimers(kOwnerA);
}

}  // namespace
