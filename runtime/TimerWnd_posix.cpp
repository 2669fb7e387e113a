// The operating-system side of CTimerWnd on POSIX: classes and windows in
// the process's window table, timers on the process's message loop.
#include <zevo/runtime/TimerWnd.h>

#include <zevo/runtime/WindowTable.h>
#include <zevo/util/MessageLoop.h>

namespace ZEVOSDK {

namespace {

// The default window procedure: windows here receive no messages.
LRESULT CALLBACK DefaultWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Stands for the handle of the process's main module.
char g_mainModule;

}  // namespace

HINSTANCE CTimerWnd::OsMainModule() { return reinterpret_cast<HINSTANCE>(&g_mainModule); }

WNDPROC CTimerWnd::OsDefWindowProc() { return DefaultWindowProc; }

BOOL CTimerWnd::OsRegisterClass(const WNDCLASSEXA* pwc, DWORD* pdwError) {
  if (pwc->cbSize != sizeof(WNDCLASSEXA) || pwc->lpfnWndProc == nullptr) {
    *pdwError = CWindowTable::kErrorInvalidParameter;
  } else {
    *pdwError = CWindowTable::Instance().AddClass(pwc->lpszClassName, pwc->hInstance);
  }
  return *pdwError == 0;
}

BOOL CTimerWnd::OsUnregisterClass(const char* pszClassName, HINSTANCE hInstance, DWORD* pdwError) {
  *pdwError = CWindowTable::Instance().RemoveClass(pszClassName, hInstance);
  return *pdwError == 0;
}

HWND CTimerWnd::OsCreateWindow(const char* pszClassName, const char* pszWindowName,
                               DWORD /*dwStyle*/, HINSTANCE /*hInstance*/, DWORD* pdwError) {
  HWND hWnd = nullptr;
  *pdwError = CWindowTable::Instance().AddWindow(pszClassName, pszWindowName, &hWnd);
  return hWnd;
}

BOOL CTimerWnd::OsDestroyWindow(HWND hWnd) {
  return CWindowTable::Instance().RemoveWindow(hWnd) == 0;
}

UINT_PTR CTimerWnd::OsSetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (!CWindowTable::Instance().HasWindow(hWnd)) return 0;
  CMessageLoop& loop = CMessageLoop::Instance();
  // Without a timer procedure Win32 posts WM_TIMER to the window, whose
  // default processing does nothing; the timer still runs.
  bool set = loop.SetTimer(
      reinterpret_cast<uintptr_t>(hWnd), nIDEvent, uElapse, [hWnd, nIDEvent, lpTimerFunc] {
        if (lpTimerFunc != nullptr) {
          lpTimerFunc(hWnd, WM_TIMER, nIDEvent, CMessageLoop::Instance().GetTickCount());
        }
      });
  if (!set) return 0;
  return nIDEvent != 0 ? nIDEvent : 1;
}

uint64_t CTimerWnd::NowMs() { return CMessageLoop::Instance().Now(); }

BOOL CTimerWnd::OsKillTimer(HWND hWnd, UINT_PTR nIDEvent) {
  if (!CWindowTable::Instance().HasWindow(hWnd)) return FALSE;
  return CMessageLoop::Instance().KillTimer(reinterpret_cast<uintptr_t>(hWnd), nIDEvent);
}

}  // namespace ZEVOSDK
