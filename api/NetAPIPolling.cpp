// CNetAPI: reboot polling, waiting for a card that restarts after a settings
// write or a factory reset.
//
// Each card waited for is a _POLLING_CONTROL_INFO in m_listPolling with a
// copy of its record and a timer window of its own. Every tick sends the
// discovery engine's poll frame (00-0100 naming the card's MAC) at an
// interval that grows with the time waited; the first reply naming the card
// turns the copy into a found card whose list information is fetched and
// delivered through the probe callback, as discovery delivers its cards.
// When the time limit has passed the probe callback gets
// ZEVO_RESULT_TIMEOUT with the copy.
//
// Time is measured on the clock the timers run on (CTimerWnd::NowMs), so a
// wait is as long as its ticks whatever happens to the wall clock.
#include <cstdint>
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/api/ProbeControlInfo.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/TimerWnd.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/CryptMode0.h>

namespace ZEVOSDK {

// One card waited for. The record's address is its timer's identifier.
struct _POLLING_CONTROL_INFO {
  CNetAPI* pNetAPI;        // the owning facade
  CProbeInfo* pProbeInfo;  // copy of the application's card record, owned
  DWORD dwWaitSeconds;     // the time limit
  uint64_t tStartMs;       // when the wait began, on the timers' clock
  CTimerWnd timerWnd;      // the record's timer window ("NetAPI Control")
};

namespace {

constexpr DWORD kParamPollMAC = 0x00010000;  // MACAddress of a 00-0100 frame
constexpr int kHeader = 14;

UINT_PTR TimerID(_POLLING_CONTROL_INFO* pCtrl) { return reinterpret_cast<UINT_PTR>(pCtrl); }

}  // namespace

// The seconds to the next poll after nElapsed seconds of waiting: the first
// row whose wait is passed, else 1.
int CNetAPI::PollingInterval(CProtocolType* pType, int64_t nElapsed) {
  struct POLL_STEP {
    int64_t nOver;  // seconds waited
    int nInterval;  // seconds to the next poll
    const char* pszTrace;
  };
  static const POLL_STEP kSteps[] = {
      {60, 10, "CNetAPI::OnTimer\tover 60 sec\n"},
      {30, 5, "CNetAPI::OnTimer\tover 30 sec\n"},
      {15, 2, "CNetAPI::OnTimer\tover 15 sec\n"},
  };
  if (pType->GetProtocolType() & PROTOCOL_USB) {
    ZEVO_TRACE("CNetAPI::OnTimer\tUSB connection\n");
    return 10;
  }
  for (const POLL_STEP& step : kSteps) {
    if (nElapsed > step.nOver) {
      ZEVO_TRACE("%s", step.pszTrace);
      return step.nInterval;
    }
  }
  ZEVO_TRACE("CNetAPI::OnTimer\tless or equal 15 sec\n");
  return 1;
}

ZEVO_RESULT CNetAPI::RebootPolling(CProbeInfo* pProbeInfo, unsigned long dwWaitSeconds) {
  ZEVO_TRACE("CNetAPI::RebootPolling\n");
  if (m_pOption == nullptr || m_pfnProbeCallback == nullptr) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tnot initialized\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  _POLLING_CONTROL_INFO* pCtrl = nullptr;
  try {
    pCtrl = new _POLLING_CONTROL_INFO;
    pCtrl->pProbeInfo = nullptr;
    pCtrl->pProbeInfo = new CProbeInfo(pProbeInfo);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    delete pCtrl;
    pCtrl = nullptr;
  }
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tcan't create control info\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  pCtrl->pNetAPI = this;
  pCtrl->dwWaitSeconds = static_cast<DWORD>(dwWaitSeconds);
  pCtrl->tStartMs = CTimerWnd::NowMs();
  if (!pCtrl->timerWnd.Create("NetAPI Control", nullptr)) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tcan't create control window\n");
    RemovePollingControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  try {
    m_listPolling.push_back(pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tcan't add control info\n");
    RemovePollingControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (pCtrl->timerWnd.SetTimer(TimerID(pCtrl), 1000, OnTimer) != TimerID(pCtrl)) {
    ZEVO_TRACE("CNetAPI::RebootPolling\tcan't start timer\n");
    RemovePollingControlInfo(pCtrl);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  ZEVO_TRACE("CNetAPI::RebootPolling\tstart timer, interval 1 sec\n");
  return ZEVO_RESULT_START;
}

void CALLBACK CNetAPI::OnTimer(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/) {
  ZEVO_TRACE("CNetAPI::OnTimer\n");
  _POLLING_CONTROL_INFO* pCtrl = reinterpret_cast<_POLLING_CONTROL_INFO*>(idEvent);
  if (pCtrl == nullptr) {
    ZEVO_TRACE("CNetAPI::OnTimer rci is NULL\n");
    return;
  }
  pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
  if (pCtrl->pProbeInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::OnTimer no CtrlInfo\n");
    return;
  }
  pCtrl->pNetAPI->OnPollingTimer(pCtrl);
}

// Ends a polling that did not find its card: the probe callback gets the
// result with the card's copy, then the record goes. Every polling that
// started ends once, in this callback or in the card's own.
void CNetAPI::EndPolling(_POLLING_CONTROL_INFO* pCtrl, ZEVO_RESULT result) {
  m_listPolling.remove(pCtrl);
  pCtrl->timerWnd.Destroy();
  if (m_pfnProbeCallback != nullptr) {
    m_pfnProbeCallback(result, m_lProbeParam, pCtrl->pProbeInfo);
  }
  RemovePollingControlInfo(pCtrl);
}

void CNetAPI::OnPollingTimer(_POLLING_CONTROL_INFO* pCtrl) {
  CProbeInfo* pCard = pCtrl->pProbeInfo;
  if (pCard->GetProtocolType()->IsDirect() && pCard->m_pNetSub != nullptr) {
    CloseDirectSocket(pCard->m_pNetSub);
    pCard->m_pNetSub = nullptr;
  }
  const uint64_t now = CTimerWnd::NowMs();
  const int64_t nElapsedMs = static_cast<int64_t>(now - pCtrl->tStartMs);
  if (nElapsedMs > static_cast<int64_t>(pCtrl->dwWaitSeconds) * 1000) {
    ZEVO_TRACE("CNetAPI::OnTimer\tover %d sec, stop polling\n", (int)pCtrl->dwWaitSeconds);
    EndPolling(pCtrl, ZEVO_RESULT_TIMEOUT);
    return;
  }
  const int nInterval = PollingInterval(pCard->GetProtocolType(), nElapsedMs / 1000);
  if (pCtrl->timerWnd.SetTimer(TimerID(pCtrl), static_cast<UINT>(nInterval * 1000), OnTimer) !=
      TimerID(pCtrl)) {
    ZEVO_TRACE("CNetAPI::OnTimer\tcan't start timer\n");
    EndPolling(pCtrl, ZEVO_RESULT_RESOURCE_ERROR);
    return;
  }
  ZEVO_TRACE("CNetAPI::OnTimer\tstart timer, interval %d sec\n", nInterval);
  const ZEVO_RESULT result =
      m_probe.Polling(PollingCallback, reinterpret_cast<LONG_PTR>(this), pCard);
  if (result != ZEVO_RESULT_START) {
    ZEVO_TRACE("CNetAPI::OnTimer\tLANX reset polling done\n");
    EndPolling(pCtrl, result);
    return;
  }
  ZEVO_TRACE("CNetAPI::OnTimer\tCLANX::Polling result [%s]\n", GetResultString(result));
}

void __stdcall CNetAPI::PollingCallback(ZEVO_RESULT result, LONG_PTR lParam, _NODEADDR* pFrom,
                                        BYTE* pFrame, int nLength) {
  ZEVO_TRACE("CNetAPI::PollingCallback\n");
  if (lParam == 0) {
    ZEVO_TRACE("CNetAPI::PollingCallback lParam is NULL\n");
    return;
  }
  reinterpret_cast<CNetAPI*>(lParam)->OnPolling(result, pFrom, pFrame, nLength);
}

void CNetAPI::OnPolling(ZEVO_RESULT /*result*/, _NODEADDR* pFrom, BYTE* pFrame, int nLength) {
  ZEVO_TRACE("CNetAPI::OnPolling\n");
  if (m_fProbeStopped) {
    return;
  }
  // The header's payload length must lie within what arrived and within a
  // frame; anything else is not a reply to read.
  if (pFrame == nullptr || nLength < kHeader || nLength > PACKET_DATA_SIZE) {
    ZEVO_TRACE("CNetAPI::OnPolling\tillegal length %d\n", nLength);
    return;
  }
  const int nPayload = (pFrame[12] << 8) | pFrame[13];
  if (nPayload > nLength - kHeader) {
    ZEVO_TRACE("CNetAPI::OnPolling\tpayload length %d beyond the received %d\n", nPayload,
               nLength - kHeader);
    return;
  }
  _POLLING_CONTROL_INFO* pFound = nullptr;
  for (_POLLING_CONTROL_INFO* pCtrl : m_listPolling) {
    CProbeInfo* pCard = pCtrl->pProbeInfo;
    // Each record reads the reply as it arrived: its own deciphered copy.
    BYTE frame[PACKET_DATA_SIZE];
    std::memcpy(frame, pFrame, static_cast<size_t>(nLength));
    int nFrame = nLength;
    if (pCard->IsEncrypt() && pCard->GetEncryptionType() == LANX_ENCRYPTION_MODE0) {
      BYTE plain[PACKET_DATA_SIZE + 2];
      const int nPlain =
          CryptMode0(pCard->GetMACAddressOctet(), pFrame + kHeader, nLength - kHeader, plain, 0);
      ZEVO_TRACE("CNetAPI::OnPolling\tpayload length %d, received %d\n", nPayload,
                 nLength - kHeader);
      if (nPlain < nPayload) {
        continue;
      }
      std::memcpy(frame + kHeader, plain, static_cast<size_t>(nPayload));
      nFrame = nPayload + kHeader;
    }
    _PARAMETER mac;
    if (!CLANX::GetSetupParam(frame, nFrame, kParamPollMAC, &mac) || mac.dwLength != 6) {
      break;
    }
    if (std::memcmp(mac.pValue, pCard->GetMACAddressOctet(), 6) == 0) {
      pFound = pCtrl;
      break;
    }
  }
  if (pFound == nullptr) {
    ZEVO_TRACE("CNetAPI::OnPolling\tnot found probe info\n");
    return;
  }
  CProbeInfo* pCard = pFound->pProbeInfo;
  ZEVO_TRACE("CNetAPI::OnPolling\tpolling done\t%s\n", pCard->GetMACAddress());
  pFound->pProbeInfo = nullptr;
  RemovePollingControlInfo(pFound);

  if (!AddProbeControlInfo(pCard)) {
    ZEVO_TRACE("CNetAPI::OnPolling\tcan't add probe info\n");
    delete pCard;
    return;
  }
  pCard->SetNodeAddress(pFrom);
  pCard->SetUnicast();
  GetList();
}

void CNetAPI::StopPolling(CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::StopPolling\n");
  if (pProbeInfo == nullptr) {
    return;
  }
  try {
    char szMAC[13];
    std::memcpy(szMAC, pProbeInfo->GetMACAddress(), sizeof(szMAC));
    szMAC[sizeof(szMAC) - 1] = '\0';
    for (auto it = m_listPolling.begin(); it != m_listPolling.end();) {
      _POLLING_CONTROL_INFO* pCtrl = *it++;
      if (std::strcmp(pCtrl->pProbeInfo->GetMACAddress(), szMAC) == 0) {
        RemovePollingControlInfo(pCtrl);
      }
    }
    for (auto it = m_listProbe.begin(); it != m_listProbe.end();) {
      _PROBE_CONTROL_INFO* pCtrl = *it++;
      if (std::strcmp(pCtrl->pProbeInfo->GetMACAddress(), szMAC) == 0) {
        if (pCtrl->fStarted) {
          m_instanceCount.Decriment(pCtrl->pProbeInfo->GetProtocolType());
        }
        RemoveProbeControlInfo(pCtrl);
      }
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::StopPolling\texception\n");
  }
  ZEVO_TRACE("CNetAPI::StopPolling\n");
}

void CNetAPI::RemovePollingControlInfo(_POLLING_CONTROL_INFO* pCtrl) {
  m_listPolling.remove(pCtrl);
  pCtrl->timerWnd.KillTimer(TimerID(pCtrl));
  pCtrl->timerWnd.Destroy();
  // The direct transport of the last poll goes with the copy that owns it.
  CProbeInfo* pCard = pCtrl->pProbeInfo;
  if (pCard != nullptr && pCard->m_pNetSub != nullptr && pCard->GetProtocolType()->IsDirect()) {
    m_probe.CloseDirectSocket(pCard->m_pNetSub);
    pCard->m_pNetSub = nullptr;
  }
  delete pCtrl->pProbeInfo;
  delete pCtrl;
}

void CNetAPI::RemoveAllPollingControlInfo() {
  ZEVO_TRACE("CNetAPI::RemoveAllPollingControlInfo\n");
  std::list<_POLLING_CONTROL_INFO*> listPolling;
  listPolling.swap(m_listPolling);
  for (_POLLING_CONTROL_INFO* pCtrl : listPolling) {
    RemovePollingControlInfo(pCtrl);
  }
}

}  // namespace ZEVOSDK
