// CNetAPI: set-up, result codes, discovery, and the list retrieval of the
// cards that discovery finds.
#include <zevo/api/NetAPI.h>
#include <zevo/api/ProbeControlInfo.h>

#include <clocale>
#include <iterator>
#include <new>

#include <zevo/lanx/LANX.h>
#include <zevo/records/PacketList.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/OptionTrace.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/SNMP.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

// Drives a discovery from broadcast to report. The engine's answers enter through ProbeCallback
// and OnProbe, which drops duplicates and queues one record per card. GetList starts the queued
// retrievals as far as the per-protocol counts allow, and the engine callbacks end in OnGetList,
// which frees the slot, hands the card to the application and calls GetList again. A record sits
// in m_listProbe until its card is reported and also in m_waitingProbe while it has not started.
// Initialize must come first, then CreateProbeSocket, which sets up the counts the list pass
// relies on. The instance count and the protocol mask are shared by all facades of the process.
int CNetAPI::m_nInstances = 0;
DWORD CNetAPI::m_dwAvailableProtocol = 0;
CCriticalSectionWrap CNetAPI::m_csInstances;

namespace {

// The texts of the result codes, by value.
const char g_szResultString[ZEVO_RESULT_COUNT][32] = {
    "start",       "done",           "progress",        "NetWare call",
    "timeout",     "not init",       "parameter error", "resource error",
    "reply error", "password error", "other locked",    "Network TWAIN error",
    "failed",      "busy",           "no address",      "unknown"};

// Hands a card (or null) to the application's probe callback. Without a
// callback nobody can take the card, so it is deleted here.
void ReportCard(ZEVO_PROBE_CALLBACK pfnCallback, ZEVO_RESULT result, LONG_PTR lParam,
                CProbeInfo* pCard) {
  if (pfnCallback == nullptr) {
    delete pCard;
    return;
  }
  // The card now belongs to the application. A null card accompanies an error result.
  pfnCallback(result, lParam, pCard);
}

}  // namespace

CNetAPI::CNetAPI()
    : m_pOption(nullptr),
      m_dwProbeType(0),
      m_lProbeParam(0),
      m_fProbeStopped(FALSE),
      m_pszConfigName(nullptr),
      m_pfnProbeCallback(nullptr),
      m_fCounted(FALSE) {
  ZEVO_TRACE("CNetAPI::CNetAPI\n");
  // This switches the locale of the whole process, not just of this object, to the one set in the
  // environment.
  std::setlocale(LC_ALL, "");
}

CNetAPI::~CNetAPI() {
  ZEVO_TRACE("CNetAPI::~CNetAPI\n");
  // The records go before the counts, because RemoveAllProbeControlInfo still resets
  // m_instanceCount.
  RemoveAllGetAddrControlInfo();
  RemoveAllProbeControlInfo();
  RemoveAllPDIControlInfo();
  RemoveAllNifControlInfo();
  RemoveAllPollingControlInfo();
  RemoveAllCheckUDPUnicastControlInfo();
  RemoveAllAuthControlInfo();
  m_instanceCount.RemoveAllCount();
  // A facade that was never initialised did not raise the count and must not lower it. The last
  // counted one ends the trace, under the same lock that guards its start in Initialize.
  if (m_fCounted) {
    CCSLock lock(m_csInstances);
    if (--m_nInstances == 0) {
      ZEVO_TRACE("----- Vantrel Network API done -----\n");
      ZEVO_TqTerm();
    }
  }
}

