// CNetAPI: password checks, once or as authentication polling, and the lock
// on the way out of a polling.
//
// Each check is an _AUTH_CONTROL_INFO in m_listAuth with a LANX engine and a
// copy of the card's record of its own. A single check sends the lock-status
// read and an unlock (CLANX::CheckPasswd without the lock) and reports its
// one answer. A polling record sends a check with a lock after it every
// second on its own timer window, reports only its first answer, stops its
// timer after an error answer, and lives until StopAuthPolling (which may
// lock the card with the record's password) or the facade's destruction.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/TimerWnd.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/SecureZero.h>

namespace ZEVOSDK {

// One password check or polling. The record's address is the value its
// engine hands back and its timer's identifier.
struct _AUTH_CONTROL_INFO {
  CNetAPI* pNetAPI;                 // the owning facade
  CProbeInfo* pProbeInfo;           // copy of the application's card record, owned
  CTimerWnd timerWnd;               // the polling's timer window (created for polling only)
  CLANX lanx;                       // the record's own LANX engine
  char szPassword[512];             // the password
  ZEVO_PROBE_CALLBACK pfnCallback;  // cleared after a polling's first report
  LONG_PTR lParam;                  // cleared with pfnCallback
  BOOL fPolling;
};

namespace {

constexpr UINT kAuthPollingInterval = 1000;

unsigned int PointerValue(const void* p) { return (unsigned int)(uintptr_t)p; }

UINT_PTR TimerID(_AUTH_CONTROL_INFO* pCtrl) { return reinterpret_cast<UINT_PTR>(pCtrl); }

}  // namespace

ZEVO_RESULT CNetAPI::CheckPasswd(CProbeInfo* pProbeInfo, const char* pszPassword,
                                 ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam, BOOL fPolling) {
  ZEVO_TRACE("CNetAPI::CheckPasswd\n");
  const char* pszText = pszPassword != nullptr ? pszPassword : "";
  // A password is never cut (a cut one could lock its owner out).
  const ZEVO_RESULT check = CheckRequest(
      "CheckPasswd", pfnCallback != nullptr && pProbeInfo != nullptr &&
                         std::strlen(pszText) < sizeof(_AUTH_CONTROL_INFO::szPassword));
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  if (fPolling) {
    StopAuthPolling(pProbeInfo, FALSE);
  }
  _AUTH_CONTROL_INFO* pCtrl = nullptr;
  try {
    pCtrl = new _AUTH_CONTROL_INFO;
    pCtrl->pProbeInfo = nullptr;
    pCtrl->pProbeInfo = new CProbeInfo(pProbeInfo);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    if (pCtrl != nullptr) {
      delete pCtrl;
      pCtrl = nullptr;
    }
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckPasswd\tcan't create control info\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  pCtrl->pNetAPI = this;
  std::memset(pCtrl->szPassword, 0, sizeof(pCtrl->szPassword));
  std::memcpy(pCtrl->szPassword, pszText, std::strlen(pszText));
  pCtrl->pfnCallback = pfnCallback;
  pCtrl->lParam = lParam;
  pCtrl->fPolling = fPolling ? TRUE : FALSE;
  if (!pCtrl->lanx.Initialize(m_pszConfigName, m_pOption)) {
    ZEVO_TRACE("CNetAPI::CheckPasswd\tLANX init failed\n");
    RemoveAuthControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (fPolling && !pCtrl->timerWnd.Create("NetAPI Control", nullptr)) {
    ZEVO_TRACE("CNetAPI::CheckPasswd\tcan't create control window\n");
    RemoveAuthControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  try {
    m_listAuth.push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::CheckPasswd\tcan't add control info\n");
    RemoveAuthControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // A first cycle that cannot start has reported through the callback.
  OnAuthPolling(ZEVO_RESULT_START, pCtrl);
  ZEVO_TRACE("CNetAPI::CheckPasswd\tLANX.CheckPasswd %s %s\n", pProbeInfo->GetMACAddress(),
             "start");
  return ZEVO_RESULT_START;
}

void CNetAPI::OnAuthPolling(ZEVO_RESULT /*result*/, _AUTH_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnAuthPolling\n");
  const ZEVO_PROBE_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  if (pCtrl->fPolling) {
    pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
    if (pCtrl->timerWnd.SetTimer(TimerID(pCtrl), kAuthPollingInterval, AuthPollingCallback) !=
        TimerID(pCtrl)) {
      ZEVO_TRACE("CNetAPI::OnAuthPolling\tcan't start timer\n");
      m_listAuth.remove(pCtrl);
      if (pfnCallback != nullptr) {
        pfnCallback(ZEVO_RESULT_RESOURCE_ERROR, lParam, pCtrl->pProbeInfo);
      }
      RemoveAuthControlInfo(pCtrl);
      return;
    }
  }
  const ZEVO_RESULT result =
      pCtrl->lanx.CheckPasswd(CheckPasswdCallback, reinterpret_cast<LONG_PTR>(pCtrl),
                              pCtrl->pProbeInfo, pCtrl->szPassword, pCtrl->fPolling ? FALSE : TRUE);
  if (result != ZEVO_RESULT_START) {
    ZEVO_TRACE("CNetAPI::OnAuthPolling\tLANX auth polling done\n");
    m_listAuth.remove(pCtrl);
    pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
    if (pfnCallback != nullptr) {
      pfnCallback(result, lParam, pCtrl->pProbeInfo);
    }
    RemoveAuthControlInfo(pCtrl);
    return;
  }
  ZEVO_TRACE("CNetAPI::OnAuthPolling\tCLANX::CheckPasswd result [%s]\n", GetResultString(result));
}

void CNetAPI::OnCheckPasswd(ZEVO_RESULT result, _AUTH_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnCheckPasswd\t%s %s\n", pCtrl->pProbeInfo->GetMACAddress(),
             GetResultString(result));
  const ZEVO_PROBE_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  if (pCtrl->fPolling) {
    if (result != ZEVO_RESULT_START && result != ZEVO_RESULT_DONE) {
      // The polling stops; the record stays until StopAuthPolling.
      pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
    }
    // Only the first answer reaches the application.
    pCtrl->pfnCallback = nullptr;
    pCtrl->lParam = 0;
    if (pfnCallback != nullptr) {
      pfnCallback(result, lParam, pCtrl->pProbeInfo);
    }
    return;
  }
  m_listAuth.remove(pCtrl);
  if (pfnCallback != nullptr) {
    pfnCallback(result, lParam, pCtrl->pProbeInfo);
  }
  RemoveAuthControlInfo(pCtrl);
}

void CNetAPI::StopAuthPolling(CProbeInfo* pProbeInfo, BOOL fLock) {
  ZEVO_TRACE("CNetAPI::StopAuthPolling\t%08X\n", PointerValue(pProbeInfo));
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::StopAuthPolling\tinvalid param %08X\n", PointerValue(pProbeInfo));
    return;
  }
  // The copy: GetMACAddress answers from a buffer the records share.
  char szMAC[13];
  std::memcpy(szMAC, pProbeInfo->GetMACAddress(), sizeof(szMAC) - 1);
  szMAC[sizeof(szMAC) - 1] = '\0';
  _AUTH_CONTROL_INFO* pCtrl = nullptr;
  for (_AUTH_CONTROL_INFO* p : m_listAuth) {
    // A single check keeps its one answer: only pollings are stopped.
    if (p->fPolling && std::strcmp(p->pProbeInfo->GetMACAddress(), szMAC) == 0) {
      pCtrl = p;
      break;
    }
  }
  if (pCtrl == nullptr) {
    return;
  }
  pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
  pCtrl->pfnCallback = nullptr;
  pCtrl->lParam = 0;
  if (!fLock) {
    m_listAuth.remove(pCtrl);
    RemoveAuthControlInfo(pCtrl);
    return;
  }
  ZEVO_TRACE("CNetAPI::StopAuthPolling\tCLANX::Lock\t%08X\n", PointerValue(pProbeInfo));
  const ZEVO_RESULT result = pCtrl->lanx.Lock(LockCallback, reinterpret_cast<LONG_PTR>(pCtrl),
                                              pCtrl->pProbeInfo, pCtrl->szPassword);
  if (result == ZEVO_RESULT_START || result == ZEVO_RESULT_DONE) {
    return;
  }
  m_listAuth.remove(pCtrl);
  ZEVO_TRACE("CNetAPI::StopAuthPolling\tCLANX::Lock\terror[%s] %08X\n", GetResultString(result),
             PointerValue(pProbeInfo));
  RemoveAuthControlInfo(pCtrl);
}

int CNetAPI::GetPendingAuthCount() const { return static_cast<int>(m_listAuth.size()); }

void CNetAPI::OnLock(ZEVO_RESULT result, _AUTH_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnLock\t%s %s\n", pCtrl->pProbeInfo->GetMACAddress(),
             GetResultString(result));
  m_listAuth.remove(pCtrl);
  RemoveAuthControlInfo(pCtrl);
}

// The checks the three callbacks share: a record with its card and its
// facade, else the callback is traced and ignored.
void CNetAPI::DispatchAuth(ZEVO_RESULT result, UINT_PTR value, AUTH_HANDLER pfnHandler,
                           const char* pszName) {
  _AUTH_CONTROL_INFO* pCtrl = reinterpret_cast<_AUTH_CONTROL_INFO*>(value);
  if (pCtrl == nullptr || pCtrl->pProbeInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::%s no CtrlInfo\n", pszName);
    return;
  }
  (pCtrl->pNetAPI->*pfnHandler)(result, pCtrl);
}

void __stdcall CNetAPI::CheckPasswdCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::CheckPasswdCallback\n");
  DispatchAuth(result, static_cast<UINT_PTR>(lParam), &CNetAPI::OnCheckPasswd,
               "CheckPasswdCallback");
}

void __stdcall CNetAPI::LockCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::LockCallback\n");
  DispatchAuth(result, static_cast<UINT_PTR>(lParam), &CNetAPI::OnLock, "LockCallback");
}

void CALLBACK CNetAPI::AuthPollingCallback(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent,
                                           DWORD /*dwTime*/) {
  ZEVO_TRACE("CNetAPI::AuthPollingCallback\n");
  DispatchAuth(ZEVO_RESULT_START, idEvent, &CNetAPI::OnAuthPolling, "AuthPollingCallback");
}

void CNetAPI::RemoveAuthControlInfo(_AUTH_CONTROL_INFO* pCtrl) {
  m_listAuth.remove(pCtrl);
  pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
  pCtrl->timerWnd.Destroy();
  delete pCtrl->pProbeInfo;
  pCtrl->pProbeInfo = nullptr;
  SecureZero(pCtrl->szPassword, sizeof(pCtrl->szPassword));
  delete pCtrl;
}

void CNetAPI::RemoveAllAuthControlInfo() {
  ZEVO_TRACE("CNetAPI::RemoveAllAuthControlInfo\n");
  std::list<_AUTH_CONTROL_INFO*> listAuth;
  listAuth.swap(m_listAuth);
  for (_AUTH_CONTROL_INFO* pCtrl : listAuth) {
    RemoveAuthControlInfo(pCtrl);
  }
}

}  // namespace ZEVOSDK
