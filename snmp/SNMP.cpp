/*
 * Runs SNMP conversations with one card, one request at a time and driven by events. A public call
 * sets the target, Start opens the socket, and SendRequest sends a message and arms a timer. From
 * then on OnReceive stores or skips an answer and asks the next question, OnTimer repeats the
 * current one, and Finish closes the socket and reports the end. The steps share m_CallMethod,
 * which selects the branch and table, and the position in m_nObjectIndex and m_bCurrentOID.
 * Initialize has to run first, since no socket is created without the loader and the options.
 */
#include <zevo/snmp/SNMP.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/loader/NetSubLoader.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/OptionTrace.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/snmp/ObjectTable.h>
#include <zevo/snmp/SNMPPack.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

// Number of objects that have passed through Initialize, guarded by m_csSNMP. The first one calls
// ZEVO_TqInit and the last one destroyed calls ZEVO_TqTerm.
int CSNMP::m_nInstances = 0;
CCriticalSectionWrap CSNMP::m_csSNMP;

namespace {

// Community in force until TakeCommunity has an option object to read one from.
const char kDefaultCommunity[] = "quill";
constexpr BYTE kTypeNull = 0x05;
// Size of the buffer a request is built into.
constexpr int kSendBufferSize = 520;
// nSNMPPort of a plug-in row that keeps the transport's own port.
constexpr int kKeepTransportPort = static_cast<int>(0xFFFFFFFF);

}  // namespace

// ---- Set-up ----------------------------------------------------------------

CSNMP::CSNMP()
    : m_pOption(nullptr),
      m_CallMethod(SNMP_CALL_NONE),
      m_pProbeInfo(nullptr),
      m_pDetailInfo(nullptr),
      m_pObjList(nullptr),
      m_pfnCallback(nullptr),
      m_lCallbackParam(0),
      m_nObjectIndex(0),
      m_nRetryCount(0),
      m_pNetSub(nullptr),
      m_bRequestID(0xFF),
      m_nCurrentOIDLen(0),
      m_nTrapTableState(SNMP_TRAP_TABLE_UNKNOWN),
      m_nWalkRows(0),
      m_nRequests(0),
      m_bSimpleRequestID(0),
      m_nSimpleTimeout(0),
      m_pNetSubLoader(nullptr),
      m_strCommunity(kDefaultCommunity),
      m_fInitialized(FALSE) {
  std::memset(m_bCurrentOID, 0, sizeof(m_bCurrentOID));
  std::memset(&m_SimpleNodeAddr, 0, sizeof(m_SimpleNodeAddr));
  std::memset(&m_SimplePacket, 0, sizeof(m_SimplePacket));
  std::memset(&m_SentTo, 0, sizeof(m_SentTo));
  m_NetSubInit.pszConfigName = nullptr;
  m_NetSubInit.pOption = nullptr;
  ZEVO_TRACE("CSNMP::CSNMP\t%p\n", static_cast<void*>(this));
}

CSNMP::~CSNMP() {
  ZEVO_TRACE("CSNMP::~CSNMP\t%p\n", static_cast<void*>(this));
  // Has to come before the loader is deleted, because the socket is given back through it. It also
  // stops the timer, whose id is this object's address and would otherwise lead TimerProc to a
  // destroyed object.
  CloseSocket();
  if (m_pNetSubLoader != nullptr) {
    m_pNetSubLoader->CloseInstances();
    delete m_pNetSubLoader;
    m_pNetSubLoader = nullptr;
  }
  // An object that was never initialized was not counted, so it must not lower the count the
  // others rely on.
  if (m_fInitialized) {
    CCSLock lock(m_csSNMP);
    if (--m_nInstances == 0) {
      ZEVO_TRACE("----- Vantrel Network API(SNMP) done -----\n");
      ZEVO_TqTerm();
    }
  }
}

