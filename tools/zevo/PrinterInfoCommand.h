// CPrinterInfoCommand: `zevo printer-info CARD` and `zevo check-unicast
// CARD`, the facade's two small requests on one card.
//
//   zevo printer-info CARD [--json] [common options]
//       the printer's addressing facts (GetPrinterInfo): how the card gets
//       its IPv4 address (manual, APIPA, DHCP, BOOTP, RARP: in use and
//       supported), address, mask, gateway, DNS host and domain names, MS
//       network (NetBEUI on, domain, node name). A card reached by
//       broadcast only says none of them (all zero and empty). --json:
//         {"auto_ip", "support_ip" (the two 16-bit words), "ip",
//          "subnet_mask", "gateway" (dotted), "host_name", "domain_name",
//          "netbeui" (boolean), "ms_domain_name", "ms_node_name" (texts,
//          null when empty), "manual", "apipa", "dhcp", "bootp", "rarp"
//          (booleans)}
//   zevo check-unicast CARD [--json] [common options]
//       whether the card answers directed UDP at its IPv4 address
//       (CheckUDPUnicast): "yes" or "no"; --json: {"udp_unicast": true}.
//
// Exit status: 0 success (check-unicast: whatever the answer); 1 the card
// refused or failed (check-unicast: its address is not known); 2 usage; 3
// the card was not found or did not answer.
#ifndef ZEVO_TOOLS_ZEVO_PRINTERINFOCOMMAND_H
#define ZEVO_TOOLS_ZEVO_PRINTERINFOCOMMAND_H

#include <ostream>
#include <string>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace zevotool {

class CCardRequest;

class CPrinterInfoCommand {
 public:
  enum Mode { PRINTER_INFO, CHECK_UNICAST };

  CPrinterInfoCommand(const CToolOptions& options, Mode eMode);

  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

 private:
  int PrinterInfo(CCardRequest& request, std::ostream& out, std::ostream& err);
  int CheckUnicast(CCardRequest& request, std::ostream& out, std::ostream& err);

  const CToolOptions& m_Options;
  const Mode m_eMode;
  const char* const m_pszCommand;
  std::string m_strCard;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PRINTERINFOCOMMAND_H
