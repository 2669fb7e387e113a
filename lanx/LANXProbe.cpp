/*
 * Finds the cards on the network by sending a discovery frame over every usable protocol, and
 * checks a single card again with a polling frame. Initialize must run first, then
 * CreateProbeSocket, which loads the protocol modules and records in a mask which of them can be
 * used; Probe and Polling send through the instances it registered. Both return once the frames
 * are handed over, and answers arrive later in OnReceive, which splits them by request code.
 * Polling answers go to the polling callback as raw bytes, while discovery answers become a
 * CProbeInfo record handed to the probe callback. One callback and parameter of each kind is
 * stored, so a newer call also takes over late answers to an older one.
 */
#include <zevo/lanx/LANXProbe.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/loader/NetSubLoader.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/OptionTrace.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/ProtocolTypeList.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

namespace {

// Reply fields and setup fields used here.
constexpr DWORD kParamProbeMACAddress = 0x00000004;    // 00-0000 reply
constexpr DWORD kParamPollingMACAddress = 0x00010000;  // 00-0100 setup
// The same request code as the password frames in LANXPassword.cpp, so the code alone marks a
// frame as a polling answer in OnReceive.
constexpr WORD kCodePolling = 0x0100;
constexpr BYTE kDeviceBroadcast = 0xFF;

// Header fields.
constexpr int kOffCategory = 6;
constexpr int kOffCode = 8;
constexpr int kOffResult = 10;
constexpr int kOffLength = 12;

// Header words are big-endian: the bytes 01 00 give 0x0100, which is kCodePolling.
WORD GetWord(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

// Result words that mean success: below 0x1000 and 0xE000..0xEFFF.
bool IsSuccessResult(WORD wResult) {
  return wResult < 0x1000 || (wResult >= 0xE000 && wResult <= 0xEFFF);
}

}  // namespace

CLANXProbe::CLANXProbe()
    : m_pOption(nullptr),
      m_dwAvailableProtocol(0),
      m_pfnProbeCallback(nullptr),
      m_lProbeParam(0),
      m_pNetSubLoader(nullptr),
      m_pfnPollingCallback(nullptr),
      m_lPollingParam(0) {
  ZEVO_TRACE("CLANXProbe::CLANXProbe\n");
}

// The instances are closed while the loader that holds them still exists. An exception may not
// leave a destructor, as that would end the process, so it is caught and the loader is deleted all
// the same. The option object is not owned here and is left alone.
CLANXProbe::~CLANXProbe() {
  ZEVO_TRACE("CLANXProbe::~CLANXProbe\n");
  if (m_pNetSubLoader == nullptr) return;
  try {
    m_pNetSubLoader->CloseInstances();
  } catch (...) {
    ZEVO_TRACE("CLANXProbe::~CLANXProbe\texception\n");
  }
  delete m_pNetSubLoader;
  m_pNetSubLoader = nullptr;
}

// Stores the pointer, not a copy, so the option object must outlive this one. It must come before
// CreateProbeSocket, which passes m_pOption on to the loader and to every protocol instance.
// Without a created window nothing is stored, and Probe and Polling keep answering
// ZEVO_RESULT_NOT_INIT.
BOOL CLANXProbe::Initialize(CZEVOOption* pOption) {
  ZEVO_TRACE("CLANXProbe::Initialize\n");
  if (!m_fCreated) {
    ZEVO_TRACE("CLANXProbe::Initialize\tno window %p\n", static_cast<void*>(this));
    return FALSE;
  }
  m_pOption = pOption;
  TraceOptionValues("CLANXProbe::Initialize", pOption);
  return TRUE;
}

// Creates the loader on the first call, then walks its protocol rows and tries to load, create and
// open an instance for each. A row that fails at any step is skipped, so one broken module does
// not stop the others. The result is the mask of the protocols that got through all steps, and 0
// means that none did.
DWORD CLANXProbe::CreateProbeSocket(char* pszConfigName) {
  ZEVO_TRACE("CLANXProbe::CreateProbeSocket\n");
  try {
    if (m_pNetSubLoader == nullptr) {
      m_pNetSubLoader = new CNetSubLoader();
      if (!m_pNetSubLoader->Initialize(pszConfigName, m_pOption)) {
        ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tm_pNetSubLoader->Initialize() error\n");
        // A loader that failed to initialize must not stay in the member, because Probe and
        // Polling take a non-null pointer as ready. With it cleared, a later call can try again.
        delete m_pNetSubLoader;
        m_pNetSubLoader = nullptr;
        return m_dwAvailableProtocol;
      }
      ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tUSE_OPTION_LOADINFO\n");
      m_pNetSubLoader->AddProtocolTypes(m_pOption);
    }

    NETSUB_INIT init = {pszConfigName, m_pOption};
    CProtocolTypeList available;
    for (CLoadProtocolInfo* pRow : m_pNetSubLoader->GetList()) {
      if (pRow == nullptr) continue;
      CProtocolType type(pRow);
      DYLO_RESULT result = m_pNetSubLoader->Load(&type);
      // A module that is already in memory counts as success, since only an instance of it is
      // needed here.
      if (result != DYLO_RESULT_LOADED && result != DYLO_RESULT_ALREADY_LOADED) {
        ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tm_pNetSubLoader->Load() error=%d\n",
                   static_cast<int>(result));
        continue;
      }
      if (pRow->IsUseProbeEx()) {
        INetSubProbeEx* pProbeInstance = m_pNetSubLoader->CreateProbeExInstance(&type);
        if (pProbeInstance == nullptr) {
          ZEVO_TRACE(
              "CLANXProbe::CreateProbeSocket\tm_pNetSubLoader->CreateProbeExInstance() error\n");
          continue;
        }
        if (!pProbeInstance->Initialize(&init)) {
          ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tpProbeInstance->Initialize() error\n");
          // The instance has not been registered with SetNetSubInstance yet, so it has to be given
          // back here by hand. The plain branch below does the same with DeleteInstance.
          m_pNetSubLoader->DeleteProbeExInstance(&type, pProbeInstance);
          continue;
        }
        // A probe-ex instance receives this object once, at Create; a plain instance receives it
        // with each SendTo instead.
        if (!pProbeInstance->Create(this, 0)) {
          ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tpProbeInstance->Create() error\n");
          m_pNetSubLoader->DeleteProbeExInstance(&type, pProbeInstance);
          continue;
        }
        available.AddProtocolType(pProbeInstance->GetProtocolType());
        // Registered only after Create has succeeded, so that Probe and Polling never pick up a
        // half-opened instance.
        m_pNetSubLoader->SetNetSubInstance(pProbeInstance->GetProtocolType(), pProbeInstance);
      } else {
        INetSub* subInstance = m_pNetSubLoader->CreateInstance(&type);
        if (subInstance == nullptr) {
          ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tm_pNetSubLoader->CreateInstance() error\n");
          continue;
        }
        if (!subInstance->Initialize(&init)) {
          ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tsubInstance->Initialize() error\n");
          m_pNetSubLoader->DeleteInstance(&type, subInstance);
          continue;
        }
        if (!subInstance->Create(0)) {
          ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tsubInstance->Create() error\n");
          m_pNetSubLoader->DeleteInstance(&type, subInstance);
          continue;
        }
        available.AddProtocolType(subInstance->GetProtocolType());
        m_pNetSubLoader->SetNetSubInstance(subInstance->GetProtocolType(), subInstance);
      }
    }
    // The mask is replaced as a whole, not merged with the one of an earlier call.
    m_dwAvailableProtocol = available.GetAvailProtocols();
    ZEVO_TRACE("CLANXProbe::CreateProbeSocket\tavailable protocols %08X\n",
               static_cast<unsigned>(m_dwAvailableProtocol));
  } catch (...) {
    ZEVO_TRACE("CLANXProbe::CreateProbeSocket\texception\n");
    // After an exception no protocol is offered, even if some rows had succeeded, and Probe then
    // sends nothing.
    m_dwAvailableProtocol = 0;
  }
  return m_dwAvailableProtocol;
}

