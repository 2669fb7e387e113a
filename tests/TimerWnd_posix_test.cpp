/*
 * Exercises CTimerWnd on the portable window table and message loop, mostly on a manual clock so
 * that firing times can be checked to the exact tick. The tests go through two process-wide
 * singletons, CMessageLoop for timers and CWindowTable for classes and windows, so what a test
 * adds there directly it also has to take out. RecordTimer is the common timer procedure: it logs
 * each call in g_calls, then runs the hook in g_onTimer, through which a test acts from inside a
 * timer call. One test uses the real clock, and the last fixture reads back the trace lines that
 * the same operations write.
 */
#include <zevo/runtime/TimerWnd.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/runtime/Trace.h>
#include <zevo/runtime/WindowTable.h>
#include <zevo/util/MessageLoop.h>
#include "TraceCases.h"

using namespace ZEVOSDK;

namespace {

struct TimerCall {
  HWND hWnd;
  UINT uMsg;
  UINT_PTR nIDEvent;
  DWORD dwTime;
};

// What the timer procedures saw, and what the current test wants them to do.
std::vector<TimerCall> g_calls;
// A timer procedure is a plain function pointer and cannot carry captures, so a test's own
// behaviour reaches RecordTimer through this global. Hooks often capture test locals by reference
// and must not outlive the test.
std::function<void(UINT_PTR)> g_onTimer;

// The call is recorded before the hook runs, so a hook that looks at g_calls already finds its own
// call there: the size is 1 during the first call.
void CALLBACK RecordTimer(HWND hWnd, UINT uMsg, UINT_PTR nIDEvent, DWORD dwTime) {
  g_calls.push_back(TimerCall{hWnd, uMsg, nIDEvent, dwTime});
  if (g_onTimer) g_onTimer(nIDEvent);
}

// Rebuilds the default class name from the object's address, in lower-case hex padded to at least
// 8 digits: an object at 0x1234 gives a name ending in 00001234. Longer addresses are not cut, and
// the 26-character prefix plus 16 digits fits the buffer.
std::string ExpectedClassName(const CTimerWnd& wnd) {
  char name[64];
  std::snprintf(name, sizeof name, "TIMERWND_DEFAULT_CLASSNAME%08" PRIxPTR, (uintptr_t)&wnd);
  return name;
}

std::string ClassOf(HWND hWnd) {
  std::string cls;
  CWindowTable::Instance().GetWindowNames(hWnd, &cls, nullptr);
  return cls;
}

std::string NameOf(HWND hWnd) {
  std::string name;
  CWindowTable::Instance().GetWindowNames(hWnd, nullptr, &name);
  return name;
}

// CTimerWnd on the manual clock; the timer identifiers are addresses, as
// the callers use them.
class TimerWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time now moves only through Advance, which is what makes exact call counts and dwTime values
    // possible.
    loop.UseManualClock(true);
    g_calls.clear();
    g_onTimer = nullptr;
  }
  void TearDown() override {
    // The test body's locals are gone by now, so a hook that captured them has to be dropped
    // before anything can call it.
    g_onTimer = nullptr;
    loop.UseManualClock(false);
  }

  CMessageLoop& loop = CMessageLoop::Instance();
  int record1 = 0, record2 = 0;
  const UINT_PTR id1 = (UINT_PTR)&record1;
  const UINT_PTR id2 = (UINT_PTR)&record2;
};

