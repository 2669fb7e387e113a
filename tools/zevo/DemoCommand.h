// CDemoCommand: `zevo demo`, the tool's showcase that needs no network:
// starts a fleet of virtual cards on loopback (zevo-sim as a child process),
// discovers it with the UDP broadcast list set to the fleet's own broadcast
// address 127.0.N.255 and the transport held to loopback destinations,
// prints what `zevo probe` prints, then (without --json) what `zevo detail`
// prints for one card, and stops the fleet.
//
//   --count N    cards in the fleet (default 12)
//   --subnet N   the fleet's 127.0.N.0/24 (default 0: the first free one)
//
// Exit status as `zevo probe`'s, then as `zevo detail`'s; 1 when the fleet
// cannot start.
#ifndef ZEVO_TOOLS_ZEVO_DEMOCOMMAND_H
#define ZEVO_TOOLS_ZEVO_DEMOCOMMAND_H

#include <ostream>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace zevotool {

class CDemoCommand {
 public:
  explicit CDemoCommand(CToolOptions& options);

  // Registers --count and --subnet.
  void AddTo(CLI::App* pApp);

  int Run(std::ostream& out, std::ostream& err);

  // True for the dotted text of an address inside 127.0.0.0/8.
  static bool IsLoopbackAddress(const std::string& strAddress);

 private:
  CToolOptions& m_Options;
  int m_nCount;
  int m_nSubnet;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DEMOCOMMAND_H