// UDP has a fixed port. For other protocols the first load-info row of the options with a matching
// type decides, and 0xFFFF is returned when there is no such row, no loader or no type.
WORD CLANXProbe::GetProbePort(CProtocolType* pProtocolType) {
  ZEVO_TRACE("CLANXProbe::GetProbePort\n");
  if (pProtocolType != nullptr && pProtocolType->Compare(PROTOCOL_UDP)) {
    ZEVO_TRACE("CLANX::GetProbePort\tLANX_UDP_PORT\n");
    return LANX_UDP_PORT;
  }
  ZEVO_TRACE("CLANX::GetProbePort\tunknown\n");
  WORD wPort = 0xFFFF;
  if (m_pNetSubLoader != nullptr && pProtocolType != nullptr) {
    const int nRows = m_pOption != nullptr ? m_pOption->GetLoadInfoNum() : 0;
    ZEVO_TRACE("CLANX::GetProbePort\tGetLoadInfoNum=%d\n", nRows);
    for (int i = 0; i < nRows; ++i) {
      const _OPTION_LOADINFO* pInfo = m_pOption->GetLoadInfo(i);
      if (pInfo != nullptr && pProtocolType->Compare(pInfo->dwProtocolType)) {
        ZEVO_TRACE("CLANXProbe::GetProbePort\toption.nLANXPort=%08X\n",
                   static_cast<unsigned>(pInfo->nLANXPort));
        // Only the low 16 bits are kept: 0x00012345 gives port 0x2345.
        wPort = static_cast<WORD>(pInfo->nLANXPort & 0xFFFF);
        break;
      }
    }
  }
  return wPort;
}

