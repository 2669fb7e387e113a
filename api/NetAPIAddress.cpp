// CNetAPI: address resolution (GetAddress, CancelGetAddress).
//
// Each request has a record of its own (_GETADDR_CONTROL_INFO) with its own
// discovery engine and its own time-out window. Every card the discovery
// finds becomes an entry (_ADDRESS_CONTROL_INFO) with a LANX engine of its
// own, which reads what the card must still say for the query (its MS
// network name, for a resolution of names); the card's addresses are then
// compared with the query, and the first card that matches ends the
// request.
//
// A request that ends (match, time-out, error) is taken out of the list and
// freed, engines and window with it, before the application's callback
// runs, so that the callback may start or cancel requests, and no card or
// timer of the request can reach the facade afterwards.
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/NIF.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/TimerWnd.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

// Turns one form of a card's address into another: a MAC address, interface name or name into an
// IP address, or an IP address into one of those. GetAddress lists a request record and starts its
// discovery; the static callbacks get the record back from lParam or the timer identifier and hand
// it to the member handlers. A card goes from OnGetAddress into the request's list, through the
// walk in GetAddressInfo, to OnGetAddressInfo, which resumes the walk or ends the request.
// m_csGetAddr guards the request list and the card lists. A handler must not touch a record after
// a call that may have ended it.
struct _ADDRESS_CONTROL_INFO;

// The record's address is both the lParam of its discovery and the identifier of its timer, so it
// lives on the heap and must not move. Deleting it does not free the entries ACIList points to;
// RemoveAllAddressControlInfo has to run first unless the list is still empty.
struct _GETADDR_CONTROL_INFO {
  BOOL fBreak;           // the request is finished; cards still arriving are discarded
  CTimerWnd timerWnd;    // window of the request's time-out ("NetAPI Control")
  CLANXProbe probe;      // the request's own discovery engine
  CNetAPI* pNetAPI;      // owning facade
  // Read for each card and written on a match, so the application must keep it alive until its
  // callback runs or the request is cancelled.
  CAddrInfo* pAddrInfo;  // the application's query, not owned
  ZEVO_ADDR_CALLBACK Callback;
  LONG_PTR lParam;
  std::list<_ADDRESS_CONTROL_INFO*> ACIList;  // one entry per card found, owned
};

// The entry's address is the lParam of its engine. There is no destructor that frees pProbeInfo,
// so whoever deletes an entry deletes the card first.
struct _ADDRESS_CONTROL_INFO {
  _GETADDR_CONTROL_INFO* pGetAddr;  // the owning request; cleared when the entry goes
  int phase;                        // 0 waiting, 1 asked
  CProbeInfo* pProbeInfo;           // the card found, owned
  CLANX lanx;                       // the entry's own engine
};

namespace {

// An entry goes from waiting to asked and never back. That is what lets the walk in GetAddressInfo
// be repeated without asking a card twice.
constexpr int kPhaseWaiting = 0;
constexpr int kPhaseAsked = 1;
// Broadcast and the probe networks of the options.
constexpr DWORD kAddressProbeType = PROBE_TYPE_BROADCAST | PROBE_TYPE_PROBENET;

// The record's address is unique among live requests, and the timer procedure can cast it back
// without a search.
UINT_PTR TimerID(_GETADDR_CONTROL_INFO* pGCI) { return reinterpret_cast<UINT_PTR>(pGCI); }

}  // namespace