// May be called again: the instance is counted once and an existing loader is kept, while the
// options and the configuration name are replaced. Without a window it returns 0, but the instance
// stays counted until the destructor. If the loader refuses its own Initialize, it is deleted and
// this still returns 1; CreateSocket then answers ZEVO_RESULT_NOT_INIT.
int CSNMP::Initialize(const char* pszConfigName, CZEVOOption* pOption) {
  if (!m_fInitialized) {
    CCSLock lock(m_csSNMP);
    if (m_nInstances == 0) {
      ZEVO_TqInit(pszConfigName, 0, 0, 0);
      ZEVO_TRACE("----- Starting Vantrel Network API(SNMP) -----\n");
    }
    ++m_nInstances;
    m_fInitialized = TRUE;
  }
  ZEVO_TRACE("CSNMP::Initialize\n");
  if (!m_fCreated) {
    ZEVO_TRACE("CSNMP::Initialize\tno window %p\n", static_cast<void*>(this));
    return 0;
  }
  m_pOption = pOption;
  try {
    m_strConfigName = pszConfigName != nullptr ? pszConfigName : "";
    if (m_pNetSubLoader == nullptr) {
      m_pNetSubLoader = new CNetSubLoader();
      if (!m_pNetSubLoader->Initialize(pszConfigName, pOption)) {
        ZEVO_TRACE("CSNMP::Initialize\tm_pNetSubLoader->Initialize() error\n");
        delete m_pNetSubLoader;
        m_pNetSubLoader = nullptr;
      }
    }
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  // This points into m_strConfigName, so it has to be taken again after each assignment to the
  // string, which may move its characters.
  m_NetSubInit.pszConfigName = &m_strConfigName[0];
  m_NetSubInit.pOption = pOption;
  TakeCommunity();
  TraceOptionValues("CSNMP::Initialize", pOption);
  return 1;
}

// Called by Initialize and at the start of each conversation, so a community changed in the
// options takes effect with the next conversation and not between two requests of a running one.
void CSNMP::TakeCommunity() {
  if (m_pOption == nullptr) return;
  try {
    m_strCommunity = m_pOption->GetSNMPCommunity();
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
}

// ---- Endpoint ----------------------------------------------------------------

ZEVO_RESULT CSNMP::CreateSocket(CProtocolType* pProtocolType, _NODEADDR* pNodeAddr) {
  ZEVO_TRACE("CSNMP::CreateSocket\n");
  // There is one socket at a time; the previous one goes back to the loader before m_pNetSub is
  // set anew.
  CloseSocket();
  // Start passes null for every method but the simple one, and the target then comes from the
  // probe record. The simple conversation has no probe record and must bring both arguments.
  if (pProtocolType == nullptr && m_pProbeInfo != nullptr) {
    pProtocolType = m_pProbeInfo->GetProtocolType();
  }
  if (pNodeAddr == nullptr && m_pProbeInfo != nullptr) pNodeAddr = m_pProbeInfo->GetNodeAddress();
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) return ZEVO_RESULT_NOT_INIT;
  if (pProtocolType == nullptr || pNodeAddr == nullptr) return ZEVO_RESULT_PARAM_ERROR;
  try {
    m_pNetSubLoader->AddProtocolTypes(m_pOption);
    CLoadProtocolInfo* pRow = m_pNetSubLoader->GetLoadProtocolInfo(pProtocolType);
    if (pRow == nullptr) return ZEVO_RESULT_FAILED;
    if (pRow->IsDynamic()) {
      ZEVO_TRACE("CSNMP::CreateProbeSocket\tdynamic load[%s]\n", pRow->GetProtocolLibName());
    }
    DYLO_RESULT loaded = m_pNetSubLoader->Load(pProtocolType);
    if (loaded != DYLO_RESULT_LOADED && loaded != DYLO_RESULT_ALREADY_LOADED) {
      ZEVO_TRACE("CSNMP::CreateProbeSocket\tm_pNetSubLoader->Load() error=%d\n",
                 static_cast<int>(loaded));
      return ZEVO_RESULT_PARAM_ERROR;
    }
    INetSub* subInstance = m_pNetSubLoader->CreateInstance(pProtocolType);
    if (subInstance == nullptr) {
      ZEVO_TRACE("CSNMP::CreateProbeSocket\tm_pNetSubLoader->CreateInstance() error\n");
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
    // Until m_pNetSub is set, CloseSocket does not know this instance, so each failure below has
    // to return it to the loader itself.
    if (!subInstance->Initialize(&m_NetSubInit)) {
      ZEVO_TRACE("CSNMP::CreateProbeSocket\tsubInstance->Initialize() error\n");
      m_pNetSubLoader->DeleteInstance(pProtocolType, subInstance);
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
    if (!subInstance->Create(subInstance->GetCreateParam(pNodeAddr))) {
      ZEVO_TRACE("CSNMP::CreateProbeSocket\tsubInstance->Create() error\n");
      m_pNetSubLoader->DeleteInstance(pProtocolType, subInstance);
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
    m_pNetSubLoader->SetNetSubInstance(pProtocolType, subInstance);
    m_pNetSub = subInstance;
  } catch (...) {
    ZEVO_TRACE("CSNMP::CreateSocket\texception\n");
    return ZEVO_RESULT_FAILED;
  }
  return ZEVO_RESULT_DONE;
}

void CSNMP::CloseSocket() {
  ZEVO_TRACE("CSNMP::CloseSocket\t%p\n", static_cast<void*>(this));
  // Done ahead of the early return, so the timer stops even when no socket is open.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));
  if (m_pNetSub == nullptr || m_pNetSubLoader == nullptr) return;
  INetSub* pNetSub = m_pNetSub;
  // Cleared before the instance is closed, so that data delivered during the calls below meets the
  // null test in OnReceive and is dropped.
  m_pNetSub = nullptr;
  // Taken while the instance still exists; DeleteInstance needs the type after Close.
  CProtocolType type(pNetSub->GetProtocolType());
  pNetSub->Close();
  m_pNetSubLoader->DeleteInstance(&type, pNetSub);
  m_pNetSubLoader->RemoveNetSubInstance(pNetSub);
}

void CSNMP::ChangePortNumber(_NODEADDR* pAddr, DWORD dwProtocolType) {
  ZEVO_TRACE("CSNMP::ChangePortNumber\n");
  if (m_pNetSub == nullptr) {
    ZEVO_TRACE("CSNMP::ChangePortNumber\tm_pNetSub is NULL\n");
    return;
  }
  if (dwProtocolType == PROTOCOL_UDP) {
    ZEVO_TRACE("CSNMP::ChangePortNumber\tSNMP_UDP_PORT\n");
    m_pNetSub->SetPort(pAddr, SNMP_UDP_PORT);
    return;
  }
  ZEVO_TRACE("CSNMP::ChangePortNumber\tunknown protocol\n");
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) return;
  // Other protocols take the port from the first option row of their type; later rows of that type
  // are not looked at. With kKeepTransportPort in the row, or no such row, the address keeps the
  // port it came with.
  for (int i = 0; i < m_pOption->GetLoadInfoNum(); ++i) {
    const _OPTION_LOADINFO* pInfo = m_pOption->GetLoadInfo(i);
    if (pInfo == nullptr) {
      ZEVO_TRACE("CSNMP::ChangePortNumber\tpIniLoadInfo is NULL\n");
      continue;
    }
    if (pInfo->dwProtocolType != dwProtocolType) continue;
    ZEVO_TRACE("CSNMP::ChangePortNumber\toption.nSNMPPort=%08X\n",
               static_cast<unsigned>(pInfo->nSNMPPort));
    if (pInfo->nSNMPPort != kKeepTransportPort) m_pNetSub->SetPort(pAddr, pInfo->nSNMPPort);
    return;
  }
}

// ---- Conversations -----------------------------------------------------------

BOOL CSNMP::IsReady(const char* pszFunction) {
  if (m_pNetSubLoader != nullptr && m_pOption != nullptr) return TRUE;
  ZEVO_TRACE("CSNMP::%s\tnot initialize(loader=%p, option=%p)\n", pszFunction,
             static_cast<void*>(m_pNetSubLoader), static_cast<void*>(m_pOption));
  return FALSE;
}

// The records and the list are only pointed to, so they must exist until the conversation has
// ended: answers are written into pObjList as they arrive.
void CSNMP::SetTarget(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo,
                      CDetailInfo* pDetailInfo, CMIBObjList* pObjList) {
  m_pfnCallback = pCallback;
  m_lCallbackParam = lParam;
  m_pProbeInfo = pProbeInfo;
  m_pDetailInfo = pDetailInfo;
  m_pObjList = pObjList;
}

// Set-up shared by the conversations. m_CallMethod must be set before StartRow and SendRequest,
// because ObjectCount and ObjectTable choose by it, and it returns to SNMP_CALL_NONE when no
// request is left waiting for a reply.
ZEVO_RESULT CSNMP::Start(const char* pszFunction, ZEVO_SNMP_CALLMETHOD callMethod) {
  m_CallMethod = callMethod;
  TakeCommunity();
  const BOOL fSimple = callMethod == SNMP_CALL_SIMPLE;
  ZEVO_RESULT result = CreateSocket(fSimple ? &m_SimpleProtocolType : nullptr,
                                    fSimple ? &m_SimpleNodeAddr : nullptr);
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CSNMP::%s\tcan't create socket %s\n", pszFunction,
               CNetAPI::GetResultString(result));
    m_CallMethod = SNMP_CALL_NONE;
    return result;
  }
  m_nRetryCount = 0;
  m_nRequests = 0;
  // The object sets need the identifier of row 0 in m_bCurrentOID before the first request; the
  // other methods carry their own data and need only the index.
  if (callMethod == SNMP_CALL_GETLIST || callMethod == SNMP_CALL_GETDETAIL) {
    StartRow(0);
  } else {
    m_nObjectIndex = 0;
  }
  // A conversation that ends at once returns its end instead of calling
  // back.
  result = SendRequest();
  if (result != ZEVO_RESULT_START) {
    CloseSocket();
    m_CallMethod = SNMP_CALL_NONE;
  }
  return result;
}

ZEVO_RESULT CSNMP::GetList(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam,
                           CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CSNMP::GetList\n");
  if (pCallback == nullptr || pProbeInfo == nullptr) {
    ZEVO_TRACE("CSNMP::GetList\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  SetTarget(pCallback, lParam, pProbeInfo, nullptr, &pProbeInfo->m_MIBObjList);
  // Works on m_pProbeInfo, so it must follow SetTarget. Old answers have to go, because Append
  // adds at the end and Find returns the first match: an object left from an earlier run would
  // hide the new one.
  RemoveAllObjList(SNMP_CALL_GETLIST);
  return Start("GetList", SNMP_CALL_GETLIST);
}

ZEVO_RESULT CSNMP::SendSimplePacket(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam,
                                    CProtocolType* pProtocolType, _NODEADDR* pNodeAddr,
                                    BYTE bRequestID, const BYTE* pData, int nLength, int nTimeout) {
  ZEVO_TRACE("CSNMP::SendSimplePacket\n");
  if (!IsReady("SendSimplePacket")) return ZEVO_RESULT_NOT_INIT;
  if (pCallback == nullptr || pProtocolType == nullptr || pNodeAddr == nullptr ||
      pData == nullptr || nLength < 1 || nLength > PACKET_DATA_SIZE) {
    ZEVO_TRACE("CSNMP::SendSimplePacket\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  SetTarget(pCallback, lParam, nullptr, nullptr, nullptr);
  // Target and message are copied into members, since a retry sends them again after this call has
  // returned. bRequestID must be the id encoded in pData, as a reply carrying another id is
  // ignored.
  m_SimpleProtocolType = *pProtocolType;
  std::memcpy(&m_SimpleNodeAddr, pNodeAddr, sizeof(m_SimpleNodeAddr));
  m_bSimpleRequestID = bRequestID;
  m_nSimpleTimeout = nTimeout;
  std::memset(&m_SimplePacket, 0, sizeof(m_SimplePacket));
  std::memcpy(m_SimplePacket.bData, pData, static_cast<size_t>(nLength));
  m_SimplePacket.dwLength = static_cast<DWORD>(nLength);
  return Start("SendSimplePacket", SNMP_CALL_SIMPLE);
}

void CSNMP::RemoveAllObjList(ZEVO_SNMP_CALLMETHOD callMethod) {
  ZEVO_TRACE("CNetAPI::RemoveAllObjectList\n");
  if (m_pProbeInfo == nullptr) return;
  if (callMethod == SNMP_CALL_GETLIST) {
    m_pProbeInfo->m_MIBObjList.DeleteAllItems();
  } else if (m_pObjList != nullptr) {
    m_pObjList->DeleteAllItems();
  }
}

// ---- Requests ----------------------------------------------------------------

BYTE CSNMP::GetNextReqID() {
  // The counter wraps after 255, and as it starts at 0xFF the first id is 0. A retry built by
  // MakePacket gets a new id too, so a late answer to the earlier attempt no longer matches in
  // OnReceive.
  m_bRequestID = static_cast<BYTE>(m_bRequestID + 1);
  return m_bRequestID;
}

// Splits a total time in seconds among the first attempt and the retries, and returns
// milliseconds: 10 seconds with 4 retries give 10000 / 5 = 2000 for each attempt. The product is
// formed in 64 bits and then limited to 0 through INT_MAX. USB attempts are raised to a minimum,
// so together they may last longer than nTimeout.
int CSNMP::AttemptTimeout(int nTimeout, int nMaxRetry, DWORD dwProtocolType) {
  long long nMs = static_cast<long long>(nTimeout) * 1000 / (nMaxRetry + 1LL);
  if (nMs < 0) nMs = 0;
  if (nMs > INT_MAX) nMs = INT_MAX;
  if (dwProtocolType == PROTOCOL_USB && nMs < SNMP_USB_MIN_TIMEOUT_MS) {
    ZEVO_TRACE("CSNMP::SendNextRequest\tchange timeout (USB)\n");
    nMs = SNMP_USB_MIN_TIMEOUT_MS;
  }
  return static_cast<int>(nMs);
}

// Builds one message with a single variable binding and returns its length, or -1 on failure.
// pBuffer must have room for SNMP_MAX_MESSAGE octets, the most that is copied; a longer message is
// refused.
int CSNMP::MakePacket(BYTE* pBuffer, BYTE bPDUType, BYTE bRequestID, const BYTE* pOID, int nOIDLen,
                      BYTE bValueType, const BYTE* pValue, int nValueLen) {
  ZEVO_TRACE("CSNMP::MakePacket\n");
  if (pBuffer == nullptr) return -1;
  std::unique_ptr<SNMPPacket> pPacket;
  try {
    pPacket.reset(new SNMPPacket(bPDUType, bRequestID, m_strCommunity));
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (!pPacket) {
    ZEVO_TRACE("CSNMP::MakePacket\tcan't create PDU\n");
    return -1;
  }
  if (!pPacket->SetMIBObjectData(pOID, nOIDLen, bValueType, pValue, nValueLen)) {
    ZEVO_TRACE("CSNMP::MakePacket\tcan't create MIB object\n");
    return -1;
  }
  if (!pPacket->MakeSendPacket() || pPacket->GetPacketLen() > SNMP_MAX_MESSAGE) {
    ZEVO_TRACE("CSNMP::MakePacket\tcan't convert packet\n");
    return -1;
  }
  std::memcpy(pBuffer, pPacket->GetPacketData(), static_cast<size_t>(pPacket->GetPacketLen()));
  return pPacket->GetPacketLen();
}

// The conversation is over when m_nObjectIndex reaches this count. For a set conversation it
// includes the unmarked objects, which SendRequest passes over. SNMP_CALL_NONE gives 0, so nothing
// is sent without a conversation.
int CSNMP::ObjectCount() const {
  switch (m_CallMethod) {
    case SNMP_CALL_SIMPLE:
      return 1;
    case SNMP_CALL_GETLIST:
      return SNMP_LIST_OBJECT_COUNT;
    case SNMP_CALL_GETDETAIL:
      return SNMP_DETAIL_OBJECT_COUNT;
    case SNMP_CALL_SETDETAIL:
      return m_pObjList != nullptr ? static_cast<int>(m_pObjList->size()) : 0;
    default:
      return 0;
  }
}

// Continues after a reply or a time-out. An end is reported through Finish here, whereas Start
// calls SendRequest directly and returns the end to its caller.
void CSNMP::SendNextRequest() {
  const ZEVO_RESULT result = SendRequest();
  if (result != ZEVO_RESULT_START) Finish(result);
}

ZEVO_RESULT CSNMP::SendRequest() {
  ZEVO_TRACE("CSNMP::SendNextRequest\n");
  BYTE buffer[kSendBufferSize];
  int nLength = 0;
  // Goes round again only for objects of a set conversation that are unmarked or have no row in
  // the detail table; the other cases leave with a message or a result.
  for (;;) {
    if (m_nObjectIndex >= ObjectCount()) {
      ZEVO_TRACE("CSNMP::SendNextRequest\tall request done\n");
      return ZEVO_RESULT_DONE;
    }
    std::memset(buffer, 0, sizeof(buffer));
    if (m_CallMethod == SNMP_CALL_SIMPLE) {
      nLength = static_cast<int>(m_SimplePacket.dwLength);
      std::memcpy(buffer, m_SimplePacket.bData, static_cast<size_t>(nLength));
      break;
    }
    if (m_CallMethod == SNMP_CALL_SETDETAIL) {
      const _MIB_OBJECT* pObject = (*m_pObjList)[static_cast<size_t>(m_nObjectIndex)];
      if (pObject == nullptr) {
        ZEVO_TRACE("CSNMP::SendNextRequest\tnot found packet\n");
        return ZEVO_RESULT_DONE;
      }
      const _SNMP_OBJECT_INFO* pRow =
          FindSNMPObjectInfo(g_SNMPDetailObjectInfo, pObject->dwObjectID);
      if (!pObject->bSetMark || pRow == nullptr) {
        ++m_nObjectIndex;
        continue;
      }
      nLength =
          MakePacket(buffer, SNMPPacket::kSetRequest, GetNextReqID(), pObject->bIdentifier,
                     static_cast<int>(pObject->dwIdentifierLength), static_cast<BYTE>(pRow->dwType),
                     pObject->bValue, static_cast<int>(pObject->dwValueLength));
      break;
    }
    const _SNMP_OBJECT_INFO* pRow = &ObjectTable()[m_nObjectIndex];
    // A column asks for whatever follows the last identifier received, a scalar for its own
    // instance. After a time-out m_bCurrentOID is unchanged, so the same question goes out again
    // under a new request id.
    nLength =
        MakePacket(buffer, pRow->fWalk ? SNMPPacket::kGetNextRequest : SNMPPacket::kGetRequest,
                   GetNextReqID(), m_bCurrentOID, m_nCurrentOIDLen, kTypeNull, nullptr, 0);
    break;
  }
  if (nLength < 1) {
    // The conversation cannot go on; it ends like one that ran out of
    // resources, so that the caller still hears of it.
    ZEVO_TRACE("CSNMP::SendNextRequest\tcan't create packet\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }

  CProtocolType* pType;
  _NODEADDR* pAddr;
  int nTimeout;
  if (m_CallMethod == SNMP_CALL_SIMPLE) {
    pType = &m_SimpleProtocolType;
    pAddr = &m_SimpleNodeAddr;
    const int nMaxRetry = m_pOption->GetMaxRetry();
    ZEVO_TRACE("CSNMP::SendNextRequest\tnTimeout=%d nMaxRetry=%d nProtocolType=%08X\n",
               m_nSimpleTimeout, nMaxRetry, static_cast<unsigned>(pType->GetProtocolType()));
    nTimeout = AttemptTimeout(m_nSimpleTimeout, nMaxRetry, pType->GetProtocolType());
  } else {
    pType = m_pProbeInfo->GetProtocolType();
    pAddr = m_pProbeInfo->GetNodeAddress();
    nTimeout =
        AttemptTimeout(m_pOption->GetTimeout(), m_pOption->GetMaxRetry(), pType->GetProtocolType());
  }

  const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
  // The object's address serves as the timer id, which lets the static TimerProc find the object
  // again. The timer is armed before SendTo, so that a reply handled inside that call finds it
  // running and can stop it.
  if (m_ControlWnd.SetTimer(id, static_cast<UINT>(nTimeout), TimerProc) != id) {
    ZEVO_TRACE("CSNMP::SendNextRequest\tcan't set timer\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  std::memcpy(&m_SentTo, pAddr, sizeof(m_SentTo));
  ChangePortNumber(&m_SentTo, pType->GetProtocolType());
  // SendTo gets its own copy, so m_SentTo, with the SNMP port filled in, stays exactly what
  // OnReceive compares a sender with.
  _NODEADDR to = m_SentTo;
  // Counts retries as well, so the limit checked in HandleObjectReply covers all messages of the
  // conversation.
  ++m_nRequests;
  m_pNetSub->SendTo(this, &to, buffer, nLength);
  return ZEVO_RESULT_START;
}

// Socket and method are reset before the callback, and nothing of this object is touched after it.
// A conversation started from inside the callback is therefore not closed or reset when the
// callback returns.
void CSNMP::Finish(ZEVO_RESULT result) {
  CloseSocket();
  m_CallMethod = SNMP_CALL_NONE;
  ZEVO_ENGINE_CALLBACK pfnCallback = m_pfnCallback;
  LONG_PTR lParam = m_lCallbackParam;
  if (pfnCallback != nullptr) pfnCallback(result, lParam);
}

// ---- Time-out ----------------------------------------------------------------

void CALLBACK CSNMP::TimerProc(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/) {
  CSNMP* pSNMP = reinterpret_cast<CSNMP*>(idEvent);
  ZEVO_TRACE("CSNMP::TimerProc\t%p\n", static_cast<void*>(pSNMP));
  if (pSNMP == nullptr) {
    ZEVO_TRACE("CNetAPI::TimerProc pSNMP is NULL\n");
    return;
  }
  pSNMP->OnTimer();
}

void CSNMP::OnTimer() {
  ZEVO_TRACE("CSNMP::OnTimer\n");
  // A window timer keeps firing until it is killed; SendRequest arms a new one for the next
  // attempt.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));
  ++m_nRetryCount;
  // With a maximum of 3 retries, the first three time-outs send again and the fourth ends the
  // conversation, which gives the 3 + 1 attempts AttemptTimeout divides by. A reply does not reset
  // the count, so the retries are shared by the whole conversation.
  if (m_pOption != nullptr && m_nRetryCount <= m_pOption->GetMaxRetry()) {
    SendNextRequest();
    return;
  }
  Finish(ZEVO_RESULT_TIMEOUT);
}

// ---- Replies -----------------------------------------------------------------

void CSNMP::OnReceive(void* /*pSource*/, void* pFrom, unsigned char* pData, int nLen) {
  ZEVO_TRACE("CSNMP::OnReceive\t%d %p %d\n", static_cast<int>(m_CallMethod),
             static_cast<void*>(pData), nLen);
  // Data may still arrive after a conversation has ended; there is no position left to apply it
  // to.
  if (m_pNetSub == nullptr || m_CallMethod == SNMP_CALL_NONE) {
    ZEVO_TRACE("CSNMP::OnReceive\tno request\n");
    return;
  }
  // Only the address the request went to may answer it.
  if (pFrom == nullptr || std::memcmp(pFrom, &m_SentTo, sizeof(m_SentTo)) != 0) {
    ZEVO_TRACE("CSNMP::OnReceive\tforeign sender\n");
    return;
  }
  std::unique_ptr<SNMPPacket> pReply;
  try {
    pReply.reset(new SNMPPacket(pData, nLen));
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
  }
  if (!pReply) {
    ZEVO_TRACE("CSNMP::OnReceive\tcreate SNMPPacket failed\n");
    return;
  }
  if (pReply->GetResultCode() == -1) {
    ZEVO_TRACE("CSNMP::OnReceive\tparse error\n");
    return;
  }
  // A simple message was built by the caller and carries the caller's id; the other messages carry
  // the last id from GetNextReqID.
  const BYTE bExpected = m_CallMethod == SNMP_CALL_SIMPLE ? m_bSimpleRequestID : m_bRequestID;
  if (pReply->GetRequestID() != bExpected) {
    ZEVO_TRACE("CSNMP::OnReceive\tmismatch request id %d and %d\n",
               static_cast<int>(pReply->GetRequestID()), static_cast<int>(bExpected));
    return;
  }
  // The reply is accepted only at this point. Those dropped above leave the timer running, so the
  // wait goes on for the right answer or the time-out.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));

  if (pReply->GetErrorStatus() != 0) {
    ZEVO_TRACE("CSNMP::OnReceive\tnoSuch or error %d\n",
               static_cast<int>(pReply->GetErrorStatus()));
    // In a read, an error means that the card has no such object, or for a column in SNMPv1 that
    // nothing follows, so only this row is given up. A simple or set conversation ends with the
    // error, and the remaining marked objects are not sent.
    if (m_CallMethod == SNMP_CALL_SIMPLE || m_CallMethod == SNMP_CALL_SETDETAIL) {
      pReply.reset();
      Finish(ZEVO_RESULT_REPLY_ERROR);
      return;
    }
    GoToNextRow();
  } else if (m_CallMethod == SNMP_CALL_SIMPLE) {
    // The reply takes the place of the request in m_SimplePacket, cut to PACKET_DATA_SIZE if
    // longer.
    const int nCopy = nLen < PACKET_DATA_SIZE ? nLen : PACKET_DATA_SIZE;
    std::memset(m_SimplePacket.bData, 0, sizeof(m_SimplePacket.bData));
    std::memcpy(m_SimplePacket.bData, pData, static_cast<size_t>(nCopy));
    m_SimplePacket.dwLength = static_cast<DWORD>(nCopy);
    m_SimplePacket.bReply = 1;
    // The index becomes 1, which equals ObjectCount for this method, so SendNextRequest below
    // finishes with ZEVO_RESULT_DONE.
    ++m_nObjectIndex;
  } else if (m_CallMethod == SNMP_CALL_SETDETAIL) {
    m_pDetailInfo->TickProgress();
    m_pfnCallback(ZEVO_RESULT_PROGRESS, m_lCallbackParam);
    ++m_nObjectIndex;
  } else {
    HandleObjectReply(*pReply);
    ZEVO_TRACE("CSNMP::OnReceive\tSNMPData=%p\n", static_cast<void*>(pReply.get()));
  }
  pReply.reset();
  // The branch taken has already moved the position, so this sends the next question or, past the
  // last row, ends the conversation.
  SendNextRequest();
}

// ---- Object sets -------------------------------------------------------------

const _SNMP_OBJECT_INFO* CSNMP::ObjectTable() const {
  // Meant for the two reading methods; a set conversation looks up its rows in the detail table by
  // id instead.
  return m_CallMethod == SNMP_CALL_GETDETAIL ? g_SNMPDetailObjectInfo : g_SNMPListObjectInfo;
}

void CSNMP::StartRow(int nRow) {
  m_nObjectIndex = nRow;
  m_nCurrentOIDLen = 0;
  m_nWalkRows = 0;
  // Past the last row there is no identifier to load; SendRequest notices the end from the index
  // before it would use one.
  if (nRow >= ObjectCount()) return;
  const _SNMP_OBJECT_INFO& row = ObjectTable()[nRow];
  // A column is walked from the column itself, so that the first
  // GetNextRequest returns its first instance.
  m_nCurrentOIDLen = static_cast<int>(row.dwIdentifierLength) - (row.fWalk ? 1 : 0);
  // For hrDeviceIndex 10 of the 11 octets are copied, leaving out the instance 0; for sysLocation,
  // a scalar, all 8 are copied.
  std::memcpy(m_bCurrentOID, row.bIdentifier, static_cast<size_t>(m_nCurrentOIDLen));
}

// Takes the following row as it is, without the choice between trap tables that GetNextIndex
// makes.
void CSNMP::GoToNextRow() { StartRow(m_nObjectIndex + 1); }

// Chooses the row to read after an answer from outside the current one. If row 2 is left with the
// state still unknown, no table entry was stored, so the state becomes absent and row 5 follows.
// If an entry was stored, rows 3 and 4 are walked and row 4 leads to row 11, past the fixed
// destinations.
int CSNMP::GetNextIndex() {
  if (m_CallMethod == SNMP_CALL_GETDETAIL) {
    // Cards report their IP trap destinations either as a table (rows 2 to
    // 4) or as two fixed destinations (rows 5 to 10); only one is asked.
    if (m_nObjectIndex == SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME) {
      if (m_nTrapTableState != SNMP_TRAP_TABLE_UNKNOWN) return SNMP_DETAIL_TRAP_IP_ENABLE;
      m_nTrapTableState = SNMP_TRAP_TABLE_ABSENT;
      return SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1;
    }
    if (m_nObjectIndex == SNMP_DETAIL_TRAP_IP_ADDRESS) {
      return m_nTrapTableState == SNMP_TRAP_TABLE_PRESENT ? SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME
                                                          : SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1;
    }
  }
  return m_nObjectIndex + 1;
}

void CSNMP::HandleObjectReply(const SNMPPacket& reply) {
  // Each request asks for one object, so a reply with no binding or several cannot be assigned to
  // the row, which is skipped.
  if (reply.GetFieldCountOfMIBObject() != 1) {
    ZEVO_TRACE("CSNMP::OnReceive\tnot found MIB object\n");
    GoToNextRow();
    return;
  }
  const FieldPack* pBinding = reply.GetFieldOfMIBObject(0);
  const FieldPack* pOID = SNMPPacket::GetObjectIDFieldPtr(pBinding);
  const FieldPack* pValue = SNMPPacket::GetValueFieldPtr(pBinding);
  // The empty parentheses zero the whole block, so bSetMark is 0 and the octets after a short
  // identifier or value are zero.
  std::unique_ptr<_MIB_OBJECT> pObject(new (std::nothrow) _MIB_OBJECT());
  if (!pObject) {
    ZEVO_TRACE("CSNMP::OnReceive\tcreate MIBOBJECT failed\n");
    GoToNextRow();
    return;
  }
  const _SNMP_OBJECT_INFO& row = ObjectTable()[m_nObjectIndex];
  pObject->dwObjectID = row.dwID;

  // An identifier or value that does not fit the object's blocks is taken
  // as an answer from outside the object.
  const int nOIDLen = pOID != nullptr ? pOID->GetFieldValueLen() : 0;
  // -1 marks a missing value field, or one that is the identifier field itself, and fails the
  // range test below. A length of 0 is a valid empty value and is stored.
  const int nValueLen = pValue != nullptr && pValue != pOID ? pValue->GetFieldValueLen() : -1;
  BOOL fMatch = nOIDLen > 0 && nOIDLen <= MIB_OBJECT_DATA_SIZE && nValueLen >= 0 &&
                nValueLen <= MIB_OBJECT_DATA_SIZE &&
                IsUnderSNMPObject(&row, pOID->GetFieldValue(), nOIDLen);
  // A walk goes forward only; an agent that answers a GetNextRequest with
  // the identifier asked for (or an earlier one) would keep it going forever.
  // A walk that would go on for ever all the same ends as if the agent had
  // left the column.
  if (fMatch && row.fWalk) {
    if (!IsAfterOID(pOID->GetFieldValue(), nOIDLen, m_bCurrentOID, m_nCurrentOIDLen)) {
      ZEVO_TRACE("CSNMP::OnReceive\tnot increasing\n");
      fMatch = FALSE;
    } else if (m_nWalkRows >= SNMP_MAX_WALK_ROWS) {
      ZEVO_TRACE("CSNMP::OnReceive\tcolumn too long (%d rows)\n", m_nWalkRows);
      fMatch = FALSE;
    } else if (m_nRequests > SNMP_MAX_CONVERSATION_REQUESTS) {
      ZEVO_TRACE("CSNMP::OnReceive\tconversation too long (%d requests)\n", m_nRequests);
      // Once the request limit is passed, each further column ends at its first answer while
      // scalar rows are still read, so the conversation runs out with the remaining rows.
      fMatch = FALSE;
    }
  }
  if (!fMatch) {
    // For a column this is the normal end: the agent has moved on to the next object. The answer
    // is not stored, and the unique_ptr frees its block.
    m_nObjectIndex = GetNextIndex();
    StartRow(m_nObjectIndex);
    return;
  }

  std::memcpy(pObject->bIdentifier, pOID->GetFieldValue(), static_cast<size_t>(nOIDLen));
  pObject->dwIdentifierLength = static_cast<DWORD>(nOIDLen);
  if (nValueLen > 0) {
    std::memcpy(pObject->bValue, pValue->GetFieldValue(), static_cast<size_t>(nValueLen));
  }
  pObject->dwValueLength = static_cast<DWORD>(nValueLen);
  const int nSubID = GetTableIndex(pObject->bIdentifier, nOIDLen);
  // Instances that count from 1 become indexes from 0: sub-identifier 3 gives 2. The instance 0 of
  // a scalar gives 0 as well, so Find reaches scalars with index 0.
  pObject->dwTableIndex = nSubID > 0 ? static_cast<DWORD>(nSubID - 1) : 0;
  if (!m_pObjList->Append(pObject.get())) {
    ZEVO_TRACE("CSNMP::OnReceive\tcreate MIBOBJECT failed\n");
    GoToNextRow();
    return;
  }
  // The list owns the object from here on; releasing it earlier would leak it when Append fails.
  pObject.release();
  // The first entry stored for row 2 proves that the card has the trap table; GetNextIndex reads
  // this state later.
  if (m_CallMethod == SNMP_CALL_GETDETAIL && m_nObjectIndex == SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME) {
    m_nTrapTableState = SNMP_TRAP_TABLE_PRESENT;
  }

  if (row.fWalk) {
    ++m_nWalkRows;
    // Stay on the column: the next GetNextRequest asks for the instance
    // after this one.
    std::memcpy(m_bCurrentOID, pOID->GetFieldValue(), static_cast<size_t>(nOIDLen));
    m_nCurrentOIDLen = nOIDLen;
    return;
  }
  // A scalar is complete after one answer. After row 18 the next row is 19, unless the revision
  // test below moves it to 20.
  int nNext = m_nObjectIndex + 1;
  if (m_CallMethod == SNMP_CALL_GETDETAIL && nNext == SNMP_DETAIL_RENDEZVOUS_ENABLE &&
      m_pProbeInfo->IsAfterLANXRev('I')) {
    // Cards of revision 'I' on report Rendezvous through LANX.
    nNext = SNMP_DETAIL_TIME_SETUP_SUPPORT;
  }
  StartRow(nNext);
}

// ---- Identifiers ---------------------------------------------------------------

int CSNMP::GetTableIndex(const BYTE* pOID, int nLength) {
  if (pOID == nullptr || nLength == 0) {
    ZEVO_TRACE("CSNMP::GetTableIndex\tinvalid param %p\n", static_cast<const void*>(pOID));
    return -1;
  }
  // Decodes seven bits per octet and keeps the last sub-identifier. The octets 81 05 give 1 x 128
  // + 5 = 133, which HandleObjectReply stores as index 132. The loop starts at octet 1 because
  // octet 0 holds the first two arcs.
  int nTableIndex = 0;
  uint64_t value = 0;
  for (int i = 1; i < nLength; ++i) {
    // The value stops growing once it exceeds INT_MAX, so a long run of continuation octets cannot
    // overflow 64 bits; it is then reported as INT_MAX.
    if (value <= static_cast<uint64_t>(INT_MAX)) value = (value << 7) | (pOID[i] & 0x7F);
    if (pOID[i] & 0x80) continue;  // the sub-identifier goes on
    const int nSubID = value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
    ZEVO_TRACE("CSNMP::GetTableIndex\tsid=%d %p\n", nSubID, static_cast<const void*>(pOID));
    nTableIndex = nSubID;
    value = 0;
  }
  ZEVO_TRACE("CSNMP::GetTableIndex\tnTableIndex=%d %p\n", nTableIndex,
             static_cast<const void*>(pOID));
  return nTableIndex;
}

namespace {

// Reads the next sub-identifier of an OID's content octets from *pnPos;
// false at the end. A sub-identifier cut off by the end counts as complete.
bool NextSubID(const BYTE* p, int nLen, int* pnPos, uint64_t* pValue) {
  if (*pnPos >= nLen) return false;
  uint64_t value = 0;
  while (*pnPos < nLen) {
    const BYTE b = p[(*pnPos)++];
    // From UINT64_MAX >> 7 on, octets are still consumed but no longer added, so no high bits are
    // shifted out and the position stays right for the next sub-identifier.
    if (value < (UINT64_MAX >> 7)) value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  *pValue = value;
  return true;
}

}  // namespace

// Compares number by number, because octet order can differ from OID order: 300 is coded 82 2C and
// 16384 is coded 81 80 00, so a plain octet comparison would put 16384 first.
BOOL CSNMP::IsAfterOID(const BYTE* pNext, int nNextLen, const BYTE* pAsked, int nAskedLen) {
  // The first octet codes the first two arcs as 40 x a + b, in order.
  int nNextPos = 0;
  int nAskedPos = 0;
  for (;;) {
    uint64_t next = 0;
    uint64_t asked = 0;
    const bool fNext = NextSubID(pNext, nNextLen, &nNextPos, &next);
    const bool fAsked = NextSubID(pAsked, nAskedLen, &nAskedPos, &asked);
    if (!fNext) return FALSE;  // shorter or equal: not after
    if (!fAsked) return TRUE;  // longer with the same start: after
    if (next != asked) return next > asked ? TRUE : FALSE;
  }
}

}  // namespace ZEVOSDK
