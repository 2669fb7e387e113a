/*
 * Decides which broadcast list and which loopback guard are in effect for the process, from a
 * stored setting, an environment variable or a default. SetList checks a text with Parse before
 * storing it; GetEntries takes the text from GetList and parses it afresh. The stored settings
 * live in one shared object whose mutex is held only while its fields are read or written, so
 * parsing and the environment lookup run unlocked.
 */
#include <zevo/util/UDPBroadcastConfig.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <zevo/util/Environment.h>
#include <zevo/util/IPv4Address.h>

namespace ZEVOSDK {

const char* const CUDPBroadcastConfig::kListVariable = "ZEVO_UDP_BROADCAST";
const char* const CUDPBroadcastConfig::kLoopbackOnlyVariable = "ZEVO_UDP_LOOPBACK_ONLY";
const char* const CUDPBroadcastConfig::kDefaultList = "@LOCAL";

namespace {

struct Settings {
  std::mutex mutex;
  bool fListSet = false;
  std::string strList;
  bool fLoopbackOnly = false;
};

Settings& TheSettings() {
  static Settings* pSettings = new Settings;  // never destroyed: usable during exit
  return *pSettings;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Case-insensitive comparison of an item with an upper-case keyword.
bool SameKeyword(const char* p, size_t n, const char* pszKeyword) {
  // The length must match first: p is a slice of the list without its own terminator, and equal
  // lengths keep the index inside pszKeyword.
  if (std::strlen(pszKeyword) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != pszKeyword[i]) return false;
  }
  return true;
}

bool ParseItem(const char* p, size_t n, CUDPBroadcastConfig::Entry* pEntry) {
  pEntry->strInterface.clear();
  std::memset(pEntry->bAddress, 0, sizeof pEntry->bAddress);
  if (n == 0) return false;
  if (p[0] != '@') {
    if (!CIPv4Address::Parse(p, n, pEntry->bAddress)) return false;
    if (CIPv4Address::IsAny(pEntry->bAddress)) return false;
    pEntry->eKind = CUDPBroadcastConfig::ENTRY_ADDRESS;
    return true;
  }
  if (SameKeyword(p, n, "@LOCAL")) {
    pEntry->eKind = CUDPBroadcastConfig::ENTRY_LOCAL;
    return true;
  }
  // @IF(name): at least one character of name, none of them a parenthesis.
  const size_t nPrefix = 4;  // "@IF("
  // The shortest valid form is "@IF(x)", 6 characters, hence nPrefix + 2. The length test comes
  // first so that the prefix and the last character can be read.
  if (n < nPrefix + 2 || !SameKeyword(p, nPrefix, "@IF(") || p[n - 1] != ')') return false;
  // For "@IF(eth1)" n is 9, so the name has 9 - 4 - 1 = 4 characters. Its case is kept; only the
  // keyword ignores case.
  size_t nName = n - nPrefix - 1;
  if (nName > CUDPBroadcastConfig::kMaxInterfaceName) return false;
  for (size_t i = nPrefix; i < n - 1; ++i) {
    if (p[i] == '(' || p[i] == ')') return false;
  }
  pEntry->eKind = CUDPBroadcastConfig::ENTRY_INTERFACE;
  pEntry->strInterface.assign(p + nPrefix, nName);
  return true;
}

bool EnvironmentFlag(const char* pszName) {
  const char* pszValue = CEnvironment::Get(pszName);
  // Only an unset variable, "" and "0" mean off; "00" or "no" count as on.
  return pszValue != nullptr && pszValue[0] != '\0' && std::strcmp(pszValue, "0") != 0;
}

}  // namespace

BOOL CUDPBroadcastConfig::Parse(const char* pszList, std::vector<Entry>* pEntries) {
  try {
    if (pEntries != nullptr) pEntries->clear();
    if (pszList == nullptr || pszList[0] == '\0') return FALSE;
    std::vector<Entry> entries;
    const char* p = pszList;
    for (;;) {
      // The last item has no comma after it. A text ending in a comma still gets one more pass
      // with an empty item, which ParseItem refuses, so "@LOCAL," is invalid.
      const char* pEnd = std::strchr(p, ',');
      const char* pStop = pEnd != nullptr ? pEnd : p + std::strlen(p);
      const char* pBegin = p;
      while (pBegin < pStop && IsBlank(*pBegin)) ++pBegin;
      const char* pLast = pStop;
      while (pLast > pBegin && IsBlank(pLast[-1])) --pLast;
      Entry entry;
      if (!ParseItem(pBegin, static_cast<size_t>(pLast - pBegin), &entry)) return FALSE;
      entries.push_back(entry);
      if (pEnd == nullptr) break;
      p = pEnd + 1;
    }
    // Entries are handed over only after the whole text has parsed; an error in a later item
    // leaves the caller's vector cleared, not half filled.
    if (pEntries != nullptr) pEntries->swap(entries);
    return TRUE;
  } catch (...) {
    if (pEntries != nullptr) pEntries->clear();
    return FALSE;
  }
}

BOOL CUDPBroadcastConfig::SetList(const char* pszList) {
  Settings& settings = TheSettings();
  try {
    if (pszList == nullptr || pszList[0] == '\0') {
      std::lock_guard<std::mutex> lock(settings.mutex);
      settings.fListSet = false;
      settings.strList.clear();
      return TRUE;
    }
    if (!Parse(pszList, nullptr)) return FALSE;
    // The copy is made before the lock is taken and then swapped in, so running out of memory here
    // leaves the old setting in place.
    std::string strList(pszList);
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.strList.swap(strList);
    settings.fListSet = true;
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

std::string CUDPBroadcastConfig::GetList() {
  Settings& settings = TheSettings();
  {
    std::lock_guard<std::mutex> lock(settings.mutex);
    if (settings.fListSet) return settings.strList;
  }
  const char* pszEnv = CEnvironment::Get(kListVariable);
  // The environment text is returned unchecked; a malformed one shows up as FALSE from GetEntries.
  if (pszEnv != nullptr && pszEnv[0] != '\0') return pszEnv;
  return kDefaultList;
}

BOOL CUDPBroadcastConfig::GetEntries(std::vector<Entry>* pEntries, std::string* pstrText) {
  try {
    std::string strText = GetList();
    BOOL fValid = Parse(strText.c_str(), pEntries);
    // The swap has to follow Parse, which reads strText. The caller receives the text even when it
    // is invalid.
    if (pstrText != nullptr) pstrText->swap(strText);
    return fValid;
  } catch (...) {
    if (pEntries != nullptr) pEntries->clear();
    return FALSE;
  }
}

void CUDPBroadcastConfig::SetLoopbackOnly(BOOL fOn) {
  Settings& settings = TheSettings();
  std::lock_guard<std::mutex> lock(settings.mutex);
  settings.fLoopbackOnly = fOn != FALSE;
}

BOOL CUDPBroadcastConfig::IsLoopbackOnly() {
  Settings& settings = TheSettings();
  {
    std::lock_guard<std::mutex> lock(settings.mutex);
    // Either source can turn the guard on, so SetLoopbackOnly(FALSE) does not override the
    // environment variable.
    if (settings.fLoopbackOnly) return TRUE;
  }
  return EnvironmentFlag(kLoopbackOnlyVariable) ? TRUE : FALSE;
}

BOOL CUDPBroadcastConfig::IsAllowedDestination(const BYTE* pbAddress) {
  if (pbAddress == nullptr) return FALSE;
  return !IsLoopbackOnly() || CIPv4Address::IsLoopback(pbAddress);
}

}  // namespace ZEVOSDK
