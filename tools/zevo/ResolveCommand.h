// CResolveCommand: `zevo resolve`, one address of a card from another
// through the facade's address resolution (GetAddress).
//
//   zevo resolve (--ip X | --mac X | --nic-name X | --name X)
//                --to ip|mac|nic-name|name [--json] [common options]
//
// The pairs resolved (either way): interface name and IP address, MAC
// address and IP address, name (MS network node name) and IP address; any
// other pair is a usage error. A MAC address is taken with or without ':'
// or '-' between its pairs, in either case; an IP address in dotted form;
// an interface name of at most 32 characters beginning with "KA", compared
// by the part before "LANX" (else "VOSK"); a name of at most 15
// characters. A text too long for its field is refused, never cut.
//
// The request discovers the cards itself (broadcast and the --net
// networks) and takes the first whose address matches. Output: the address
// found on one line, or with --json
//   {"result": "done" | "no address" | "timeout",
//    "ip": ..., "mac": ..., "nic_name": ..., "name": ...}
// holding the address given and the one found (null for the others, and
// for one the card does not have).
//
// Exit status: 0 found; 1 the matching card has no such address ("no
// address"), or the library failed; 2 usage; 3 no card matched in time.
#ifndef ZEVO_TOOLS_ZEVO_RESOLVECOMMAND_H
#define ZEVO_TOOLS_ZEVO_RESOLVECOMMAND_H

#include <ostream>
#include <string>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace ZEVOSDK {
class CAddrInfo;
}

namespace zevotool {

class CResolveCommand {
 public:
  explicit CResolveCommand(const CToolOptions& options);

  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

 private:
  // Fills the query from the options: false after a message on err.
  bool MakeQuery(ZEVOSDK::CAddrInfo* pQuery, std::ostream& err) const;

  const CToolOptions& m_Options;
  std::string m_strIP;
  std::string m_strMAC;
  std::string m_strNICName;
  std::string m_strName;
  std::string m_strTo;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_RESOLVECOMMAND_H