TEST_F(TimerWndTest, ATimerCallsItsProcedureUntilKilled) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  HWND hWnd = wnd.GetWindowHandle();
  ASSERT_NE(hWnd, nullptr);
  DWORD start = loop.GetTickCount();

  EXPECT_EQ(wnd.SetTimer(id1, 100, RecordTimer), id1);
  // The timer is due at 100 and 200; the third call, at 300, lies beyond the 250 advanced, so two
  // calls are expected.
  loop.Advance(250);
  ASSERT_EQ(g_calls.size(), 2u);
  for (size_t i = 0; i < g_calls.size(); ++i) {
    EXPECT_EQ(g_calls[i].hWnd, hWnd);
    EXPECT_EQ(g_calls[i].uMsg, (UINT)WM_TIMER);
    EXPECT_EQ(g_calls[i].nIDEvent, id1);
    // Each call carries the moment it was due, start + 100 and start + 200, not the time at which
    // Advance stops.
    EXPECT_EQ(g_calls[i].dwTime, start + 100 * (i + 1));
  }
  EXPECT_TRUE(wnd.KillTimer(id1));
  EXPECT_FALSE(wnd.KillTimer(id1));
  EXPECT_FALSE(wnd.KillTimer(id2));  // never set
  loop.Advance(1000);
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(TimerWndTest, SettingAgainReplacesTheTimer) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  int other = 0;
  wnd.SetTimer(id1, 100, [](HWND, UINT, UINT_PTR, DWORD) { FAIL() << "replaced timer ran"; });
  g_onTimer = [&](UINT_PTR) { ++other; };
  wnd.SetTimer(id1, 300, RecordTimer);
  // The replaced timer would have been due at 100, 200 and 300, so this span would expose it,
  // while the new one fires once, at 300.
  loop.Advance(300);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(TimerWndTest, TwoWindowsKeepTheirTimersOfTheSameIdApart) {
  CTimerWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, nullptr));
  ASSERT_TRUE(b.Create(nullptr, nullptr));
  a.SetTimer(id1, 100, RecordTimer);
  b.SetTimer(id1, 100, RecordTimer);
  // A timer is identified by window and identifier together: killing a's timer must leave b's
  // timer with the same identifier running.
  EXPECT_TRUE(a.KillTimer(id1));
  loop.Advance(100);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].hWnd, b.GetWindowHandle());
  EXPECT_FALSE(a.KillTimer(id1));
  EXPECT_TRUE(b.KillTimer(id1));
}

TEST_F(TimerWndTest, TimersDueTogetherFireInTheOrderTheyWereSet) {
  CTimerWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, nullptr));
  ASSERT_TRUE(b.Create(nullptr, nullptr));
  // The windows are interleaved on purpose as b, a, b: firing grouped by window would put b's two
  // calls next to each other and fail the checks below.
  b.SetTimer(id2, 100, RecordTimer);
  a.SetTimer(id1, 100, RecordTimer);
  b.SetTimer(id1, 100, RecordTimer);
  loop.Advance(100);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].hWnd, b.GetWindowHandle());
  EXPECT_EQ(g_calls[0].nIDEvent, id2);
  EXPECT_EQ(g_calls[1].hWnd, a.GetWindowHandle());
  EXPECT_EQ(g_calls[2].hWnd, b.GetWindowHandle());
  EXPECT_EQ(g_calls[2].nIDEvent, id1);
}

TEST_F(TimerWndTest, AProcedureMayKillAndSetItsOwnTimerAgain) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  DWORD start = loop.GetTickCount();
  g_onTimer = [&](UINT_PTR id) {
    // Only the first call restarts the timer; later calls leave it alone so that it repeats with
    // its new period.
    if (g_calls.size() != 1) return;
    EXPECT_TRUE(wnd.KillTimer(id));
    EXPECT_EQ(wnd.SetTimer(id, 50, RecordTimer), id);
  };
  wnd.SetTimer(id1, 100, RecordTimer);
  // The first call comes at 100, and the restart with 50 counts from there, giving 150 and 200. A
  // timer due exactly at the end of the span still fires.
  loop.Advance(200);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].dwTime, start + 100);
  EXPECT_EQ(g_calls[1].dwTime, start + 150);
  EXPECT_EQ(g_calls[2].dwTime, start + 200);
}

