// The operating-system side of CTimerWnd on Windows: real hidden windows
// and Win32 timers, driven by the application's message loop.
#include <zevo/runtime/TimerWnd.h>

namespace ZEVOSDK {

HINSTANCE CTimerWnd::OsMainModule() { return GetModuleHandleA(nullptr); }

WNDPROC CTimerWnd::OsDefWindowProc() { return DefWindowProcA; }

// The class description is sizeof(WNDCLASSEXA) long: 48 bytes on 32-bit
// Windows, 80 on 64-bit Windows; the caller fills cbSize with sizeof.
BOOL CTimerWnd::OsRegisterClass(const WNDCLASSEXA* pwc, DWORD* pdwError) {
  if (RegisterClassExA(pwc) != 0) {
    *pdwError = 0;
    return TRUE;
  }
  *pdwError = GetLastError();
  return FALSE;
}

BOOL CTimerWnd::OsUnregisterClass(const char* pszClassName, HINSTANCE hInstance, DWORD* pdwError) {
  if (::UnregisterClassA(pszClassName, hInstance)) {
    *pdwError = 0;
    return TRUE;
  }
  *pdwError = GetLastError();
  return FALSE;
}

HWND CTimerWnd::OsCreateWindow(const char* pszClassName, const char* pszWindowName, DWORD dwStyle,
                               HINSTANCE hInstance, DWORD* pdwError) {
  HWND hWnd = CreateWindowExA(0, pszClassName, pszWindowName, dwStyle, 0, 0, 0, 0, nullptr, nullptr,
                              hInstance, nullptr);
  *pdwError = hWnd != nullptr ? 0 : GetLastError();
  return hWnd;
}

BOOL CTimerWnd::OsDestroyWindow(HWND hWnd) { return DestroyWindow(hWnd); }

UINT_PTR CTimerWnd::OsSetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  return ::SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL CTimerWnd::OsKillTimer(HWND hWnd, UINT_PTR nIDEvent) { return ::KillTimer(hWnd, nIDEvent); }

uint64_t CTimerWnd::NowMs() { return ::GetTickCount64(); }

}  // namespace ZEVOSDK
