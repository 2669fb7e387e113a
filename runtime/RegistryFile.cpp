/*
 * Turns registry export text into a map of keys, each holding a map of values, and answers lookups
 * from it. Loading gathers the whole file in memory and hands it to the parser, which goes line by
 * line and carries the current section from one line to the next. Paths and names pass through the
 * same lower-casing when stored and when looked up, so both sides must change together. Exceptions
 * such as a failed allocation are caught in the public methods and become FALSE.
 */
#include <zevo/runtime/RegistryFile.h>

#include <cstdio>
#include <new>

namespace ZEVOSDK {

namespace {

const char* const kHeaders[] = {"REGEDIT4", "Windows Registry Editor Version 5.00"};

// Only A to Z change, whatever the locale; the bytes of non-ASCII letters stay as they are and
// must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }

// Key path as stored: lower case, without trailing backslashes. Empty when
// the path is not a valid key path (empty, or an empty component).
std::string NormalKey(const std::string& path) {
  std::string key = Lower(path);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  // A leading or doubled backslash means an empty component, so "HKLM\\\\A" is refused while
  // "HKLM\\A\\" becomes "hklm\\a".
  if (key.empty() || key.front() == '\\' || key.find("\\\\") != std::string::npos) {
    return std::string();
  }
  return key;
}

// Reads a quoted string at text[*pos] == '"' with the .reg escapes; moves
// *pos past the closing quote. FALSE when unterminated or badly escaped.
BOOL ReadQuoted(const std::string& text, size_t* pos, std::string* out) {
  // *pos moves only on success, but *out may hold partial text after a failure.
  size_t i = *pos + 1;
  out->clear();
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      *pos = i + 1;
      return TRUE;
    }
    if (c == '\\') {
      if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) return FALSE;
      c = text[i + 1];
      // Steps over the backslash, so that an escaped quote is not taken for the closing one.
      ++i;
    }
    out->push_back(c);
    ++i;
  }
  return FALSE;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "hhhhhhhh" (one to eight hex digits, nothing after them).
BOOL ReadDword(const std::string& text, size_t pos, DWORD* pdw) {
  // pos must not exceed the text's length, or this unsigned subtraction wraps; the caller has
  // already matched the six characters before it.
  size_t n = text.size() - pos;
  if (n == 0 || n > 8) return FALSE;
  DWORD dw = 0;
  for (size_t i = pos; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return FALSE;
    // Each digit adds four bits, so eight fill the DWORD without loss; "81" gives 8, then 0x81.
    dw = (dw << 4) | static_cast<DWORD>(d);
  }
  *pdw = dw;
  return TRUE;
}

}  // namespace

BOOL CRegistryFile::LoadFile(const char* pszPath) {
  m_keys.clear();
  if (pszPath == nullptr || *pszPath == '\0') return FALSE;
  FILE* fp = std::fopen(pszPath, "rb");
  if (fp == nullptr) return FALSE;
  BOOL fOk = FALSE;
  try {
    std::string text;
    char buf[4096];
    size_t n;
    // Stops once the limit is passed, so at most one buffer too many is held; 65536 bytes are
    // accepted and 65537 refused.
    while (text.size() <= kMaxFileSize && (n = std::fread(buf, 1, sizeof(buf), fp)) > 0) {
      text.append(buf, n);
    }
    // fread returns 0 at the end of the file and on an error alike, so ferror tells them apart.
    if (!std::ferror(fp) && text.size() <= kMaxFileSize) fOk = Parse(text);
  } catch (const std::exception&) {
    fOk = FALSE;
  }
  std::fclose(fp);
  return fOk;
}

BOOL CRegistryFile::Parse(const std::string& text) {
  m_keys.clear();
  try {
    if (ParseText(text)) return TRUE;
  } catch (const std::exception&) {
  }
  // An exception may have left some keys stored, so a failed parse drops them.
  m_keys.clear();
  return FALSE;
}

