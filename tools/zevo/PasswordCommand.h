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
//   zevo check-password CARD --poll SECONDS [--lock] [--password-file F]
//            [--json] [common options]
//       authentication polling (CheckPasswd polling: the check with a lock
//       after it, every second): the first answer is printed (and decides
//       the exit status) as soon as it comes; when the password was right
//       the polling goes on until SECONDS have passed since the start (the
//       seconds on standard error when it is a terminal), after any other
//       answer it ends at once. Then StopAuthPolling ends it, with --lock
//       locking the card with the password on the way out; the tool waits
//       until the facade has the lock's answer (within the bound of one
//       request: exit status 3 when it has none by then).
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
  // Prints its first answer when it is right, as soon as it comes.
  int Poll(CCardRequest& request, const std::string& strPassword, std::ostream& out,
           std::ostream& err);
  int Lock(CCardRequest& request, const std::string& strPassword, std::ostream& err);
  // Prints the success of the command on out.
  void PrintDone(CCardRequest& request, std::ostream& out) const;

  const CToolOptions& m_Options;
  const Mode m_eMode;
  const char* const m_pszCommand;
  std::string m_strCard;
  std::string m_strPasswordFile;
  unsigned m_nPoll;  // seconds of authentication polling; 0: a single check
  bool m_fLock;      // lock on the way out of the polling
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PASSWORDCOMMAND_H
