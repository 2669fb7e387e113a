// CTimerWnd: a hidden window that exists only to carry timers.
//
// Each object registers a window class of its own,
// "TIMERWND_DEFAULT_CLASSNAME" followed by the object's full address in
// lower-case hexadecimal (at least eight digits), so no two live windows
// share a class. On Windows it is a real hidden window driven by the
// application's message loop; on POSIX its timers run on the process's
// message loop (util/MessageLoop.h) with the same semantics: a timer repeats
// until killed, setting an existing identifier again replaces it.
//
// Must be used on the thread that runs the message loop. The window handle
// of every CTimerWnd is guarded by one process-wide lock (m_csTimerWnd).
#ifndef ZEVO_RUNTIME_TIMERWND_H
#define ZEVO_RUNTIME_TIMERWND_H

#include <cstdint>
#include <string>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/util/CriticalSectionWrap.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CTimerWnd {
 public:
  CTimerWnd();
  virtual ~CTimerWnd();
  CTimerWnd(const CTimerWnd&) = delete;
  CTimerWnd& operator=(const CTimerWnd&) = delete;

  // Creates the window (name "TIMERWND_DEFAULT_WINDOWNAME" when null);
  // FALSE when one exists already or creation fails.
  BOOL Create(const char* pszWindowName, HINSTANCE hInstance);
  // Destroys the window (and its timers) and unregisters the class; always
  // TRUE. The object may be created again afterwards.
  BOOL Destroy();
  // Registers *pwc as this object's class (copied, name included). TRUE
  // when registered, already registered, or the class exists already
  // (error 1410); FALSE for a null description or another failure.
  BOOL RegisterClass(WNDCLASSEXA* pwc);
  // Unregisters this object's class if it is registered; always TRUE.
  BOOL UnregisterClass();

  // Win32 SetTimer/KillTimer on this window; 0 when there is no window.
  // SetTimer returns nonzero on success (the identifier when it is not 0);
  // the timer procedure is called with (window, WM_TIMER, nIDEvent, tick
  // count) every uElapse ms until the timer is killed or the window goes.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
  BOOL KillTimer(UINT_PTR nIDEvent);
  HWND GetWindowHandle();

  // Milliseconds on the clock the timers run on (monotonic; on POSIX the
  // message loop's, which tests may drive by hand), for waits measured in
  // timer ticks.
  static uint64_t NowMs();

 private:
  HWND m_hWnd;
  WNDCLASSEXA m_wc;
  BOOL m_fRegistered;
  std::string m_strClassName;

  static CCriticalSectionWrap m_csTimerWnd;

  // The operating-system calls, one file per platform (TimerWnd_posix.cpp,
  // TimerWnd_win32.cpp); everything else lives once in TimerWnd.cpp. A
  // failing call reports its Win32 error code through pdwError.
  static HINSTANCE OsMainModule();
  static WNDPROC OsDefWindowProc();
  static BOOL OsRegisterClass(const WNDCLASSEXA* pwc, DWORD* pdwError);
  static BOOL OsUnregisterClass(const char* pszClassName, HINSTANCE hInstance, DWORD* pdwError);
  static HWND OsCreateWindow(const char* pszClassName, const char* pszWindowName, DWORD dwStyle,
                             HINSTANCE hInstance, DWORD* pdwError);
  static BOOL OsDestroyWindow(HWND hWnd);
  static UINT_PTR OsSetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
  static BOOL OsKillTimer(HWND hWnd, UINT_PTR nIDEvent);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_TIMERWND_H
