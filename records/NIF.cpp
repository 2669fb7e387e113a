/*
 * Merges the probe records of one card into a single entry and serves its display fields, its
 * forwarded queries and its replicas. UpdateProbeInfo is the centre: it compares protocol
 * priorities, keeps or frees the incoming record, and for a newly kept one copies the display
 * fields and tries to set up the version tree. The display texts live in the entry itself, so they
 * outlast the record they came from. The forwarders and replica builders hold m_cs while they use
 * the kept record, because a merge on another thread may delete it.
 */
#include <zevo/records/NIF.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <zevo/lanx/LANX.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

namespace {

// Enabled-protocol bits of the probe reply.
constexpr DWORD kEnableTCPIP = 0x1;
constexpr DWORD kEnableNetWare = 0x2;
constexpr DWORD kEnableMSNetwork = 0x8;

// Reply fields the display fields come from.
constexpr DWORD kParamNICVersionF = 0x00000003;      // 00-0000
constexpr DWORD kParamIPAddress = 0x00001009;        // 00-0010
constexpr DWORD kParamNodeName = 0x00004005;         // 00-0040
constexpr DWORD kParamPrintServerName = 0x01002107;  // 01-0021

// Device identification: the model text ("String") and the length word
// that says where it begins, with the request that holds them.
struct MODEL_FIELDS {
  DWORD dwString;
  DWORD dwLength;
  BYTE bCategory;
  WORD wCode;
};
// The values follow the member order of MODEL_FIELDS. Category and code must name the reply that
// holds both fields, since ReadModelName uses the end of that reply to bound the text.
const MODEL_FIELDS kModelUnicast = {0x02000003, 0x02000002, 2, 0x0000};
const MODEL_FIELDS kModelBroadcast = {0x02000104, 0x02000103, 2, 0x0001};
const MODEL_FIELDS kModelCategory4 = {0x04000004, 0x04000003, 4, 0x0000};

// Offset of the data-length word in a LANX frame header.
constexpr size_t kOffDataLength = 12;

// Copies at most nLength bytes of p (up to a NUL) into pszOut of nSize
// bytes, terminated.
void CopyText(char* pszOut, size_t nSize, const unsigned char* p, size_t nLength) {
  // One byte is reserved for the terminator: with nSize 16 and nLength 20, at most 15 characters
  // are copied. nSize must be at least 1, or nSize - 1 wraps.
  const size_t n = std::min(nLength, nSize - 1);
  size_t i = 0;
  for (; i < n && p[i] != 0; ++i) pszOut[i] = static_cast<char>(p[i]);
  pszOut[i] = '\0';
}

}  // namespace

CNIF::CNIF(CProbeInfo* pProbeInfo)
    : m_pProbeInfo(nullptr), m_dwProbedProtocol(0), m_bRebootPolling(FALSE) {
  // The fields start out zeroed because a record may supply none of them, and the getters then
  // return empty text.
  std::memset(m_bIPAddress, 0, sizeof(m_bIPAddress));
  std::memset(m_szModelName, 0, sizeof(m_szModelName));
  std::memset(m_szNetworkAddress, 0, sizeof(m_szNetworkAddress));
  std::memset(m_szPrintServerName, 0, sizeof(m_szPrintServerName));
  std::memset(m_szMSPrintServerName, 0, sizeof(m_szMSPrintServerName));
  std::memset(m_szIPAddress, 0, sizeof(m_szIPAddress));
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CNIF::CNIF\tpi == NULL\n");
    return;
  }
  ZEVO_TRACE("CNIF::CNIF\t%s\n", pProbeInfo->GetMACAddress());
  // The kept record is still null here, so the merge takes this one whatever its priority, and the
  // 0 for bUpdate has no effect.
  UpdateProbeInfo(pProbeInfo, 0);
}

CNIF::~CNIF() {
  // The trace reads the address from the record, so it has to come before the delete.
  ZEVO_TRACE("CNIF::~CNIF\t%s\n", m_pProbeInfo != nullptr ? m_pProbeInfo->GetMACAddress() : "");
  delete m_pProbeInfo;
}

