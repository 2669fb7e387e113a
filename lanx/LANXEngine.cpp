// The request engine of CLANX: set-up, the endpoint, sending with time-outs
// and resends, matching replies, stage changes and the end of an operation.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/loader/NetSubLoader.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

// Counts the engines that have been initialised, not those merely constructed, and is read and
// changed under m_csLANX only. The step from 0 to 1 in Initialize starts the trace and the step
// from 1 to 0 in the destructor ends it.
int CLANX::m_nInstances = 0;
CCriticalSectionWrap CLANX::m_csLANX;

namespace {

// Header fields the engine looks at.
constexpr int kOffType = 5;
constexpr int kOffCategory = 6;
constexpr int kOffCode = 8;
constexpr int kOffResult = 10;

constexpr DWORD kParamLockMode = 0x00010001;    // setup field of 00-0100
constexpr DWORD kParamCipherType = 0x00010007;  // reply field of 00-0100

// The time-out rules that name a support-device bit and a lock mode.
constexpr DWORD kDeviceLongLock = 0x8;
// How long the engine waits at least on a direct USB connection.
constexpr int kMinUSBTimeout = 10000;
// Interval of the progress timer after a setting or a factory reset.
constexpr UINT kAfterSettingInterval = 1000;
constexpr int kAfterSettingStep = 5;

// Reads two bytes with the high one first, whatever the byte order of the host: 01 00 gives
// 0x0100. The caller must make sure that both bytes can be read.
WORD GetWord(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

BYTE FrameCategory(const BYTE* pFrame) { return pFrame[kOffCategory]; }
WORD FrameCode(const BYTE* pFrame) { return GetWord(pFrame + kOffCode); }

bool IsRequest(const BYTE* pFrame, BYTE bCategory, WORD wCode) {
  return FrameCategory(pFrame) == bCategory && FrameCode(pFrame) == wCode;
}

// A stored packet's valid bytes, never more than its block.
int PacketLength(const _PACKET& packet) {
  // The comparison is made unsigned, before the cast, so a length above the range of int is cut to
  // the block size instead of turning negative.
  return packet.dwLength > static_cast<DWORD>(PACKET_DATA_SIZE) ? PACKET_DATA_SIZE
                                                                : static_cast<int>(packet.dwLength);
}

// The low 32 bits of a pointer, as the "%08X" trace lines show it.
unsigned int PointerValue(const void* p) { return (unsigned int)(uintptr_t)p; }

const char* TrueFalse(BOOL f) { return f ? "TRUE" : "FALSE"; }

// Copies a transport's address text (at most 511 characters).
void CopyAddressText(char* pszDest, size_t nSize, const char* pszText) {
  // The text is cut to fit and stays terminated, and a null text becomes an empty one, so callers
  // can trace the result without a test.
  std::snprintf(pszDest, nSize, "%s", pszText != nullptr ? pszText : "");
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------

CLANX::CLANX()
    : m_pOption(nullptr),
      m_nCallMethod(LANX_CALL_NONE),
      m_pProbeInfo(nullptr),
      m_pAddrInfo(nullptr),
      m_pfnCallback(nullptr),
      m_lCallbackParam(0),
      m_nCurrentIndex(0),
      m_nRetryCount(0),
      m_pNetSub(nullptr),
      m_pNetSubLoader(nullptr),
      m_wPasswordCipherType(0),
      m_fSimpleMACCheck(FALSE),
      m_fSimpleBroadcast(FALSE),
      m_nSimpleTimeout(0),
      m_fForceEncrypt(FALSE),
      m_bForceEncryptType(0),
      m_fCounted(FALSE),
      m_fSentUnicast(FALSE) {
  std::memset(m_bUnicastCheckAddr, 0, sizeof(m_bUnicastCheckAddr));
  std::memset(&m_NetSubInit, 0, sizeof(m_NetSubInit));
  std::memset(m_szPassword, 0, sizeof(m_szPassword));
  std::memset(m_szNewPassword, 0, sizeof(m_szNewPassword));
  std::memset(&m_SimpleNodeAddr, 0, sizeof(m_SimpleNodeAddr));
  std::memset(m_bSimpleMACAddress, 0, sizeof(m_bSimpleMACAddress));
  std::memset(m_bForceMACAddress, 0, sizeof(m_bForceMACAddress));
  std::memset(&m_SentTo, 0, sizeof(m_SentTo));
}

CLANX::~CLANX() {
  ZEVO_TRACE("CLANX::~CLANX\t%p\n", (void*)this);
  // This has to come before the loader is deleted, because the transport instance is given back
  // through the loader. It also kills the timer whose id is this object's address, so no later
  // tick reaches a destroyed engine.
  CloseSocket();
  delete m_pNetSubLoader;
  m_pNetSubLoader = nullptr;
  // The passwords of the operation do not outlive the engine.
  ClearPasswords();
  // An engine that was not counted must not lower the count. With two counted engines the first
  // destruction sees 2 and only lowers it, while the second sees 1 and shuts the trace down first.
  // The lock keeps another engine's Initialize from slipping in between.
  if (m_fCounted) {
    CCSLock lock(m_csLANX);
    if (m_nInstances == 1) {
      ZEVO_TRACE("----- Vantrel Network API(LANX) done -----\n");
      ZEVO_TqTerm();
    }
    if (m_nInstances > 0) --m_nInstances;
  }
}

BOOL CLANX::Initialize(const char* pszConfigName, CZEVOOption* pOption) {
  {
    CCSLock lock(m_csLANX);
    // An engine counts once, however often it is initialised: its
    // destruction ends the count once.
    if (!m_fCounted) {
      if (m_nInstances == 0) {
        ZEVO_TqInit(pszConfigName, 0, 0, 0);
        ZEVO_TRACE("----- Starting Vantrel Network API(LANX) -----\n");
      }
      ++m_nInstances;
      m_fCounted = TRUE;
    }
  }
  ZEVO_TRACE("CLANX::Initialize\t%p\n", (void*)this);
  // The engine is already counted at this point. A call that fails here or further down still
  // leaves the count balanced, since the destructor goes by m_fCounted and not by the result of
  // Initialize.
  if (!m_fCreated) {
    ZEVO_TRACE("CLANX::Initialize\tno window %p\n", (void*)this);
    return FALSE;
  }
  try {
    m_strConfigName = pszConfigName != nullptr ? pszConfigName : "";
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  // Only the pointer is kept. Time-outs, retries and probe nets are read from the option on each
  // send or tick, so it must live as long as the engine is in use.
  m_pOption = pOption;
  // A second Initialize keeps the loader of the first one. The loader pointer can still be null
  // afterwards, which is why each start of an operation tests it.
  if (m_pNetSubLoader == nullptr) {
    m_pNetSubLoader = new (std::nothrow) CNetSubLoader;
    if (m_pNetSubLoader == nullptr) {
      ZEVO_TRACE("CLANX::CreateSocket\tm_pNetSubLoader is NULL\n");
      return FALSE;
    }
    if (!m_pNetSubLoader->Initialize(pszConfigName, pOption)) {
      ZEVO_TRACE("CLANX::CreateSocket\tm_pNetSubLoader->Initialize() error\n");
      delete m_pNetSubLoader;
      m_pNetSubLoader = nullptr;
    }
  }
  // Points into the engine's own copy, so the caller's string is not needed later. It must be set
  // after the assignment to m_strConfigName, which can move the buffer. A null name stays null
  // here although the copy is then an empty string.
  m_NetSubInit.pszConfigName = pszConfigName != nullptr ? &m_strConfigName[0] : nullptr;
  m_NetSubInit.pOption = pOption;

  ZEVO_TRACE("CLANX::Initialize\tm_pOption=%p\n", (void*)pOption);
  if (pOption != nullptr) {
    const char* pszPath = pOption->GetLibraryPath();
    ZEVO_TRACE("CLANX::Initialize\tLibraryPath=%s\n", pszPath != nullptr ? pszPath : "NULL");
    ZEVO_TRACE("CLANX::Initialize\tTimeout=%d\n", pOption->GetTimeout());
    ZEVO_TRACE("CLANX::Initialize\tMaxRetry=%d\n", pOption->GetMaxRetry());
    ZEVO_TRACE("CLANX::Initialize\tSelectProtocol=%s\n", TrueFalse(pOption->IsSelectProtocol()));
    ZEVO_TRACE("CLANX::Initialize\tUseProtocols=%08X\n", (unsigned int)pOption->GetUseProtocols());
    ZEVO_TRACE("CLANX::Initialize\tUseUDPProbeNet=%s\n", TrueFalse(pOption->GetUseUDPProbeNet()));
    for (int i = 0; i < pOption->GetUDPProbeNetCount(); ++i) {
      const BYTE* n = pOption->GetUDPProbeNet(i);
      const BYTE* m = pOption->GetUDPProbeMask(i);
      if (n == nullptr || m == nullptr) continue;
      ZEVO_TRACE("CLANX::Initialize\tnet[%02X%02X%02X%02X] msk[%02X%02X%02X%02X]\n", n[0], n[1],
                 n[2], n[3], m[0], m[1], m[2], m[3]);
    }
    for (int i = 0; i < pOption->GetLoadInfoNum(); ++i) {
      const _OPTION_LOADINFO* pInfo = pOption->GetLoadInfo(i);
      if (pInfo == nullptr) continue;
      ZEVO_TRACE("CLANX::Initialize\tload[%d] dynamic=%s lib=%s type=%08X probeex=%s\n", i,
                 TrueFalse(pInfo->fDynamic), pInfo->szLibName, (unsigned int)pInfo->dwProtocolType,
                 TrueFalse(pInfo->fUseProbeEx));
    }
  }
  return TRUE;
}

// ---- The endpoint -----------------------------------------------------------

ZEVO_RESULT CLANX::CreateSocket(CProtocolType* pProtocolType, _NODEADDR* pNodeAddr) {
  ZEVO_TRACE("CLANX::CreateSocket\t%p\n", (void*)this);
  if (m_pNetSub != nullptr) {
    CloseSocket();
  }
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) {
    return ZEVO_RESULT_NOT_INIT;
  }
  // The protocol comes from the caller's type first, then from the record of the operation. With
  // neither, the look-up below is made with 0.
  DWORD dwType = 0;
  if (pProtocolType != nullptr) {
    dwType = pProtocolType->GetProtocolType();
  } else if (m_pProbeInfo != nullptr) {
    dwType = m_pProbeInfo->GetProtocolType()->GetProtocolType();
  }
  ZEVO_TRACE("CLANX::CreateSocket\tUSE_OPTION_LOADINFO\n");
  m_pNetSubLoader->AddProtocolTypes(m_pOption);

  CLoadProtocolInfo* pRow = m_pNetSubLoader->GetLoadProtocolInfo(dwType);
  if (pRow == nullptr) {
    ZEVO_TRACE("CLANX::CreateSocket\tno load info %08X\n", (unsigned int)dwType);
    return ZEVO_RESULT_FAILED;
  }
  // The engine keeps its own copy of the row, because CloseSocket needs the same description to
  // hand the instance back to the loader. It must not change while m_pNetSub is set.
  m_SocketProtocolType = *pRow;
  m_SocketProtocolType.SetUseProbeEx(pRow->IsUseProbeEx());
  if (pRow->IsDynamic()) {
    ZEVO_TRACE("CLANX::CreateProbeSocket\tdynamic load[%s]\n", pRow->GetProtocolLibName());
  }
  DYLO_RESULT load = m_pNetSubLoader->Load(&m_SocketProtocolType);
  // A library that an earlier operation has loaded counts as success, so repeated operations over
  // one protocol go through here normally.
  if (load != DYLO_RESULT_LOADED && load != DYLO_RESULT_ALREADY_LOADED) {
    ZEVO_TRACE("CLANX::CreateProbeSocket\tm_pNetSubLoader->Load() error=%d\n", (int)load);
    return ZEVO_RESULT_PARAM_ERROR;
  }
  INetSub* pNetSub = m_pNetSubLoader->CreateInstance(&m_SocketProtocolType);
  if (pNetSub == nullptr) {
    ZEVO_TRACE("CLANX::CreateProbeSocket\tm_pNetSubLoader->CreateInstance() error\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // From here on a failure has to give the instance back by hand. m_pNetSub is set only at the
  // very end, so CloseSocket does not meet a half-made transport.
  if (!pNetSub->Initialize(&m_NetSubInit)) {
    ZEVO_TRACE("CLANX::CreateProbeSocket\tsubInstance->Initialize() error\n");
    m_pNetSubLoader->DeleteInstance(&m_SocketProtocolType, pNetSub);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  _NODEADDR* pAddr = pNodeAddr;
  if (pAddr == nullptr && m_pProbeInfo != nullptr) {
    pAddr = m_pProbeInfo->GetNodeAddress();
  }
  // The null test comes first, so GetCreateParam is not called without an address. A missing
  // address is reported in the same way as a transport that cannot be created.
  if (pAddr == nullptr || !pNetSub->Create(pNetSub->GetCreateParam(pAddr))) {
    ZEVO_TRACE("CLANX::CreateProbeSocket\tsubInstance->Create() error\n");
    m_pNetSubLoader->DeleteInstance(&m_SocketProtocolType, pNetSub);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  m_pNetSubLoader->SetNetSubInstance(&m_SocketProtocolType, pNetSub);
  m_pNetSub = pNetSub;
  return ZEVO_RESULT_DONE;
}

void CLANX::CloseSocket() {
  ZEVO_TRACE("CLANX::CloseSocket\t%p\n", (void*)this);
  // The send timer and the after-setting timer share this id, so whichever is running stops here,
  // even when there is no transport. Any timer that should outlive the close must therefore be set
  // after this method, as OnReceive does.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));
  if (m_pNetSub != nullptr && m_pNetSubLoader != nullptr) {
    INetSub* pNetSub = m_pNetSub;
    pNetSub->Close();
    m_pNetSubLoader->DeleteInstance(&m_SocketProtocolType, pNetSub);
    m_pNetSubLoader->RemoveNetSubInstance(pNetSub);
  }
  m_pNetSub = nullptr;
  // Without a transport m_SentTo names no current partner, so the sender check is switched off
  // until the next send decides it again.
  m_fSentUnicast = FALSE;
}

// ---- Starting an operation -------------------------------------------------

ZEVO_RESULT CLANX::StartOperation(const char* pszFunc, int nCallMethod,
                                  ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                  CProbeInfo* pProbeInfo, ZEVO_RESULT (CLANX::*pfnBuild)(),
                                  CProtocolType* pSocketType) {
  // The common start for operations on a record: the builder fills m_RequestList, then the
  // transport is opened and the first request sent. Errors up to that point come back as the
  // result without a callback. ZEVO_RESULT_START means that the outcome will arrive through the
  // callback.
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) {
    ZEVO_TRACE("CLANX::%s\tnot initialize(loader=%08X, option=%08X)\n", pszFunc,
               PointerValue(m_pNetSubLoader), PointerValue(m_pOption));
    return ZEVO_RESULT_NOT_INIT;
  }
  if (pfnCallback == nullptr || pProbeInfo == nullptr) {
    ZEVO_TRACE("CLANX::%s\tinvalid param\n", pszFunc);
    return ZEVO_RESULT_PARAM_ERROR;
  }
  // A new operation abandons whatever ran before, without a callback.
  CloseSocket();
  m_nCallMethod = LANX_CALL_NONE;
  m_pfnCallback = pfnCallback;
  m_lCallbackParam = lParam;
  m_pProbeInfo = pProbeInfo;
  m_RequestList.DeleteAllItems();
  // The packets are built before the transport is opened, so a failed build leaves nothing to
  // close. While the builder runs m_nCallMethod is still LANX_CALL_NONE, so a builder cannot tell
  // the operation from it.
  ZEVO_RESULT result = (this->*pfnBuild)();
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CLANX::%s\tcan't make packet %s\n", pszFunc, CNetAPI::GetResultString(result));
    m_RequestList.DeleteAllItems();
    return result;
  }
  // Nothing to ask is a success that is complete at once: the caller gets ZEVO_RESULT_DONE as the
  // result and no callback follows.
  if (m_RequestList.GetCount() == 0) {
    ZEVO_TRACE("CLANX::%s\tno request\n", pszFunc);
    return ZEVO_RESULT_DONE;
  }
  result = CreateSocket(pSocketType, nullptr);
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CLANX::%s\tcan't create socket %s\n", pszFunc, CNetAPI::GetResultString(result));
    return result;
  }
  m_nCurrentIndex = 0;
  m_nRetryCount = 0;
  // Set only when the transport is open, because OnReceive drops frames while the method is
  // LANX_CALL_NONE. It has to be set before the send, since the time-out and the destination
  // depend on it.
  m_nCallMethod = nCallMethod;
  return SendFirstRequest();
}

ZEVO_RESULT CLANX::SendSimplePacket(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                    CProtocolType* pProtocolType, _NODEADDR* pNodeAddr,
                                    const BYTE* pMAC, int fBroadcast, const BYTE* pFrame,
                                    int nLength, int nTimeoutSeconds) {
  ZEVO_TRACE("CLANX::SendSimplePacket\n");
  // Sends one ready-made frame and waits for one reply, with no record and no stages. The protocol
  // type, address and MAC address are copied into the engine, so resends from the timer do not
  // read the caller's objects.
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) {
    ZEVO_TRACE("CLANX::SendSimplePacket\tnot initialize(loader=%08X, option=%08X)\n",
               PointerValue(m_pNetSubLoader), PointerValue(m_pOption));
    return ZEVO_RESULT_NOT_INIT;
  }
  if (pfnCallback == nullptr || pProtocolType == nullptr || pNodeAddr == nullptr ||
      pFrame == nullptr) {
    ZEVO_TRACE("CLANX::SendSimplePacket\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  CloseSocket();
  m_nCallMethod = LANX_CALL_NONE;
  m_pfnCallback = pfnCallback;
  m_lCallbackParam = lParam;
  // A simple packet belongs to no record: frames are read with the forced
  // encryption setting alone.
  m_pProbeInfo = nullptr;
  m_SimpleProtocolType = *pProtocolType;
  std::memcpy(&m_SimpleNodeAddr, pNodeAddr, sizeof(m_SimpleNodeAddr));
  // Without a MAC address OnReceive checks only the header length and the sender before it matches
  // category and code.
  m_fSimpleMACCheck = pMAC != nullptr ? TRUE : FALSE;
  if (pMAC != nullptr) {
    std::memcpy(m_bSimpleMACAddress, pMAC, sizeof(m_bSimpleMACAddress));
  }
  m_fSimpleBroadcast = fBroadcast;
  m_nSimpleTimeout = nTimeoutSeconds < 0 ? 0 : nTimeoutSeconds;
  m_RequestList.DeleteAllItems();
  if (!m_RequestList.AddPacket(pFrame, nLength)) {
    ZEVO_TRACE("CLANX::SendSimplePacket\tcan't make packet\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  ZEVO_RESULT result = CreateSocket(&m_SimpleProtocolType, &m_SimpleNodeAddr);
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CLANX::SendSimplePacket\tcan't create socket %s\n",
               CNetAPI::GetResultString(result));
    return result;
  }
  m_nCurrentIndex = 0;
  m_nRetryCount = 0;
  m_nCallMethod = LANX_CALL_SIMPLE;
  return SendFirstRequest();
}

// ---- Sending -----------------------------------------------------------------

int CLANX::CalcTimeout(const _LANX_TIMEOUT_INPUT& in, BOOL* pfUSB) {
  if (pfUSB != nullptr) *pfUSB = FALSE;
  // The configured time covers all attempts together: 10 seconds with 4 retries is 5 attempts of
  // 2000 ms each. The 64-bit type keeps the multiplications below from overflowing with large
  // settings, and negative settings count as 0.
  const int64_t nAttempts = (in.nMaxRetry < 0 ? 0 : in.nMaxRetry) + 1;
  const int64_t nSeconds = in.nTimeout < 0 ? 0 : in.nTimeout;
  int64_t ms = nSeconds * 1000 / nAttempts;
  if (in.nCallMethod != LANX_CALL_SIMPLE) {
    const bool fLockRequest = in.bCategory == 0 && in.wCode == 0x0100;
    if (in.nCallMethod == LANX_CALL_GETDETAIL && in.bCategory == 0 && in.wCode == 0x0041) {
      // The card looks for its MS network peers before it answers 00-0041.
      ms = ((nSeconds > 6 ? nSeconds - 6 : 0) + 3) * 1000 / nAttempts;
    }
    // These two times are not divided, so each attempt waits the full length. With a setting of 10
    // seconds, a SetDetail lock waits 14000 ms and a factory reset lock 35000 ms. An unknown lock
    // mode of -1 matches neither case and keeps the divided time.
    if ((in.dwSupportDevice & kDeviceLongLock) != 0 && fLockRequest) {
      if (in.nCallMethod == LANX_CALL_SETDETAIL && (in.nLockMode == 0x01 || in.nLockMode == 0x81)) {
        ms = (nSeconds + 4) * 1000;
      } else if (in.nCallMethod == LANX_CALL_FACTRESET && in.nLockMode == 0xFE) {
        ms = nSeconds * 2000 + 15000;
      }
    }
  }
  // Comes after the other rules so that it lifts their result too, and it applies to simple
  // packets as well: a computed 2000 ms becomes 10000 ms, while 14000 ms stays.
  if (in.dwProtocolType == PROTOCOL_USB && ms < kMinUSBTimeout) {
    ms = kMinUSBTimeout;
    if (pfUSB != nullptr) *pfUSB = TRUE;
  }
  // The cut is made before the cast, so a huge setting ends at the largest int and not at a
  // negative time.
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

int CLANX::RequestTimeout(const _PACKET& request) {
  const bool fSimple = m_nCallMethod == LANX_CALL_SIMPLE;
  _LANX_TIMEOUT_INPUT in;
  std::memset(&in, 0, sizeof(in));
  in.nCallMethod = m_nCallMethod;
  in.bPacketType = request.bData[kOffType];
  in.bCategory = FrameCategory(request.bData);
  in.wCode = FrameCode(request.bData);
  // Means that no lock mode is known. It stays so for requests other than 00-0100, and also when
  // deciphering fails or the parameter is missing, and the ordinary time-out then applies.
  in.nLockMode = -1;
  in.nTimeout = fSimple ? m_nSimpleTimeout : m_pOption->GetTimeout();
  in.nMaxRetry = m_pOption->GetMaxRetry();
  in.dwProtocolType = fSimple || m_pProbeInfo == nullptr
                          ? m_SimpleProtocolType.GetProtocolType()
                          : m_pProbeInfo->GetProtocolType()->GetProtocolType();
  if (!fSimple && m_pProbeInfo != nullptr && in.bCategory == 0 && in.wCode == 0x0100 &&
      (m_nCallMethod == LANX_CALL_SETDETAIL || m_nCallMethod == LANX_CALL_FACTRESET)) {
    in.dwSupportDevice = m_pProbeInfo->GetSupportDevice();
    // The lock mode as built: an enciphered request is read from a
    // deciphered copy, one sent in the clear as it is.
    _PACKET plain = request;
    int nLength = PacketLength(plain);
    _LANX_CIPHER_STATE state;
    GetCipherState(&state);
    // The order of the two tests matters: a request sent in the clear must not be run through
    // DecryptFrame, which works in place on the copy.
    const BOOL fPlain = !IsEncipheredRequest(state, in.bCategory, in.wCode) ||
                        DecryptFrame(state, plain.bData, &nLength);
    _PARAMETER param;
    if (fPlain && GetSetupParam(plain.bData, nLength, kParamLockMode, &param)) {
      in.nLockMode = static_cast<int>(CParamConvert::ParamToDWORD(&param));
    }
  }
  BOOL fUSB = FALSE;
  int nTimeout = CalcTimeout(in, &fUSB);
  if (fSimple) {
    ZEVO_TRACE("CLANX::SendNextRequest\tnTimeout=%d nMaxRetry=%d nProtocolType=%08X\n", nTimeout,
               in.nMaxRetry, (unsigned int)in.dwProtocolType);
    ZEVO_TRACE("CLANX::SendNextRequest\tbIsUnicast=%d\n", m_fSimpleBroadcast ? 0 : 1);
  }
  if (fUSB) {
    ZEVO_TRACE("CLANX::SendNextRequest\tchange timeout (USB)\n");
  }
  return nTimeout;
}

ZEVO_RESULT CLANX::SendFirstRequest() {
  const ZEVO_RESULT result = SendRequest();
  if (result != ZEVO_RESULT_START) {
    // The operation ended before it ran: the caller hears of it from the
    // result alone.
    m_nCallMethod = LANX_CALL_NONE;
  }
  return result;
}

// Used from the timer and from OnReceive, where no caller is waiting for a result. A send that
// fails therefore ends the operation through the callback, unlike in SendFirstRequest.
void CLANX::SendNextRequest() {
  const ZEVO_RESULT result = SendRequest();
  if (result != ZEVO_RESULT_START) {
    Finish(result);
  }
}

// Sends the request at m_nCurrentIndex, the first time as well as on a resend. ZEVO_RESULT_START
// means that it was handed to the transport and the timer is running. The results of SendTo are
// not looked at, so a lost send shows as a time-out. With any other result the transport is
// already closed.
ZEVO_RESULT CLANX::SendRequest() {
  ZEVO_TRACE("CLANX::SendNextRequest\t%p\n", (void*)this);
  const _PACKET* pCurrent = m_RequestList.GetAt(m_nCurrentIndex);
  if (pCurrent == nullptr || m_pNetSub == nullptr) {
    ZEVO_TRACE("CLANX::SendNextRequest\tno request\n");
    CloseSocket();
    return ZEVO_RESULT_FAILED;
  }
  // The transport gets a copy, so the packet in the list stays as built for a resend.
  _PACKET request = *pCurrent;
  const int nLength = PacketLength(request);
  const int nTimeout = RequestTimeout(request);

  const bool fSimple = m_nCallMethod == LANX_CALL_SIMPLE;
  BOOL fUnicast;
  DWORD dwType;
  _NODEADDR* pAddr;
  if (fSimple) {
    fUnicast = m_fSimpleBroadcast ? FALSE : TRUE;
    dwType = m_SimpleProtocolType.GetProtocolType();
    pAddr = &m_SimpleNodeAddr;
  } else {
    fUnicast = m_pProbeInfo->IsUnicast();
    dwType = m_pProbeInfo->GetProtocolType()->GetProtocolType();
    pAddr = m_pProbeInfo->GetNodeAddress();
  }

  const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
  // The timer is set before anything is sent, so a failure here leaves no request on the wire
  // without a time limit. The id is the engine's address, from which TimerProc finds the object
  // again. Setting it anew replaces a timer that is still running.
  if (m_ControlWnd.SetTimer(id, static_cast<UINT>(nTimeout), TimerProc) != id) {
    ZEVO_TRACE("CLANX::SendNextRequest\tcan't set timer\n");
    CloseSocket();
    return ZEVO_RESULT_RESOURCE_ERROR;
  }

  m_fSentUnicast = FALSE;
  if (m_nCallMethod == LANX_CALL_CHECKUDPUNICAST) {
    char szHost[16];
    std::snprintf(szHost, sizeof(szHost), "%d.%d.%d.%d", m_bUnicastCheckAddr[0],
                  m_bUnicastCheckAddr[1], m_bUnicastCheckAddr[2], m_bUnicastCheckAddr[3]);
    std::memset(&m_SentTo, 0, sizeof(m_SentTo));
    m_pNetSub->SetAddress(szHost, LANX_PORT, &m_SentTo, static_cast<int>(sizeof(m_SentTo)));
    m_fSentUnicast = TRUE;
    m_pNetSub->SendTo(this, &m_SentTo, request.bData, nLength);
  } else if (!fUnicast && dwType == PROTOCOL_UDP) {
    // The destination stays local and m_fSentUnicast stays FALSE, since a reply can come from any
    // address. The configured probe nets get the same frame in addition to the general broadcast,
    // under the one timer.
    _NODEADDR to;
    std::memset(&to, 0, sizeof(to));
    m_pNetSub->SetAddress("255.255.255.255", LANX_PORT, &to, static_cast<int>(sizeof(to)));
    m_pNetSub->SendTo(this, &to, request.bData, nLength);
    if (m_pOption->GetUseUDPProbeNet()) {
      for (int i = 0; i < m_pOption->GetUDPProbeNetCount(); ++i) {
        const BYTE* pNet = m_pOption->GetUDPProbeNet(i);
        if (pNet == nullptr) continue;
        char szHost[16];
        std::snprintf(szHost, sizeof(szHost), "%d.%d.%d.%d", pNet[0], pNet[1], pNet[2], pNet[3]);
        std::memset(&to, 0, sizeof(to));
        m_pNetSub->SetAddress(szHost, LANX_PORT, &to, static_cast<int>(sizeof(to)));
        m_pNetSub->SendTo(this, &to, request.bData, nLength);
      }
    }
  } else {
    // This branch also takes requests marked as broadcast on a protocol other than UDP. They go to
    // the one known address, and the reply must come from there.
    std::memcpy(&m_SentTo, pAddr, sizeof(m_SentTo));
    m_fSentUnicast = TRUE;
    m_pNetSub->SendTo(this, &m_SentTo, request.bData, nLength);
  }
  return ZEVO_RESULT_START;
}

// ---- Time-outs ---------------------------------------------------------------

void CALLBACK CLANX::TimerProc(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/) {
  CLANX* pLANX = reinterpret_cast<CLANX*>(idEvent);
  if (pLANX == nullptr) {
    ZEVO_TRACE("CNetAPI::TimerProc pLANX is NULL\n");
    return;
  }
  pLANX->OnTimer();
}

void CLANX::OnTimer() {
  ZEVO_TRACE("CLANX::OnTimer\t%p\n", (void*)this);
  // A Windows timer repeats until it is killed, so it is stopped here and SendRequest sets a new
  // one for the next attempt.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));
  ++m_nRetryCount;
  // MaxRetry counts the resends and not the first send: with 2, a lone request goes out three
  // times, and the third tick brings the count to 3 and gives up.
  if (m_nRetryCount <= m_pOption->GetMaxRetry()) {
    SendNextRequest();
    return;
  }
  const _PACKET* pRequest = m_RequestList.GetAt(m_nCurrentIndex);
  if (pRequest != nullptr && m_pProbeInfo != nullptr && m_nCallMethod != LANX_CALL_SIMPLE &&
      (pRequest->bData[kOffType] == 'P' || pRequest->bData[kOffType] == 'Q') &&
      FrameCategory(pRequest->bData) <= 1 && FrameCode(pRequest->bData) == 0x0041) {
    // Cards that have no MS network name service never answer 0041: go on
    // without it, and never ask this card again.
    ZEVO_TRACE("CLANX::OnTimer\tnot support 0041\n");
    m_pProbeInfo->SetNotSupport0041();
    ++m_nCurrentIndex;
    if (m_nCurrentIndex < m_RequestList.GetCount()) {
      SendNextRequest();
      return;
    }
    ZEVO_TRACE("CLANX::OnTimer\tall request done\n");
    CloseSocket();
    // The replies are moved into the record before the callback, so the caller finds them there
    // when it hears of the result. The transport is already closed, which lets the callback start
    // a new operation.
    CopyReplyPacket();
    CallBack(ZEVO_RESULT_DONE);
    return;
  }
  Finish(ZEVO_RESULT_TIMEOUT);
}

void CALLBACK CLANX::TimerProcAfterSetting(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent,
                                           DWORD /*dwTime*/) {
  CLANX* pLANX = reinterpret_cast<CLANX*>(idEvent);
  if (pLANX == nullptr) {
    ZEVO_TRACE("CNetAPI::TimerProcAfterSetting pLANX is NULL\n");
    return;
  }
  pLANX->OnTimerAfterSetting();
}

void CLANX::OnTimerAfterSetting() {
  ZEVO_TRACE("CLANX::OnTimerAfterSetting\t%p\n", (void*)this);
  const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
  m_ControlWnd.KillTimer(id);
  // The timer and the call method must belong together: DetailRecord returns null for a method
  // that has no detail record, and the tick then ends without a callback.
  CDetailInfo* pDetail = DetailRecord();
  if ((m_nCallMethod != LANX_CALL_SETDETAIL && m_nCallMethod != LANX_CALL_FACTRESET) ||
      pDetail == nullptr) {
    ZEVO_TRACE("CLANX::OnTimerAfterSetting\tcalled from illiegal method\n");
    return;
  }
  // Each tick adds 5, one second apart, so a record that stands at 60 reaches 100 after 8 ticks.
  // The last tick reports progress first and then ZEVO_RESULT_DONE.
  pDetail->SetProgress(pDetail->GetProgress() + kAfterSettingStep);
  // Copies: a final callback may destroy the engine.
  ZEVO_ENGINE_CALLBACK pfnCallback = m_pfnCallback;
  LONG_PTR lParam = m_lCallbackParam;
  if (pDetail->GetProgress() >= 100) {
    pfnCallback(ZEVO_RESULT_PROGRESS, lParam);
    pfnCallback(ZEVO_RESULT_DONE, lParam);
    return;
  }
  // The timer is set again before the callback and the outcome kept in a local, because no member
  // may be touched once the callback has run. If the callback destroys the engine, the destructor
  // kills this timer.
  BOOL fTimer = m_ControlWnd.SetTimer(id, kAfterSettingInterval, TimerProcAfterSetting) == id;
  pfnCallback(ZEVO_RESULT_PROGRESS, lParam);
  if (!fTimer) {
    pfnCallback(ZEVO_RESULT_RESOURCE_ERROR, lParam);
  }
}

// ---- Receiving ---------------------------------------------------------------

BOOL CLANX::IsExpectedSender(INetSub* pSource, _NODEADDR* pFrom) {
  if (!m_fSentUnicast) {
    return TRUE;  // a broadcast: the MAC address is the card's only identity
  }
  if (pFrom == nullptr) {
    return FALSE;
  }
  // The same address, byte for byte, is the same text: nothing to format.
  if (std::memcmp(pFrom, &m_SentTo, sizeof(m_SentTo)) == 0) {
    return TRUE;
  }
  INetSub* pNetSub = pSource != nullptr ? pSource : m_pNetSub;
  char szFrom[512];
  char szTo[512];
  const char* pszFrom = pNetSub->AddressToString(pFrom);
  // Each text is copied before the next call, so a transport that returns the same buffer every
  // time does not end up comparing an address with itself.
  CopyAddressText(szFrom, sizeof(szFrom), pszFrom);
  const char* pszTo = pNetSub->AddressToString(&m_SentTo);
  CopyAddressText(szTo, sizeof(szTo), pszTo);
  BOOL fSame;
  // Comparing the text lets two addresses match that differ only in bytes the transport does not
  // show.
  if (pszFrom != nullptr && pszTo != nullptr) {
    fSame = std::strcmp(szFrom, szTo) == 0 ? TRUE : FALSE;
  } else {
    fSame = std::memcmp(pFrom, &m_SentTo, sizeof(m_SentTo)) == 0 ? TRUE : FALSE;
  }
  if (!fSame) {
    ZEVO_TRACE("CLANX::OnReceive\tunexpected sender [%s] for [%s]\n", szFrom, szTo);
  }
  return fSame;
}

// Takes a frame through several gates: size, deciphering, MAC address, sender, and match with the
// current request. A frame that fails one is dropped with the timer still running, so a stray
// frame neither ends the operation nor lengthens the wait. Beyond them the result code decides
// between an error and acceptance.
void CLANX::OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) {
  ZEVO_TRACE("CLANX::OnReceive\t%p\n", (void*)this);
  if (m_pNetSub == nullptr || m_nCallMethod == LANX_CALL_NONE) {
    // No operation is waiting for a reply.
    ZEVO_TRACE("CLANX::OnReceive\tillegal function\n");
    return;
  }
  if (pData == nullptr || nLen < 0 || nLen > PACKET_DATA_SIZE) {
    ZEVO_TRACE("CLANX::OnReceive\tillegal header\n");
    return;
  }
  // The datagram stays the transport's: the engine works on its own copy.
  BYTE frame[PACKET_DATA_SIZE];
  std::memcpy(frame, pData, static_cast<size_t>(nLen));
  int nLength = nLen;
  // Deciphering comes before the header checks and works in place, and it may change the length.
  // From here on nLength counts, not nLen.
  if (!DecryptReceivedFrame(frame, &nLength)) {
    return;
  }

  const bool fSimple = m_nCallMethod == LANX_CALL_SIMPLE;
  BOOL fOk;
  if (fSimple && m_fSimpleMACCheck) {
    fOk = CheckReplyPacket(frame, nLength, m_bSimpleMACAddress, m_fSimpleBroadcast ? 0 : 1);
  } else if (!fSimple && m_pProbeInfo != nullptr) {
    fOk = CheckReplyPacket(frame, nLength, m_pProbeInfo->GetMACAddressOctet(),
                           m_pProbeInfo->IsUnicast());
  } else {
    fOk = nLength >= LANX_HEADER_SIZE ? TRUE : FALSE;  // the header is read below
  }
  if (fOk) {
    fOk = IsExpectedSender(static_cast<INetSub*>(pSource), static_cast<_NODEADDR*>(pFrom));
  }
  if (!fOk) {
    ZEVO_TRACE("CLANX::OnReceive\tillegal header\n");
    return;
  }

  _PACKET* pRequest = m_RequestList.GetAt(m_nCurrentIndex);
  // Only the request at the current index can be answered. A late second reply to an earlier
  // request with a different code is dropped here, because the index has moved on.
  if (pRequest == nullptr || !IsRequest(pRequest->bData, FrameCategory(frame), FrameCode(frame))) {
    ZEVO_TRACE("CLANX::OnReceive\tillegal function\n");
    return;
  }

  const WORD wResult = GetWord(frame + kOffResult);
  ZEVO_TRACE("CLANX::OnReceive\tresult %04X\n", (unsigned int)wResult);
  // These three results lie inside the general error range below, so they must be tested first, or
  // a wrong password would be reported as a plain reply error.
  if (IsRequest(frame, 0x00, 0x0100) &&
      (wResult == 0x1000 || wResult == 0x2000 || wResult == 0x3000)) {
    ZEVO_TRACE("CLANX::OnReceive\tresult error %d\n", (int)wResult);
    Finish(wResult == 0x1000   ? ZEVO_RESULT_PASSWORD_ERROR
           : wResult == 0x2000 ? ZEVO_RESULT_OTHER_LOCKED
                               : ZEVO_RESULT_TWAIN_ERROR);
    return;
  }
  if (IsRequest(frame, 0x01, 0x0031) && wResult == 0x1000) {
    ZEVO_TRACE("CLANX::OnReceive\tresult error %d (01-0031)\n", (int)wResult);
  } else if ((wResult >= 0x1000 && wResult <= 0xDFFF) || (wResult >= 0xF000 && wResult <= 0xFEFF)) {
    ZEVO_TRACE("CLANX::OnReceive\tresult error %d\n", (int)wResult);
    Finish(ZEVO_RESULT_REPLY_ERROR);
    return;
  }

  // Accepted: the reply takes the request's place. A reply saying that the
  // card does not support the request is kept, but not for the readers.
  m_ControlWnd.KillTimer(reinterpret_cast<UINT_PTR>(this));
  std::memset(pRequest, 0, sizeof(*pRequest));
  std::memcpy(pRequest->bData, frame, static_cast<size_t>(nLength));
  pRequest->dwLength = static_cast<DWORD>(nLength);
  pRequest->bReply = wResult < 0xFF00 ? 1 : 0;

  if (fSimple) {
    ZEVO_TRACE("CLANX::OnReceive\tsimple packet receive done\n");
    Finish(ZEVO_RESULT_DONE);
    return;
  }

  // The cipher type has to be read before ChangeStage, which moves the call method on to the next
  // stage so that this test would no longer match.
  if (m_nCallMethod == LANX_CALL_UNLOCK || m_nCallMethod == LANX_CALL_FACTRESET_UNLOCK ||
      m_nCallMethod == LANX_CALL_CHECKPASSWD_LOCK ||
      m_nCallMethod == LANX_CALL_CHECKPASSWD_NOLOCK) {
    _PARAMETER param;
    if (!GetReplyParam(pRequest, kParamCipherType, &param)) {
      ZEVO_TRACE("CLANX::OnReceive\tcan't get reply param\n");
      Finish(ZEVO_RESULT_REPLY_ERROR);
      return;
    }
    m_wPasswordCipherType = static_cast<WORD>(CParamConvert::ParamToDWORD(&param));
    ZEVO_TRACE("CLANX::OnReceive\tpassword cipher type 0x%04X\n",
               (unsigned int)m_wPasswordCipherType);
  }

  // On FALSE the operation has already ended through Finish, and its callback may have destroyed
  // the engine, so nothing may be touched after this.
  if (!ChangeStage()) {
    return;
  }

  // The test relies on the numeric order of the LANX_CALL_ values, and sees the method as
  // ChangeStage left it. A new value placed between these two would report progress as well.
  if (m_nCallMethod >= LANX_CALL_UNLOCK && m_nCallMethod <= LANX_CALL_FACTRESET) {
    CDetailInfo* pDetail = DetailRecord();
    if (pDetail != nullptr) {
      pDetail->TickProgress();
    }
    // The engine goes on working with its members right after this call, so a progress callback
    // must leave it alive, unlike a final one.
    CallBack(ZEVO_RESULT_PROGRESS);
  }

  ++m_nCurrentIndex;
  // The count is read afresh, since ChangeStage may have added packets. With one request in the
  // list and index 0, an added packet makes the count 2, and index 1 is sent next.
  if (m_nCurrentIndex < m_RequestList.GetCount()) {
    SendNextRequest();
    return;
  }
  ZEVO_TRACE("CLANX::OnReceive\tall request done\n");
  CloseSocket();
  ClearPasswords();
  CopyReplyPacket();
  if (m_nCallMethod == LANX_CALL_SETDETAIL || m_nCallMethod == LANX_CALL_FACTRESET) {
    ZEVO_TRACE("CLANX::OnReceive\tstart timer after setting\n");
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    // Set after CloseSocket, which would kill a timer with this id. The call method stays as it
    // is, because OnTimerAfterSetting tests it, and the closed transport makes OnReceive drop late
    // frames. ZEVO_RESULT_DONE comes from that timer and not from here.
    if (m_ControlWnd.SetTimer(id, kAfterSettingInterval, TimerProcAfterSetting) != id) {
      CallBack(ZEVO_RESULT_RESOURCE_ERROR);
    }
    return;
  }
  if (m_nCallMethod == LANX_CALL_CHECKUDPUNICAST) {
    m_pProbeInfo->SetUDPUnicast(1);
  }
  CallBack(ZEVO_RESULT_DONE);
}

BOOL CLANX::ChangeStage() {
  ZEVO_RESULT result = ZEVO_RESULT_DONE;
  // Runs after each accepted reply and appends the packets of the next stage. Each builder is
  // called while m_nCallMethod still names the old stage. GetDetail keeps its stage, so its
  // builder runs after every reply and the operation ends only once it adds nothing more.
  switch (m_nCallMethod) {
    case LANX_CALL_GETDETAIL:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = GetDetail\n");
      result = AddGetDetailPacket();
      break;
    case LANX_CALL_UNLOCK:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = Unlock\n");
      result = AddPasswordCheckPacket(0);
      m_nCallMethod = LANX_CALL_UNLOCK_PASSWORD;
      break;
    case LANX_CALL_FACTRESET_UNLOCK:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = Unlock for FactReset\n");
      result = AddFactResetPacket();
      m_nCallMethod = LANX_CALL_FACTRESET;
      break;
    case LANX_CALL_CHECKPASSWD_LOCK:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = CheckPasswd\n");
      result = AddPasswordCheckPacket(0);
      m_nCallMethod = LANX_CALL_PASSWD_FINAL;
      break;
    case LANX_CALL_CHECKPASSWD_NOLOCK:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = CheckPasswd(NO LOCK)\n");
      result = AddPasswordCheckPacket(1);
      m_nCallMethod = LANX_CALL_PASSWD_FINAL;
      break;
    case LANX_CALL_LOCK:
      ZEVO_TRACE("CLANX::OnReceive\tcall method = Lock\n");
      result = AddLockPacket();
      m_nCallMethod = LANX_CALL_PASSWD_FINAL;
      break;
    default:
      break;
  }
  // Whatever a builder reports, the callback gets ZEVO_RESULT_RESOURCE_ERROR.
  if (result != ZEVO_RESULT_DONE) {
    ZEVO_TRACE("CLANX::OnReceive\tadd packet failed\n");
    Finish(ZEVO_RESULT_RESOURCE_ERROR);
    return FALSE;
  }
  return TRUE;
}

CDetailInfo* CLANX::DetailRecord() {
  // The cast is not checked at run time, so a method may be listed here only if its operation is
  // started with a CDetailInfo. Other methods get null, which callers must test.
  switch (m_nCallMethod) {
    case LANX_CALL_UNLOCK:
    case LANX_CALL_UNLOCK_PASSWORD:
    case LANX_CALL_SETDETAIL:
    case LANX_CALL_FACTRESET_UNLOCK:
    case LANX_CALL_FACTRESET:
      // These operations are started with a detail record only.
      return static_cast<CDetailInfo*>(m_pProbeInfo);
    default:
      return nullptr;
  }
}

// ---- The end of an operation -----------------------------------------------

BOOL CLANX::CopyReplyPacket() {
  ZEVO_TRACE("CLANX::CopyReplyPacket\n");
  if (m_pProbeInfo == nullptr) {
    return FALSE;
  }
  try {
    for (_PACKET* pPacket : m_RequestList) {
      const BYTE bCategory = FrameCategory(pPacket->bData);
      const WORD wCode = FrameCode(pPacket->bData);
      _PACKET* pOld = m_pProbeInfo->FindPacket(bCategory, wCode);
      // An older packet with the same category and code gives way to the new one. It is deleted
      // only once the record has let go of it, so the record keeps no pointer to freed memory.
      if (pOld != nullptr && m_pProbeInfo->RemovePacket(bCategory, wCode)) {
        delete pOld;
      }
    }
    // The record takes every packet, also one it cannot keep (it frees it).
    m_pProbeInfo->AddPacket(&m_RequestList);
    // The packets now belong to the record. The list must forget them without freeing them, or the
    // next DeleteAllItems would delete them a second time.
    m_RequestList.DetachAll();
  } catch (...) {
    ZEVO_TRACE("CLANX::CopyReplyPacket\texception\n");
    return FALSE;
  }
  return TRUE;
}

void CLANX::Finish(ZEVO_RESULT result) {
  // The callback comes last, because it may start a new operation or destroy the engine. Clearing
  // the passwords after it could wipe those of the new operation. For the same reason callers
  // return at once after Finish.
  CloseSocket();
  ClearPasswords();
  CallBack(result);
}

void CLANX::CallBack(ZEVO_RESULT result) {
  if (m_pfnCallback != nullptr) {
    m_pfnCallback(result, m_lCallbackParam);
  }
}

}  // namespace ZEVOSDK
