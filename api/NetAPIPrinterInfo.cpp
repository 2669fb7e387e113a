// CNetAPI: the two small requests on one known card, GetPrinterInfo (the
// card's addressing facts into a new CPrinterInfo) and CheckUDPUnicast
// (whether the card answers directed UDP at its IPv4 address), each with a
// control record and a LANX engine of its own.
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/IPv4Address.h>

namespace ZEVOSDK {

struct _PRINTERINFO_CONTROL_INFO {
  CNetAPI* pNetAPI;
  CPrinterInfo* pPrinterInfo;  // passes to the application with ZEVO_RESULT_DONE
  CLANX lanx;
  ZEVO_PRINTERINFO_CALLBACK pfnCallback;
  LONG_PTR lParam;
};

struct _CHECKUDPUNICAST_CONTROL_INFO {
  CNetAPI* pNetAPI;
  CProbeInfo* pProbeInfo;  // copy of the application's card; passes to it with the callback
  BYTE bIPAddress[4];      // most significant octet first
  CLANX lanx;
  ZEVO_PROBE_CALLBACK pfnCallback;
  LONG_PTR lParam;
};

namespace {

constexpr DWORD kParamIPAddress = 0x00001009;  // of the 00-0010 reply

// The record a request's record owns, besides its engine.
CPrinterInfo*& Owned(_PRINTERINFO_CONTROL_INFO* pCtrl) { return pCtrl->pPrinterInfo; }
CProbeInfo*& Owned(_CHECKUDPUNICAST_CONTROL_INFO* pCtrl) { return pCtrl->pProbeInfo; }

// Frees a request's record with the record it owns.
template <class T>
void FreeControlInfo(T* pCtrl) {
  delete Owned(pCtrl);
  delete pCtrl;
}

// A new record of a request of pNetAPI in *pList, owning pOwned (made by the
// caller, null when it could not be), with callback, value and its LANX
// engine set up, other members zero. Null when it cannot be made, after the
// request's trace line; pOwned is then freed.
template <class T, class R, class Callback>
T* AddControlInfo(CNetAPI* pNetAPI, const char* pszConfigName, CZEVOOption* pOption,
                  std::list<T*>* pList, R* pOwned, Callback pfnCallback, LONG_PTR lParam,
                  const char* pszFunc, const char* pszCreateFailure) {
  T* pCtrl = nullptr;
  if (pOwned != nullptr) {
    try {
      pCtrl = new T();
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
    }
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::%s\t%s\n", pszFunc, pszCreateFailure);
    delete pOwned;
    return nullptr;
  }
  pCtrl->pNetAPI = pNetAPI;
  Owned(pCtrl) = pOwned;
  pCtrl->pfnCallback = pfnCallback;
  pCtrl->lParam = lParam;
  if (!pCtrl->lanx.Initialize(pszConfigName, pOption)) {
    ZEVO_TRACE("CNetAPI::%s\tLANX init failed\n", pszFunc);
    FreeControlInfo(pCtrl);
    return nullptr;
  }
  try {
    pList->push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::%s\t%s\n", pszFunc, pszCreateFailure);
    FreeControlInfo(pCtrl);
    return nullptr;
  }
  return pCtrl;
}

// Frees every record of *pList with what it owns, without callbacks.
template <class T>
void RemoveAllControlInfo(std::list<T*>* pList, const char* pszFunc) {
  ZEVO_TRACE("CNetAPI::%s\n", pszFunc);
  try {
    std::list<T*> list;
    list.swap(*pList);
    for (T* pCtrl : list) {
      ZEVO_TRACE("CNetAPI::%s\t%p\n", pszFunc, static_cast<void*>(pCtrl));
      FreeControlInfo(pCtrl);
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::%s\texception\n", pszFunc);
  }
}

}  // namespace

ZEVO_RESULT CNetAPI::GetPrinterInfo(ZEVO_PRINTERINFO_CALLBACK pfnCallback, LONG_PTR lParam,
                                    CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::GetPrinterInfo\n");
  const ZEVO_RESULT check =
      CheckRequest("GetPrinterInfo", pfnCallback != nullptr && pProbeInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  CPrinterInfo* pPrinterInfo = nullptr;
  try {
    pPrinterInfo = new CPrinterInfo(pProbeInfo);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  _PRINTERINFO_CONTROL_INFO* pCtrl =
      AddControlInfo(this, m_pszConfigName, m_pOption, &m_listPrinterInfo, pPrinterInfo,
                     pfnCallback, lParam, "GetPrinterInfo", "can't add create control info");
  if (pCtrl == nullptr) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.GetPrinterInfo(
      GetPrinterInfoCallback, reinterpret_cast<LONG_PTR>(pCtrl), pPrinterInfo);
  if (result != ZEVO_RESULT_START) {
    // Nothing runs (ZEVO_RESULT_DONE: nothing to ask): no callback will
    // come, so nothing is kept for one.
    m_listPrinterInfo.remove(pCtrl);
    FreeControlInfo(pCtrl);
  }
  ZEVO_TRACE("CNetAPI::GetPrinterInfo\tCLANX::GetPrinterInfo result [%s]\n",
             GetResultString(result));
  return result;
}

void __stdcall CNetAPI::GetPrinterInfoCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetPrinterInfoCallback\n");
  _PRINTERINFO_CONTROL_INFO* pCtrl = reinterpret_cast<_PRINTERINFO_CONTROL_INFO*>(lParam);
  if (pCtrl == nullptr || pCtrl->pPrinterInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfoCallback lParam is NULL\n");
    return;
  }
  pCtrl->pNetAPI->OnGetPrinterInfo(result, pCtrl);
}

void CNetAPI::OnGetPrinterInfo(ZEVO_RESULT result, _PRINTERINFO_CONTROL_INFO* pCtrl) {
  CPrinterInfo* pPrinterInfo = pCtrl->pPrinterInfo;
  ZEVO_TRACE("CNetAPI::OnGetPrinterInfo\t%s %s\n", pPrinterInfo->GetMACAddress(),
             GetResultString(result));
  pPrinterInfo->PacketToParam();
  if (result != ZEVO_RESULT_DONE) {
    delete pPrinterInfo;
    pPrinterInfo = nullptr;
  }
  const ZEVO_PRINTERINFO_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  m_listPrinterInfo.remove(pCtrl);
  delete pCtrl;
  pfnCallback(result, lParam, pPrinterInfo);
}

ZEVO_RESULT CNetAPI::CheckUDPUnicast(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam,
                                     CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::CheckUDPUnicast\n");
  const ZEVO_RESULT check =
      CheckRequest("CheckUDPUnicast", pfnCallback != nullptr && pProbeInfo != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  // The address asked at: the one the card answered from on UDP, else the
  // one it reported in its 00-0010 reply. Without either nothing is sent
  // (0.0.0.0 would reach this computer itself).
  BYTE bIP[4] = {0, 0, 0, 0};
  BOOL fAddress = FALSE;
  if (pProbeInfo->GetProtocolType()->Compare(PROTOCOL_UDP)) {
    if (pProbeInfo->m_pNetSub == nullptr) {
      ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tpi->m_pNetSub == NULL\n");
    } else {
      char szAddress[512];
      const char* pszText = pProbeInfo->m_pNetSub->AddressToString(pProbeInfo->GetNodeAddress());
      std::memset(szAddress, 0, sizeof(szAddress));
      if (pszText != nullptr) std::strncpy(szAddress, pszText, sizeof(szAddress) - 1);
      pProbeInfo->m_pNetSub->StringToIPAddress(szAddress, bIP);
      fAddress = TRUE;
    }
  }
  _PARAMETER param;
  if (!fAddress && pProbeInfo->GetReplyParam(kParamIPAddress, &param) && param.dwLength >= 4) {
    std::memcpy(bIP, param.pValue, 4);
    fAddress = TRUE;
  }
  if (!fAddress || CIPv4Address::IsAny(bIP)) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tno address\n");
    return ZEVO_RESULT_NO_ADDRESS;
  }
  CProbeInfo* pCopy = nullptr;
  try {
    pCopy = new CProbeInfo(pProbeInfo);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  _CHECKUDPUNICAST_CONTROL_INFO* pCtrl =
      AddControlInfo(this, m_pszConfigName, m_pOption, &m_listCheckUDPUnicast, pCopy, pfnCallback,
                     lParam, "CheckUDPUnicast", "can't create control info");
  if (pCtrl == nullptr) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  std::memcpy(pCtrl->bIPAddress, bIP, sizeof(bIP));
  const ZEVO_RESULT result = pCtrl->lanx.CheckUDPUnicast(
      CheckUDPUnicastCallback, reinterpret_cast<LONG_PTR>(pCtrl), pCopy, pCtrl->bIPAddress);
  if (result != ZEVO_RESULT_START) {
    m_listCheckUDPUnicast.remove(pCtrl);
    FreeControlInfo(pCtrl);
  }
  ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tCLANX::CheckUDPUnicast result [%s]\n",
             GetResultString(result));
  return result;
}

void __stdcall CNetAPI::CheckUDPUnicastCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::CheckUDPUnicastCallback\n");
  _CHECKUDPUNICAST_CONTROL_INFO* pCtrl = reinterpret_cast<_CHECKUDPUNICAST_CONTROL_INFO*>(lParam);
  if (pCtrl == nullptr || pCtrl->pProbeInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicastCallback lParam is NULL\n");
    return;
  }
  pCtrl->pNetAPI->OnCheckUDPUnicast(result, pCtrl);
}

void CNetAPI::OnCheckUDPUnicast(ZEVO_RESULT result, _CHECKUDPUNICAST_CONTROL_INFO* pCtrl) {
  CProbeInfo* pCard = pCtrl->pProbeInfo;
  ZEVO_TRACE("CNetAPI::OnCheckUDPUnicast\t%s %s\n", pCard->GetMACAddress(),
             GetResultString(result));
  const ZEVO_PROBE_CALLBACK pfnCallback = pCtrl->pfnCallback;
  const LONG_PTR lParam = pCtrl->lParam;
  m_listCheckUDPUnicast.remove(pCtrl);
  delete pCtrl;
  // The copy passes to the application, whatever the result.
  pfnCallback(result, lParam, pCard);
}

void CNetAPI::RemoveAllPDIControlInfo() {
  RemoveAllControlInfo(&m_listPrinterInfo, "RemoveAllPDIControlInfo");
}

void CNetAPI::RemoveAllCheckUDPUnicastControlInfo() {
  RemoveAllControlInfo(&m_listCheckUDPUnicast, "RemoveAllCheckUDPUnicastControlInfo");
}

}  // namespace ZEVOSDK