// Builds request 00-0000 without data, addressed to device 0xFF so that every card may answer. The
// local CLANX serves only as a frame builder and starts no operation.
BOOL CLANXProbe::MakeProbePacket(_PACKET* pPacket) {
  ZEVO_TRACE("CLANXProbe::MakeProbePacket\n");
  if (pPacket == nullptr) return FALSE;
  std::memset(pPacket, 0, sizeof(*pPacket));
  CLANX lanx;
  int nLength = lanx.MakePacket(pPacket->bData, 'P', 0, kDeviceBroadcast, 0, 0, nullptr, 0);
  if (nLength <= 0) return FALSE;
  pPacket->dwLength = static_cast<DWORD>(nLength);
  return TRUE;
}

// Builds a 00-0100 setup frame for one card. The device number is the broadcast one, so the MAC
// address in the data is what tells which card is meant.
BOOL CLANXProbe::MakePollingPacket(_PACKET* pPacket, CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CLANXProbe::MakePollingPacket\n");
  if (pPacket == nullptr || pProbeInfo == nullptr) return FALSE;
  BYTE data[PACKET_DATA_SIZE];
  // The frame carries the full setup length of the request, but only the MAC field is filled in;
  // the remaining bytes go out as the zeros set here.
  std::memset(data, 0, sizeof(data));
  _PARAMETER param = {PARAM_OCTET, pProbeInfo->GetMACAddressOctet(), MAC_ADDRESS_OCTETS};
  if (!CLANX::SetSetupParam(data, static_cast<int>(sizeof(data)), kParamPollingMACAddress,
                            &param)) {
    return FALSE;
  }
  std::memset(pPacket, 0, sizeof(*pPacket));
  CLANX lanx;
  // The fresh CLANX knows nothing about the card, so the encryption state is taken over from the
  // record. This must happen before MakePacket, which builds the frame from it.
  lanx.SetForceEncrypt(pProbeInfo->IsEncrypt(), pProbeInfo->GetEncryptionType(),
                       pProbeInfo->GetMACAddressOctet());
  int nLength = lanx.MakePacket(pPacket->bData, 'I', 0, kDeviceBroadcast, kCodePolling, 0, data,
                                CLANX::GetSetupDataFieldLength(0, kCodePolling));
  if (nLength <= 0) return FALSE;
  pPacket->dwLength = static_cast<DWORD>(nLength);
  return TRUE;
}