TEST_F(TimerWndTest, AProcedureMayDestroyAndCreateWindows) {
  // Held by pointer so that the hook can destroy the window in the middle of a timer call.
  auto victim = std::make_unique<CTimerWnd>();
  CTimerWnd first, later;
  ASSERT_TRUE(first.Create(nullptr, nullptr));
  ASSERT_TRUE(victim->Create(nullptr, nullptr));
  g_onTimer = [&](UINT_PTR id) {
    if (id != id1) return;
    first.KillTimer(id1);
    victim.reset();  // its timer is due at this same instant
    ASSERT_TRUE(later.Create(nullptr, nullptr));
    later.SetTimer(id2, 30, RecordTimer);
  };
  // Set before the victim's timer with the same due time, so this one fires first and its hook can
  // remove the victim before the victim's turn.
  first.SetTimer(id1, 100, RecordTimer);
  victim->SetTimer(id2, 100, RecordTimer);
  // At 100 first fires and starts later's timer with 30, which fires at 130. The victim's timer
  // adds no call, which leaves two.
  loop.Advance(130);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].hWnd, first.GetWindowHandle());
  EXPECT_EQ(g_calls[1].hWnd, later.GetWindowHandle());
}

TEST_F(TimerWndTest, AnEmptyOrDestroyedWindowHasNoTimers) {
  CTimerWnd never;
  CTimerWnd destroyed;
  ASSERT_TRUE(destroyed.Create(nullptr, nullptr));
  // Saved before Destroy, because the object returns a null handle afterwards and the loop is
  // still to be asked about the old one.
  HWND old = destroyed.GetWindowHandle();
  destroyed.SetTimer(id1, 100, RecordTimer);
  EXPECT_TRUE(destroyed.Destroy());
  EXPECT_FALSE(loop.HasTimer((uintptr_t)old, id1));
  for (CTimerWnd* wnd : {&never, &destroyed}) {
    EXPECT_EQ(wnd->GetWindowHandle(), nullptr);
    EXPECT_EQ(wnd->SetTimer(id1, 100, RecordTimer), 0u);
    EXPECT_FALSE(wnd->KillTimer(id1));
  }
  loop.Advance(500);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(never.Destroy());  // nothing to destroy
}

TEST_F(TimerWndTest, CreateTwiceFailsAndLeavesTheWindowAndTimersAlone) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create("first", nullptr));
  HWND hWnd = wnd.GetWindowHandle();
  wnd.SetTimer(id1, 100, RecordTimer);
  EXPECT_FALSE(wnd.Create("second", nullptr));
  EXPECT_EQ(wnd.GetWindowHandle(), hWnd);
  EXPECT_EQ(NameOf(hWnd), "first");
  loop.Advance(100);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(TimerWndTest, DestroyThenCreateRegistersAgain) {
  CTimerWnd wnd;
  // The name depends only on the object's address, so it holds for both Create calls.
  std::string cls = ExpectedClassName(wnd);
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  HWND first = wnd.GetWindowHandle();
  EXPECT_TRUE(wnd.Destroy());
  EXPECT_FALSE(CWindowTable::Instance().HasClass(cls.c_str()));
  EXPECT_FALSE(CWindowTable::Instance().HasWindow(first));

  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  EXPECT_TRUE(CWindowTable::Instance().HasClass(cls.c_str()));
  EXPECT_NE(wnd.GetWindowHandle(), first);  // handles are never reused
  wnd.SetTimer(id1, 100, RecordTimer);
  loop.Advance(100);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(TimerWndTest, LiveWindowsHaveClassesOfTheirOwn) {
  CTimerWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, nullptr));
  ASSERT_TRUE(b.Create("NetAPI Control", nullptr));
  EXPECT_EQ(ClassOf(a.GetWindowHandle()), ExpectedClassName(a));
  EXPECT_EQ(ClassOf(b.GetWindowHandle()), ExpectedClassName(b));
  EXPECT_NE(ClassOf(a.GetWindowHandle()), ClassOf(b.GetWindowHandle()));
  EXPECT_EQ(NameOf(a.GetWindowHandle()), "TIMERWND_DEFAULT_WINDOWNAME");
  EXPECT_EQ(NameOf(b.GetWindowHandle()), "NetAPI Control");
}

