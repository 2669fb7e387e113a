/*
 * Takes a password from the first source that offers one and writes it into the caller's string. A
 * file that was named is binding: when it cannot be read the call fails, and no later source is
 * tried. The caller holds the only string to clear, and does so with Wipe.
 */
#include "Passwords.h"

#include <cstdlib>
#include <fstream>

#include <zevo/util/Environment.h>
#include "ToolPlatform.h"

namespace zevotool {

void CPasswords::Wipe(std::string* pText) {
  // Writing through volatile keeps the compiler from dropping the zeros as dead stores ahead of
  // the clear.
  volatile char* p = pText->empty() ? nullptr : &(*pText)[0];
  for (size_t i = 0; p != nullptr && i < pText->size(); ++i) p[i] = '\0';
  pText->clear();
}

bool CPasswords::FirstLine(const std::string& strFile, const char* pszOption, std::string* pOut,
                           std::string* pError) {
  std::ifstream in(strFile, std::ios::binary);
  if (!in) {
    *pError = std::string(pszOption) + ": cannot read " + strFile;
    return false;
  }
  // Straight into *pOut: no copy of the password to wipe.
  pOut->clear();
  std::getline(in, *pOut);
  // Binary mode keeps the carriage return of a CRLF file: "abc\r\n" is read as "abc\r" and trimmed
  // here. An empty file gives the empty password and still succeeds.
  if (!pOut->empty() && pOut->back() == '\r') pOut->pop_back();
  return true;
}

bool CPasswords::Current(const std::string& strFile, const std::string& strCard, std::string* pOut,
                         std::string* pError) {
  if (!strFile.empty()) return FirstLine(strFile, "--password-file", pOut, pError);
  if (const char* psz = ZEVOSDK::CEnvironment::Get("ZEVO_PASSWORD")) {
    *pOut = psz;
    return true;
  }
  pOut->clear();
  if (CToolPlatform::IsTerminal(0)) {
    const std::string strPrompt = "Password of " + strCard + ": ";
    CToolPlatform::ReadHidden(strPrompt.c_str(), pOut);
  }
  return true;
}

bool CPasswords::New(const std::string& strFile, const std::string& strCurrent, std::string* pOut,
                     std::string* pError) {
  if (!strFile.empty()) return FirstLine(strFile, "--new-password-file", pOut, pError);
  if (const char* psz = ZEVOSDK::CEnvironment::Get("ZEVO_NEW_PASSWORD")) {
    *pOut = psz;
    return true;
  }
  *pOut = strCurrent;
  return true;
}

}  // namespace zevotool
