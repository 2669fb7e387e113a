/*
 * The UDP endpoint of the network layer: it sends datagrams for a target object and hands the
 * answers back to it. Create resolves the broadcast list once and opens the socket, whose callback
 * is OnReadable. SendTo remembers its target, then sends to one address or, for the limited
 * broadcast address, to each resolved one. OnReadable passes what arrives to the target of the
 * latest accepted SendTo. A receive state shared between the object and a running OnReadable lets
 * the target close or delete the endpoint from inside its own OnReceive.
 */
#include "transports/udp/UDPNetSub.h"

#include <cstring>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/IPv4Address.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "transports/udp/UDPNodeAddress.h"

namespace ZEVOSDK {

namespace {

const BYTE kBroadcastMarker[4] = {255, 255, 255, 255};

}  // namespace

CUDPNetSub::CUDPNetSub()
    : m_dwCreateParam(0),
      m_nReceiveBufferRequest(kReceiveBufferBytes),
      m_pTarget(nullptr),
      m_Counters{},
      m_szText{} {
  m_ProtocolType.SetProtocolType(PROTOCOL_UDP);
}

CUDPNetSub::~CUDPNetSub() { Close(); }

// Closes without deleting the object; Create can open it again afterwards.
void CUDPNetSub::Release() {
  ZEVO_TRACE("CUDPNetSub::Release\n");
  Close();
}

BOOL CUDPNetSub::Initialize(NETSUB_INIT* pInit) {
  ZEVO_TRACE("CUDPNetSub::Initialize\n");
  try {
    m_strConfigName =
        pInit != nullptr && pInit->pszConfigName != nullptr ? pInit->pszConfigName : "";
  } catch (...) {
    ZEVO_TRACE("CUDPNetSub::Initialize\texception\n");
    return FALSE;
  }
  return TRUE;
}

// Everything that can fail comes before the receive state is stored, so a failed Create leaves no
// open endpoint. Call Close before creating again, as an open socket is refused.
BOOL CUDPNetSub::Create(DWORD dwCreateParam) {
  ZEVO_TRACE("CUDPNetSub::Create\n");
  if (m_Socket.IsOpen()) {
    ZEVO_TRACE("CUDPNetSub::Create\talready created\n");
    return FALSE;
  }
  m_dwCreateParam = dwCreateParam;
  if (!ResolveBroadcastList()) return FALSE;
  std::shared_ptr<RECEIVE_STATE> pReceive;
  try {
    pReceive = std::make_shared<RECEIVE_STATE>();
    // The extra byte lets a datagram longer than kMaxDatagram show as such by its length.
    pReceive->nSize = kMaxDatagram + 1;
    pReceive->buffer.reset(new BYTE[static_cast<size_t>(pReceive->nSize)]);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  int nError = 0;
  if (!m_Socket.Open(
          m_nReceiveBufferRequest, [this]() { OnReadable(); }, &nError)) {
    ZEVO_TRACE("CUDPNetSub::Create\tsocket error %d\n", nError);
    return FALSE;
  }
  pReceive->fOpen = TRUE;
  m_pReceive = pReceive;
  // Until the first SendTo names a target, arriving datagrams are counted as dropped.
  m_pTarget = nullptr;
  // Port and buffer are asked of the system only for a trace that is on.
  if (!ZEVO_TqIsOff()) {
    ZEVO_TRACE("CUDPNetSub::Create\tport %u receive buffer %d asked %d granted\n",
               m_Socket.GetLocalPort(), m_nReceiveBufferRequest, m_Socket.GetReceiveBufferSize());
  }
  return TRUE;
}

// Runs once per Create, so a change of the list or of the interfaces takes effect only after Close
// and a new Create. Returns FALSE for an invalid list or an exception; an empty result is
// accepted, because directed sends still work without it.
BOOL CUDPNetSub::ResolveBroadcastList() {
  try {
    std::vector<CUDPBroadcastConfig::Entry> entries;
    std::string strText;
    if (!CUDPBroadcastConfig::GetEntries(&entries, &strText)) {
      ZEVO_TRACE("CUDPNetSub::Create\tinvalid broadcast list \"%s\"\n", strText.c_str());
      return FALSE;
    }
    std::vector<UDP_INTERFACE> interfaces;
    bool fNeedInterfaces = false;
    for (const CUDPBroadcastConfig::Entry& entry : entries) {
      // Literal addresses need no interface table, so a list made of them alone spares the system
      // query.
      if (entry.eKind != CUDPBroadcastConfig::ENTRY_ADDRESS) fNeedInterfaces = true;
    }
    // Not fatal: literal addresses still resolve, and each interface entry then yields a problem
    // text for the trace.
    if (fNeedInterfaces && !CUDPBroadcastList::ListInterfaces(&interfaces)) {
      ZEVO_TRACE("CUDPNetSub::Create\tcan't list interfaces\n");
    }
    std::vector<std::string> problems;
    m_Broadcast = CUDPBroadcastList::Resolve(entries, interfaces,
                                             CUDPBroadcastConfig::IsLoopbackOnly(), &problems);
    ZEVO_TRACE("CUDPNetSub::Create\tbroadcast list \"%s\"\n", strText.c_str());
    for (const std::string& strProblem : problems) {
      ZEVO_TRACE("CUDPNetSub::Create\t%s\n", strProblem.c_str());
    }
    char szAddress[CIPv4Address::kTextSize];
    for (const CUDPBroadcastList::Address& address : m_Broadcast) {
      ZEVO_TRACE("CUDPNetSub::Create\tbroadcast to %s\n",
                 CIPv4Address::Format(address.data(), szAddress, sizeof szAddress));
    }
    if (m_Broadcast.empty()) ZEVO_TRACE("CUDPNetSub::Create\tno broadcast destination\n");
    return TRUE;
  } catch (...) {
    ZEVO_TRACE("CUDPNetSub::Create\texception\n");
    m_Broadcast.clear();
    return FALSE;
  }
}

void CUDPNetSub::SetAddress(const char* pszHost, WORD wPort, _NODEADDR* pAddr, int nSize) {
  ZEVO_TRACE("CUDPNetSub::SetAddress\n");
  if (pAddr == nullptr || nSize < static_cast<int>(sizeof(_NODEADDR))) {
    ZEVO_TRACE("CUDPNetSub::SetAddress\tinvalid param\n");
    return;
  }
  BYTE bAddress[4];
  if (pszHost == nullptr) {
    // A null host asks for a broadcast.
    std::memcpy(bAddress, kBroadcastMarker, sizeof bAddress);
  } else if (!CIPv4Address::Parse(pszHost, bAddress)) {
    // Left cleared: a later SendTo to it is refused and traced.
    ZEVO_TRACE("CUDPNetSub::SetAddress\tinvalid host \"%s\"\n", pszHost);
    std::memset(pAddr->bData, 0, sizeof pAddr->bData);
    return;
  }
  CUDPNodeAddress::Write(pAddr, bAddress, wPort);
}

void CUDPNetSub::StringToIPAddress(const char* pszAddress, BYTE* pbIP4) {
  ZEVO_TRACE("CUDPNetSub::StringToIPAddress\n");
  if (pbIP4 == nullptr) {
    ZEVO_TRACE("CUDPNetSub::StringToIPAddress\tinvalid param\n");
    return;
  }
  if (!CIPv4Address::Parse(pszAddress, pbIP4)) {
    ZEVO_TRACE("CUDPNetSub::StringToIPAddress\tinvalid address\n");
    std::memset(pbIP4, 0, 4);
  }
}

// The text lives in a buffer of this object, so the next call overwrites it; copy it to keep two
// addresses at once. An address that is not UDP gives an empty text.
const char* CUDPNetSub::AddressToString(_NODEADDR* pAddr) {
  BYTE bAddress[4];
  if (!CUDPNodeAddress::Read(pAddr, bAddress, nullptr)) {
    ZEVO_TRACE("CUDPNetSub::AddressToString\tnot a UDP address\n");
    m_szText[0] = '\0';
    return m_szText;
  }
  return CIPv4Address::Format(bAddress, m_szText, sizeof m_szText);
}

void CUDPNetSub::Close() {
  if (!m_Socket.IsOpen()) return;
  ZEVO_TRACE("CUDPNetSub::Close\n");
  m_Socket.Close();
  // An OnReadable further up the stack holds its own reference to this state: the flag ends its
  // loop, and the buffer lives until it returns. A Create made meanwhile gets a new state, so the
  // old loop does not resume on it.
  if (m_pReceive) m_pReceive->fOpen = FALSE;
  m_pReceive.reset();
  m_pTarget = nullptr;
}

void CUDPNetSub::SetPort(_NODEADDR* pAddr, int nPort) {
  ZEVO_TRACE("CUDPNetSub::SetPort\n");
  // Checked before the cast to WORD, which would turn 65536 into port 0.
  if (nPort < 0 || nPort > 0xFFFF) {
    ZEVO_TRACE("CUDPNetSub::SetPort\tinvalid port %d\n", nPort);
    return;
  }
  if (!CUDPNodeAddress::SetPort(pAddr, static_cast<WORD>(nPort))) {
    ZEVO_TRACE("CUDPNetSub::SetPort\tnot a UDP address\n");
  }
}

DWORD CUDPNetSub::GetCreateParam(_NODEADDR* pAddr) {
  BYTE bAddress[4];
  if (!CUDPNodeAddress::Read(pAddr, bAddress, nullptr)) return 0;
  return CIPv4Address::ToDword(bAddress);
}

int CUDPNetSub::SendTo(CWinSockSuper* pTarget, _NODEADDR* pTo, const BYTE* pData, int nLen) {
  ZEVO_TRACE("CUDPNetSub::SendTo\n");
  if (!m_Socket.IsOpen()) {
    ZEVO_TRACE("CUDPNetSub::SendTo\tnot created\n");
    return -1;
  }
  BYTE bAddress[4];
  WORD wPort = 0;
  if (pData == nullptr || nLen <= 0 || nLen > kMaxDatagram) {
    ZEVO_TRACE("CUDPNetSub::SendTo\tinvalid param length %d\n", nLen);
    return -1;
  }
  if (!CUDPNodeAddress::Read(pTo, bAddress, &wPort)) {
    ZEVO_TRACE("CUDPNetSub::SendTo\tnot a UDP address\n");
    return -1;
  }
  // Stored before sending, so that an answer finds its target. A call rejected by the checks above
  // keeps the previous target; a send that fails below has already replaced it.
  m_pTarget = pTarget;
  if (!CIPv4Address::IsLimitedBroadcast(bAddress)) return SendOne(bAddress, wPort, pData, nLen);

  if (m_Broadcast.empty()) {
    ZEVO_TRACE("CUDPNetSub::SendTo\tno broadcast destination\n");
    return -1;
  }
  // A broadcast succeeds if at least one destination took it. The result is nLen and not a sum:
  // 100 bytes to three addresses, one failing, returns 100.
  int nResult = -1;
  for (const CUDPBroadcastList::Address& address : m_Broadcast) {
    if (SendOne(address.data(), wPort, pData, nLen) >= 0) nResult = nLen;
  }
  return nResult;
}

// Raises exactly one of the counters for refused, failed or sent per call, so a broadcast to three
// addresses counts three times. The guard is asked again here because directed addresses never
// pass through Resolve.
int CUDPNetSub::SendOne(const BYTE* pbAddress, WORD wPort, const BYTE* pData, int nLen) {
  char szAddress[CIPv4Address::kTextSize];
  if (!CUDPBroadcastConfig::IsAllowedDestination(pbAddress)) {
    ++m_Counters.dwRefused;
    ZEVO_TRACE("CUDPNetSub::SendTo\tloopback only, refused %s\n",
               CIPv4Address::Format(pbAddress, szAddress, sizeof szAddress));
    return -1;
  }
  int nError = 0;
  int nSent = m_Socket.SendTo(pbAddress, wPort, pData, nLen, &nError);
  if (nSent < 0) {
    ++m_Counters.dwFailed;
    ZEVO_TRACE("CUDPNetSub::SendTo\tsendto %s:%u error %d\n",
               CIPv4Address::Format(pbAddress, szAddress, sizeof szAddress), wPort, nError);
    return -1;
  }
  ++m_Counters.dwSent;
  return nSent;
}

void CUDPNetSub::OnReadable() {
  // Held for the whole call: OnReceive may close or delete this endpoint,
  // after which nothing of it is touched.
  std::shared_ptr<RECEIVE_STATE> pReceive = m_pReceive;
  if (!pReceive) return;
  // The limit keeps a steady stream of datagrams from holding the caller; dropped ones count
  // towards it too. The open flag is read through the local reference because the object itself
  // may be gone after OnReceive.
  for (int nRead = 0; nRead < kMaxReadsPerCall && pReceive->fOpen; ++nRead) {
    BYTE bFrom[4];
    WORD wPort = 0;
    int nError = 0;
    // One byte more than the largest datagram, so that nothing is ever cut.
    int nLen =
        m_Socket.ReceiveFrom(pReceive->buffer.get(), pReceive->nSize, bFrom, &wPort, &nError);
    if (nLen == CUDPSocket::kWouldBlock) return;
    if (nLen < 0) {
      ZEVO_TRACE("CUDPNetSub::OnReceive\trecvfrom error %d\n", nError);
      return;
    }
    // Under the loopback-only guard the endpoint hears only 127.0.0.0/8:
    // it is bound to every address, and a host on the LAN must not inject
    // replies into a test or a demo. The sender is looked at first: the
    // guard's setting is read only for a datagram from outside loopback.
    if (!CIPv4Address::IsLoopback(bFrom) && CUDPBroadcastConfig::IsLoopbackOnly()) {
      ++m_Counters.dwRefusedFrom;
      char szAddress[CIPv4Address::kTextSize];
      ZEVO_TRACE("CUDPNetSub::OnReceive\tloopback only, %d bytes from %s dropped\n", nLen,
                 CIPv4Address::Format(bFrom, szAddress, sizeof szAddress));
      continue;
    }
    // Read anew for each datagram, since the target may call SendTo for another one while handling
    // the last.
    CWinSockSuper* pTarget = m_pTarget;
    if (pTarget == nullptr) {
      ++m_Counters.dwDropped;
      ZEVO_TRACE("CUDPNetSub::OnReceive\tno target, %d bytes dropped\n", nLen);
      continue;
    }
    // Counted before the call, after which the counters may no longer exist.
    ++m_Counters.dwReceived;
    _NODEADDR from;
    CUDPNodeAddress::Write(&from, bFrom, wPort);
    // The buffer is reused by the next read and the sender address is a local, so the target must
    // copy whatever it wants to keep.
    pTarget->OnReceive(this, &from, pReceive->buffer.get(), nLen);
  }
}

CProtocolType* CUDPNetSub::GetProtocolType() { return &m_ProtocolType; }

}  // namespace ZEVOSDK