BOOL CNetAPI::Initialize(char* pszConfigName, CZEVOOption* pOption) {
  {
    CCSLock lock(m_csInstances);
    if (m_nInstances == 0) {
      ZEVO_TqInit(pszConfigName, 0, 0, 0);
      ZEVO_TRACE("----- Starting Vantrel Network API -----\n");
    }
    // Each object counts once, however often it is initialised, so that
    // its destruction balances it.
    if (!m_fCounted) {
      // The count is raised before the engine is initialised, so an Initialize that fails below is
      // still balanced by the destructor.
      ++m_nInstances;
      m_fCounted = TRUE;
    }
  }
  m_pszConfigName = pszConfigName;
  ZEVO_TRACE("CNetAPI::Initialize\tfullset\n");
  ZEVO_TRACE("CNetAPI::Initialize\tdll\n");
  ZEVO_TRACE("CNetAPI::Initialize\tbuild:%s %s\n", __DATE__, __TIME__);
  if (!m_probe.Initialize(pOption)) {
    ZEVO_TRACE("CNetAPI::Initialize\tLANX probe init failed\n");
    return FALSE;
  }
  // Set only after the engine is ready. The other calls take a null m_pOption to mean not
  // initialised, so a failed first attempt leaves them refusing to work.
  m_pOption = pOption;
  ZEVO_TRACE("CNetAPI::Initialize\tm_pOption=%p\n", static_cast<void*>(pOption));
  TraceOptionValues("CNetAPI::Initialize", pOption);
  return TRUE;
}

const char* CNetAPI::GetResultString(ZEVO_RESULT result) {
  const int n = static_cast<int>(result);
  // The signed value lets both ends be checked before the table is indexed: -1 and 16 both give
  // "unknown".
  if (n < 0 || n >= ZEVO_RESULT_COUNT) return g_szResultString[ZEVO_RESULT_UNKNOWN];
  return g_szResultString[n];
}

_PACKET* CNetAPI::NewPacket() {
  _PACKET* pPacket = new (std::nothrow) _PACKET;
  if (pPacket == nullptr) ZEVO_TRACE("NEW\texception\n");
  return pPacket;
}

DWORD CNetAPI::GetAvailableProtocol() {
  // The mask is static and may have been set by another facade, so one that is not initialised
  // reports 0 instead of that mask.
  if (m_pOption == nullptr) return 0;
  return m_dwAvailableProtocol;
}

DWORD CNetAPI::CreateProbeSocket() {
  ZEVO_TRACE("CNetAPI::CreateProbeSocket\n");
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::CreateProbeSocket\tnot initialized\n");
    return 0;
  }
  const DWORD dwMask = m_probe.CreateProbeSocket(m_pszConfigName);
  m_dwAvailableProtocol = dwMask;
  if (dwMask == 0) return 0;
  // Splits the mask into single protocol types and creates a count for each. A mask of 0x5, for
  // example, adds counts for 0x1 and 0x4. The shift is done on an unsigned DWORD so that bit 31 is
  // valid too.
  for (int nBit = 0; nBit < 32; ++nBit) {
    const DWORD dwType = static_cast<DWORD>(1) << nBit;
    if ((dwMask & dwType) == 0) continue;
    ZEVO_TRACE("CNetAPI::CreateProbeSocket\tdwProtocolType=0x%08X\n",
               static_cast<unsigned>(dwType));
    if (!m_instanceCount.AddCount(dwType)) {
      ZEVO_TRACE("CNetAPI::CreateProbeSocket\treserror(pInstanceCount is NULL)\n");
      // Without its count a protocol's retrievals could not be limited, so one failure withdraws
      // the whole mask, for all facades.
      m_dwAvailableProtocol = 0;
      return 0;
    }
  }
  return dwMask;
}

BOOL CNetAPI::CloseDirectSocket(INetSub* pNetSub) {
  ZEVO_TRACE("CNetAPI::CloseDirectSocket\n");
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::CloseDirectSocket\tnot initialized\n");
    return FALSE;
  }
  return m_probe.CloseDirectSocket(pNetSub);
}

void CNetAPI::SetProbeCallbackInfo(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam) {
  m_pfnProbeCallback = pfnCallback;
  m_lProbeParam = lParam;
}

