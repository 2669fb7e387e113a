// CRegistryFile: a read-only registry held in a Windows registry export file
// (REGEDIT4 ".reg" text), the form in which POSIX builds keep the settings
// that Windows keeps in the registry.
//
// Format, one item a line (CR LF or LF):
//
//   REGEDIT4
//   ; a comment
//   [HKEY_LOCAL_MACHINE\Software\KALDO\REZuvodur\Trace Conf]
//   "GlobalFlag"="1"
//   "GlobalMask"=dword:00000081
//   @="the key's default value"
//
// - The first line that is not blank is "REGEDIT4" (or the newer header
//   "Windows Registry Editor Version 5.00" written as plain text); a text
//   without it holds no keys.
// - A section names a key by its full path, hive included. The key exists,
//   and so do the keys above it, as importing the file would create them.
//   Sections of the same key merge; "[-...]" (delete) sections are ignored
//   together with the values under them.
// - A string value is "Name"="text", where inside the quotes "\\" stands for
//   a backslash and "\"" for a quote; a DWORD value is "Name"=dword:hhhhhhhh
//   (one to eight hexadecimal digits). A later value of the same name wins.
//   Other value types (hex:, hex(n):) and their continuation lines are
//   skipped.
// - Key paths and value names compare without regard to ASCII case, as in
//   the Windows registry.
// - A malformed line is ignored; it never ends the parse.
//
// Not thread-safe for writing; once parsed it may be read from any thread.
#ifndef ZEVO_RUNTIME_REGISTRYFILE_H
#define ZEVO_RUNTIME_REGISTRYFILE_H

#include <zevo/ZevoTypes.h>

#include <map>
#include <string>

namespace ZEVOSDK {

class CRegistryFile {
 public:
  // Kinds of a stored value.
  enum VALUE_TYPE { VALUE_STRING, VALUE_DWORD };

  // The largest file LoadFile reads: a configuration is a few kilobytes.
  static const size_t kMaxFileSize = 64 * 1024;

  // Replaces the contents with those of the file at pszPath. FALSE (and no
  // keys) when the file cannot be read, is longer than kMaxFileSize or is
  // not a registry export file.
  BOOL LoadFile(const char* pszPath);

  // Replaces the contents with those of the text. FALSE (and no keys) when
  // the header line is missing.
  BOOL Parse(const std::string& text);

  // TRUE when the key (full path with hive, for example
  // "HKEY_LOCAL_MACHINE\Software\KALDO") exists. A trailing backslash is
  // ignored.
  BOOL HasKey(const char* pszKey) const;

  // A string value: TRUE and the text when it exists and is a string.
  BOOL QueryString(const char* pszKey, const char* pszName, std::string* pText) const;

  // A DWORD value: TRUE and the number when it exists and is a DWORD.
  BOOL QueryDword(const char* pszKey, const char* pszName, DWORD* pdwValue) const;

 private:
  struct VALUE {
    VALUE_TYPE type;
    std::string text;
    DWORD dwValue;
  };
  typedef std::map<std::string, VALUE> VALUES;  // by lower-case name

  BOOL ParseText(const std::string& text);
  void ParseLine(const std::string& line, VALUES** ppCurrent);
  const VALUE* FindValue(const char* pszKey, const char* pszName) const;

  std::map<std::string, VALUES> m_keys;  // by lower-case full path
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_REGISTRYFILE_H
