/*
 * Holds the version data of one item and checks the format of its package index. Four of the
 * values (updateable, attribute and the two index texts) are paired with a "got" flag: the setter
 * stores both, and the getter returns FALSE and leaves the caller's variable untouched while the
 * flag is zero. The component methods hold nothing in this class. ParseIndex is the splitter on
 * which CheckPackageComponentIndex builds its nested checks.
 */
#include <zevo/version/VersionInfo.h>

#include <climits>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

CVersionInfo::CVersionInfo(CVersionInfo* pSrc)
    : m_From(ZEVO_VERINFO_FROM_NONE),
      m_bNewVersionTbl(FALSE),
      m_bVersionVisible(FALSE),
      m_bMainFirm(FALSE),
      m_bPackMIBChainApp(FALSE),
      m_FromPackMIBChainApp(ZEVO_VERINFO_FROM_NONE),
      m_nPackMIBChainAppIndex(0),
      m_nIndex(0),
      m_bGotUpdateable(FALSE),
      m_nUpdateable(0),
      m_bGotAttribute(FALSE),
      m_byAttribute(0),
      m_bGotPackageComponentIndex(FALSE),
      m_bGotRelationalIndex(FALSE) {
  ZEVO_TRACE("CVersionInfo::CVersionInfo\t%p\n", static_cast<void*>(this));
  // All members already have their empty values here, so a null pSrc yields a usable blank record.
  // The second test covers an object that is handed its own address.
  if (pSrc != nullptr && pSrc != this) {
    ZEVO_TRACE("CVersionInfo::CVersionInfo\tcopy from %p to %p\n", static_cast<void*>(pSrc),
               static_cast<void*>(this));
    CopyFields(*pSrc);
  }
}

CVersionInfo::~CVersionInfo() {}

// Copies member by member, got flags included, so a value that was not obtained stays that way in
// the copy. A new member has to be added here as well as to the constructor's initialiser list, or
// copies will miss it.
void CVersionInfo::CopyFields(const CVersionInfo& src) {
  m_From = src.m_From;
  m_bNewVersionTbl = src.m_bNewVersionTbl;
  m_bVersionVisible = src.m_bVersionVisible;
  m_bMainFirm = src.m_bMainFirm;
  m_bPackMIBChainApp = src.m_bPackMIBChainApp;
  m_FromPackMIBChainApp = src.m_FromPackMIBChainApp;
  m_nPackMIBChainAppIndex = src.m_nPackMIBChainAppIndex;
  m_nIndex = src.m_nIndex;
  m_strNumber = src.m_strNumber;
  m_strDescription = src.m_strDescription;
  m_bGotUpdateable = src.m_bGotUpdateable;
  m_nUpdateable = src.m_nUpdateable;
  m_bGotAttribute = src.m_bGotAttribute;
  m_byAttribute = src.m_byAttribute;
  m_bGotPackageComponentIndex = src.m_bGotPackageComponentIndex;
  m_strPackageComponentIndex = src.m_strPackageComponentIndex;
  m_bGotRelationalIndex = src.m_bGotRelationalIndex;
  m_strRelationalIndex = src.m_strRelationalIndex;
}

// Stores nothing and does not take over the pointer, so the caller still owns the object after the
// FALSE.
BOOL CVersionInfo::AddComponent(CVersionInfo*) { return FALSE; }

BOOL CVersionInfo::AddDeviceTypeInfo(int, unsigned char*) { return FALSE; }

CVersionInfoList CVersionInfo::EnumComponent(ZEVO_VERINFO_FROM, int) { return CVersionInfoList(); }

// Returns null where EnumComponent returns an empty list, so the result must be tested before use.
CVersionInfoList* CVersionInfo::EnumComponentRef(ZEVO_VERINFO_FROM, int) { return nullptr; }

void CVersionInfo::Dump() { DumpFields("CVersionInfo::Dump"); }

// Writes the values whether or not they were obtained; the number in round brackets after a value
// is its got flag. pszClass starts each line, so a caller can pass its own label.
void CVersionInfo::DumpFields(const char* pszClass) {
  ZEVO_TRACE("%s\t%p type=%d from=%d index=%d\n", pszClass, static_cast<void*>(this),
             static_cast<int>(GetType()), static_cast<int>(m_From), m_nIndex);
  ZEVO_TRACE("%s\tnumber[%s] description[%s]\n", pszClass, ZEVO_TRACE_TEXT(m_strNumber.c_str()),
             ZEVO_TRACE_TEXT(m_strDescription.c_str()));
  ZEVO_TRACE("%s\tnew=%d visible=%d main=%d chain=%d chainfrom=%d chainindex=%d\n", pszClass,
             m_bNewVersionTbl, m_bVersionVisible, m_bMainFirm, m_bPackMIBChainApp,
             static_cast<int>(m_FromPackMIBChainApp), m_nPackMIBChainAppIndex);
  ZEVO_TRACE("%s\tupdateable=%d(%d) attribute=%02X(%d)\n", pszClass, m_nUpdateable,
             m_bGotUpdateable, m_byAttribute, m_bGotAttribute);
  ZEVO_TRACE("%s\tpackage index[%s](%d) relational index[%s](%d)\n", pszClass,
             ZEVO_TRACE_TEXT(m_strPackageComponentIndex.c_str()), m_bGotPackageComponentIndex,
             ZEVO_TRACE_TEXT(m_strRelationalIndex.c_str()), m_bGotRelationalIndex);
}

