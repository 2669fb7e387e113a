// CPasswordCommand: `zevo check-password CARD` and `zevo lock CARD`.
//
//   zevo check-password CARD [--password-file F] [--json] [common options]
//       one password check through the facade (CheckPasswd, no polling):
//       exit 0 when the card takes the password;
//   zevo lock CARD [--password-file F] [--json] [common options]
//       ends any unlock this computer holds on the card: the LANX engine's
//       password check with the lock after it (status read, unlock with
//       the password, lock mode 0x00).
//
// Passwords: CPasswords. With --json the outcome is printed as
// {"mac": "...", "result": "done"}.
//
// Exit status: 0 success; 1 the card refused (a wrong password, a card
// locked by another, a busy scanner: the result is named on standard
// error); 2 usage; 3 the card was not found, or did not answer.
#ifndef ZEVO_TOOLS_ZEVO_PASSWORDCOMMAND_H
#define ZEVO_TOOLS_ZEVO_PASSWORDCOMMAND_H

#include <ostream>
#include <string>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace zevotool {

class CCardRequest;

class CPasswordCommand {
 public:
  enum Mode { CHECK, LOCK };

  CPasswordCommand(const CToolOptions& options, Mode eMode);

  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

 private:
  // Runs the check or the lock to its outcome: 0 or the exit status.
  int Check(CCardRequest& request, const std::string& strPassword, std::ostream& err);
  int Lock(CCardRequest& request, const std::string& strPassword, std::ostream& err);

  const CToolOptions& m_Options;
  const Mode m_eMode;
  const char* const m_pszCommand;
  std::string m_strCard;
  std::string m_strPasswordFile;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PASSWORDCOMMAND_H
