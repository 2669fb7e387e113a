// CNetAPI: the requests on one card's details, GetDetail and
// GetWirelessInfo, with their control records.

#include <zevo/api/NetAPI.h>
#include <zevo/api/NifControlInfo.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/SNMP.h>

namespace ZEVOSDK {

// Runs each request as a heap record that holds its own LANX and SNMP engines, the detail record
// and the application's callback, and that sits in m_listNif while the request is pending. The
// record's address travels through the engines as lParam; the static callbacks pass it to
// DispatchNif, which calls a member handler on the owning facade. A details request reads over
// LANX first and may continue over SNMP with the same record, while a wireless request has a LANX
// stage only. The handler that ends a request frees the record before it calls the application.
// When AddNifControlInfo returns null, pDetailInfo still belongs to the caller.
_NIF_CONTROL_INFO* CNetAPI::AddNifControlInfo(const char* pszFunc, CDetailInfo* pDetailInfo,
                                              ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                                              BOOL fSNMP, const char* pszCreateFailure) {
  _NIF_CONTROL_INFO* pCtrl = nullptr;
  try {
    pCtrl = new _NIF_CONTROL_INFO;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::%s\t%s\n", pszFunc, pszCreateFailure);
    return nullptr;
  }
  pCtrl->pNetAPI = this;
  pCtrl->pDetailInfo = pDetailInfo;
  // Both passwords start as empty strings, so a request that sets none still holds terminated
  // text; SetDetail fills them after this method returns.
  pCtrl->szPassword[0] = '\0';
  pCtrl->szNewPassword[0] = '\0';
  pCtrl->pfnCallback = pfnCallback;
  pCtrl->lParam = lParam;
  if (!pCtrl->lanx.Initialize(m_pszConfigName, m_pOption)) {
    ZEVO_TRACE("CNetAPI::%s\tLANX init failed\n", pszFunc);
    delete pCtrl;
    return nullptr;
  }
  // With fSNMP FALSE the SNMP engine stays uninitialized, so handlers of such a request must not
  // use pCtrl->snmp.
  if (fSNMP && !pCtrl->snmp.Initialize(m_pszConfigName, m_pOption)) {
    ZEVO_TRACE("CNetAPI::%s\tSNMP init failed\n", pszFunc);
    delete pCtrl;
    return nullptr;
  }
  // Listing comes last, so the failure paths above only have to delete the record and never have
  // to take it off the list.
  try {
    m_listNif.push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    ZEVO_TRACE("CNetAPI::%s\t%s\n", pszFunc, pszCreateFailure);
    delete pCtrl;
    return nullptr;
  }
  return pCtrl;
}

ZEVO_RESULT CNetAPI::GetDetail(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                               CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::GetDetail\n");
  // ZEVO_RESULT_START here means the request may go on; any other value goes straight back to the
  // caller before anything is allocated.
  const ZEVO_RESULT check =
      CheckRequest("GetDetail", pfnCallback != nullptr && pProbeInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  CDetailInfo* pDetailInfo = nullptr;
  try {
    pDetailInfo = new CDetailInfo(pProbeInfo);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (pDetailInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::GetDetail\tcan't add create control info\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // TRUE sets up SNMP now because OnGetDetailLANX may need it once the LANX stage is done.
  _NIF_CONTROL_INFO* pCtrl = AddNifControlInfo("GetDetail", pDetailInfo, pfnCallback, lParam, TRUE,
                                               "can't add create control info");
  if (pCtrl == nullptr) {
    // The record was never handed over, so the detail record made above has to be freed here.
    delete pDetailInfo;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // The engine may already have ended the request (and freed the record)
  // when it answers ZEVO_RESULT_START; the record is touched only otherwise.
  const ZEVO_RESULT result =
      pCtrl->lanx.GetDetail(GetDetailCallbackLANX, reinterpret_cast<LONG_PTR>(pCtrl), pDetailInfo);
  ZEVO_TRACE("CNetAPI::GetDetail\tCLANX::GetDetail result [%s]\n", GetResultString(result));
  if (result != ZEVO_RESULT_START) {
    // Nothing runs (ZEVO_RESULT_DONE: nothing was asked), so no callback
    // will come: the record and the copy are freed now.
    RemoveNifControlInfo(pCtrl, TRUE);
  }
  return result;
}

ZEVO_RESULT CNetAPI::GetWirelessInfo(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                                     CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CNetAPI::GetWirelessInfo\n");
  const ZEVO_RESULT check =
      CheckRequest("GetWirelessInfo", pfnCallback != nullptr && pDetailInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  // FALSE because OnGetWirelessInfo ends the request after LANX. The caller's own pDetailInfo is
  // used without a copy, so it must stay alive until the callback.
  _NIF_CONTROL_INFO* pCtrl = AddNifControlInfo("GetWirelessInfo", pDetailInfo, pfnCallback, lParam,
                                               FALSE, "can't create control info");
  if (pCtrl == nullptr) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.GetWirelessInfo(
      GetWirelessInfoCallback, reinterpret_cast<LONG_PTR>(pCtrl), pDetailInfo);
  ZEVO_TRACE("CNetAPI::GetWirelessInfo\tCLANX::GetWirelessInfo result [%s]\n",
             GetResultString(result));
  if (result != ZEVO_RESULT_START) {
    // The application's record stays the application's.
    RemoveNifControlInfo(pCtrl, FALSE);
  }
  return result;
}

// Second stage of GetDetail. For example, ZEVO_RESULT_DONE for a unicast card with MIB support
// starts SNMP and returns, and OnGetDetailSNMP finishes later; the same result for a card not
// reached by unicast goes to OnGetDetail at once.
void CNetAPI::OnGetDetailLANX(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnGetDetailLANX\t%s %s\n", pDetailInfo->GetMACAddress(),
             GetResultString(result));
  if (result == ZEVO_RESULT_DONE && pDetailInfo->IsSupportMIB() && pDetailInfo->IsUnicast()) {
    result = pCtrl->snmp.GetDetail(GetDetailCallbackSNMP, reinterpret_cast<LONG_PTR>(pCtrl),
                                   pDetailInfo);
    // Once SNMP has started, its callback ends the request and may free pCtrl, so nothing here may
    // touch the record after this point. Any other answer replaces the LANX result and is
    // delivered below.
    if (result == ZEVO_RESULT_START) {
      return;
    }
  }
  OnGetDetail(result, pCtrl);
}

void CNetAPI::OnGetDetailSNMP(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnGetDetailSNMP\t%s %s\n", pCtrl->pDetailInfo->GetMACAddress(),
             GetResultString(result));
  OnGetDetail(result, pCtrl);
}

void CNetAPI::OnGetDetail(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnGetDetail\t%s %s\n", pDetailInfo->GetMACAddress(),
             GetResultString(result));
  pDetailInfo->PacketToParam();
  // The application receives a detail record only with ZEVO_RESULT_DONE, and the facade then gives
  // it up without freeing it. With other results it is deleted and the callback gets null.
  if (result != ZEVO_RESULT_DONE) {
    delete pDetailInfo;
    pDetailInfo = nullptr;
  }
  // Callback and value are copied out because RemoveNifControlInfo frees the record they are
  // stored in.
  const ZEVO_DETAIL_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  pCtrl->pDetailInfo = nullptr;
  RemoveNifControlInfo(pCtrl, FALSE);
  // Called last, when the request is already off the list, so the application can start another
  // request from inside its callback.
  pfnCallback(result, lParam, pDetailInfo);
}

// Unlike OnGetDetail, this hands the detail record back whatever the result and never deletes it,
// because it is the application's own object.
void CNetAPI::OnGetWirelessInfo(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnGetWirelessInfo\t%s %s\n", pDetailInfo->GetMACAddress(),
             GetResultString(result));
  pDetailInfo->PacketToParamWireless();
  const ZEVO_DETAIL_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  // FALSE keeps the detail record alive for the callback on the next line.
  RemoveNifControlInfo(pCtrl, FALSE);
  pfnCallback(result, lParam, pDetailInfo);
}

// The checks the engine callbacks share: a record with its detail record
// and its facade, else the callback is traced and ignored.
void CNetAPI::DispatchNif(ZEVO_RESULT result, LONG_PTR lParam, NIF_HANDLER pfnHandler,
                          const char* pszName) {
  _NIF_CONTROL_INFO* pCtrl = reinterpret_cast<_NIF_CONTROL_INFO*>(lParam);
  if (pCtrl == nullptr || pCtrl->pDetailInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::%s lParam is NULL\n", pszName);
    return;
  }
  // The handlers call the application's callback, so an exception thrown there also stops here and
  // does not travel back into the engine.
  try {
    (pCtrl->pNetAPI->*pfnHandler)(result, pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::%s\texception\n", pszName);
  }
}

void __stdcall CNetAPI::GetDetailCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetDetailCallbackLANX\n");
  // lParam is the control record's address given to the engine in GetDetail; the name string
  // serves only the trace lines.
  DispatchNif(result, lParam, &CNetAPI::OnGetDetailLANX, "GetDetailCallbackLANX");
}

void __stdcall CNetAPI::GetDetailCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetDetailCallbackSNMP\n");
  DispatchNif(result, lParam, &CNetAPI::OnGetDetailSNMP, "GetDetailCallbackSNMP");
}

void __stdcall CNetAPI::GetWirelessInfoCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetWirelessInfoCallback\n");
  DispatchNif(result, lParam, &CNetAPI::OnGetWirelessInfo, "GetWirelessInfoCallback");
}