// Sends the packet to each configured probe net in turn and skips empty entries. m_pOption is used
// unchecked; Probe and Polling have both tested it before they call.
void CLANXProbe::SendToProbeNets(INetSub* pNetSub, WORD wPort, _PACKET* pPacket,
                                 const char* pszFunction) {
  for (int i = 0; i < m_pOption->GetUDPProbeNetCount(); ++i) {
    const BYTE* pbIP = m_pOption->GetUDPProbeNet(i);
    if (pbIP == nullptr) {
      ZEVO_TRACE("%s\tpbIP is NULL\n", pszFunction);
      continue;
    }
    char szHost[16];
    std::snprintf(szHost, sizeof(szHost), "%d.%d.%d.%d", pbIP[0], pbIP[1], pbIP[2], pbIP[3]);
    _NODEADDR addr;
    std::memset(&addr, 0, sizeof(addr));
    pNetSub->SetAddress(szHost, wPort, &addr, static_cast<int>(sizeof(addr)));
    pNetSub->SendTo(this, &addr, pPacket->bData, static_cast<int>(pPacket->dwLength));
  }
}

// Sends one discovery frame over each usable protocol. ZEVO_RESULT_START says only that the
// sending was gone through: rows without an instance are skipped, and SendTo results are not
// looked at. The callback runs once for each accepted answer, so it may run many times or not at
// all.
ZEVO_RESULT CLANXProbe::Probe(ZEVO_PROBE_CALLBACK pCallback, LONG_PTR lParam, DWORD dwProbeType) {
  ZEVO_TRACE("CLANXProbe::Probe\n");
  if (pCallback == nullptr) {
    ZEVO_TRACE("CLANXProbe::Probe\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pOption == nullptr) {
    ZEVO_TRACE("CLANXProbe::Probe\tnot initialize\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  if (m_pNetSubLoader == nullptr) {
    ZEVO_TRACE("CLANXProbe::Probe\tnot initialize(loader)\n");
    return ZEVO_RESULT_NOT_INIT;
  }
  try {
    DWORD dwUsable = m_dwAvailableProtocol;
    // Both masks must hold the bit: available 0x3 with selected 0x1 leaves 0x1. Without a protocol
    // selection in the options everything available is used.
    if (m_pOption->IsSelectProtocol()) dwUsable &= m_pOption->GetUseProtocols();
    if (dwUsable == 0) {
      ZEVO_TRACE("CLANXProbe::Probe\tnot available protocol %08X, %08X\n",
                 static_cast<unsigned>(m_dwAvailableProtocol),
                 static_cast<unsigned>(m_pOption->GetUseProtocols()));
      // Having no usable protocol is not reported as an error. The new callback is not stored in
      // this case, so the caller must not wait for it.
      return ZEVO_RESULT_START;
    }
    // Stored before the first send, because an answer is delivered through these members.
    m_pfnProbeCallback = pCallback;
    m_lProbeParam = lParam;
    _PACKET packet;
    if (!MakeProbePacket(&packet)) return ZEVO_RESULT_FAILED;

    for (CLoadProtocolInfo* pRow : m_pNetSubLoader->GetList()) {
      if (pRow == nullptr || (pRow->GetProtocolType() & dwUsable) == 0) continue;
      const DWORD dwType = pRow->GetProtocolType();
      ZEVO_TRACE("CLANXProbe::Probe\tUse dwProtocolType=%08X\n", static_cast<unsigned>(dwType));
      const WORD wPort = GetProbePort(pRow);
      ZEVO_TRACE("CLANXProbe::Probe\tusPort=%d\n", wPort);
      _NODEADDR addr;
      std::memset(&addr, 0, sizeof(addr));
      if (pRow->IsUseProbeEx()) {
        // The cast has to follow the same IsUseProbeEx flag by which CreateProbeSocket chose the
        // kind of instance it registered.
        INetSubProbeEx* pNetSubProbe =
            static_cast<INetSubProbeEx*>(m_pNetSubLoader->GetNetSubInstance(dwType));
        if (pNetSubProbe == nullptr) {
          ZEVO_TRACE("CLANXProbe::Probe\tpNetSubProbe is NULL\n");
          continue;
        }
        // A probe-ex instance does its own addressing, so neither the port nor dwProbeType plays a
        // part for it.
        pNetSubProbe->Probe(&packet);
        continue;
      }
      INetSub* pNetSub = static_cast<INetSub*>(m_pNetSubLoader->GetNetSubInstance(dwType));
      if (pNetSub == nullptr) {
        ZEVO_TRACE("CLANXProbe::Probe\tpNetSub is NULL\n");
        continue;
      }
      const bool fUDP = pRow->Compare(PROTOCOL_UDP) != 0;
      // dwProbeType restricts UDP only; other protocols are always sent to. With both flags set
      // and probe nets enabled, UDP sends the general frame and then one to each probe net.
      if (!fUDP || (dwProbeType & PROBE_TYPE_BROADCAST) != 0) {
        pNetSub->SetAddress(nullptr, wPort, &addr, static_cast<int>(sizeof(addr)));
        pNetSub->SendTo(this, &addr, packet.bData, static_cast<int>(packet.dwLength));
      }
      if (fUDP && m_pOption->GetUseUDPProbeNet() && (dwProbeType & PROBE_TYPE_PROBENET) != 0) {
        ZEVO_TRACE("CLANXProbe::Probe\tUse ProbeNet\n");
        SendToProbeNets(pNetSub, LANX_UDP_PORT, &packet, "CLANXProbe::Probe");
      }
    }
  } catch (...) {
    ZEVO_TRACE("CLANXProbe::Probe\texception\n");
    return ZEVO_RESULT_FAILED;
  }
  return ZEVO_RESULT_START;
}

// Asks whether one known card answers. A null callback is accepted here, and OnReceive then drops
// the answer. The protocol is the one in the card's record, not the selection that Probe makes
// from the options.
ZEVO_RESULT CLANXProbe::Polling(ZEVO_POLLING_CALLBACK pCallback, LONG_PTR lParam,
                                CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CLANXProbe::Polling\n");
  ZEVO_RESULT result = ZEVO_RESULT_START;
  if (m_pNetSubLoader == nullptr || m_pOption == nullptr) {
    ZEVO_TRACE("CLANXProbe::Polling\tnot initialize(loader=%p, option=%p)\n",
               static_cast<void*>(m_pNetSubLoader), static_cast<void*>(m_pOption));
    result = ZEVO_RESULT_NOT_INIT;
  } else if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CLANXProbe::Polling\tinvalid param\n");
    result = ZEVO_RESULT_PARAM_ERROR;
  } else {
    m_pfnPollingCallback = pCallback;
    m_lPollingParam = lParam;
    _PACKET packet;
    if (!MakePollingPacket(&packet, pProbeInfo)) {
      ZEVO_TRACE("CLANXProbe::Polling\tcan't make polling packets\n");
      result = ZEVO_RESULT_FAILED;
    } else {
      _NODEADDR addr;
      std::memset(&addr, 0, sizeof(addr));
      CProtocolType* pType = pProbeInfo->GetProtocolType();
      const WORD wPort = GetProbePort(pType);
      const DWORD dwType = pType->GetProtocolType() != 0 ? pType->GetProtocolType() : 0xFFFFFFFF;
      CLoadProtocolInfo* pRow = m_pNetSubLoader->GetLoadProtocolInfo(dwType);
      INetSub* pNetSub = nullptr;
      if (pRow != nullptr && pRow->IsUseProbeEx()) {
        ZEVO_TRACE("CLANXProbe::Polling\tIsUseProbeEx() is TRUE\n");
        INetSubProbeEx* pNetSubProbe =
            static_cast<INetSubProbeEx*>(m_pNetSubLoader->GetNetSubInstance(dwType));
        // Protocols of the probe-ex kind need a socket of their own for the card, made from the
        // node address in its record; the others reuse the shared instance.
        INetSub* pDirect = pNetSubProbe != nullptr ? pNetSubProbe->CreateDirectSocket() : nullptr;
        if (pDirect == nullptr) {
          ZEVO_TRACE("CLANXProbe::Polling\tpNetSub is NULL\n");
          result = ZEVO_RESULT_RESOURCE_ERROR;
        } else {
          std::memcpy(&addr, pProbeInfo->GetNodeAddress(), sizeof(addr));
          if (!pDirect->Create(pDirect->GetCreateParam(pProbeInfo->GetNodeAddress()))) {
            ZEVO_TRACE("CLANXProbe::Polling\tpNetSub->Create() error\n");
            // The socket has not been handed to the probe instance yet, so it must be released
            // here or it would leak.
            pDirect->Release();
            result = ZEVO_RESULT_FAILED;
          } else {
            // From here on the probe instance keeps track of the socket. OnReceive has it closed
            // through CloseDirectSocket when a frame comes in on it.
            pNetSubProbe->AddDirectSocket(pDirect);
            pProbeInfo->m_pNetSub = pDirect;
            pNetSub = pDirect;
          }
        }
      } else {
        pNetSub = static_cast<INetSub*>(m_pNetSubLoader->GetNetSubInstance(dwType));
        if (pNetSub == nullptr) {
          ZEVO_TRACE("CLANXProbe::Polling\tpNetSub is NULL\n");
          result = ZEVO_RESULT_FAILED;
        }
      }
      // pNetSub is still null if any step above failed; result then already holds the error and
      // nothing is sent.
      if (pNetSub != nullptr) {
        pNetSub->SetAddress(nullptr, wPort, &addr, static_cast<int>(sizeof(addr)));
        pNetSub->SendTo(this, &addr, packet.bData, static_cast<int>(packet.dwLength));
        if (pType->Compare(PROTOCOL_UDP) && m_pOption->GetUseUDPProbeNet()) {
          ZEVO_TRACE("CLANXProbe::Polling\tPROTOCOL_UDP\n");
          SendToProbeNets(pNetSub, wPort, &packet, "CLANXProbe::Polling");
        }
      }
    }
  }
  ZEVO_TRACE("CLANXProbe::Polling\tresult=%d\n", static_cast<int>(result));
  return result;
}

// Closes a socket that Polling opened for a single card. TRUE means that the socket was handed
// back and the caller must not use the pointer again. FALSE is the normal answer for a shared
// instance, which stays open for further frames.
BOOL CLANXProbe::CloseDirectSocket(INetSub* pNetSub) {
  ZEVO_TRACE("CLANXProbe::CloseDirectSocket\n");
  if (pNetSub == nullptr || m_pNetSubLoader == nullptr) {
    ZEVO_TRACE("CLANXProbe::CloseDirectSocket\tinvalid param\n");
    return FALSE;
  }
  CProtocolType* pType = pNetSub->GetProtocolType();
  if (pType == nullptr || !pType->IsDirect()) return FALSE;
  CLoadProtocolInfo* pLoadProtocolInfo = m_pNetSubLoader->GetLoadProtocolInfo(pType);
  // Only a row that is known not to be probe-ex refuses the socket; when no row is found, the
  // instance lookup below decides.
  if (pLoadProtocolInfo != nullptr && !pLoadProtocolInfo->IsUseProbeEx()) {
    ZEVO_TRACE("CLANXProbe::CloseDirectSocket\tnot UseProbeEx/pLoadProtocolInfo=%p\n",
               static_cast<void*>(pLoadProtocolInfo));
    return FALSE;
  }
  INetSubProbeEx* pNetSubProbe =
      static_cast<INetSubProbeEx*>(m_pNetSubLoader->GetNetSubInstance(pType->GetProtocolType()));
  if (pNetSubProbe == nullptr) {
    ZEVO_TRACE("CLANXProbe::CloseDirectSocket\tpNetSubProbe is NULL\n");
    return FALSE;
  }
  pNetSubProbe->CloseDirectSocket(pNetSub);
  return TRUE;
}

// Hands a discovery result to the caller together with the ownership of the record. Without a
// callback nobody would take the record, so it is deleted here. Error results come with a null
// record, which delete accepts.
void CLANXProbe::ReportProbe(ZEVO_RESULT result, CProbeInfo* pProbeInfo) {
  if (m_pfnProbeCallback == nullptr) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tno probe callback\n");
    delete pProbeInfo;
    return;
  }
  m_pfnProbeCallback(result, m_lProbeParam, pProbeInfo);
}

