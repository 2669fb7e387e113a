/*
 * Stores the texts and types of one address query and decides whether a given address matches it.
 * Texts pass through SetText, which either fills a field whole or leaves it alone, so every field
 * stays zero-terminated. SetResolutionAddress records which field holds the query's address, and
 * GetResolutionAddress and Compare later pick that field through TextOf. Compare matches most
 * types directly, but interface names are first cut down by GetNICNameForCompare on local copies,
 * so the record itself is unchanged.
 */
#include <zevo/records/AddrInfo.h>

#include <cstring>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// Kept in upper case: GetNICNameForCompare raises only the letters of the name it checks, not
// these.
const char kNICNamePrefix[] = "KA";
const char kNICNameMarkLANX[] = "LANX";
const char kNICNameMarkVOSK[] = "VOSK";

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal texts without regard to case (ASCII letters).
bool EqualNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  }
  // The loop stops at the end of the shorter text, so this holds only when both end together:
  // "KA1" against "KA12" compares the terminator with '2' and gives false.
  return *a == *b;
}

// The shared rule of the four text setters: a null or empty text empties
// the field, one of nSize characters or more is refused, any other is
// copied whole.
void SetText(char* pField, size_t nSize, const char* pszText, const char* pszFunc) {
  if (pszText == nullptr || pszText[0] == '\0') {
    ZEVO_TRACE("CAddrInfo::%s\tclear\n", pszFunc);
    std::memset(pField, 0, nSize);
    return;
  }
  const size_t nLength = std::strlen(pszText);
  // Equality is refused too, because the terminator needs a byte: a 16-byte field takes 15
  // characters, not 16.
  if (nLength >= nSize) {
    ZEVO_TRACE("CAddrInfo::%s\tinvalid length\n", pszFunc);
    return;
  }
  // Clearing first supplies the terminator that memcpy leaves out and removes the tail of a longer
  // old text. It also means pszText must not point into pField, or the text would be wiped before
  // it is copied.
  std::memset(pField, 0, nSize);
  std::memcpy(pField, pszText, nLength);
}

}  // namespace

CAddrInfo::CAddrInfo(CAddrInfo* pSrc) {
  ZEVO_TRACE("CAddrInfo::CAddrInfo\t%p\n", (void*)this);
  // Must come before Set: the members have no initial values, and without a source this is what
  // makes the record a valid empty query.
  Clear();
  if (pSrc != nullptr) Set(pSrc);
}

CAddrInfo::~CAddrInfo() { ZEVO_TRACE("CAddrInfo::~CAddrInfo\t%p\n", (void*)this); }

CAddrInfo& CAddrInfo::operator=(CAddrInfo* pSrc) {
  ZEVO_TRACE("CAddrInfo::operator=\t%p\n", (void*)this);
  // Self-assignment has to be skipped, since SetText would clear each field before copying from
  // that same field.
  if (pSrc != nullptr && pSrc != this) Set(pSrc);
  return *this;
}

// Requires a non-null pSrc other than this record; both callers see to that. Source and target
// fields have equal sizes, so no terminated text is refused, and an empty source text empties its
// target.
void CAddrInfo::Set(CAddrInfo* pSrc) {
  ZEVO_TRACE("CAddrInfo::Set\t%p\n", (void*)this);
  m_eResolutionType = pSrc->m_eResolutionType;
  m_eAddrType = pSrc->m_eAddrType;
  SetIPAddress(pSrc->m_szIPAddress);
  SetNICName(pSrc->m_szNICName);
  SetMACAddress(pSrc->m_szMACAddress);
  SetName(pSrc->m_szName);
}

void CAddrInfo::Clear() {
  ZEVO_TRACE("CAddrInfo::Clear\t%p\n", (void*)this);
  m_eResolutionType = AI_RESOLUTIONTYPE_NONE;
  m_eAddrType = AI_ADDRTYPE_NONE;
  std::memset(m_szIPAddress, 0, sizeof(m_szIPAddress));
  std::memset(m_szNICName, 0, sizeof(m_szNICName));
  std::memset(m_szMACAddress, 0, sizeof(m_szMACAddress));
  std::memset(m_szName, 0, sizeof(m_szName));
}

void CAddrInfo::SetIPAddress(const char* pszAddress) {
  SetText(m_szIPAddress, sizeof(m_szIPAddress), pszAddress, "SetIPAddress");
}

void CAddrInfo::SetNICName(const char* pszName) {
  SetText(m_szNICName, sizeof(m_szNICName), pszName, "SetNICName");
}

void CAddrInfo::SetMACAddress(const char* pszAddress) {
  SetText(m_szMACAddress, sizeof(m_szMACAddress), pszAddress, "SetMACAddress");
}

void CAddrInfo::SetName(const char* pszName) {
  SetText(m_szName, sizeof(m_szName), pszName, "SetName");
}

BOOL CAddrInfo::CheckAddrType(AI_ADDRTYPE eType) {
  return eType == AI_ADDRTYPE_IPADDRESS || eType == AI_ADDRTYPE_NICNAME ||
         eType == AI_ADDRTYPE_MACADDRESS || eType == AI_ADDRTYPE_NAME;
}

