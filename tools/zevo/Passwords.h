// CPasswords: where the `zevo` commands that change a card take its
// passwords from. Never from the command line, never printed.
//
// The current password, in this order:
//   1. --password-file FILE: its first line, without the line end;
//   2. the environment variable ZEVO_PASSWORD;
//   3. a prompt on the terminal, without echo, when standard input is one;
//   4. else the empty password (what a card without a password has; a
//      card that has one refuses it, and nothing is written).
// The new password of a settings write: --new-password-file FILE, else
// ZEVO_NEW_PASSWORD, else the current password, so that a write never
// changes or clears the password by accident.
//
// Stateless; on the tool's thread.
#ifndef ZEVO_TOOLS_ZEVO_PASSWORDS_H
#define ZEVO_TOOLS_ZEVO_PASSWORDS_H

#include <string>

namespace zevotool {

class CPasswords {
 public:
  // The current password. False with a message when the file cannot be
  // read.
  static bool Current(const std::string& strFile, const std::string& strCard, std::string* pOut,
                      std::string* pError);
  // The new password (strCurrent when none is given). False with a
  // message when the file cannot be read.
  static bool New(const std::string& strFile, const std::string& strCurrent, std::string* pOut,
                  std::string* pError);
  // Overwrites a password's characters before it is let go.
  static void Wipe(std::string* pText);

 private:
  static bool FirstLine(const std::string& strFile, const char* pszOption, std::string* pOut,
                        std::string* pError);
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PASSWORDS_H
