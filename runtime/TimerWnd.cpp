#include <zevo/runtime/TimerWnd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <zevo/runtime/Trace.h>
#include <zevo/util/CSLock.h>

namespace ZEVOSDK {

namespace {

const char kClassNamePrefix[] = "TIMERWND_DEFAULT_CLASSNAME";
const char kDefaultWindowName[] = "TIMERWND_DEFAULT_WINDOWNAME";
const DWORD kOverlappedWindowStyle = 0x00CF0000;

// The handle as the trace shows it (its low 32 bits).
unsigned int HandleValue(HWND hWnd) { return (unsigned int)(uintptr_t)hWnd; }

}  // namespace

CCriticalSectionWrap CTimerWnd::m_csTimerWnd;

CTimerWnd::CTimerWnd() : m_hWnd(nullptr), m_fRegistered(FALSE) {
  ZEVO_TRACE("CTimerWnd::CTimerWnd\n");
  std::memset(&m_wc, 0, sizeof m_wc);
}

CTimerWnd::~CTimerWnd() {
  ZEVO_TRACE("CTimerWnd::~CTimerWnd\n");
  Destroy();
}

BOOL CTimerWnd::Create(const char* pszWindowName, HINSTANCE hInstance) {
  ZEVO_TRACE("CTimerWnd::Create\n");
  CCSLock lock(m_csTimerWnd);
  if (m_hWnd != nullptr) {
    ZEVO_TRACE("CTimerWnd::Create\talready created(%x)\n", HandleValue(m_hWnd));
    return FALSE;
  }
  HINSTANCE hInst = hInstance != nullptr ? hInstance : OsMainModule();
  if (!m_fRegistered) {
    // The full address, so that the name stays unique among live objects on
    // 64-bit builds too (at least eight digits, as on 32-bit builds).
    char szClassName[sizeof kClassNamePrefix + 2 * sizeof(uintptr_t)];
    std::snprintf(szClassName, sizeof szClassName, "%s%08" PRIxPTR, kClassNamePrefix,
                  (uintptr_t)this);
    WNDCLASSEXA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.lpfnWndProc = OsDefWindowProc();
    wc.hInstance = hInst;
    wc.lpszClassName = szClassName;
    if (!RegisterClass(&wc)) return FALSE;
  }
  // The window belongs to the module its class was registered for (the
  // instance chosen above, unless the class was registered beforehand).
  DWORD dwError = 0;
  HWND hWnd = OsCreateWindow(m_strClassName.c_str(),
                             pszWindowName != nullptr ? pszWindowName : kDefaultWindowName,
                             kOverlappedWindowStyle, m_wc.hInstance, &dwError);
  if (hWnd == nullptr) {
    UnregisterClass();
    ZEVO_TRACE("CTimerWnd::Create\tdwError=%d\n", (int)dwError);
    return FALSE;
  }
  m_hWnd = hWnd;
  return TRUE;
}

BOOL CTimerWnd::Destroy() {
  ZEVO_TRACE("CTimerWnd::Destroy\n");
  CCSLock lock(m_csTimerWnd);
  if (m_hWnd != nullptr) {
    OsDestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
  UnregisterClass();
  return TRUE;
}

BOOL CTimerWnd::RegisterClass(WNDCLASSEXA* pwc) {
  ZEVO_TRACE("CTimerWnd::RegisterClass\n");
  if (m_fRegistered) {
    ZEVO_TRACE("CTimerWnd::RegisterClass\talready regist\n");
    return TRUE;
  }
  if (pwc == nullptr) return FALSE;
  // The description is copied; its name is kept in m_strClassName, which
  // the copy points into, so the caller's text need not outlive the call.
  m_wc = *pwc;
  m_strClassName = pwc->lpszClassName != nullptr ? pwc->lpszClassName : "";
  if (pwc->lpszClassName != nullptr) m_wc.lpszClassName = m_strClassName.c_str();
  DWORD dwError = 0;
  if (!OsRegisterClass(&m_wc, &dwError)) {
    if (dwError != 0 && dwError != ERROR_CLASS_ALREADY_EXISTS) {
      ZEVO_TRACE("CTimerWnd::RegisterClass\tfatal dwError=%d\n", (int)dwError);
      return FALSE;
    }
    ZEVO_TRACE("CTimerWnd::RegisterClass\tdwError=%d\n", (int)dwError);
  }
  m_fRegistered = TRUE;
  return TRUE;
}

BOOL CTimerWnd::UnregisterClass() {
  ZEVO_TRACE("CTimerWnd::UnregisterClass\n");
  if (!m_fRegistered) {
    ZEVO_TRACE("CTimerWnd::UnregisterClass\talready unregist\n");
    return TRUE;
  }
  DWORD dwError = 0;
  if (!OsUnregisterClass(m_strClassName.c_str(), m_wc.hInstance, &dwError)) {
    ZEVO_TRACE("CTimerWnd::UnregisterClass\tdwError=%d\n", (int)dwError);
  }
  m_fRegistered = FALSE;
  return TRUE;
}

UINT_PTR CTimerWnd::SetTimer(UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  ZEVO_TRACE("CTimerWnd::SetTimer\n");
  CCSLock lock(m_csTimerWnd);
  if (m_hWnd == nullptr) return 0;
  return OsSetTimer(m_hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL CTimerWnd::KillTimer(UINT_PTR nIDEvent) {
  ZEVO_TRACE("CTimerWnd::KillTimer\n");
  CCSLock lock(m_csTimerWnd);
  if (m_hWnd == nullptr) return FALSE;
  return OsKillTimer(m_hWnd, nIDEvent);
}

HWND CTimerWnd::GetWindowHandle() {
  ZEVO_TRACE("CTimerWnd::GetWindowHandle\n");
  CCSLock lock(m_csTimerWnd);
  return m_hWnd;
}

}  // namespace ZEVOSDK