BOOL CRegistryFile::ParseText(const std::string& text) {
  BOOL fHeader = FALSE;
  // Points into m_keys; it stays valid while keys are added because std::map does not move its
  // elements.
  VALUES* pCurrent = nullptr;
  size_t pos = 0;
  // A UTF-8 byte order mark before the header is allowed.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    size_t first = pos;
    size_t last = end;
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && (IsBlank(text[last - 1]) || text[last - 1] == '\r')) --last;
    std::string line = text.substr(first, last - first);
    pos = end + 1;
    if (line.empty()) continue;
    if (!fHeader) {
      for (const char* header : kHeaders) fHeader = fHeader || line == header;
      if (!fHeader) return FALSE;
      continue;
    }
    ParseLine(line, &pCurrent);
  }
  return fHeader;
}

void CRegistryFile::ParseLine(const std::string& line, VALUES** ppCurrent) {
  if (line[0] == ';') return;
  if (line[0] == '[') {
    *ppCurrent = nullptr;
    // The current section is already null here, so values under a refused section are dropped, not
    // added to the one before.
    if (line.back() != ']' || line.size() < 3 || line[1] == '-') return;
    std::string key = NormalKey(line.substr(1, line.size() - 2));
    if (key.empty()) return;
    *ppCurrent = &m_keys[key];
    // The keys above it exist too.
    for (size_t cut = key.rfind('\\'); cut != std::string::npos && cut > 0;
         cut = key.rfind('\\', cut - 1)) {
      // Creates the parent only if it is absent and leaves existing values alone; "hklm\\a\\b"
      // adds "hklm\\a", then "hklm".
      m_keys[key.substr(0, cut)];
    }
    return;
  }
  if (*ppCurrent == nullptr) return;  // a value outside a (valid) section

  std::string name;
  size_t pos = 0;
  // The default value is stored under the empty name.
  if (line[0] == '@') {
    pos = 1;
  } else if (line[0] != '"' || !ReadQuoted(line, &pos, &name)) {
    // Continuation lines of hex values end here too, as they begin with neither mark.
    return;
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') return;
  ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size()) return;

  VALUE value{VALUE_STRING, std::string(), 0};
  if (line[pos] == '"') {
    // Text after the closing quote voids the line; trailing blanks were trimmed earlier.
    if (!ReadQuoted(line, &pos, &value.text) || pos != line.size()) return;
  } else if (Lower(line.substr(pos, 6)) == "dword:") {
    value.type = VALUE_DWORD;
    if (!ReadDword(line, pos + 6, &value.dwValue)) return;
  } else {
    // A lone "-" removes a value set earlier in the same key.
    if (line.compare(pos, std::string::npos, "-") == 0) (*ppCurrent)->erase(Lower(name));
    return;  // a deletion, or a value type that is not kept
  }
  (*ppCurrent)->operator[](Lower(name)) = value;
}

BOOL CRegistryFile::HasKey(const char* pszKey) const {
  if (pszKey == nullptr) return FALSE;
  try {
    std::string key = NormalKey(pszKey);
    return !key.empty() && m_keys.count(key) != 0;
  } catch (const std::exception&) {
    return FALSE;
  }
}

const CRegistryFile::VALUE* CRegistryFile::FindValue(const char* pszKey,
                                                     const char* pszName) const {
  if (pszKey == nullptr) return nullptr;
  try {
    // An invalid path normalises to the empty string, which is never stored as a key, so it finds
    // nothing.
    auto key = m_keys.find(NormalKey(pszKey));
    if (key == m_keys.end()) return nullptr;
    // A null name asks for the default value.
    auto value = key->second.find(Lower(pszName != nullptr ? pszName : ""));
    // The pointer leads into the map and lasts only until the contents are replaced.
    return value != key->second.end() ? &value->second : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

BOOL CRegistryFile::QueryString(const char* pszKey, const char* pszName, std::string* pText) const {
  const VALUE* value = FindValue(pszKey, pszName);
  if (value == nullptr || value->type != VALUE_STRING) return FALSE;
  try {
    // A null pText only asks whether the string exists.
    if (pText != nullptr) *pText = value->text;
  } catch (const std::exception&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CRegistryFile::QueryDword(const char* pszKey, const char* pszName, DWORD* pdwValue) const {
  const VALUE* value = FindValue(pszKey, pszName);
  if (value == nullptr || value->type != VALUE_DWORD) return FALSE;
  // On FALSE the caller's variable keeps its old content, so a default can be set beforehand.
  if (pdwValue != nullptr) *pdwValue = value->dwValue;
  return TRUE;
}

}  // namespace ZEVOSDK