ZEVO_RESULT CNetAPI::Probe(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam, DWORD dwProbeType) {
  ZEVO_TRACE("CNetAPI::Probe\n");
  const ZEVO_RESULT check = CheckRequest("Probe", pfnCallback != nullptr);
  if (check != ZEVO_RESULT_START) {
    return check;
  }
  // The callback is stored before the engine starts, since OnProbe and GetList report through
  // these members and not through the arguments.
  m_pfnProbeCallback = pfnCallback;
  m_lProbeParam = lParam;
  RemoveAllProbeControlInfo();
  RemoveAllPollingControlInfo();
  m_setProbeFound.clear();
  // Must follow RemoveAllProbeControlInfo, which sets this flag. Left at TRUE, it would make
  // OnProbe delete every card of the new discovery.
  m_fProbeStopped = FALSE;
  m_dwProbeType = dwProbeType;
  ZEVO_TRACE("CNetAPI::Probe\tCLANX::Probe m_dwProbeType=%08X\n",
             static_cast<unsigned>(dwProbeType));
  // The facade travels as the engine's lParam, and ProbeCallback casts it back.
  const ZEVO_RESULT result =
      m_probe.Probe(ProbeCallback, reinterpret_cast<LONG_PTR>(this), dwProbeType);
  ZEVO_TRACE("CNetAPI::Probe\tCLANX::Probe result [%s]\n", GetResultString(result));
  return result;
}

// Arguments are checked before initialisation, so a bad call on an uninitialised facade gives
// ZEVO_RESULT_PARAM_ERROR. ZEVO_RESULT_START here only means "go on"; nothing has been started.
ZEVO_RESULT CNetAPI::CheckRequest(const char* pszFunc, bool fArguments) const {
  if (!fArguments) {
    ZEVO_TRACE("CNetAPI::%s\tinvalid param\n", pszFunc);
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::%s\tnot initialized\n", pszFunc);
    return ZEVO_RESULT_NOT_INIT;
  }
  return ZEVO_RESULT_START;
}

ZEVO_RESULT CNetAPI::AbortPolling() {
  ZEVO_TRACE("CNetAPI::AbortPolling\n");
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CNetAPI::AbortPolling\tnot initialized\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  RemoveAllPollingControlInfo();
  return ZEVO_RESULT_DONE;
}

// Counts waiting and running retrievals alike. OnGetList and GetList remove a record before they
// report its card, so within the probe callback that card is no longer counted.
int CNetAPI::GetPendingProbeCount() const { return static_cast<int>(m_listProbe.size()); }

void __stdcall CNetAPI::ProbeCallback(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CNetAPI::ProbeCallback\n");
  if (lParam == 0) {
    ZEVO_TRACE("CNetAPI::ProbeCallback\tlParam is NULL\n");
    return;
  }
  reinterpret_cast<CNetAPI*>(lParam)->OnProbe(result, pProbeInfo);
}

// Takes ownership of the card: each path below either deletes it or passes it to a record.
void CNetAPI::OnProbe(ZEVO_RESULT /*result*/, CProbeInfo* pProbeInfo) {
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CNetAPI::OnProbe\tNULL\n");
    return;
  }
  ZEVO_TRACE("CNetAPI::OnProbe\t%s\n", pProbeInfo->GetMACAddress());
  // The discovery was ended by StopProbe or a removal, but answers may still arrive. They are
  // deleted without a callback.
  if (m_fProbeStopped) {
    delete pProbeInfo;
    return;
  }
  // The card's protocol type and MAC address octets.
  std::string strKey;
  try {
    const DWORD dwType = pProbeInfo->GetProtocolType()->GetProtocolType();
    // The key is binary and may contain zero bytes, hence the explicit lengths. The type comes
    // first, so the same MAC address on two protocols gives two keys and two reports.
    strKey.assign(reinterpret_cast<const char*>(&dwType), sizeof(dwType));
    strKey.append(reinterpret_cast<const char*>(pProbeInfo->GetMACAddressOctet()),
                  MAC_ADDRESS_OCTETS);
    // insert yields false in second when the key is already present, so one call both tests and
    // records the card.
    if (!m_setProbeFound.insert(strKey).second) {
      ZEVO_TRACE("CNetAPI::OnProbe\talready found %s\n", pProbeInfo->GetMACAddress());
      delete pProbeInfo;
      return;
    }
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    delete pProbeInfo;
    StopProbe(ZEVO_RESULT_RESOURCE_ERROR);
    return;
  }
  if (!AddProbeControlInfo(pProbeInfo)) {
    ZEVO_TRACE("CNetAPI::OnProbe\tcan't add probe info\n");
    // A failed add leaves the card with this method, so it is deleted here; StopProbe frees only
    // cards that are held by records.
    delete pProbeInfo;
    StopProbe(ZEVO_RESULT_RESOURCE_ERROR);
    return;
  }
  GetList();
}

