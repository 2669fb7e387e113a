// CTimerWnd on Windows: a real hidden window of a class of its own, and
// Win32 timers on it, delivered through the thread's message queue as an
// application's message loop delivers them.
#include <zevo/runtime/TimerWnd.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

using namespace ZEVOSDK;

namespace {

// A bound against a hang only: the timers here are 10 ms apart.
const DWORD kWaitMs = 5000;
const UINT kElapseMs = 10;

struct TimerCall {
  HWND hWnd;
  UINT uMsg;
  UINT_PTR nIDEvent;
};

std::vector<TimerCall> g_first;
std::vector<TimerCall> g_second;

void CALLBACK FirstTimer(HWND hWnd, UINT uMsg, UINT_PTR nIDEvent, DWORD) {
  g_first.push_back(TimerCall{hWnd, uMsg, nIDEvent});
}

void CALLBACK SecondTimer(HWND hWnd, UINT uMsg, UINT_PTR nIDEvent, DWORD) {
  g_second.push_back(TimerCall{hWnd, uMsg, nIDEvent});
}

// Serves the thread's messages until *pCalls holds n calls (bounded).
bool ServeUntil(const std::vector<TimerCall>* pCalls, size_t n) {
  const ULONGLONG tEnd = GetTickCount64() + kWaitMs;
  while (pCalls->size() < n) {
    const ULONGLONG tNow = GetTickCount64();
    if (tNow >= tEnd) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(tEnd - tNow), QS_ALLINPUT);
    MSG msg;
    while (pCalls->size() < n && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return true;
}

// Serves the thread's messages for about n timer periods.
void ServeFor(unsigned nPeriods) {
  const ULONGLONG tEnd = GetTickCount64() + nPeriods * kElapseMs;
  for (ULONGLONG tNow = GetTickCount64(); tNow < tEnd; tNow = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(tEnd - tNow), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

std::string ExpectedClassName(const CTimerWnd& wnd) {
  char name[64];
  std::snprintf(name, sizeof name, "TIMERWND_DEFAULT_CLASSNAME%08" PRIxPTR, (uintptr_t)&wnd);
  return name;
}

std::string ClassOf(HWND hWnd) {
  char sz[256] = "";
  GetClassNameA(hWnd, sz, sizeof sz);
  return sz;
}

std::string TitleOf(HWND hWnd) {
  char sz[256] = "";
  GetWindowTextA(hWnd, sz, sizeof sz);
  return sz;
}

class TimerWndWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    g_first.clear();
    g_second.clear();
  }
  int record1 = 0, record2 = 0;
  // Identifiers are addresses, as the library's callers use them.
  const UINT_PTR id1 = (UINT_PTR)&record1;
  const UINT_PTR id2 = (UINT_PTR)&record2;
};

// The window is a real, hidden one of the object's own class and the name
// given (or the default); a second Create fails; Destroy removes window and
// class, and the object can be created again.
TEST_F(TimerWndWin32, HiddenWindowOfItsOwnClass) {
  CTimerWnd wnd;
  EXPECT_EQ(wnd.GetWindowHandle(), nullptr);
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  const HWND hWnd = wnd.GetWindowHandle();
  ASSERT_TRUE(IsWindow(hWnd));
  EXPECT_FALSE(IsWindowVisible(hWnd));
  const std::string strClass = ExpectedClassName(wnd);
  EXPECT_EQ(ClassOf(hWnd), strClass);
  EXPECT_EQ(TitleOf(hWnd), "TIMERWND_DEFAULT_WINDOWNAME");
  EXPECT_FALSE(wnd.Create("again", nullptr));

  CTimerWnd other;
  ASSERT_TRUE(other.Create("named", nullptr));
  EXPECT_NE(ClassOf(other.GetWindowHandle()), strClass);
  EXPECT_EQ(TitleOf(other.GetWindowHandle()), "named");

  EXPECT_TRUE(wnd.Destroy());
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_EQ(wnd.GetWindowHandle(), nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), strClass.c_str(), &wc));
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  EXPECT_TRUE(IsWindow(wnd.GetWindowHandle()));
}

// A timer calls its procedure with the window, WM_TIMER and its identifier
// again and again until it is killed; two timers of one window run side by
// side.
TEST_F(TimerWndWin32, TimersRepeatUntilKilled) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  const HWND hWnd = wnd.GetWindowHandle();
  EXPECT_NE(wnd.SetTimer(id1, kElapseMs, FirstTimer), 0u);
  EXPECT_NE(wnd.SetTimer(id2, kElapseMs, SecondTimer), 0u);
  ASSERT_TRUE(ServeUntil(&g_first, 3));
  ASSERT_TRUE(ServeUntil(&g_second, 3));
  for (const TimerCall& c : g_first) {
    EXPECT_EQ(c.hWnd, hWnd);
    EXPECT_EQ(c.uMsg, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(c.nIDEvent, id1);
  }
  for (const TimerCall& c : g_second) EXPECT_EQ(c.nIDEvent, id2);

  EXPECT_TRUE(wnd.KillTimer(id1));
  ServeFor(1);  // a WM_TIMER queued before the kill
  const size_t nFirst = g_first.size();
  const size_t nSecond = g_second.size();
  ASSERT_TRUE(ServeUntil(&g_second, nSecond + 3));
  EXPECT_EQ(g_first.size(), nFirst) << "a killed timer went on";
  EXPECT_FALSE(wnd.KillTimer(id1));
}

// Setting an identifier that runs already replaces its timer: only the new
// procedure is called from then on.
TEST_F(TimerWndWin32, SettingAnIdentifierAgainReplacesItsTimer) {
  CTimerWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  ASSERT_NE(wnd.SetTimer(id1, kElapseMs, FirstTimer), 0u);
  ASSERT_TRUE(ServeUntil(&g_first, 1));
  ASSERT_NE(wnd.SetTimer(id1, kElapseMs, SecondTimer), 0u);
  g_first.clear();
  ASSERT_TRUE(ServeUntil(&g_second, 3));
  EXPECT_TRUE(g_first.empty());
  for (const TimerCall& c : g_second) EXPECT_EQ(c.nIDEvent, id1);
}

// Without a window there are no timers; destroying the window ends its
// timers.
TEST_F(TimerWndWin32, NoWindowNoTimers) {
  CTimerWnd wnd;
  EXPECT_EQ(wnd.SetTimer(id1, kElapseMs, FirstTimer), 0u);
  EXPECT_FALSE(wnd.KillTimer(id1));

  CTimerWnd other;
  ASSERT_TRUE(other.Create(nullptr, nullptr));
  ASSERT_NE(other.SetTimer(id1, kElapseMs, SecondTimer), 0u);
  ASSERT_TRUE(ServeUntil(&g_second, 1));
  other.Destroy();
  ServeFor(1);
  const size_t n = g_second.size();
  EXPECT_EQ(other.SetTimer(id1, kElapseMs, SecondTimer), 0u);
  // Another window's timer runs while the destroyed one's stays silent.
  ASSERT_TRUE(wnd.Create(nullptr, nullptr));
  ASSERT_NE(wnd.SetTimer(id2, kElapseMs, FirstTimer), 0u);
  ASSERT_TRUE(ServeUntil(&g_first, 3));
  EXPECT_EQ(g_second.size(), n);
}

}  // namespace