// Accepts a query whose given address is either an IP address or of the same kind as the
// resolution type. With AI_RESOLUTIONTYPE_MACADDRESS, a MAC address or an IP address passes, while
// a name is refused.
BOOL CNetAPI::CheckAddrType(CAddrInfo* pAddrInfo) {
  ZEVO_TRACE("CNetAPI::CheckAddrType\n");
  if (pAddrInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckAddrType\tinvalid param\n");
    return FALSE;
  }
  const AI_RESOLUTIONTYPE eResolution = pAddrInfo->GetResolutionType();
  const AI_ADDRTYPE eType = pAddrInfo->GetResolutionAddressType();
  ZEVO_TRACE("CNetAPI::CheckAddrType\tresolutionType[%d] addrType[%d]\n",
             static_cast<int>(eResolution), static_cast<int>(eType));
  AI_ADDRTYPE eOther;
  switch (eResolution) {
    case AI_RESOLUTIONTYPE_NICNAME:
      eOther = AI_ADDRTYPE_NICNAME;
      break;
    case AI_RESOLUTIONTYPE_MACADDRESS:
      eOther = AI_ADDRTYPE_MACADDRESS;
      break;
    case AI_RESOLUTIONTYPE_NAME:
      eOther = AI_ADDRTYPE_NAME;
      break;
    default:
      ZEVO_TRACE("CNetAPI::CheckAddrType\tunsupported resolutionType\n");
      return FALSE;
  }
  if (eType != eOther && eType != AI_ADDRTYPE_IPADDRESS) {
    ZEVO_TRACE("CNetAPI::CheckAddrType\tunsupported addrType\n");
    return FALSE;
  }
  return TRUE;
}

