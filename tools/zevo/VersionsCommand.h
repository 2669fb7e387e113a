// CVersionsCommand: `zevo versions CARD [--json] [common options]`, the
// card's firmware version tree.
//
// The command discovers the card (as `zevo detail` does; the list
// retrieval reads the card's version tables by SNMP), keeps it in an
// interface list, which builds and sets up the tree, and prints a copy of
// the tree:
//   - as text, an indented tree, one line per component: its table
//     ("printer" or "printserver"), its kind and index, its number and
//     description, "(hidden)" when it is not shown and "* main firmware"
//     on the main firmware; a package's applications indented below it;
//   - with --json, {"components": [...]}, each component
//     {"type": "package" | "application", "from": "printer" |
//     "printserver", "index", "number", "description", "visible",
//     "main_firmware", "components": [...]} (a package's applications;
//     empty for an application).
//
// Exit status: 0 the tree was printed; 1 the card reports no version
// tables (no SNMP agent, or reached by broadcast only), or the library
// did not start; 2 usage; 3 the card was not found.
#ifndef ZEVO_TOOLS_ZEVO_VERSIONSCOMMAND_H
#define ZEVO_TOOLS_ZEVO_VERSIONSCOMMAND_H

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "ToolOptions.h"

namespace CLI {
class App;
}

namespace ZEVOSDK {
class CVersionInfo;
class CVersionInfoRoot;
}  // namespace ZEVOSDK

namespace zevotool {

class CVersionsCommand {
 public:
  explicit CVersionsCommand(const CToolOptions& options);

  // Registers CARD.
  void AddTo(CLI::App* pApp);
  int Run(std::ostream& out, std::ostream& err);

  // The two printed forms of a tree.
  static nlohmann::ordered_json ToJson(ZEVOSDK::CVersionInfoRoot* pRoot);
  static void PrintText(ZEVOSDK::CVersionInfoRoot* pRoot, std::ostream& out);

 private:
  static nlohmann::ordered_json ComponentJson(ZEVOSDK::CVersionInfo* pComponent);
  static void PrintComponent(ZEVOSDK::CVersionInfo* pComponent, int nDepth, std::ostream& out);

  const CToolOptions& m_Options;
  std::string m_strCard;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_VERSIONSCOMMAND_H