TEST_F(TimerWndTest, AClassThatExistsAlreadyCountsAsRegistered) {
  CTimerWnd wnd;
  std::string cls = ExpectedClassName(wnd);
  // Only the address is used, as an instance handle that differs from the one CTimerWnd registers
  // with.
  int module = 0;
  ASSERT_EQ(CWindowTable::Instance().AddClass(cls.c_str(), (HINSTANCE)&module), 0u);
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));  // registration fails with 1410
  EXPECT_EQ(ClassOf(wnd.GetWindowHandle()), cls);
  wnd.Destroy();
  // The class was not this object's own to remove: it stays.
  EXPECT_TRUE(CWindowTable::Instance().HasClass(cls.c_str()));
  EXPECT_EQ(CWindowTable::Instance().RemoveClass(cls.c_str(), (HINSTANCE)&module), 0u);
}

TEST_F(TimerWndTest, RegisterClassRules) {
  CTimerWnd wnd;
  // Without a class description this fails while nothing is registered; once a class is
  // registered, the same call succeeds, as checked further down.
  EXPECT_FALSE(wnd.RegisterClass(nullptr));

  WNDCLASSEXA wc = {};
  wc.cbSize = 48 + 1;  // a wrong size: a fatal failure
  wc.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  wc.lpszClassName = "RegisterClassRules";
  EXPECT_FALSE(wnd.RegisterClass(&wc));
  EXPECT_FALSE(CWindowTable::Instance().HasClass("RegisterClassRules"));

  wc.cbSize = sizeof(WNDCLASSEXA);
  {
    // The string dies at the end of this block, before Create uses the class, so a stored pointer
    // would dangle.
    std::string name = "RegisterClassRules";  // the object keeps its own copy
    wc.lpszClassName = name.c_str();
    EXPECT_TRUE(wnd.RegisterClass(&wc));
  }
  EXPECT_TRUE(CWindowTable::Instance().HasClass("RegisterClassRules"));
  EXPECT_TRUE(wnd.RegisterClass(nullptr));    // already registered
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));  // on the class registered above
  EXPECT_EQ(ClassOf(wnd.GetWindowHandle()), "RegisterClassRules");
  EXPECT_TRUE(wnd.Destroy());
  EXPECT_FALSE(CWindowTable::Instance().HasClass("RegisterClassRules"));
  EXPECT_TRUE(wnd.UnregisterClass());  // not registered any more: still TRUE
}

TEST_F(TimerWndTest, AFailedWindowCreationRemovesTheClassAgain) {
  CTimerWnd wnd;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  wc.lpszClassName = "VanishingClass";
  ASSERT_TRUE(wnd.RegisterClass(&wc));
  // The class disappears behind the object's back: the window cannot be made.
  ASSERT_EQ(CWindowTable::Instance().RemoveClass("VanishingClass", nullptr), 0u);
  // The failed Create must also drop the object's registered state. Otherwise the next Create
  // would try the vanished class again instead of registering the default one.
  EXPECT_FALSE(wnd.Create(nullptr, nullptr));
  EXPECT_EQ(wnd.GetWindowHandle(), nullptr);
  // The object is empty again, so the next Create registers its own class.
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  EXPECT_EQ(ClassOf(wnd.GetWindowHandle()), ExpectedClassName(wnd));
}

// Does not use the fixture, so the loop runs on real time and the test clears the shared globals
// itself. The hook quits the loop at the first call, after about 10 ms; the 60000 is only an upper
// bound.
TEST(TimerWndRealClock, ATimerFiresWhileTheLoopRuns) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  g_calls.clear();
  g_onTimer = [](UINT_PTR) { CMessageLoop::Instance().Quit(); };
  wnd.SetTimer(1, 10, RecordTimer);
  CMessageLoop::Instance().RunFor(60000);
  g_onTimer = nullptr;
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].hWnd, wnd.GetWindowHandle());
}

}  // namespace