// ZEVO_RESULT_START promises a later callback unless the request is cancelled. Any other result
// means that the request is already gone and that the callback will not run.
ZEVO_RESULT CNetAPI::GetAddress(ZEVO_ADDR_CALLBACK pfnCallback, LONG_PTR lParam,
                                CAddrInfo* pAddrInfo) {
  ZEVO_TRACE("CNetAPI::GetAddress\n");
  if (pfnCallback == nullptr || pAddrInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::GetAddress\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (!CheckAddrType(pAddrInfo)) {
    ZEVO_TRACE("CNetAPI::GetAddress\tinvalid addrType\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::GetAddress\tnot initialized\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  _GETADDR_CONTROL_INFO* pGCI = nullptr;
  ZEVO_RESULT result = CreateGetAddrControlInfo(pfnCallback, lParam, pAddrInfo, &pGCI);
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CNetAPI::GetAddress\tCreateGetAddrControlInfo() result [%s]\n",
               GetResultString(result));
    return result;
  }
  BOOL fAdded = FALSE;
  {
    // The record is listed before the discovery starts, so that a cancellation can find it from
    // the first moment a card may arrive. The lock covers just the insertion; the clean-up after a
    // failure runs outside it.
    CCSLock lock(m_csGetAddr);
    try {
      m_listGetAddr.push_back(pGCI);
      fAdded = TRUE;
    } catch (...) {
      ZEVO_TRACE("CNetAPI::GetAddress\texception gci=%p\n", static_cast<void*>(pGCI));
    }
  }
  if (!fAdded) {
    // The time-out is already running here, and it must stop before the record its identifier
    // points to is deleted.
    KillGCITimer(pGCI);
    delete pGCI;
    RemoveAllGetAddrControlInfo();
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  result =
      pGCI->probe.Probe(GetAddressCallback, reinterpret_cast<LONG_PTR>(pGCI), kAddressProbeType);
  if (result != ZEVO_RESULT_START) {
    // No callback follows a result other than ZEVO_RESULT_START: the
    // request goes with its timer.
    RemoveAtGetAddrControlInfo(pGCI);
  }
  ZEVO_TRACE("CNetAPI::GetAddress\tresult [%s]\n", GetResultString(result));
  return result;
}

// Hands out a record with its sockets open and its timer running, but not yet listed. On failure
// *ppGCI stays null and nothing is left to free.
ZEVO_RESULT CNetAPI::CreateGetAddrControlInfo(ZEVO_ADDR_CALLBACK pfnCallback, LONG_PTR lParam,
                                              CAddrInfo* pAddrInfo, _GETADDR_CONTROL_INFO** ppGCI) {
  *ppGCI = nullptr;
  _GETADDR_CONTROL_INFO* pGCI = new (std::nothrow) _GETADDR_CONTROL_INFO;
  if (pGCI == nullptr) {
    ZEVO_TRACE("NEW\texception\n");
    ZEVO_TRACE("CNetAPI::CreateGetAddrControlInfo\tcreate gci error\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // A plain new leaves these scalar fields with indeterminate values, so they are set before the
  // first step that can fail.
  pGCI->fBreak = FALSE;
  pGCI->pNetAPI = this;
  pGCI->pAddrInfo = pAddrInfo;
  pGCI->Callback = pfnCallback;
  pGCI->lParam = lParam;
  if (!pGCI->probe.Initialize(m_pOption)) {
    ZEVO_TRACE("CNetAPI::CreateGetAddrControlInfo\tLANX probe init failed\tgci=%p\n",
               static_cast<void*>(pGCI));
    delete pGCI;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // The mask holds the protocols for which a socket could be made, narrowed to the selected ones
  // if the options select any. For example, a mask of 3 with a selection of 2 leaves 2, but a mask
  // of 1 with a selection of 2 leaves 0, and the request is refused as a parameter error.
  DWORD dwMask = pGCI->probe.CreateProbeSocket(m_pszConfigName);
  if (m_pOption->IsSelectProtocol()) dwMask &= m_pOption->GetUseProtocols();
  if (dwMask == 0) {
    ZEVO_TRACE("CNetAPI::CreateGetAddrControlInfo\tno protocols gci=%p\n",
               static_cast<void*>(pGCI));
    delete pGCI;
    return ZEVO_RESULT_PARAM_ERROR;
  }
  // The timer comes last, so the failures above need only delete the record. SetGCITimer destroys
  // its own window when it fails, so the same holds here.
  if (SetGCITimer(pGCI) != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CNetAPI::CreateGetAddrControlInfo\tSetGCITimer error gci=%p\n",
               static_cast<void*>(pGCI));
    delete pGCI;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  *ppGCI = pGCI;
  return ZEVO_RESULT_DONE;
}

ZEVO_RESULT CNetAPI::SetGCITimer(_GETADDR_CONTROL_INFO* pGCI) {
  if (pGCI == nullptr) return ZEVO_RESULT_PARAM_ERROR;
  if (!pGCI->timerWnd.Create("NetAPI Control", nullptr)) {
    ZEVO_TRACE("CNetAPI::SetGCITimer\tcan't create control window\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // One time-out for the whole request: the timer is not re-armed.
  const UINT uElapse = static_cast<UINT>(m_pOption->GetTimeout()) * 1000u;
  // The option counts in seconds and the timer in milliseconds: a time-out of 10 gives 10000. Any
  // returned value other than the requested identifier counts as failure, because
  // OnGetAddressTimeout depends on getting the record's address back.
  if (pGCI->timerWnd.SetTimer(TimerID(pGCI), uElapse, OnGetAddressTimeout) != TimerID(pGCI)) {
    ZEVO_TRACE("CNetAPI::SetGCITimer\tcan't start timer\n");
    pGCI->timerWnd.Destroy();
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  return ZEVO_RESULT_DONE;
}

void CNetAPI::KillGCITimer(_GETADDR_CONTROL_INFO* pGCI) {
  // A record whose window was never created has no timer to stop.
  if (pGCI == nullptr || pGCI->timerWnd.GetWindowHandle() == nullptr) return;
  if (!pGCI->timerWnd.KillTimer(TimerID(pGCI))) {
    ZEVO_TRACE("CNetAPI::KillGCITimer\tunknown gci=%p\n", static_cast<void*>(pGCI));
  }
  pGCI->timerWnd.Destroy();
}

// The card passed in belongs to the receiver: each path from here on either deletes it or stores
// it in an entry.
void __stdcall CNetAPI::GetAddressCallback(ZEVO_RESULT result, LONG_PTR lParam,
                                           CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::GetAddressCallback\n");
  _GETADDR_CONTROL_INFO* pGCI = reinterpret_cast<_GETADDR_CONTROL_INFO*>(lParam);
  if (pGCI == nullptr || pGCI->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::GetAddressCallback\tlParam is NULL\n");
    delete pProbeInfo;
    return;
  }
  pGCI->pNetAPI->OnGetAddress(result, pGCI, pProbeInfo);
}

void __stdcall CNetAPI::GetAddressInfoCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetAddressInfoCallback\n");
  _ADDRESS_CONTROL_INFO* pACI = reinterpret_cast<_ADDRESS_CONTROL_INFO*>(lParam);
  if (pACI == nullptr || pACI->pGetAddr == nullptr || pACI->pGetAddr->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::GetAddressInfoCallback\tlParam is NULL\n");
    return;
  }
  pACI->pGetAddr->pNetAPI->OnGetAddressInfo(result, pACI);
}

// The window whose timer is being handled is destroyed inside EndGetAddress, so nothing of the
// record may be used after that call.
void CALLBACK CNetAPI::OnGetAddressTimeout(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent,
                                           DWORD /*dwTime*/) {
  ZEVO_TRACE("CNetAPI::OnGetAddressTimeout\n");
  _GETADDR_CONTROL_INFO* pGCI = reinterpret_cast<_GETADDR_CONTROL_INFO*>(idEvent);
  if (pGCI == nullptr || pGCI->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::OnGetAddressTimeout\tgci is NULL\n");
    return;
  }
  pGCI->pNetAPI->EndGetAddress(pGCI, ZEVO_RESULT_TIMEOUT);
}

void CNetAPI::EndGetAddress(_GETADDR_CONTROL_INFO* pGCI, ZEVO_RESULT result) {
  ZEVO_TRACE("CNetAPI::EndGetAddress\tgci=%p result [%s]\n", static_cast<void*>(pGCI),
             GetResultString(result));
  // The callback and its arguments are copied out first because the next call frees the record
  // that holds them.
  const ZEVO_ADDR_CALLBACK pfnCallback = pGCI->Callback;
  const LONG_PTR lParam = pGCI->lParam;
  CAddrInfo* pAddrInfo = pGCI->pAddrInfo;
  RemoveAtGetAddrControlInfo(pGCI);
  if (pfnCallback != nullptr) pfnCallback(result, lParam, pAddrInfo);
}

// The result is ignored; the card pointer alone decides. A call without a card changes nothing,
// and the request goes on until a match, an error or its time-out.
void CNetAPI::OnGetAddress(ZEVO_RESULT /*result*/, _GETADDR_CONTROL_INFO* pGCI,
                           CProbeInfo* pProbeInfo) {
  if (pGCI == nullptr || pProbeInfo == nullptr || pGCI->Callback == nullptr) {
    ZEVO_TRACE("CNetAPI::OnGetAddress\tNULL\n");
    delete pProbeInfo;
    return;
  }
  ZEVO_TRACE("CNetAPI::OnGetAddress\t%s\n", pProbeInfo->GetMACAddress());
  if (pGCI->fBreak) {
    ZEVO_TRACE("CNetAPI::OnGetAddress\tbreak [%p]\n", static_cast<void*>(pGCI));
    delete pProbeInfo;
    return;
  }
  _ADDRESS_CONTROL_INFO* pACI = new (std::nothrow) _ADDRESS_CONTROL_INFO;
  BOOL fAdded = FALSE;
  if (pACI != nullptr) {
    pACI->pGetAddr = pGCI;
    pACI->phase = kPhaseWaiting;
    // From here the entry refers to the card, but it owns it only once the insertion succeeds. If
    // that fails, the card is deleted once below and the pointer cleared before the entry goes.
    pACI->pProbeInfo = pProbeInfo;
    CCSLock lock(m_csGetAddr);
    try {
      pGCI->ACIList.push_back(pACI);
      fAdded = TRUE;
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
    }
  } else {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (!fAdded) {
    ZEVO_TRACE("CNetAPI::OnGetAddress\tcan't add get address info\n");
    delete pProbeInfo;
    if (pACI != nullptr) {
      pACI->pProbeInfo = nullptr;
      delete pACI;
    }
    EndGetAddress(pGCI, ZEVO_RESULT_RESOURCE_ERROR);
    return;
  }
  // The walk covers the whole list, but only the new entry, or others still waiting, will be
  // asked.
  GetAddressInfo(pGCI);
}

// Asks the waiting cards in list order and stops at the first one that answers at once. With A, B
// and C waiting, A may return START and B DONE: the walk stops, B is compared, and if it does not
// match, OnGetAddressInfo calls back here, where A and B are skipped as busy and C is asked.
void CNetAPI::GetAddressInfo(_GETADDR_CONTROL_INFO* pGCI) {
  if (pGCI == nullptr) {
    ZEVO_TRACE("CNetAPI::GetAddressInfo\tinvalid param\n");
    return;
  }
  if (pGCI->fBreak) {
    ZEVO_TRACE("CNetAPI::GetAddressInfo\tbreak\n");
    return;
  }
  // The walk decides under the lock; what ends it (an error, an entry
  // answered at once) is acted on after the lock is released, because it
  // may end the request and call the application.
  ZEVO_RESULT failure = ZEVO_RESULT_DONE;
  _ADDRESS_CONTROL_INFO* pAnswered = nullptr;
  {
    CCSLock lock(m_csGetAddr);
    for (_ADDRESS_CONTROL_INFO* pACI : pGCI->ACIList) {
      if (pACI == nullptr) {
        ZEVO_TRACE(
            "CNetAPI::GetAddressInfo\tinvalid address control info list(gci=%p,gci->ACIList=%p)\n",
            static_cast<void*>(pGCI), static_cast<void*>(&pGCI->ACIList));
        failure = ZEVO_RESULT_PARAM_ERROR;
        break;
      }
      if (pACI->phase != kPhaseWaiting) {
        ZEVO_TRACE("CNetAPI::GetAddressInfo\tbusy aci=%p,aci->phase=%08X\n",
                   static_cast<void*>(pACI), static_cast<unsigned>(pACI->phase));
        continue;
      }
      // The engine is initialised only when its card's turn comes. A failure here ends the whole
      // request, not just this entry.
      if (!pACI->lanx.Initialize(m_pszConfigName, m_pOption)) {
        ZEVO_TRACE("CNetAPI::GetAddressInfo\tLANX init failed\n");
        failure = ZEVO_RESULT_FAILED;
        break;
      }
      const ZEVO_RESULT result =
          pACI->lanx.GetAddressInfo(GetAddressInfoCallback, reinterpret_cast<LONG_PTR>(pACI),
                                    pACI->pProbeInfo, pGCI->pAddrInfo);
      ZEVO_TRACE("CNetAPI::GetAddressInfo\tCLANX::GetAddressInfo result [%s] %s\n",
                 GetResultString(result), pACI->pProbeInfo->GetMACAddress());
      if (result == ZEVO_RESULT_START) {
        pACI->phase = kPhaseAsked;
        continue;
      }
      // The answer is already there, so this function calls the handler itself. The phase is set
      // first; otherwise the walk resumed after a mismatch would ask the same card again without
      // end.
      if (result == ZEVO_RESULT_DONE) {
        pACI->phase = kPhaseAsked;
        pAnswered = pACI;
        break;
      }
      // A question that cannot even be sent ends the request, whereas an error answer that arrives
      // later costs only its own card.
      failure = result;
      break;
    }
  }
  if (pAnswered != nullptr) {
    OnGetAddressInfo(ZEVO_RESULT_DONE, pAnswered);
  } else if (failure != ZEVO_RESULT_DONE) {
    EndGetAddress(pGCI, failure);
  }
}

void CNetAPI::OnGetAddressInfo(ZEVO_RESULT result, _ADDRESS_CONTROL_INFO* pACI) {
  _GETADDR_CONTROL_INFO* pGCI = pACI != nullptr ? pACI->pGetAddr : nullptr;
  ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tin gci=%p,aci=%p\n", static_cast<void*>(pGCI),
             static_cast<void*>(pACI));
  ZEVO_TRACE(
      "CNetAPI::OnGetAddressInfo\t%s %s\n",
      (pACI != nullptr && pACI->pProbeInfo != nullptr) ? pACI->pProbeInfo->GetMACAddress() : "",
      GetResultString(result));
  if (pGCI == nullptr || pGCI->pAddrInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tinvalid param\n");
    return;
  }
  // The failed card is dropped, but its entry stays listed as asked. The null card then leads to
  // the branch below, which moves on to the cards still waiting.
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tresult!=ZEVO_RESULT_DONE(result=%d)\n",
               static_cast<int>(result));
    delete pACI->pProbeInfo;
    pACI->pProbeInfo = nullptr;
  }
  CProbeInfo* pCard = pACI->pProbeInfo;
  // An entry whose card has already been compared also ends up here if its engine reports again,
  // so no card is judged twice.
  if (pCard == nullptr) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\taci->pProbeInfo is NULL\n");
    GetAddressInfo(pGCI);
    return;
  }
  // The protocol value is a bit mask, so UDP is tested as one bit among others. The mark is set
  // before SetViewAddresses copies the card.
  if ((pCard->GetProtocolType()->GetProtocolType() & PROTOCOL_UDP) != 0 && pCard->IsUnicast()) {
    pCard->SetUDPUnicast(TRUE);
  }

  // The card's view: the query with the card's addresses in it.
  CAddrInfo* pAddrInfo = pGCI->pAddrInfo;
  CAddrInfo view(pAddrInfo);
  if (!SetViewAddresses(pCard, &view)) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tppi is NULL\n");
    return;
  }

  const BOOL fMatch = pAddrInfo->Compare(view.GetResolutionAddress(), AI_ADDRTYPE_CURRENT);
  ZEVO_RESULT outcome = ZEVO_RESULT_DONE;
  if (!fMatch) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tunmatch address\n");
  } else {
    const char* pszFound = nullptr;
    // The answer is the opposite side of the query. For the resolution type MACADDRESS, a given
    // MAC address gets the card's IP address written into the query, and a given IP address gets
    // the card's MAC address.
    if (pAddrInfo->GetResolutionAddressType() != AI_ADDRTYPE_IPADDRESS) {
      pszFound = view.GetIPAddress();
      pAddrInfo->SetIPAddress(pszFound);
    } else {
      switch (pAddrInfo->GetResolutionType()) {
        case AI_RESOLUTIONTYPE_NICNAME:
          pszFound = view.GetNICName();
          pAddrInfo->SetNICName(pszFound);
          break;
        case AI_RESOLUTIONTYPE_MACADDRESS:
          pszFound = view.GetMACAddress();
          pAddrInfo->SetMACAddress(pszFound);
          break;
        default:
          pszFound = view.GetName();
          pAddrInfo->SetName(pszFound);
          break;
      }
    }
    // A matching card that lacks the wanted address still ends the request, with
    // ZEVO_RESULT_NO_ADDRESS; no further card is tried.
    if (pszFound == nullptr || pszFound[0] == '\0') outcome = ZEVO_RESULT_NO_ADDRESS;
  }
  // The card has served its purpose whether it matched or not. Clearing the pointer keeps
  // RemoveAllAddressControlInfo from deleting it again.
  delete pACI->pProbeInfo;
  pACI->pProbeInfo = nullptr;

  if (!fMatch) {
    GetAddressInfo(pGCI);
    return;
  }
  EndGetAddress(pGCI, outcome);
}

BOOL CNetAPI::SetViewAddresses(CProbeInfo* pCard, CAddrInfo* pView) {
  // The addresses as the card's interface-list entry shows them, from an
  // entry made of a copy of the card.
  try {
    CNIF nif(new CProbeInfo(pCard));
    pView->SetIPAddress(nif.GetIPAddress());
    pView->SetMACAddress(nif.GetMACAddress());
    pView->SetName(nif.GetMSPrintServerName());
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  // The interface name by the part that identifies the card; a card
  // without one has none in its view (never the query's own).
  char szNICName[AI_NICNAME_SIZE];
  // strncpy writes no terminator when the name fills NIC_NAME_LENGTH characters. The zeroed buffer
  // supplies it, which requires AI_NICNAME_SIZE to be the larger of the two.
  std::memset(szNICName, 0, sizeof(szNICName));
  const char* pszNICName = pCard->GetNICName();
  if (pszNICName == nullptr) {
    ZEVO_TRACE("CNetAPI::OnGetAddressInfo\tNICName is NULL\n");
  } else {
    std::strncpy(szNICName, pszNICName, NIC_NAME_LENGTH);
  }
  pView->SetNICName(CAddrInfo::GetNICNameForCompare(szNICName));
  return TRUE;
}

void CNetAPI::RemoveAllAddressControlInfo(_GETADDR_CONTROL_INFO* pGCI) {
  std::list<_ADDRESS_CONTROL_INFO*> list;
  {
    CCSLock lock(m_csGetAddr);
    // Taking the whole list in one swap lets the entries and their engines be destroyed without
    // holding the lock.
    list.swap(pGCI->ACIList);
  }
  for (_ADDRESS_CONTROL_INFO* pACI : list) {
    if (pACI == nullptr) continue;
    // GetAddressInfoCallback ignores an entry without an owner, so an answer given while the
    // engine is being torn down goes nowhere.
    pACI->pGetAddr = nullptr;
    if (pACI->pProbeInfo == nullptr) {
      ZEVO_TRACE("CNetAPI::RemoveAllAddressControlInfo\taci->pProbeInfo is NULL\n");
    }
    delete pACI->pProbeInfo;
    delete pACI;
  }
}

// Takes a request apart in a fixed order: the timer first, then fBreak so that OnGetAddress
// discards late cards, then the entries, and last the record with its discovery engine. The
// application is not told; EndGetAddress does that.
void CNetAPI::RemoveAtGetAddrControlInfo(_GETADDR_CONTROL_INFO* pGCI) {
  if (pGCI == nullptr) {
    ZEVO_TRACE("CNetAPI::RemoveAtGetAddrControlInfo\tinvalid param(gci is NULL)\n");
    return;
  }
  KillGCITimer(pGCI);
  pGCI->fBreak = TRUE;
  RemoveAllAddressControlInfo(pGCI);
  {
    CCSLock lock(m_csGetAddr);
    // Removing a record that is no longer listed does nothing, which covers the records taken over
    // whole by RemoveAllGetAddrControlInfo.
    m_listGetAddr.remove(pGCI);
  }
  delete pGCI;
}

void CNetAPI::RemoveAllGetAddrControlInfo() { RemoveAllGetAddrControlInfo(FALSE); }

// Works from a copy of the list, because RemoveAtGetAddrControlInfo erases each record from
// m_listGetAddr and would upset a loop over it. The requests end without their callbacks being
// called.
void CNetAPI::RemoveAllGetAddrControlInfo(BOOL fTrace) {
  std::list<_GETADDR_CONTROL_INFO*> list;
  {
    CCSLock lock(m_csGetAddr);
    try {
      for (_GETADDR_CONTROL_INFO* pGCI : m_listGetAddr) {
        if (pGCI == nullptr) continue;
        if (fTrace) ZEVO_TRACE("CNetAPI::CancelGetAddress\tcanceling\n");
        list.push_back(pGCI);
      }
    } catch (...) {
      // Without room for the copy the records are taken over whole.
      list.clear();
      // Unlike push_back, swap and remove need no memory, so this way out works when the copy has
      // failed.
      list.swap(m_listGetAddr);
      list.remove(nullptr);
    }
  }
  for (_GETADDR_CONTROL_INFO* pGCI : list) RemoveAtGetAddrControlInfo(pGCI);
  CCSLock lock(m_csGetAddr);
  m_listGetAddr.clear();
}

void CNetAPI::CancelGetAddress() {
  ZEVO_TRACE("CNetAPI::CancelGetAddress\n");
  RemoveAllGetAddrControlInfo(TRUE);
}

}  // namespace ZEVOSDK