std::vector<std::string> CVersionInfo::ParseIndex(std::string strText, std::string strDelimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter would be found at nStart every time without moving on, and the loop below
  // would never end. The text is returned whole instead.
  if (strDelimiter.empty()) {
    pieces.push_back(strText);
    return pieces;
  }
  std::string::size_type nStart = 0;
  for (;;) {
    const std::string::size_type nFound = strText.find(strDelimiter, nStart);
    if (nFound == std::string::npos) {
      // The rest is added even when it is empty, so the result has at least one piece: "" gives
      // one empty piece, and "1.2." split at "." gives "1", "2" and "".
      pieces.push_back(strText.substr(nStart));
      return pieces;
    }
    pieces.push_back(strText.substr(nStart, nFound - nStart));
    nStart = nFound + strDelimiter.size();
  }
}

BOOL CVersionInfo::CheckPackageComponentIndex() {
  if (!m_bGotPackageComponentIndex) {
    ZEVO_TRACE("CVersionInfo::CheckPackageComponentIndex\tbGot=FALSE %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  // Splits at three levels: commas between items, a colon between the two halves of an item, dots
  // inside a half. "1.2:3,4" passes, while "1:2:3" fails for its three halves and "1.2.3:4" for
  // the three pieces in its first half. Only the shape counts, not whether the pieces are digits.
  for (const std::string& strItem : ParseIndex(m_strPackageComponentIndex, ",")) {
    const std::vector<std::string> parts = ParseIndex(strItem, ":");
    bool fBad = parts.size() > 2;
    // Dots are counted only in items with exactly one colon; an item without a colon is accepted
    // as it stands, and so is an empty text.
    if (parts.size() == 2) {
      for (const std::string& strPart : parts) {
        const size_t nPieces = ParseIndex(strPart, ".").size();
        if (nPieces != 1 && nPieces != 2) fBad = true;
      }
    }
    if (fBad) {
      ZEVO_TRACE("CVersionInfo::CheckPackageComponentIndex\tnot support Index format %p\n",
                 static_cast<void*>(this));
      return FALSE;
    }
  }
  return TRUE;
}

// Reads an optional sign and the digits after it, stopping at the first other character: "12a"
// gives 12, while "", "-" and " 5" give 0.
int CVersionInfo::IndexNumber(const std::string& strText) {
  size_t i = 0;
  bool fNegative = false;
  if (i < strText.size() && (strText[i] == '+' || strText[i] == '-')) {
    fNegative = strText[i] == '-';
    ++i;
  }
  long long n = 0;
  for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i) {
    // Once n exceeds INT_MAX, further digits are skipped, so a long run of digits cannot overflow
    // the long long.
    if (n <= INT_MAX) n = n * 10 + (strText[i] - '0');
  }
  // The clamp is applied before the sign: "2147483648" becomes 2147483647, and "-2147483648"
  // becomes -2147483647.
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(fNegative ? -n : n);
}

BOOL CVersionInfo::EqualsNoCase(const std::string& strA, const std::string& strB) {
  // Equal sizes also make the shared index valid for strB. Only the letters a to z are folded;
  // other bytes must match exactly.
  if (strA.size() != strB.size()) return FALSE;
  for (size_t i = 0; i < strA.size(); ++i) {
    char a = strA[i];
    char b = strB[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return FALSE;
  }
  return TRUE;
}

BOOL CVersionInfo::GetUpdateable(int& nValue) {
  if (!m_bGotUpdateable) {
    ZEVO_TRACE("CVersionInfo::GetUpdateable\tbGot=FALSE %p\n", static_cast<void*>(this));
    return FALSE;
  }
  nValue = m_nUpdateable;
  return TRUE;
}

BOOL CVersionInfo::GetVersionAttribute(unsigned char& byValue) {
  if (!m_bGotAttribute) {
    ZEVO_TRACE("CVersionInfo::GetVersionAttribute\tbGot=FALSE %p\n", static_cast<void*>(this));
    return FALSE;
  }
  byValue = m_byAttribute;
  return TRUE;
}

BOOL CVersionInfo::GetVersionPackageComponentIndex(std::string& strValue) {
  if (!m_bGotPackageComponentIndex) {
    ZEVO_TRACE("CVersionInfo::GetVersionPackageComponentIndex\tbGot=FALSE %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  strValue = m_strPackageComponentIndex;
  return TRUE;
}

BOOL CVersionInfo::GetVersionRelationalIndex(std::string& strValue) {
  if (!m_bGotRelationalIndex) {
    ZEVO_TRACE("CVersionInfo::GetVersionRelationalIndex\tbGot=FALSE %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  strValue = m_strRelationalIndex;
  return TRUE;
}

// The value is stored even when bGot is 0; GetUpdateable then refuses to give it out, though the
// dump still shows it.
void CVersionInfo::SetUpdateable(int nValue, int bGot) {
  m_nUpdateable = nValue;
  m_bGotUpdateable = bGot;
}

void CVersionInfo::SetVersionAttribute(unsigned char byValue, int bGot) {
  m_byAttribute = byValue;
  m_bGotAttribute = bGot;
}

void CVersionInfo::SetVersionPackageComponentIndex(const char* pszValue, int bGot) {
  // A std::string must not be assigned from a null pointer, so null becomes an empty text. The
  // flag is stored independently: null with a nonzero bGot makes the getter succeed with "".
  m_strPackageComponentIndex = pszValue != nullptr ? pszValue : "";
  m_bGotPackageComponentIndex = bGot;
}

void CVersionInfo::SetVersionRelationalIndex(const char* pszValue, int bGot) {
  m_strRelationalIndex = pszValue != nullptr ? pszValue : "";
  m_bGotRelationalIndex = bGot;
}

}  // namespace ZEVOSDK
