/*
 * Holds what one network card has answered (LANX packets, SNMP objects, version information) and
 * decodes single fields from it on demand. The LANX getters cache no numbers: a parameter id
 * selects a table row, the row's category and code select the first matching stored packet, and
 * the value is read out of that packet. A getter's result can therefore change as packets are
 * added or removed. The numeric getters share GetProbeReplyNumber, and both revision tests share
 * MatchLANXRev. GetNICName is the exception in storage: its text lives in one buffer common to all
 * records.
 */
#include <zevo/records/ProbeInfo.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <zevo/lanx/LANX.h>
#include <zevo/lanx/ParamTable.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

namespace {

// Probe-reply fields (request 00-0000).
constexpr DWORD kParamNICName = 0x00000000;
constexpr DWORD kParamNICTYPE = 0x00000001;
constexpr DWORD kParamNICVersionH = 0x00000002;
constexpr DWORD kParamNICVersionF = 0x00000003;
constexpr DWORD kParamNICProtocol = 0x00000005;
constexpr DWORD kParamNICEnableProtocol = 0x00000006;
constexpr DWORD kParamLANXVersion = 0x00000007;
constexpr DWORD kParamNICPhysicalType = 0x00000008;
constexpr DWORD kParamEncryptionMode = 0x00000009;
constexpr DWORD kParamEncryptionType = 0x0000000A;
constexpr DWORD kParamSupportDevice = 0x0000000B;

// Header byte of the device number.
constexpr DWORD kOffDeviceNumber = 7;

// Interface names of POS printer interfaces begin with this.
const char kPOSNamePrefix[] = "VX-T";

// The interface name of the last GetNICName, whatever the record.
char g_szNICName[NIC_NAME_LENGTH + 1];

BYTE PacketCategory(const _PACKET* pPacket) { return pPacket->bData[6]; }

// Bytes 00 and 41 at offsets 8 and 9 give 0x0041.
WORD PacketCode(const _PACKET* pPacket) {
  return static_cast<WORD>((pPacket->bData[8] << 8) | pPacket->bData[9]);
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Only psz is folded to upper case, so pszPrefix must be given in upper case. A psz shorter than
// the prefix fails at its terminator, before anything past it is read.
bool StartsWithNoCase(const char* psz, const char* pszPrefix) {
  for (; *pszPrefix != '\0'; ++psz, ++pszPrefix) {
    char c = *psz;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *pszPrefix) return false;
  }
  return true;
}

// A copy of a stored packet; throws std::bad_alloc.
std::unique_ptr<_PACKET> CopyPacket(const _PACKET* pSrc) {
  // The whole struct is copied, so dwLength, bReply and the bytes beyond the valid length come
  // along. The smart pointer owns the copy until a list has accepted it.
  std::unique_ptr<_PACKET> pCopy(new _PACKET);
  std::memcpy(pCopy.get(), pSrc, sizeof(_PACKET));
  return pCopy;
}

}  // namespace

// m_bUDPUnicast follows bUnicast just for the UDP protocol type and is FALSE for another type or a
// null one. The null test has to come first, since Compare is called through the pointer.
CProbeInfo::CProbeInfo(INetSub* pNetSub, CProtocolType* pProtocolType, _NODEADDR* pNodeAddr,
                       unsigned char* pMACAddress, int bUnicast, int bSupport0041, int bEncrypt)
    : m_bUnicast(bUnicast),
      m_bUDPUnicast(pProtocolType != nullptr && pProtocolType->Compare(PROTOCOL_UDP) ? bUnicast
                                                                                     : FALSE),
      m_bSupport0041(bSupport0041),
      m_bSupportMIB(FALSE),
      m_bEncrypt(bEncrypt),
      m_ProtocolType(pProtocolType),
      m_pNetSub(pNetSub),
      m_bReplica(FALSE),
      m_bDisposed(FALSE),
      m_pVersionInfo(nullptr) {
  if (pNodeAddr != nullptr) {
    std::memcpy(&m_NodeAddr, pNodeAddr, sizeof(m_NodeAddr));
  } else {
    std::memset(&m_NodeAddr, 0, sizeof(m_NodeAddr));
  }
  ZEVO_TRACE("CProbeInfo::CProbeInfo\n");
  std::memset(m_szMACAddress, 0, sizeof(m_szMACAddress));
  std::memset(m_bMACAddress, 0, sizeof(m_bMACAddress));
  if (pMACAddress != nullptr) {
    std::memcpy(m_bMACAddress, pMACAddress, sizeof(m_bMACAddress));
  }
  // Six bytes become twelve upper-case digits without separators, so 00 1A 2B 3C 4D 5E reads
  // 001A2B3C4D5E. A null pMACAddress gives twelve zeros, because the byte array was cleared above.
  std::snprintf(m_szMACAddress, sizeof(m_szMACAddress), "%02X%02X%02X%02X%02X%02X",
                m_bMACAddress[0], m_bMACAddress[1], m_bMACAddress[2], m_bMACAddress[3],
                m_bMACAddress[4], m_bMACAddress[5]);
}