namespace {

// The trace lines of CTimerWnd, read back from a temporary log file.
class TimerWndTrace : public zevotest::TraceLogFixture {
 protected:
  void SetUp() override {
    // The base fixture starts the trace first and ends it last, so the clock changes happen while
    // the trace runs.
    TraceLogFixture::SetUp();
    CMessageLoop::Instance().UseManualClock(true);
  }
  void TearDown() override {
    CMessageLoop::Instance().UseManualClock(false);
    TraceLogFixture::TearDown();
  }
};

// The cases depend on their order: wnd is created by the first and reused by the next two, and
// preset is created in one case and destroyed in the following one.
TEST_F(TimerWndTrace, TracesEveryDecision) {
  CTimerWnd wnd, empty, preset, bad, vanishing;
  int module = 0;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
  char handle[32] = "";
  struct Case {
    const char* name;
    std::function<void()> act;
    // A function rather than a string, because it is evaluated after act: the "created twice" line
    // needs the handle text which act has just filled in.
    std::function<std::string()> line;
  };
  const std::vector<Case> cases = {
      {"entry", [&] { ASSERT_TRUE(wnd.Create(nullptr, nullptr)); },
       [] { return std::string("CTimerWnd::Create"); }},
      {"created twice",
       [&] {
         std::snprintf(handle, sizeof handle, "%x", (unsigned int)(uintptr_t)wnd.GetWindowHandle());
         EXPECT_FALSE(wnd.Create(nullptr, nullptr));
       },
       [&] { return "CTimerWnd::Create\talready created(" + std::string(handle) + ")"; }},
      {"registered twice", [&] { EXPECT_TRUE(wnd.RegisterClass(nullptr)); },
       [] { return std::string("CTimerWnd::RegisterClass\talready regist"); }},
      {"never registered", [&] { EXPECT_TRUE(empty.UnregisterClass()); },
       [] { return std::string("CTimerWnd::UnregisterClass\talready unregist"); }},
      {"class exists",
       [&] {
         // The class is owned by another instance, so Create meets 1410 and carries on, and the
         // later Destroy cannot remove the class and traces 1411.
         CWindowTable::Instance().AddClass(ExpectedClassName(preset).c_str(), (HINSTANCE)&module);
         EXPECT_TRUE(preset.Create(nullptr, nullptr));
       },
       [] { return std::string("CTimerWnd::RegisterClass\tdwError=1410"); }},
      {"unregistration fails", [&] { preset.Destroy(); },
       [] { return std::string("CTimerWnd::UnregisterClass\tdwError=1411"); }},
      {"fatal registration",
       [&] {
         // A copy, so that the wrong size does not spoil wc, which a later case still uses.
         WNDCLASSEXA wrong = wc;
         wrong.cbSize = 1;
         wrong.lpszClassName = "TraceFatal";
         EXPECT_FALSE(bad.RegisterClass(&wrong));
       },
       [] { return std::string("CTimerWnd::RegisterClass\tfatal dwError=87"); }},
      {"window creation fails",
       [&] {
         wc.lpszClassName = "TraceVanishing";
         ASSERT_TRUE(vanishing.RegisterClass(&wc));
         CWindowTable::Instance().RemoveClass("TraceVanishing", nullptr);
         EXPECT_FALSE(vanishing.Create(nullptr, nullptr));
       },
       [] { return std::string("CTimerWnd::Create\tdwError=1407"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = ReadLog().size();
    c.act();
    // Only what this step appended is searched, and other lines may surround the expected one. The
    // closing line break makes the match end there, so a bare "CTimerWnd::Create" does not match a
    // line that goes on with a tab and more text.
    std::string added = ReadLog().substr(before);
    EXPECT_NE(added.find("[] " + c.line() + "\r\n"), std::string::npos) << added;
  }
  // The class added for preset outlived its Destroy, so it is removed here with the instance that
  // owns it.
  CWindowTable::Instance().RemoveClass(ExpectedClassName(preset).c_str(), (HINSTANCE)&module);
}

}  // namespace