// Takes each incoming frame, copies it, closes its direct socket if it has one, and then sorts it.
// The order matters: type, address and bytes are copied before the close, and everything after it
// works on the copies.
void CLANXProbe::OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) {
  ZEVO_TRACE("CLANXProbe::OnReceive\n");
  if (pData == nullptr || nLen < LANX_HEADER_SIZE) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tlength error\n");
    return;
  }
  ZEVO_DUMP(pData, nLen);
  INetSub* pEndpoint = static_cast<INetSub*>(pSource);
  CProtocolType type(pEndpoint != nullptr ? pEndpoint->GetProtocolType() : nullptr);

  // Closing a direct socket may free what the socket handed in: keep copies.
  _NODEADDR from;
  std::memset(&from, 0, sizeof(from));
  if (pFrom != nullptr) std::memcpy(&from, pFrom, sizeof(from));
  std::vector<BYTE> frame;
  try {
    frame.assign(pData, pData + nLen);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return;
  }
  // A closed socket must not end up in the probe record, so the record gets a null source instead.
  if (CloseDirectSocket(pEndpoint)) pEndpoint = nullptr;

  BYTE* pFrame = frame.data();
  // Polling answers are recognised before the length and result checks below, so even one with an
  // error result reaches the callback: that the card answers is what counts. The address and frame
  // passed on are local copies, so the callback must copy whatever it wants to keep.
  if (pFrame[kOffCategory] == 0 && GetWord(pFrame + kOffCode) == kCodePolling) {
    ZEVO_TRACE("CLANXProbe::OnReceive\treboot checked\n");
    if (m_pfnPollingCallback == nullptr) {
      ZEVO_TRACE("CLANXProbe::OnReceive\tno polling callback\n");
      return;
    }
    m_pfnPollingCallback(ZEVO_RESULT_DONE, m_lPollingParam, &from, pFrame, nLen);
    return;
  }
  // The length word must account for the whole frame: a value of 20 requires exactly 20 bytes
  // after the header. The upper limit also protects the copy into the packet buffer in
  // OnProbeReply.
  if (nLen > PACKET_DATA_SIZE || GetWord(pFrame + kOffLength) + LANX_HEADER_SIZE != nLen) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tlength error\n");
    return;
  }
  if (pFrame[kOffCategory] != 0 || GetWord(pFrame + kOffCode) != 0) {
    ZEVO_TRACE("CLANXProbe::OnReceive\treply is not probe packet\n");
    return;
  }
  if (!IsSuccessResult(GetWord(pFrame + kOffResult))) {
    ZEVO_TRACE("CLANXProbe::OnReceive\treply is error packet\n");
    return;
  }
  OnProbeReply(pEndpoint, type, &from, pFrame, nLen);
}