// The packets are copied one by one, so the new record can outlive pSrc, while m_pNetSub is copied
// as a pointer and refers to the same object. pSrc must not be null: the initializers read through
// it.
CProbeInfo::CProbeInfo(CProbeInfo* pSrc)
    : m_bUnicast(pSrc->m_bUnicast),
      m_bUDPUnicast(pSrc->m_bUDPUnicast),
      m_bSupport0041(pSrc->m_bSupport0041),
      m_bSupportMIB(pSrc->m_bSupportMIB),
      m_bEncrypt(pSrc->m_bEncrypt),
      m_ProtocolType(pSrc->m_ProtocolType),
      m_pNetSub(pSrc->m_pNetSub),
      m_NodeAddr(pSrc->m_NodeAddr),
      m_bReplica(FALSE),
      m_bDisposed(FALSE),
      m_pVersionInfo(nullptr) {
  ZEVO_TRACE("CProbeInfo::CProbeInfo\n");
  std::memcpy(m_szMACAddress, pSrc->m_szMACAddress, sizeof(m_szMACAddress));
  std::memcpy(m_bMACAddress, pSrc->m_bMACAddress, sizeof(m_bMACAddress));
  for (const _PACKET* pPacket : pSrc->m_PacketList) {
    if (pPacket == nullptr) continue;
    std::unique_ptr<_PACKET> pCopy = CopyPacket(pPacket);
    // Until Append succeeds the smart pointer still owns the copy, so the throw frees it, and the
    // packets already appended go with m_PacketList. Releasing before Append would lose the block
    // on failure.
    if (!m_PacketList.Append(pCopy.get())) throw std::bad_alloc();
    pCopy.release();
  }
  m_MIBObjList.AppendCopies(pSrc->m_MIBObjList);
  if (pSrc->m_pVersionInfo != nullptr) {
    // A failed copy of the version information is tolerated and leaves the pointer null, whereas a
    // failed packet copy above abandons the whole construction.
    try {
      m_pVersionInfo = new CVersionInfoRoot(pSrc->m_pVersionInfo);
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
      m_pVersionInfo = nullptr;
    }
  }
}

CProbeInfo::~CProbeInfo() {
  ZEVO_TRACE("CProbeInfo::~CProbeInfo\n");
  // This is a trace only; destruction goes on in the same way.
  if (m_bReplica && !m_bDisposed) {
    ZEVO_TRACE("CProbeInfo::~CProbeInfo\tabnormal delete\n");
  }
  delete m_pVersionInfo;
  // The members free the stored SNMP objects, then the stored packets, as
  // they go.
}

void CProbeInfo::SetNodeAddress(_NODEADDR* pNodeAddr) {
  if (pNodeAddr != nullptr) {
    std::memcpy(&m_NodeAddr, pNodeAddr, sizeof(m_NodeAddr));
  }
}

// Takes over a non-null pPacket whatever the result: when the list cannot grow the packet is
// deleted here, so the caller must not free or reuse it after FALSE. CPacketList::Append differs,
// as it leaves a refused packet with its caller.
BOOL CProbeInfo::AddPacket(_PACKET* pPacket) {
  if (pPacket == nullptr) return FALSE;
  if (!m_PacketList.Append(pPacket)) {
    ZEVO_TRACE("CProbeInfo::AddPacket\texception\n");
    delete pPacket;
    return FALSE;
  }
  return TRUE;
}

// Passes the pointers on without removing them from pList. The caller has to empty pList with
// DetachAll afterwards, even after FALSE, or its destructor would free packets that this record
// owns or has already freed. A failure does not stop the loop; the remaining packets are still
// offered.
BOOL CProbeInfo::AddPacket(CPacketList* pList) {
  if (pList == nullptr) return FALSE;
  BOOL fAll = TRUE;
  for (_PACKET* pPacket : *pList) {
    if (pPacket != nullptr && !AddPacket(pPacket)) fAll = FALSE;
  }
  return fAll;
}

// With duplicates the earliest added packet wins, so a newer reply with the same category and code
// stays hidden while the older one is in the list.
_PACKET* CProbeInfo::FindPacket(unsigned char byCategory, unsigned short wCode) {
  for (_PACKET* pPacket : m_PacketList) {
    if (pPacket != nullptr && PacketCategory(pPacket) == byCategory &&
        PacketCode(pPacket) == wCode) {
      return pPacket;
    }
  }
  return nullptr;
}

