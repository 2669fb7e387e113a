// CNetAPI: the two small requests on one known card, GetPrinterInfo (the
// card's addressing facts into a new CPrinterInfo) and CheckUDPUnicast
// (whether the card answers directed UDP at its IPv4 address), each with a
// control record and a LANX engine of its own.
#include <cstring>
#include <new>

#include "api/NetAPI.h"
#include "lanx/LANX.h"
#include "records/PrinterInfo.h"
#include "records/ProbeInfo.h"
#include "runtime/Trace.h"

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

}  // namespace

ZEVO_RESULT CNetAPI::GetPrinterInfo(ZEVO_PRINTERINFO_CALLBACK pfnCallback, LONG_PTR lParam,
                                    CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::GetPrinterInfo\n");
  if (pfnCallback == nullptr || pProbeInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfo\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfo\tnot initialized\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  CPrinterInfo* pPrinterInfo = nullptr;
  _PRINTERINFO_CONTROL_INFO* pCtrl = nullptr;
  try {
    pPrinterInfo = new CPrinterInfo(pProbeInfo);
    pCtrl = new _PRINTERINFO_CONTROL_INFO;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfo\tcan't add create control info\n");
    delete pPrinterInfo;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  pCtrl->pNetAPI = this;
  pCtrl->pPrinterInfo = pPrinterInfo;
  pCtrl->pfnCallback = pfnCallback;
  pCtrl->lParam = lParam;
  if (!pCtrl->lanx.Initialize(m_pszConfigName, m_pOption)) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfo\tLANX init failed\n");
    delete pPrinterInfo;
    delete pCtrl;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  try {
    m_listPrinterInfo.push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::GetPrinterInfo\tcan't add create control info\n");
    delete pPrinterInfo;
    delete pCtrl;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.GetPrinterInfo(
      GetPrinterInfoCallback, reinterpret_cast<LONG_PTR>(pCtrl), pPrinterInfo);
  if (result != ZEVO_RESULT_START) {
    // Nothing runs (ZEVO_RESULT_DONE: nothing to ask): no callback will
    // come, so nothing is kept for one.
    m_listPrinterInfo.remove(pCtrl);
    delete pPrinterInfo;
    delete pCtrl;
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
  if (pfnCallback == nullptr || pProbeInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tnot initialized\n");
    return ZEVO_RESULT_NOT_INIT;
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
  if (!fAddress || (bIP[0] | bIP[1] | bIP[2] | bIP[3]) == 0) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tno address\n");
    return ZEVO_RESULT_NO_ADDRESS;
  }
  _CHECKUDPUNICAST_CONTROL_INFO* pCtrl = nullptr;
  CProbeInfo* pCopy = nullptr;
  try {
    pCopy = new CProbeInfo(pProbeInfo);
    pCtrl = new _CHECKUDPUNICAST_CONTROL_INFO;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tcan't create control info\n");
    delete pCopy;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  pCtrl->pNetAPI = this;
  pCtrl->pProbeInfo = pCopy;
  std::memcpy(pCtrl->bIPAddress, bIP, sizeof(bIP));
  pCtrl->pfnCallback = pfnCallback;
  pCtrl->lParam = lParam;
  if (!pCtrl->lanx.Initialize(m_pszConfigName, m_pOption)) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tLANX init failed\n");
    delete pCopy;
    delete pCtrl;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  try {
    m_listCheckUDPUnicast.push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::CheckUDPUnicast\tcan't create control info\n");
    delete pCopy;
    delete pCtrl;
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  const ZEVO_RESULT result = pCtrl->lanx.CheckUDPUnicast(
      CheckUDPUnicastCallback, reinterpret_cast<LONG_PTR>(pCtrl), pCopy, pCtrl->bIPAddress);
  if (result != ZEVO_RESULT_START) {
    m_listCheckUDPUnicast.remove(pCtrl);
    delete pCopy;
    delete pCtrl;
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
  ZEVO_TRACE("CNetAPI::RemoveAllPDIControlInfo\n");
  try {
    std::list<_PRINTERINFO_CONTROL_INFO*> list;
    list.swap(m_listPrinterInfo);
    for (_PRINTERINFO_CONTROL_INFO* pCtrl : list) {
      ZEVO_TRACE("CNetAPI::RemoveAllPDIControlInfo\t%p\n", static_cast<void*>(pCtrl));
      delete pCtrl->pPrinterInfo;
      delete pCtrl;
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::RemoveAllPDIControlInfo\texception\n");
  }
}

void CNetAPI::RemoveAllCheckUDPUnicastControlInfo() {
  ZEVO_TRACE("CNetAPI::RemoveAllCheckUDPUnicastControlInfo\n");
  try {
    std::list<_CHECKUDPUNICAST_CONTROL_INFO*> list;
    list.swap(m_listCheckUDPUnicast);
    for (_CHECKUDPUNICAST_CONTROL_INFO* pCtrl : list) {
      ZEVO_TRACE("CNetAPI::RemoveAllCheckUDPUnicastControlInfo\t%p\n", static_cast<void*>(pCtrl));
      delete pCtrl->pProbeInfo;
      delete pCtrl;
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::RemoveAllCheckUDPUnicastControlInfo\texception\n");
  }
}

}  // namespace ZEVOSDK
