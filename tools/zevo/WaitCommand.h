// CWaitCommand: `zevo wait MAC --seconds N`.
//
//   zevo wait MAC --seconds N [--json] [common options]
//       waits up to N seconds for the card of that MAC address to answer
//       again after a restart (CCardWait): a restarting card cannot be
//       discovered, so its record is made from the MAC address (protocol
//       UDP) and the reboot polling starts at once. When the card has
//       answered, a discovery (broadcast, and to the address the card
//       answered from) reads its discovery reply, and the card is printed
//       as `zevo probe` prints one; should that discovery not hear it, the
//       card is printed from what its polling read (no interface name or
//       revision).
//
// The record made from a MAC address knows nothing of the card's
// encryption: the polls go out in the clear, and a card that enciphers
// its frames does not answer them (the wait ends with exit status 3).
// `zevo set --wait` and `zevo reset --wait` poll with the record that
// discovery made, which knows it.
//
// Exit status: 0 the card answered; 1 the polling failed; 2 usage (a CARD
// that is not a MAC address); 3 the time was up.
#ifndef ZEVO_TOOLS_ZEVO_WAITCOMMAND_H
#define ZEVO_TOOLS_ZEVO_WAITCOMMAND_H

#include <ostream>
#include <string>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace zevotool {

class CWaitCommand {
 public:
  explicit CWaitCommand(const CToolOptions& options);

  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

 private:
  const CToolOptions& m_Options;
  std::string m_strCard;
  unsigned m_nSeconds;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_WAITCOMMAND_H