// Turns a checked discovery answer into a CProbeInfo record. Running out of memory is reported to
// the callback, whereas an answer without a MAC address or from a POS printer is dropped silently.
void CLANXProbe::OnProbeReply(INetSub* pSource, const CProtocolType& type, _NODEADDR* pFrom,
                              const BYTE* pData, int nLen) {
  _PACKET* pPacket = new (std::nothrow) _PACKET;
  if (pPacket == nullptr) {
    ZEVO_TRACE("NEW\texception\n");
    ZEVO_TRACE("CLANXProbe::OnReceive\tcan't create probe info\n");
    ReportProbe(ZEVO_RESULT_RESOURCE_ERROR, nullptr);
    return;
  }
  std::memset(pPacket, 0, sizeof(*pPacket));
  std::memcpy(pPacket->bData, pData, static_cast<size_t>(nLen));
  pPacket->dwLength = static_cast<DWORD>(nLen);
  pPacket->bReply = 1;

  _PARAMETER mac;
  // The record's constructor is given the MAC as a bare pointer without a length, so a shorter
  // field has to be refused here.
  if (!CLANX::GetReplyParam(pPacket, kParamProbeMACAddress, &mac) ||
      mac.dwLength < static_cast<DWORD>(MAC_ADDRESS_OCTETS)) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tMACAddress not found\n");
    delete pPacket;
    return;
  }

  // The type arrives as const, and the priority from the options must be set on it before the
  // record is built. The first matching option row wins; without a match the priority stays as it
  // came.
  CProtocolType typeCopy(type);
  ZEVO_TRACE("CLANXProbe::OnReceive\tUSE_OPTION_PRIORITY\n");
  const int nItemMax = m_pOption != nullptr ? m_pOption->GetProtocolPriorityNum() : 0;
  ZEVO_TRACE("CLANXProbe::OnReceive\tnItemMax=%d\n", nItemMax);
  for (int i = 0; i < nItemMax; ++i) {
    const _OPTION_PROTOCOL_PRIORITY* pIniPriority = m_pOption->GetProtocolPriority(i);
    if (pIniPriority == nullptr) {
      ZEVO_TRACE("CLANXProbe::OnReceive\tpIniPriority is NULL\n");
      continue;
    }
    if (typeCopy.Compare(pIniPriority->dwProtocolType)) {
      typeCopy.SetPriority(pIniPriority->dwPriority);
      break;
    }
  }

  CProbeInfo* pProbeInfo =
      new (std::nothrow) CProbeInfo(pSource, &typeCopy, pFrom, mac.pValue, 1, 1, 0);
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tcan't create probe info\n");
    // The packet has not been given to a record yet, so it is freed here; after AddPacket,
    // deleting the record is enough.
    delete pPacket;
    ReportProbe(ZEVO_RESULT_RESOURCE_ERROR, nullptr);
    return;
  }
  if (!pProbeInfo->AddPacket(pPacket)) {  // the record frees the packet
    ZEVO_TRACE("CLANXProbe::OnReceive\tcan't create probe info\n");
    delete pProbeInfo;
    ReportProbe(ZEVO_RESULT_RESOURCE_ERROR, nullptr);
    return;
  }

  // An extended answer has its support-device value in hex at the end of the NIC name, and nSuffix
  // is the number of those digits. It stays 0 for other answers. A 32-bit value has at most 8
  // digits, so it fits the buffer.
  int nSuffix = 0;
  if (pProbeInfo->IsExtendedProbePacket()) {
    char szSupport[16];
    nSuffix = std::snprintf(szSupport, sizeof(szSupport), "%X",
                            static_cast<unsigned>(pProbeInfo->GetSupportDevice()));
  }
  if ((pProbeInfo->GetSupportDevice() & SUPPORT_DEVICE_POS) != 0) {
    ZEVO_TRACE("CLANXProbe::OnReceive\tnot supported POS printer\n");
    delete pProbeInfo;
    return;
  }
  const char* pszName = pProbeInfo->GetNICName();
  const int nName = pszName != nullptr ? static_cast<int>(std::strlen(pszName)) : 0;
  // Looks for SN just before the suffix. With the value 0x1C, nSuffix is 2, and in the name ABSN1C
  // of length 6 the characters at 2 and 3 are S and N, so it matches. The length test comes first
  // and keeps the indexes from going below zero.
  if (nName >= nSuffix + 2 && pszName[nName - nSuffix - 2] == 'S' &&
      pszName[nName - nSuffix - 1] == 'N') {
    pProbeInfo->SetSupportMIB();
  }
  // MakePollingPacket reads this flag back from the record, so a later Polling of the card builds
  // its frame accordingly.
  if (pProbeInfo->IsAfterLANXRev('E') && pProbeInfo->GetEncryptionMode() == 1) {
    pProbeInfo->SetEncrypt(1);
  }
  ReportProbe(ZEVO_RESULT_DONE, pProbeInfo);
}

}  // namespace ZEVOSDK