BOOL CAddrInfo::SetResolutionAddress(AI_ADDRTYPE eType, const char* pszAddress) {
  ZEVO_TRACE("CAddrInfo::SetResolutionAddress\t%p\n", (void*)this);
  if (pszAddress == nullptr || !CheckAddrType(eType)) {
    ZEVO_TRACE("CAddrInfo::SetResolutionAddress\tinvalid param\n");
    return FALSE;
  }
  // The type is stored before the text, so it changes even when the setter then refuses a text
  // that is too long.
  SetAddrType(eType);
  switch (eType) {
    case AI_ADDRTYPE_IPADDRESS:
      SetIPAddress(pszAddress);
      break;
    case AI_ADDRTYPE_NICNAME:
      SetNICName(pszAddress);
      break;
    case AI_ADDRTYPE_MACADDRESS:
      SetMACAddress(pszAddress);
      break;
    // Only AI_ADDRTYPE_NAME arrives here, as CheckAddrType has already turned away the types
    // without a field.
    default:
      SetName(pszAddress);
      break;
  }
  return TRUE;
}

const char* CAddrInfo::TextOf(AI_ADDRTYPE eType) const {
  switch (eType) {
    case AI_ADDRTYPE_IPADDRESS:
      return m_szIPAddress;
    case AI_ADDRTYPE_NICNAME:
      return m_szNICName;
    case AI_ADDRTYPE_MACADDRESS:
      return m_szMACAddress;
    case AI_ADDRTYPE_NAME:
      return m_szName;
    default:
      return nullptr;
  }
}

const char* CAddrInfo::GetResolutionAddress() const { return TextOf(GetAddrType()); }

BOOL CAddrInfo::Compare(const char* pszAddress, AI_ADDRTYPE eType) {
  ZEVO_TRACE("CAddrInfo::Compare\t%p\n", (void*)this);
  if (pszAddress == nullptr || pszAddress[0] == '\0' || eType == AI_ADDRTYPE_NONE) {
    ZEVO_TRACE("CAddrInfo::Compare\tinvalid param\n");
    return FALSE;
  }
  // Resolved before TextOf, which has no text for AI_ADDRTYPE_CURRENT. On a cleared record this
  // yields AI_ADDRTYPE_NONE, so TextOf returns null and the comparison is FALSE.
  if (eType == AI_ADDRTYPE_CURRENT) eType = GetAddrType();
  const char* pszBase = TextOf(eType);
  if (pszBase == nullptr) {
    ZEVO_TRACE("CAddrInfo::Compare\tlpszBaseAddr is NULL\n");
    return FALSE;
  }
  if (eType != AI_ADDRTYPE_NICNAME) return EqualNoCase(pszBase, pszAddress) ? TRUE : FALSE;

  ZEVO_TRACE("CAddrInfo::Compare\tAI_ADDRTYPE_NICNAME\n");
  // A given name longer than the field names no card of this record: it
  // is not cut to fit.
  if (std::strlen(pszAddress) >= static_cast<size_t>(AI_NICNAME_SIZE)) return FALSE;
  // Both names are reduced in local buffers because GetNICNameForCompare writes a terminator into
  // the text it is given.
  char szBase[AI_NICNAME_SIZE];
  char szGiven[AI_NICNAME_SIZE];
  std::memcpy(szBase, m_szNICName, sizeof(szBase));
  std::memset(szGiven, 0, sizeof(szGiven));
  std::memcpy(szGiven, pszAddress, std::strlen(pszAddress));
  // Also the way out when the stored name is empty, since it lacks the prefix.
  if (GetNICNameForCompare(szBase) == nullptr) {
    ZEVO_TRACE("CAddrInfo::Compare\tinvalid lpszBaseAddr\n");
    return FALSE;
  }
  if (GetNICNameForCompare(szGiven) == nullptr) {
    ZEVO_TRACE("CAddrInfo::Compare\tinvalid lpszAddress\n");
    return FALSE;
  }
  return EqualNoCase(szBase, szGiven) ? TRUE : FALSE;
}

const char* CAddrInfo::GetNICNameForCompare(char* pszName) {
  ZEVO_TRACE("CAddrInfo::GetNICNameForCompare\n");
  if (pszName == nullptr) {
    ZEVO_TRACE("CAddrInfo::GetNICNameForCompare\tinvalid param\n");
    return nullptr;
  }
  // The test stops at the first mismatch, so for an empty name the byte after the terminator is
  // not read.
  if (UpperAscii(pszName[0]) != kNICNamePrefix[0] || UpperAscii(pszName[1]) != kNICNamePrefix[1]) {
    ZEVO_TRACE("CAddrInfo::GetNICNameForCompare\tunmatch header[%s]!=[%s]\n", kNICNamePrefix,
               ZEVO_TRACE_TEXT(pszName));
    return nullptr;
  }
  char* pszRest = pszName + 2;
  // LANX wins wherever it stands, even behind a VOSK: "KA1VOSK2LANX3" becomes "KA1VOSK2". VOSK is
  // looked for only when there is no LANX.
  char* pszMark = std::strstr(pszRest, kNICNameMarkLANX);
  const char* pszFound = kNICNameMarkLANX;
  if (pszMark == nullptr) {
    pszMark = std::strstr(pszRest, kNICNameMarkVOSK);
    pszFound = kNICNameMarkVOSK;
  }
  // A name without either mark is still valid and is compared at full length.
  if (pszMark == nullptr) {
    ZEVO_TRACE("CAddrInfo::GetNICNameForCompare\tnot found[%s]\n", ZEVO_TRACE_TEXT(pszName));
    return pszName;
  }
  ZEVO_TRACE("CAddrInfo::GetNICNameForCompare\tfound[%s]\n", pszFound);
  *pszMark = '\0';
  return pszName;
}

}  // namespace ZEVOSDK
