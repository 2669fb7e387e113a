// CSetCommand: `zevo set CARD` and `zevo reset CARD`.
//
//   zevo set CARD [PATH=VALUE]... [--from FILE] [--with-identity]
//            [--password-file F] [--new-password-file F] [--json] [common options]
//       reads the card's details, applies the file's groups (a tree saved
//       with `zevo detail --json --show-secrets`, whole or in part) and then
//       the PATH=VALUE pairs (CDetailEdit), and writes the groups they mark
//       (the facade's SetDetail: unlock, SNMP, LANX, commit with the new
//       password); the card restarts.
//   zevo reset CARD [--password-file F] [--json] [common options]
//       returns the card to its factory settings (FactReset); the card
//       restarts.
//
// Passwords: CPasswords. A progress bar on standard error when it is a
// terminal (CProgressBar). With --json the outcome is printed as
// {"mac": "...", "result": "done"}.
//
// --wait N (both): after a successful write or reset, waits up to N seconds
// for the card to answer again (CCardWait, with the record discovery made,
// so that an enciphering card is polled enciphered) and prints it as
// `zevo wait` does, after the line of the outcome; with --json one object,
// {"mac": "...", "result": "done", "card": the card's object, or null when
// the wait failed}. A failed wait ends with the exit status of `zevo wait`
// (3 when the time was up), the write having been made.
//
// Every value is checked before anything is sent. Exit status: 0 written
// (or reset); 1 the card refused or failed (a wrong password, a card
// locked by another, a busy scanner, a failed write: the result is named
// on standard error), or the card does not support a group named on the
// command line; 2 usage (an unknown path, a value of the wrong form or
// beyond its field's limit, an unreadable file); 3 the card was not found,
// or did not answer.
#ifndef ZEVO_TOOLS_ZEVO_SETCOMMAND_H
#define ZEVO_TOOLS_ZEVO_SETCOMMAND_H

#include <ostream>
#include <string>
#include <vector>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace ZEVOSDK {
class CDetailInfo;
}

namespace zevotool {

class CCardRequest;

class CSetCommand {
 public:
  enum Mode { SET, RESET };

  CSetCommand(const CToolOptions& options, Mode eMode);

  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

 private:
  // Applies --from and the PATH=VALUE pairs to the record: 0 or the exit
  // status.
  int Edit(ZEVOSDK::CDetailInfo* pDetail, std::ostream& err) const;
  // Runs SetDetail or FactReset to its end: 0 or the exit status.
  int Write(CCardRequest& request, ZEVOSDK::CDetailInfo* pDetail, const std::string& strPassword,
            const std::string& strNewPassword, std::ostream& err);

  const CToolOptions& m_Options;
  const Mode m_eMode;
  const char* const m_pszCommand;
  std::string m_strCard;
  std::vector<std::string> m_Assignments;
  std::string m_strFrom;
  bool m_fWithIdentity;
  std::string m_strPasswordFile;
  std::string m_strNewPasswordFile;
  unsigned m_nWait;  // seconds to wait for the card afterwards; 0: no wait
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_SETCOMMAND_H
