// zevo: the command-line tool of ZEVO_API.
//
//   zevo probe [-t S] [-r N] [-c C] [--broadcast LIST] [--net A.B.C.D/LEN]... [--json] [--trace F]
//   zevo detail CARD [--group G]... [-t S] [-r N] [-c C] [--broadcast LIST] [--net A.B.C.D/LEN]...
//                    [--json] [--trace F]
//   zevo wireless CARD [the options of zevo detail but --group]
//   zevo set CARD [PATH=VALUE]... [--from FILE] [--with-identity] [--password-file F]
//                 [--new-password-file F] [the options of zevo probe]
//                 [--wait N]
//   zevo reset CARD [--password-file F] [--wait N] [the options of zevo probe]
//   zevo check-password CARD [--password-file F] [--poll SECONDS [--lock]]
//                 [the options of zevo probe]
//   zevo lock CARD [--password-file F] [the options of zevo probe]
//   zevo wait MAC --seconds N [the options of zevo probe]
//   zevo versions CARD [the options of zevo probe]
//   zevo resolve (--ip X | --mac X | --nic-name X | --name X) --to ip|mac|nic-name|name
//                [the options of zevo probe]
//   zevo printer-info CARD [the options of zevo probe]
//   zevo check-unicast CARD [the options of zevo probe]
//   zevo demo  [--count N] [--subnet N] [-t S] [-r N] [--json] [--trace F]
//   zevo --version
//
// Exit status: 0 success, 1 the card refused or failed (or the library did
// not start, or the command ended by an unexpected error), 2 usage, 3
// time-out or nothing found.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include "DemoCommand.h"
#include "DetailCommand.h"
#include "PasswordCommand.h"
#include "PrinterInfoCommand.h"
#include "ProbeCommand.h"
#include "ResolveCommand.h"
#include "SetCommand.h"
#include "TextSafe.h"
#include "ToolOptions.h"
#include "VersionsCommand.h"
#include "WaitCommand.h"

namespace {

// One subcommand of the tool: its options and its command, made before the
// command line is parsed and kept until the tool ends.
class CSubcommand {
 public:
  virtual ~CSubcommand() = default;
  virtual int Run(std::ostream& out, std::ostream& err) = 0;
  CLI::App* m_pApp = nullptr;
};

template <class Command>
class CSubcommandOf : public CSubcommand {
 public:
  template <class... Args>
  explicit CSubcommandOf(Args... args) : m_Command(m_Options, args...) {}
  int Run(std::ostream& out, std::ostream& err) override { return m_Command.Run(out, err); }

  zevotool::CToolOptions m_Options;  // made first: the command keeps a reference
  Command m_Command;
};

// Adds a subcommand NAME with the tool's options (the network ones too when
// fNetwork) and the command's own; Args are the command's after its options.
template <class Command, class... Args>
void AddSubcommand(CLI::App& app, std::vector<std::unique_ptr<CSubcommand>>* pList,
                   const char* pszName, const char* pszHelp, bool fNetwork, Args... args) {
  std::unique_ptr<CSubcommandOf<Command>> p(new CSubcommandOf<Command>(args...));
  p->m_pApp = app.add_subcommand(pszName, pszHelp);
  p->m_Options.AddTo(p->m_pApp, fNetwork);
  p->m_Command.AddTo(p->m_pApp);
  pList->push_back(std::move(p));
}

}  // namespace

static int RunTool(int argc, char** argv) {
  using namespace zevotool;
  CLI::App app{"zevo: find printer network cards and read their settings (LANX, SNMP v1)"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("zevo ") + ZEVO_VERSION);

  std::vector<std::unique_ptr<CSubcommand>> commands;
  AddSubcommand<CProbeCommand>(app, &commands, "probe",
                               "discover the cards and fetch their list information", true);
  AddSubcommand<CDetailCommand>(app, &commands, "detail", "read every setting of one card", true,
                                CDetailCommand::DETAIL);
  AddSubcommand<CDetailCommand>(app, &commands, "wireless",
                                "read the wireless survey data of one card", true,
                                CDetailCommand::WIRELESS);
  AddSubcommand<CSetCommand>(app, &commands, "set", "change settings of one card", true,
                             CSetCommand::SET);
  AddSubcommand<CSetCommand>(app, &commands, "reset", "return one card to its factory settings",
                             true, CSetCommand::RESET);
  AddSubcommand<CPasswordCommand>(app, &commands, "check-password",
                                  "check the password of one card", true, CPasswordCommand::CHECK);
  AddSubcommand<CPasswordCommand>(app, &commands, "lock", "lock one card", true,
                                  CPasswordCommand::LOCK);
  AddSubcommand<CWaitCommand>(app, &commands, "wait",
                              "wait for a card that restarts to answer again, and show it", true);
  AddSubcommand<CVersionsCommand>(app, &commands, "versions",
                                  "print the firmware version tree of one card", true);
  AddSubcommand<CResolveCommand>(app, &commands, "resolve",
                                 "find one address of a card from another", true);
  AddSubcommand<CPrinterInfoCommand>(app, &commands, "printer-info",
                                     "read the printer's addressing facts of one card", true,
                                     CPrinterInfoCommand::PRINTER_INFO);
  AddSubcommand<CPrinterInfoCommand>(app, &commands, "check-unicast",
                                     "ask whether one card answers directed UDP at its address",
                                     true, CPrinterInfoCommand::CHECK_UNICAST);
  AddSubcommand<CDemoCommand>(app, &commands, "demo",
                              "start virtual cards on loopback, discover them and read one", false);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int nStatus = app.exit(e);
    return nStatus == 0 ? 0 : 2;
  }
  for (const std::unique_ptr<CSubcommand>& p : commands) {
    if (p->m_pApp->parsed()) return p->Run(std::cout, std::cerr);
  }
  return 2;  // require_subcommand(1) leaves no other way here
}

// No exception leaves a command: an unexpected one ends it with a message
// and exit status 1.
int main(int argc, char** argv) {
  try {
    return RunTool(argc, argv);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "zevo: unexpected error: " << zevotool::CTextSafe::ToTerminal(e.what()) << "\n";
  } catch (...) {
    std::cout.flush();
    std::cerr << "zevo: unexpected error\n";
  }
  return 1;
}
