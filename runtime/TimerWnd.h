// CTimerWnd: a hidden window that exists only to carry timers.
//
// Each object registers a window class of its own,
// "TIMERWND_DEFAULT_CLASSNAME%08x" with the object's address, so no two live
// windows share a class. On Windows it is a real hidden window driven by the
// application's message loop; on POSIX its timers run on the process's
// message loop (util/MessageLoop.h) with the same semantics: a timer repeats
// until killed, setting an existing identifier again replaces it.
//
// Must be used on the thread that runs the message loop. The window handle
// of every CTimerWnd is guarded by one process-wide lock (m_csTimerWnd).
#ifndef ZEVO_RUNTIME_TIMERWND_H
#define ZEVO_RUNTIME_TIMERWND_H

#include <string>

#include "ZevoExport.h"
#include "ZevoTypes.h"
#include "util/CriticalSectionWrap.h"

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
  // Destroys the window and unregisters the class; always TRUE.
  BOOL Destroy();
  BOOL RegisterClass(WNDCLASSEXA* pwc);
  BOOL UnregisterClass();

  // Win32 SetTimer/KillTimer on this window; 0 when there is no window.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
  BOOL KillTimer(UINT_PTR nIDEvent);
  HWND GetWindowHandle();

 private:
  HWND m_hWnd;
  WNDCLASSEXA m_wc;
  BOOL m_fRegistered;
  std::string m_strClassName;

  static CCriticalSectionWrap m_csTimerWnd;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_TIMERWND_H