// Ownership of pProbeInfo depends on the outcome: it passes to the entry when the record is kept,
// the record is freed here when it loses with bUpdate 0, and it stays with the caller when it
// loses with bUpdate nonzero. The lock is held to the end, so no forwarder or replica builder sees
// a record that is being replaced.
void CNIF::UpdateProbeInfo(CProbeInfo* pProbeInfo, int bUpdate) {
  CCSLock lock(m_cs);
  CProbeInfo* pOld = m_pProbeInfo;
  ZEVO_TRACE(
      "UpdateProbeInfo::UpdateProbeInfo\told %08X, new %08X, probed %08X\n",
      static_cast<unsigned>(pOld != nullptr ? pOld->GetProtocolType()->GetProtocolType() : 0),
      static_cast<unsigned>(pProbeInfo != nullptr ? pProbeInfo->GetProtocolType()->GetProtocolType()
                                                  : 0),
      static_cast<unsigned>(m_dwProbedProtocol));
  ZEVO_TRACE("UpdateProbeInfo::UpdateProbeInfo\tUSE_OPTION_PRIORITY\n");
  if (pProbeInfo == nullptr) return;
  const DWORD dwOld = pOld != nullptr ? pOld->GetProtocolType()->GetPriority() : 0;
  const DWORD dwNew = pProbeInfo->GetProtocolType()->GetPriority();
  ZEVO_TRACE("CNIF::UpdateProbeInfo\told(%d),new(%d)\n", static_cast<int>(dwOld),
             static_cast<int>(dwNew));
  // The comparison is strict, so among equal priorities the earlier record stays. The null test
  // lets a first record in even if its priority is 0, which would not exceed the 0 used for an
  // absent one.
  const BOOL bOverwrite = dwNew > dwOld || pOld == nullptr ? TRUE : FALSE;
  ZEVO_TRACE("CNIF::UpdateProbeInfo\tbOverwrite(%d)\n", bOverwrite);
  // The protocol is noted for losing records too, and must be read before the record may be freed
  // below.
  m_dwProbedProtocol |= pProbeInfo->GetProtocolType()->GetProtocolType();
  // Worked out before either record is deleted. Once one of the two was reached by UDP unicast,
  // the flag is passed on to the record that is kept.
  const BOOL bUDP =
      (pOld != nullptr && pOld->IsUDPUnicast()) || pProbeInfo->IsUDPUnicast() ? TRUE : FALSE;

  if (bOverwrite) {
    if (pOld != pProbeInfo) delete pOld;
    m_pProbeInfo = pProbeInfo;
    TakeDisplayFields(pProbeInfo);
    SetupVersionInfo(pProbeInfo);
    if (bUDP) m_pProbeInfo->SetUDPUnicast(1);
  } else if (bUpdate) {
    // A failed read leaves the earlier model name in place.
    ReadModelName(pProbeInfo, m_szModelName, sizeof(m_szModelName));
  } else {
    if (bUDP) m_pProbeInfo->SetUDPUnicast(1);
    // The kept record may be passed in again; its equal priority leads here, and without this test
    // the entry would free the record it still points to.
    if (pProbeInfo != m_pProbeInfo) delete pProbeInfo;
    return;
  }
  TraceFields();
}

// Each field is written only when this record supplies it, so values from an earlier record
// survive. The enable bits decide which fields are looked for at all.
void CNIF::TakeDisplayFields(CProbeInfo* p) {
  const DWORD dwEnable = p->GetNICEnableProtocol();
  ZEVO_TRACE("CNIF::CNIF\tenable protocols %08X\n", static_cast<unsigned>(dwEnable));
  ReadModelName(p, m_szModelName, sizeof(m_szModelName));
  _PARAMETER param = {};
  if ((dwEnable & kEnableTCPIP) != 0) {
    // A record that came by UDP gives the address through its node address and m_pNetSub; the
    // others take it from the probe reply.
    if (p->GetProtocolType()->GetProtocolType() == PROTOCOL_UDP) {
      if (p->m_pNetSub == nullptr) {
        ZEVO_TRACE("CNIF::UpdateProbeInfo\tpi->m_pNetSub == NULL\n");
      } else {
        const char* pszText = p->m_pNetSub->AddressToString(p->GetNodeAddress());
        if (pszText != nullptr) {
          CopyText(m_szIPAddress, sizeof(m_szIPAddress),
                   reinterpret_cast<const unsigned char*>(pszText), std::strlen(pszText));
          // The octets are derived from the text just stored, so both forms describe the same
          // address.
          p->m_pNetSub->StringToIPAddress(m_szIPAddress, m_bIPAddress);
        }
      }
    } else if (p->GetReplyParam(kParamIPAddress, &param) && param.dwLength >= 4) {
      // The length test above covers the four bytes read here and by the copy below: 192, 168, 0,
      // 10 become 192.168.0.10.
      std::snprintf(m_szIPAddress, sizeof(m_szIPAddress), "%d.%d.%d.%d", param.pValue[0],
                    param.pValue[1], param.pValue[2], param.pValue[3]);
      std::memcpy(m_bIPAddress, param.pValue, sizeof(m_bIPAddress));
    }
  }
  if ((dwEnable & kEnableNetWare) != 0 && p->GetReplyParam(kParamPrintServerName, &param)) {
    // The limit is the name length plus terminator, not the size of the buffer, so a longer name
    // is cut at 47 characters.
    CopyText(m_szPrintServerName, NIF_PRINT_SERVER_NAME_LENGTH + 1, param.pValue, param.dwLength);
  }
  if ((dwEnable & kEnableMSNetwork) != 0 && p->GetReplyParam(kParamNodeName, &param)) {
    CopyText(m_szMSPrintServerName, NIF_MS_PRINT_SERVER_NAME_LENGTH + 1, param.pValue,
             param.dwLength);
  }
}