// Ends one record. Pass fDeleteDetail TRUE only while the facade still owns the detail record;
// handlers that deliver it, or requests that borrowed it, pass FALSE. pCtrl is invalid afterwards.
void CNetAPI::RemoveNifControlInfo(_NIF_CONTROL_INFO* pCtrl, BOOL fDeleteDetail) {
  m_listNif.remove(pCtrl);
  // Has to come before the delete, since the passwords are stored inside the record.
  WipeNifPasswords(pCtrl);
  if (fDeleteDetail) {
    delete pCtrl->pDetailInfo;
  }
  delete pCtrl;
}

void CNetAPI::RemoveAllNifControlInfo() {
  ZEVO_TRACE("CNetAPI::RemoveAllNifControlInfo\n");
  try {
    // Taken off the facade first, so that nothing reaches a record while
    // the records are destroyed.
    std::list<_NIF_CONTROL_INFO*> listNif;
    // After the swap m_listNif is empty, so a second call finds nothing to free. The loop itself
    // calls no application callback for the requests it drops.
    listNif.swap(m_listNif);
    for (_NIF_CONTROL_INFO* pCtrl : listNif) {
      ZEVO_TRACE("CNetAPI::RemoveAllNifControlInfo\t%p\n", static_cast<void*>(pCtrl));
      WipeNifPasswords(pCtrl);
      delete pCtrl->pDetailInfo;
      delete pCtrl;
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::RemoveAllNifControlInfo\texception\n");
  }
}

}  // namespace ZEVOSDK
