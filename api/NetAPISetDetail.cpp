// CNetAPI: the requests that change a card, SetDetail and FactReset.
//
// A settings write runs in three stages on the request's own engines: the
// unlock with the current password (CLANX::Unlock), the SNMP write of the
// marked SNMP groups when the card supports the MIB and is reached by
// unicast (CSNMP::SetDetail), then the LANX write with the commit that sets
// the new password (CLANX::SetDetail). A stage that does not end with
// ZEVO_RESULT_DONE ends the request with its result; later stages do not
// run. Before the SNMP and LANX writes the application is asked once about
// the NetWare settings (ZEVO_RESULT_NETWARE_CALL) when the tree marks them.
// A ZEVO_RESULT_PROGRESS of any stage passes through the later handlers to
// the application and leaves the request running.
#include <cstring>

#include <zevo/api/NetAPI.h>
#include <zevo/api/NifControlInfo.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/SNMP.h>

namespace ZEVOSDK {

namespace {

// Copies a password into a 512-character field of the control record;
// FALSE when it does not fit (a password is never cut).
BOOL CopyPassword(char (&szField)[512], const char* pszPassword) {
  const char* psz = pszPassword != nullptr ? pszPassword : "";
  const size_t nLength = std::strlen(psz);
  if (nLength >= sizeof(szField)) {
    return FALSE;
  }
  std::memcpy(szField, psz, nLength + 1);
  return TRUE;
}

}  // namespace

ZEVO_RESULT CNetAPI::SetDetail(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                               CDetailInfo* pDetailInfo, const char* pszPassword,
                               const char* pszNewPassword) {
  ZEVO_TRACE("CNetAPI::SetDetail\n");
  const ZEVO_RESULT check =
      CheckRequest("SetDetail", pfnCallback != nullptr && pDetailInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  _NIF_CONTROL_INFO* pCtrl = AddNifControlInfo("SetDetail", pDetailInfo, pfnCallback, lParam, TRUE,
                                               "can't create control info");
  if (pCtrl == nullptr) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (!CopyPassword(pCtrl->szPassword, pszPassword) ||
      !CopyPassword(pCtrl->szNewPassword, pszNewPassword)) {
    ZEVO_TRACE("CNetAPI::SetDetail\tinvalid param\n");
    RemoveNifControlInfo(pCtrl, FALSE);
    return ZEVO_RESULT_PARAM_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.Unlock(UnlockCallback, reinterpret_cast<LONG_PTR>(pCtrl),
                                                pDetailInfo, pCtrl->szPassword);
  ZEVO_TRACE("CNetAPI::SetDetail\tCLANX::Unlock result [%s]\n", GetResultString(result));
  if (result != ZEVO_RESULT_START) {
    // The application's record stays the application's.
    RemoveNifControlInfo(pCtrl, FALSE);
  }
  return result;
}

ZEVO_RESULT CNetAPI::FactReset(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                               CDetailInfo* pDetailInfo, const char* pszPassword) {
  ZEVO_TRACE("CNetAPI::FactReset\n");
  const ZEVO_RESULT check =
      CheckRequest("FactReset", pfnCallback != nullptr && pDetailInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  _NIF_CONTROL_INFO* pCtrl = AddNifControlInfo("FactReset", pDetailInfo, pfnCallback, lParam, FALSE,
                                               "can't create control info");
  if (pCtrl == nullptr) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.FactReset(
      FactResetCallback, reinterpret_cast<LONG_PTR>(pCtrl), pDetailInfo, pszPassword);
  ZEVO_TRACE("CNetAPI::FactReset\tCLANX::FactReset result [%s]\n", GetResultString(result));
  if (result != ZEVO_RESULT_START) {
    RemoveNifControlInfo(pCtrl, FALSE);
  }
  return result;
}

void CNetAPI::OnUnlock(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnUnlock\t%s %s\n", pDetailInfo->GetMACAddress(), GetResultString(result));
  if (result == ZEVO_RESULT_DONE) {
    if (pDetailInfo->m_Param.NetWare.IsSetupGroup) {
      // The application may still cancel the write (NetWare.IsCancel).
      pCtrl->pfnCallback(ZEVO_RESULT_NETWARE_CALL, pCtrl->lParam, pDetailInfo);
      if (pDetailInfo->m_Param.NetWare.IsCancel) {
        const ZEVO_DETAIL_CALLBACK pfnCallback = pCtrl->pfnCallback;
        const LONG_PTR lParam = pCtrl->lParam;
        RemoveNifControlInfo(pCtrl, FALSE);
        pfnCallback(ZEVO_RESULT_FAILED, lParam, pDetailInfo);
        return;
      }
    }
    if (pDetailInfo->IsSupportMIB() && pDetailInfo->IsUnicast()) {
      result = pCtrl->snmp.SetDetail(SetDetailCallbackSNMP, reinterpret_cast<LONG_PTR>(pCtrl),
                                     pDetailInfo);
      ZEVO_TRACE("CNetAPI::OnUnlock\tSNMP set detail info %s\n", GetResultString(result));
      if (result == ZEVO_RESULT_START) {
        return;
      }
    }
  }
  OnSetDetailSNMP(result, pCtrl);
}

void CNetAPI::OnSetDetailSNMP(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnSetDetailSNMP\t%s %s\n", pDetailInfo->GetMACAddress(),
             GetResultString(result));
  if (result == ZEVO_RESULT_DONE) {
    result = pCtrl->lanx.SetDetail(SetDetailCallbackLANX, reinterpret_cast<LONG_PTR>(pCtrl),
                                   pDetailInfo, pCtrl->szPassword, pCtrl->szNewPassword);
    if (result == ZEVO_RESULT_START) {
      return;
    }
  }
  OnSetDetail(result, pCtrl);
}

void CNetAPI::OnSetDetailLANX(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnSetDetailLANX\n");
  OnSetDetail(result, pCtrl);
}

void CNetAPI::OnSetDetail(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnSetDetail\t%s %s %d\n", pDetailInfo->GetMACAddress(),
             GetResultString(result), pDetailInfo->GetProgress());
  if (result == ZEVO_RESULT_DONE && pDetailInfo->IsAfterLANXRev('E') &&
      pDetailInfo->GetEncryptionType() != 0) {
    pDetailInfo->SetEncrypt(FALSE);
  }
  EndSetting(result, pCtrl);
}

void CNetAPI::OnFactReset(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  ZEVO_TRACE("CNetAPI::OnFactReset\t%s %s %d\n", pDetailInfo->GetMACAddress(),
             GetResultString(result), pDetailInfo->GetProgress());
  if (result == ZEVO_RESULT_DONE && pDetailInfo->IsAfterLANXRev('E') &&
      pDetailInfo->GetEncryptionType() != 0) {
    pDetailInfo->SetEncrypt(TRUE);
  }
  EndSetting(result, pCtrl);
}

void CNetAPI::EndSetting(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl) {
  CDetailInfo* pDetailInfo = pCtrl->pDetailInfo;
  const ZEVO_DETAIL_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  if (result != ZEVO_RESULT_PROGRESS) {
    // Detached first: the application may start its next request from the
    // callback.
    RemoveNifControlInfo(pCtrl, FALSE);
  }
  pfnCallback(result, lParam, pDetailInfo);
}

void __stdcall CNetAPI::UnlockCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::UnlockCallback\n");
  DispatchNif(result, lParam, &CNetAPI::OnUnlock, "UnlockCallback");
}

void __stdcall CNetAPI::SetDetailCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::SetDetailCallbackSNMP\n");
  DispatchNif(result, lParam, &CNetAPI::OnSetDetailSNMP, "SetDetailCallbackSNMP");
}

void __stdcall CNetAPI::SetDetailCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::SetDetailCallbackLANX\n");
  DispatchNif(result, lParam, &CNetAPI::OnSetDetailLANX, "SetDetailCallbackLANX");
}

void __stdcall CNetAPI::FactResetCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::FactResetCallback\n");
  DispatchNif(result, lParam, &CNetAPI::OnFactReset, "FactResetCallback");
}

}  // namespace ZEVOSDK