// A record that is not unicast or lacks MIB support is left without a new version tree. Failure at
// any step is traced and does not undo the merge.
void CNIF::SetupVersionInfo(CProbeInfo* p) {
  const char* pszMAC = p->GetMACAddress();
  if (!p->IsUnicast()) {
    ZEVO_TRACE("CNIF::UpdateProbeInfo\tno unicast [%s]\n", pszMAC);
    return;
  }
  if (!p->IsSupportMIB()) {
    ZEVO_TRACE("CNIF::UpdateProbeInfo\tno mib [%s]\n", pszMAC);
    return;
  }
  // The order matters: the tree must be built before it is fetched, and checked for null before
  // SetupAll is called on it.
  if (p->BuildVersionInfo() && p->GetVersionInfo() != nullptr && p->GetVersionInfo()->SetupAll()) {
    ZEVO_TRACE("CNIF::UpdateProbeInfo\tsetup verinfo [%s]\n", pszMAC);
  } else {
    ZEVO_TRACE("CNIF::UpdateProbeInfo\tno verinfo [%s]\n", pszMAC);
  }
}

void CNIF::TraceFields() {
  ZEVO_TRACE("CNIF::CNIF\t%s %s %s %s %s\n", ZEVO_TRACE_TEXT(m_szModelName), m_szIPAddress,
             m_szNetworkAddress, ZEVO_TRACE_TEXT(m_szPrintServerName),
             ZEVO_TRACE_TEXT(m_szMSPrintServerName));
}

BOOL CNIF::ReadModelName(CProbeInfo* p, char* pszOut, size_t nSize) {
  if (p == nullptr || pszOut == nullptr || nSize == 0) return FALSE;
  const DWORD dwDevice = p->GetSupportDevice();
  const MODEL_FIELDS* pFields = nullptr;
  // Category 2 is tested first, so a card that reports both categories is read by the category-2
  // rule.
  if ((dwDevice & SUPPORT_DEVICE_CATEGORY2) != 0) {
    if (p->IsUnicast()) {
      pFields = &kModelUnicast;
    } else {
      const unsigned char c = p->GetLANXVersion();
      if (c < '1' || c > '9') return FALSE;
      pFields = &kModelBroadcast;
    }
  } else if ((dwDevice & SUPPORT_DEVICE_CATEGORY4) != 0) {
    pFields = &kModelCategory4;
  } else {
    return FALSE;
  }
  _PARAMETER text = {};
  _PARAMETER length = {};
  const _PACKET* pReply = p->FindPacket(pFields->bCategory, pFields->wCode);
  // The length word is read as two bytes further down, so a shorter field is refused here.
  if (pReply == nullptr || !p->GetReplyParam(pFields->dwString, &text) ||
      !p->GetReplyParam(pFields->dwLength, &length) || length.dwLength < 2) {
    return FALSE;
  }
  // Both fields lie in that reply (the first stored one of the request);
  // the text may run to the end of the reply's data, never beyond.
  const unsigned char* pEnd =
      pReply->bData + std::min<size_t>(pReply->dwLength, static_cast<size_t>(PACKET_DATA_SIZE));
  // The header's length word is used only when a whole header is stored. It can shorten the range
  // but not extend it past the stored bytes.
  if (pReply->dwLength >= LANX_HEADER_SIZE) {
    const size_t nData = (static_cast<size_t>(pReply->bData[kOffDataLength]) << 8) |
                         pReply->bData[kOffDataLength + 1];
    pEnd = std::min(pEnd, pReply->bData + LANX_HEADER_SIZE + nData);
  }
  const size_t nLength = (static_cast<size_t>(length.pValue[0]) << 8) | length.pValue[1];
  // L = 10 starts the text 8 bytes in, and L = 0 at its first byte. L = 1 wraps to a huge unsigned
  // offset, which the range test below refuses.
  const size_t nStart = nLength == 0 ? 0 : nLength - 2;
  // The text must begin inside the reply before the distance to pEnd is cast to unsigned. At least
  // one byte must remain after nStart.
  if (text.pValue < pReply->bData || text.pValue >= pEnd ||
      nStart >= static_cast<size_t>(pEnd - text.pValue)) {
    return FALSE;
  }
  // With 30 bytes up to pEnd and nStart 8, at most 22 are copied. A NUL as the first byte gives an
  // empty name and still returns TRUE.
  CopyText(pszOut, nSize, text.pValue + nStart, static_cast<size_t>(pEnd - text.pValue) - nStart);
  return TRUE;
}