// Either both lists hold the record or neither does: each failure undoes the earlier steps and
// leaves the card with the caller.
BOOL CNetAPI::AddProbeControlInfo(CProbeInfo* pProbeInfo) {
  _PROBE_CONTROL_INFO* pCtrl = nullptr;
  try {
    pCtrl = new _PROBE_CONTROL_INFO;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  pCtrl->pNetAPI = this;
  pCtrl->pProbeInfo = pProbeInfo;
  pCtrl->fStarted = FALSE;
  try {
    m_listProbe.push_back(pCtrl);
  } catch (...) {
    pCtrl->pProbeInfo = nullptr;
    delete pCtrl;
    return FALSE;
  }
  // Remembers the record's own place, so RemoveProbeControlInfo can erase it without a search. A
  // std::list iterator stays valid while other records come and go.
  pCtrl->itListed = std::prev(m_listProbe.end());
  if (!m_waitingProbe.Add(pCtrl)) {
    m_listProbe.erase(pCtrl->itListed);
    pCtrl->pProbeInfo = nullptr;
    delete pCtrl;
    return FALSE;
  }
  return TRUE;
}

// The list pass: starts waiting retrievals in the order found while their
// protocol is below its limit. The next card is always the one found first
// among those that wait and may start (m_waitingProbe), so a card over its
// protocol's limit holds back only the cards of its own protocol.
//
// Every call of the application's callback may change the list (the
// callback may start a new discovery); the next card is looked up afresh
// after each one.
void CNetAPI::GetList() {
  ZEVO_TRACE("CNetAPI::GetList\n");
  try {
    _PROBE_CONTROL_INFO* pCtrl = nullptr;
    while ((pCtrl = m_waitingProbe.Next(&m_instanceCount)) != nullptr) {
      CProbeInfo* pCard = pCtrl->pProbeInfo;
      CProtocolType* pType = pCard->GetProtocolType();
      // Runs on each attempt, so a record requeued for broadcast has its engine initialised again.
      if (!pCtrl->lanx.Initialize(m_pszConfigName, m_pOption)) {
        ZEVO_TRACE("CNetAPI::GetList\tLANX init failed\n");
        // StopProbe destroys all records, including pCtrl and its card, so the pass must return
        // without touching them again.
        StopProbe(ZEVO_RESULT_FAILED);
        return;
      }
      const BOOL fSNMP = m_pOption != nullptr && m_pOption->IsUseSNMPGetList() == 1;
      if (fSNMP && !pCtrl->snmp.Initialize(m_pszConfigName, m_pOption)) {
        ZEVO_TRACE("CNetAPI::GetList\tSNMP init failed\n");
        StopProbe(ZEVO_RESULT_FAILED);
        return;
      }
      // With SNMP in use, the LANX answer goes through OnGetListLANX, which may add an SNMP stage.
      // Otherwise it goes straight to OnGetList.
      const ZEVO_RESULT result = pCtrl->lanx.GetList(fSNMP ? GetListCallbackLANX : GetListCallback,
                                                     reinterpret_cast<LONG_PTR>(pCtrl), pCard);
      ZEVO_TRACE("CNetAPI::GetList\tLANX get list info %s %s\n", GetResultString(result),
                 pCard->GetMACAddress());
      if (result == ZEVO_RESULT_START) {
        // Started: the record leaves the waiting list but stays in m_listProbe, and its protocol's
        // count rises. With a limit of 2 and three UDP cards, the third waits until OnGetList
        // lowers the count and calls GetList.
        m_waitingProbe.Remove(pCtrl);
        pCtrl->fStarted = TRUE;
        m_instanceCount.Increment(pType);
      } else if (result == ZEVO_RESULT_DONE) {
        // Finished at once, so no slot was taken and none is given back. Clearing the pointer
        // keeps RemoveProbeControlInfo from deleting the card that is about to be reported.
        pCtrl->pProbeInfo = nullptr;  // the card goes to the callback
        RemoveProbeControlInfo(pCtrl);
        ReportCard(m_pfnProbeCallback, ZEVO_RESULT_DONE, m_lProbeParam, pCard);
      } else {
        StopProbe(result);
        return;
      }
    }
  } catch (...) {
    ZEVO_TRACE("CNetAPI::GetList\texception\n");
  }
}

// The common end of a retrieval, with or without SNMP. It runs once per started retrieval and
// matches the Increment in GetList.
void CNetAPI::OnGetList(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl) {
  CProbeInfo* pCard = pCtrl->pProbeInfo;
  ZEVO_TRACE("CNetAPI::OnGetList\t%s %s\n", pCard->GetMACAddress(), GetResultString(result));
  CProtocolType* pType = pCard->GetProtocolType();
  // The slot is freed first, while the card that names the protocol still exists, so that either
  // GetList call below can use it.
  m_instanceCount.Decriment(pType);

  // A UDP card that timed out by unicast goes back to the waiting list as a broadcast card,
  // without a callback. After SetBroadcast this test no longer holds, so a second time-out is
  // reported as final.
  if (result == ZEVO_RESULT_TIMEOUT && pType->GetProtocolType() == PROTOCOL_UDP &&
      pCard->IsUnicast()) {
    ZEVO_TRACE("CNetAPI::OnGetList\tchange broadcast from unicast %s\n", pCard->GetMACAddress());
    pCtrl->fStarted = FALSE;
    pCard->SetBroadcast();
    m_waitingProbe.Requeue(pCtrl);
    GetList();
    return;
  }

  // The card is detached from the record. On success it passes to the application; on any other
  // result it is deleted and the callback gets null.
  pCtrl->pProbeInfo = nullptr;
  if (result != ZEVO_RESULT_DONE) {
    delete pCard;
    pCard = nullptr;
  }
  RemoveProbeControlInfo(pCtrl);
  if (pCard != nullptr && (pCard->GetProtocolType()->GetProtocolType() & PROTOCOL_UDP) != 0 &&
      pCard->IsUnicast()) {
    pCard->SetUDPUnicast(TRUE);
  }
  // The record is already gone at this point, because the callback may call Probe, which clears
  // the lists. GetList then uses whatever state the callback left.
  ReportCard(m_pfnProbeCallback, result, m_lProbeParam, pCard);
  GetList();
}

void CNetAPI::OnGetListLANX(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl) {
  CProbeInfo* pCard = pCtrl->pProbeInfo;
  ZEVO_TRACE("CNetAPI::OnGetListLANX\t%s %s\n", pCard->GetMACAddress(), GetResultString(result));
  if (result == ZEVO_RESULT_DONE && pCard->IsSupportMIB() && pCard->IsUnicast()) {
    const ZEVO_RESULT snmpResult = StartGetListSNMP(pCtrl);
    // The card keeps its slot through the SNMP stage, since OnGetList, which lowers the count,
    // runs only when that stage ends. If SNMP does not start, its result replaces the LANX one and
    // the card ends here.
    if (snmpResult == ZEVO_RESULT_START) return;
    result = snmpResult;
  }
  OnGetList(result, pCtrl);
}

void CNetAPI::OnGetListSNMP(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl) {
  ZEVO_TRACE("CNetAPI::OnGetListSNMP\t%s %s\n", pCtrl->pProbeInfo->GetMACAddress(),
             GetResultString(result));
  OnGetList(result, pCtrl);
}

ZEVO_RESULT CNetAPI::StartGetListSNMP(_PROBE_CONTROL_INFO* pCtrl) {
  return pCtrl->snmp.GetList(GetListCallbackSNMP, reinterpret_cast<LONG_PTR>(pCtrl),
                             pCtrl->pProbeInfo);
}

// The checks the three engine callbacks share: a record with its card and
// its facade, else the callback is traced and ignored.
void CNetAPI::DispatchGetList(ZEVO_RESULT result, LONG_PTR lParam, GETLIST_HANDLER pfnHandler,
                              const char* pszName) {
  _PROBE_CONTROL_INFO* pCtrl = reinterpret_cast<_PROBE_CONTROL_INFO*>(lParam);
  if (pCtrl == nullptr || pCtrl->pProbeInfo == nullptr || pCtrl->pNetAPI == nullptr) {
    ZEVO_TRACE("CNetAPI::%s no CtrlInfo\n", pszName);
    return;
  }
  // Exceptions from the handler, including those thrown by the application's callback, stop here
  // and do not reach the engine that made the call.
  try {
    (pCtrl->pNetAPI->*pfnHandler)(result, pCtrl);
  } catch (...) {
    ZEVO_TRACE("CNetAPI::%s\texception\n", pszName);
  }
}

// Here lParam is the card's record, unlike in ProbeCallback, where it is the facade. The record
// leads back to the facade through pNetAPI.
void __stdcall CNetAPI::GetListCallback(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetListCallback\n");
  DispatchGetList(result, lParam, &CNetAPI::OnGetList, "GetListCallback");
}

void __stdcall CNetAPI::GetListCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetListCallbackLANX\n");
  DispatchGetList(result, lParam, &CNetAPI::OnGetListLANX, "GetListCallbackLANX");
}