BOOL CProbeInfo::RemovePacket(unsigned char byCategory, unsigned short wCode) {
  for (int i = 0; i < m_PacketList.GetCount(); ++i) {
    _PACKET* pPacket = m_PacketList.GetAt(i);
    if (pPacket != nullptr && PacketCategory(pPacket) == byCategory &&
        PacketCode(pPacket) == wCode) {
      m_PacketList.Detach(i);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CProbeInfo::GetReplyParam(unsigned long dwParamID, _PARAMETER* pParam) {
  DWORD dwID = static_cast<DWORD>(dwParamID);
  int nIndex = CLANX::FindParseInfoIndex(dwID);
  if (nIndex < 0) {
    ZEVO_TRACE("CProbeInfo::GetReplyParam\tnot found parameter id %08X\n", (unsigned int)dwID);
    return FALSE;
  }
  const PARSE_INFO& row = g_LANXParseInfo[nIndex];
  // The id is known, but its row has no reply form, so there is no packet to search for.
  if (!row.bReply) {
    ZEVO_TRACE("CProbeInfo::GetReplyParam\tlogical error\n");
    return FALSE;
  }
  _PACKET* pPacket = FindPacket(row.bCategory, row.wCode);
  if (pPacket == nullptr) return FALSE;
  return CLANX::GetReplyParam(pPacket, dwID, pParam);
}

// Works like GetReplyParam, but takes its row from the SNMP list table and its value from the
// stored objects, with nIndex passed on to pick the entry.
BOOL CProbeInfo::GetSNMPReplyParamForListInfo(unsigned long dwParamID, _PARAMETER* pParam,
                                              int nIndex) {
  DWORD dwID = static_cast<DWORD>(dwParamID);
  const _SNMP_OBJECT_INFO* pRow = FindSNMPObjectInfo(g_SNMPListObjectInfo, dwID);
  if (pRow == nullptr) {
    ZEVO_TRACE("CProbeInfo::GetSNMPReplyParamForListInfo\tnot found parameter id %08X\n",
               (unsigned int)dwID);
    return FALSE;
  }
  if (!m_MIBObjList.GetParam(pRow, pParam, nIndex)) return FALSE;
  // An unknown kind is traced but still returned with TRUE, so callers that depend on the kind
  // must look at dwType themselves.
  if (pParam->dwType == PARAM_UNKNOWN) {
    ZEVO_TRACE("CProbeInfo::GetSNMPReplyParamForListInfo\tunknown type\n");
  }
  return TRUE;
}

// Returns 0 both for a field that cannot be read and for one that holds 0. Where the difference
// matters, call GetReplyParam directly, as GetNICName does.
DWORD CProbeInfo::GetProbeReplyNumber(DWORD dwParamID) {
  _PARAMETER param;
  if (!GetReplyParam(dwParamID, &param)) return 0;
  return ParamToDWORD(&param);
}

// Null means there is no probe reply; an empty text means the reply is there but its name could
// not be read or is empty. The pointer leads to the shared buffer, so a caller must copy the text
// before the next call on any record, and calls from two threads would overwrite each other.
const char* CProbeInfo::GetNICName() {
  ZEVO_TRACE("CProbeInfo::GetNICName\n");
  if (FindProbeReply() == nullptr) return nullptr;
  // CopyString does not clear the gap before its terminator, so without this a short name would
  // end in the tail of a longer earlier one.
  std::memset(g_szNICName, 0, sizeof(g_szNICName));
  _PARAMETER param;
  if (GetReplyParam(kParamNICName, &param)) {
    CopyString(g_szNICName, static_cast<int>(sizeof(g_szNICName)), &param);
  }
  return g_szNICName;
}

unsigned long CProbeInfo::GetNICTYPE() {
  ZEVO_TRACE("CProbeInfo::GetNICTYPE\n");
  return GetProbeReplyNumber(kParamNICTYPE);
}

unsigned short CProbeInfo::GetNICVersionH() {
  ZEVO_TRACE("CProbeInfo::GetNICVersionH\n");
  return static_cast<unsigned short>(GetProbeReplyNumber(kParamNICVersionH));
}

unsigned short CProbeInfo::GetNICVersionF() {
  ZEVO_TRACE("CProbeInfo::GetNICVersionF\n");
  return static_cast<unsigned short>(GetProbeReplyNumber(kParamNICVersionF));
}

unsigned long CProbeInfo::GetNICProtocol() {
  ZEVO_TRACE("CProbeInfo::GetNICProtocol\n");
  return GetProbeReplyNumber(kParamNICProtocol);
}

unsigned long CProbeInfo::GetNICEnableProtocol() {
  ZEVO_TRACE("CProbeInfo::GetNICEnableProtocol\n");
  return GetProbeReplyNumber(kParamNICEnableProtocol);
}

unsigned char CProbeInfo::GetLANXVersion() {
  ZEVO_TRACE("CProbeInfo::GetLANXVersion\n");
  return static_cast<unsigned char>(GetProbeReplyNumber(kParamLANXVersion));
}

unsigned char CProbeInfo::GetNICPhysicalType() {
  ZEVO_TRACE("CProbeInfo::GetNICPhysicalType\n");
  return static_cast<unsigned char>(GetProbeReplyNumber(kParamNICPhysicalType));
}

unsigned char CProbeInfo::GetEncryptionMode() {
  ZEVO_TRACE("CProbeInfo::GetEncryptionMode\n");
  return static_cast<unsigned char>(GetProbeReplyNumber(kParamEncryptionMode));
}

unsigned char CProbeInfo::GetEncryptionType() {
  ZEVO_TRACE("CProbeInfo::GetEncryptionType\n");
  return static_cast<unsigned char>(GetProbeReplyNumber(kParamEncryptionType));
}

// A missing reply, an unreadable field and a reported 0 all lead to SUPPORT_DEVICE_DEFAULT; the
// POS bit is then added by interface name, on top of whatever the card reported. Since this calls
// GetNICName, it also overwrites a name text obtained earlier, even one from another record.
unsigned long CProbeInfo::GetSupportDevice() {
  ZEVO_TRACE("CProbeInfo::GetSupportDevice\n");
  if (FindProbeReply() == nullptr) return SUPPORT_DEVICE_DEFAULT;
  DWORD dwSupport = GetProbeReplyNumber(kParamSupportDevice);
  if (dwSupport == 0) dwSupport = SUPPORT_DEVICE_DEFAULT;
  const char* pszName = GetNICName();
  if (pszName != nullptr && StartsWithNoCase(pszName, kPOSNamePrefix)) {
    dwSupport |= SUPPORT_DEVICE_POS;
  }
  return dwSupport;
}

unsigned char CProbeInfo::GetDeviceNumber() {
  ZEVO_TRACE("CProbeInfo::GetDeviceNumber\n");
  _PACKET* pReply = FindProbeReply();
  // Offset 7 exists only from a length of 8 on. The block is always 512 bytes, so a shorter frame
  // would yield the zero fill or stale bytes, not a fault.
  if (pReply == nullptr || pReply->dwLength <= kOffDeviceNumber) return 0;
  return pReply->bData[kOffDeviceNumber];
}

BOOL CProbeInfo::IsExtendedProbePacket() {
  ZEVO_TRACE("CProbeInfo::IsExtendedProbePacket\n");
  _PARAMETER param;
  if (!GetReplyParam(kParamLANXVersion, &param)) return FALSE;
  return ParamToDWORD(&param) != 0 ? TRUE : FALSE;
}

// Compares a revision letter with the card's version byte, exactly or, with fAfter, as a minimum.
// Letters A to D give TRUE for any card without reading the reply. An unreadable version arrives
// as 0, which is neither E nor a digit, so from E on the answer is FALSE.
BOOL CProbeInfo::MatchLANXRev(char cRev, BOOL fAfter) {
  if (!IsUpperLetter(cRev)) return FALSE;
  if (cRev < 'E') return TRUE;
  unsigned char cCard = GetLANXVersion();
  if (cRev == 'E') {
    // A card of revision E reports the letter itself and later ones report digits, so the minimum
    // test has to accept both forms; the digit 0 is left out.
    return cCard == 'E' || (fAfter && IsDigit(cCard) && cCard >= '1');
  }
  // 'F'..'L' stand for '1'..'7', 'M'..'Z' for '7'..'D' of which only
  // '7'..'9' are digits.
  int nDigit = cRev <= 'L' ? cRev - 21 : cRev - 22;
  // Without this test a card reporting E (69) would pass as later than F, whose digit is 1 (49).
  // For G, 71 - 21 = 50 is the digit 2: a card reporting 3 passes the minimum test and fails the
  // exact one. From P on, nDigit is at least 58, above the digit 9 (57), so no card matches.
  if (!IsDigit(cCard)) return FALSE;
  return fAfter ? cCard >= nDigit : cCard == nDigit;
}

BOOL CProbeInfo::IsLANXRev(char cRev) {
  ZEVO_TRACE("CProbeInfo::IsLANXRev\n");
  return MatchLANXRev(cRev, FALSE);
}

BOOL CProbeInfo::IsAfterLANXRev(char cRev) {
  ZEVO_TRACE("CProbeInfo::IsAfterLANXRev\n");
  return MatchLANXRev(cRev, TRUE);
}

}  // namespace ZEVOSDK