// Takes no lock, so call it where no other thread can run UpdateProbeInfo; elsewhere use
// GetReplicaVersionInfo.
CVersionInfoRoot* CNIF::GetVersionInfo() {
  return m_pProbeInfo != nullptr ? m_pProbeInfo->GetVersionInfo() : nullptr;
}

// The lock covers the call itself, not later use of the returned pointer.
const char* CNIF::GetMACAddress() {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->GetMACAddress() : nullptr;
}

unsigned long CNIF::GetSupportDevice() {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->GetSupportDevice() : 0;
}

BOOL CNIF::IsUDPUnicast() {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->IsUDPUnicast() : FALSE;
}

BOOL CNIF::IsUnicast() {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->IsUnicast() : FALSE;
}

BOOL CNIF::IsAfterLANXRev(char cRev) {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->IsAfterLANXRev(cRev) : FALSE;
}

unsigned char CNIF::GetNICPhysicalType() {
  CCSLock lock(m_cs);
  return m_pProbeInfo != nullptr ? m_pProbeInfo->GetNICPhysicalType() : 0;
}

// UpdateProbeInfo passes a set flag on to a record that replaces this one.
void CNIF::SetUDPUnicast(int bUDPUnicast) {
  CCSLock lock(m_cs);
  if (m_pProbeInfo != nullptr) m_pProbeInfo->SetUDPUnicast(bUDPUnicast);
}

// Acts on the record kept now; a merge does not copy this setting, or the one from SetEncrypt, to
// a replacement.
void CNIF::SetNotSupport0041() {
  CCSLock lock(m_cs);
  if (m_pProbeInfo != nullptr) m_pProbeInfo->SetNotSupport0041();
}

void CNIF::SetEncrypt(int bEncrypt) {
  CCSLock lock(m_cs);
  if (m_pProbeInfo != nullptr) m_pProbeInfo->SetEncrypt(bEncrypt);
}

void CNIF::SetVersionF(unsigned char* pVersion) {
  CCSLock lock(m_cs);
  _PARAMETER param = {};
  if (pVersion == nullptr || m_pProbeInfo == nullptr ||
      !m_pProbeInfo->GetReplyParam(kParamNICVersionF, &param) || param.dwLength < 2) {
    return;
  }
  // pValue points into the stored reply, so these writes change what later reads of the field
  // return.
  param.pValue[0] = pVersion[0];
  param.pValue[1] = pVersion[1];
}

// The lock is held while the copy is made, so a merge cannot delete the source halfway through.
CProbeInfo* CNIF::GetReplicaProbeInfo() {
  CCSLock lock(m_cs);
  if (m_pProbeInfo == nullptr) return nullptr;
  // An exception from the allocation or the copying ends here and becomes a null result, so
  // callers must test for null.
  try {
    CProbeInfo* pReplica = new CProbeInfo(m_pProbeInfo);
    pReplica->m_bReplica = TRUE;
    return pReplica;
  } catch (...) {
    ZEVO_TRACE("CProbeInfo* GetReplicaProbeInfo\tcan't new CProbeInfo\n");
    return nullptr;
  }
}

void CNIF::DisposeReplicaProbeInfo(CProbeInfo* pProbeInfo) {
  if (pProbeInfo == nullptr) return;
  // Must be set before the delete, while the record still exists.
  pProbeInfo->m_bDisposed = TRUE;
  delete pProbeInfo;
}

// Null means that there is no record, no tree, or that the copy failed; only the last case is
// traced.
CVersionInfoRoot* CNIF::GetReplicaVersionInfo() {
  CCSLock lock(m_cs);
  if (m_pProbeInfo == nullptr || m_pProbeInfo->GetVersionInfo() == nullptr) return nullptr;
  try {
    return new CVersionInfoRoot(m_pProbeInfo->GetVersionInfo());
  } catch (...) {
    ZEVO_TRACE("CVersionInfoRoot* GetReplicaVersionInfo\tcan't new CVersionInfoRoot\n");
    return nullptr;
  }
}

// Null is accepted, as deleting a null pointer does nothing.
void CNIF::DisposeReplicaVersionInfo(CVersionInfoRoot* pVersionInfo) { delete pVersionInfo; }

}  // namespace ZEVOSDK