void __stdcall CNetAPI::GetListCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam) {
  ZEVO_TRACE("CNetAPI::GetListCallback\n");
  DispatchGetList(result, lParam, &CNetAPI::OnGetListSNMP, "GetListCallbackSNMP");
}

// Also called for started records, which GetList has already taken off the waiting list. A caller
// that wants to keep the card sets pProbeInfo to null first.
void CNetAPI::RemoveProbeControlInfo(_PROBE_CONTROL_INFO* pCtrl) {
  m_waitingProbe.Remove(pCtrl);
  m_listProbe.erase(pCtrl->itListed);
  delete pCtrl->pProbeInfo;
  delete pCtrl;
}

void CNetAPI::RemoveAllProbeControlInfo() {
  ZEVO_TRACE("CNetAPI::RemoveAllProbeControlInfo\n");
  // Taken off the facade first, so that nothing reaches a record while the
  // records are destroyed.
  std::list<_PROBE_CONTROL_INFO*> listProbe;
  listProbe.swap(m_listProbe);
  m_waitingProbe.Clear();
  for (_PROBE_CONTROL_INFO* pCtrl : listProbe) {
    delete pCtrl->pProbeInfo;
    delete pCtrl;
  }
  // The destroyed retrievals will not reach OnGetList to lower their counts, so the counts return
  // to their start here. Otherwise the next discovery would find slots taken for good.
  m_instanceCount.ResetAllCount();
  m_fProbeStopped = TRUE;
}

void CNetAPI::StopProbe(ZEVO_RESULT result) {
  // The records are removed before the callback, because the callback may start a new discovery,
  // whose records a later removal would destroy.
  RemoveAllProbeControlInfo();
  ReportCard(m_pfnProbeCallback, result, m_lProbeParam, nullptr);
}

}  // namespace ZEVOSDK
