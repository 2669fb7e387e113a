// CDetailCommand: `zevo detail CARD` and `zevo wireless CARD`.
//
//   zevo detail CARD [--group G]... [--json] [--show-secrets] [common options]
//       every setting of the card (the detail tree), or the groups named;
//   zevo wireless CARD [--json] [common options]
//       the card's wireless survey data (Information.Wireless).
//
// CARD is a MAC address, an IP address or an interface name (CCardName).
// The command discovers the card first (broadcast, the --net networks, and
// for an IP address that address itself), reads its details through the
// facade (GetDetail: LANX, then SNMP for a card with the MIB reached by
// unicast), and for `zevo wireless` then reads the survey data into that
// record (GetWirelessInfo). The tree is printed by CDetailJson, secrets
// hidden unless --show-secrets asks for them (a backup for `zevo set
// --from`). The JSON form starts with "mac", the card's MAC address (12
// upper-case hexadecimal digits), before the tree's groups.
//
// Every step is bounded in time: discovery as `zevo probe`'s, each request
// by a bound well beyond what its time-outs and resends can take.
//
// Exit status: 0 the tree was printed; 1 the card refused or failed (or the
// library did not start); 2 usage (an unknown group, an interface name that
// several cards share); 3 the card was not found, or did not answer.
#ifndef ZEVO_TOOLS_ZEVO_DETAILCOMMAND_H
#define ZEVO_TOOLS_ZEVO_DETAILCOMMAND_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace ZEVOSDK {
class CDetailInfo;
}  // namespace ZEVOSDK

namespace zevotool {

class CDetailCommand {
 public:
  enum Mode { DETAIL, WIRELESS };

  CDetailCommand(const CToolOptions& options, Mode eMode);
  ~CDetailCommand();

  // Registers CARD and, for `zevo detail`, --group.
  void AddTo(CLI::App* pApp);
  // Names the card without the command line.
  void SetCard(const std::string& strCard) { m_strCard = strCard; }

  int Run(std::ostream& out, std::ostream& err);

 private:
  int Print(ZEVOSDK::CDetailInfo& detail, std::ostream& out, std::ostream& err) const;

  const CToolOptions& m_Options;
  const Mode m_eMode;
  const char* const m_pszCommand;
  std::string m_strCard;
  std::vector<std::string> m_Groups;
  bool m_fShowSecrets;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DETAILCOMMAND_H
