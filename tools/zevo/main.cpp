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

static int RunTool(int argc, char** argv) {
  CLI::App app{"zevo: find printer network cards and read their settings (LANX, SNMP v1)"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("zevo ") + ZEVO_VERSION);

  zevotool::CToolOptions probeOptions;
  CLI::App* pProbe =
      app.add_subcommand("probe", "discover the cards and fetch their list information");
  probeOptions.AddTo(pProbe);

  zevotool::CToolOptions detailOptions;
  zevotool::CDetailCommand detail(detailOptions, zevotool::CDetailCommand::DETAIL);
  CLI::App* pDetail = app.add_subcommand("detail", "read every setting of one card");
  detailOptions.AddTo(pDetail);
  detail.AddTo(pDetail);

  zevotool::CToolOptions wirelessOptions;
  zevotool::CDetailCommand wireless(wirelessOptions, zevotool::CDetailCommand::WIRELESS);
  CLI::App* pWireless = app.add_subcommand("wireless", "read the wireless survey data of one card");
  wirelessOptions.AddTo(pWireless);
  wireless.AddTo(pWireless);

  zevotool::CToolOptions setOptions;
  zevotool::CSetCommand set(setOptions, zevotool::CSetCommand::SET);
  CLI::App* pSet = app.add_subcommand("set", "change settings of one card");
  setOptions.AddTo(pSet);
  set.AddTo(pSet);

  zevotool::CToolOptions resetOptions;
  zevotool::CSetCommand reset(resetOptions, zevotool::CSetCommand::RESET);
  CLI::App* pReset = app.add_subcommand("reset", "return one card to its factory settings");
  resetOptions.AddTo(pReset);
  reset.AddTo(pReset);

  zevotool::CToolOptions checkOptions;
  zevotool::CPasswordCommand check(checkOptions, zevotool::CPasswordCommand::CHECK);
  CLI::App* pCheck = app.add_subcommand("check-password", "check the password of one card");
  checkOptions.AddTo(pCheck);
  check.AddTo(pCheck);

  zevotool::CToolOptions lockOptions;
  zevotool::CPasswordCommand lock(lockOptions, zevotool::CPasswordCommand::LOCK);
  CLI::App* pLock = app.add_subcommand("lock", "lock one card");
  lockOptions.AddTo(pLock);
  lock.AddTo(pLock);

  zevotool::CToolOptions waitOptions;
  zevotool::CWaitCommand wait(waitOptions);
  CLI::App* pWait =
      app.add_subcommand("wait", "wait for a card that restarts to answer again, and show it");
  waitOptions.AddTo(pWait);
  wait.AddTo(pWait);

  zevotool::CToolOptions versionsOptions;
  zevotool::CVersionsCommand versions(versionsOptions);
  CLI::App* pVersions =
      app.add_subcommand("versions", "print the firmware version tree of one card");
  versionsOptions.AddTo(pVersions);
  versions.AddTo(pVersions);

  zevotool::CToolOptions resolveOptions;
  zevotool::CResolveCommand resolve(resolveOptions);
  CLI::App* pResolve = app.add_subcommand("resolve", "find one address of a card from another");
  resolveOptions.AddTo(pResolve);
  resolve.AddTo(pResolve);

  zevotool::CToolOptions printerOptions;
  zevotool::CPrinterInfoCommand printer(printerOptions,
                                        zevotool::CPrinterInfoCommand::PRINTER_INFO);
  CLI::App* pPrinter =
      app.add_subcommand("printer-info", "read the printer's addressing facts of one card");
  printerOptions.AddTo(pPrinter);
  printer.AddTo(pPrinter);

  zevotool::CToolOptions unicastOptions;
  zevotool::CPrinterInfoCommand unicast(unicastOptions,
                                        zevotool::CPrinterInfoCommand::CHECK_UNICAST);
  CLI::App* pUnicast = app.add_subcommand(
      "check-unicast", "ask whether one card answers directed UDP at its address");
  unicastOptions.AddTo(pUnicast);
  unicast.AddTo(pUnicast);

  zevotool::CToolOptions demoOptions;
  zevotool::CDemoCommand demo(demoOptions);
  CLI::App* pDemo =
      app.add_subcommand("demo", "start virtual cards on loopback, discover them and read one");
  demoOptions.AddTo(pDemo, false);
  demo.AddTo(pDemo);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int nStatus = app.exit(e);
    return nStatus == 0 ? 0 : 2;
  }

  if (pProbe->parsed()) {
    zevotool::CProbeCommand probe(probeOptions);
    return probe.Run(std::cout, std::cerr);
  }
  if (pDetail->parsed()) return detail.Run(std::cout, std::cerr);
  if (pWireless->parsed()) return wireless.Run(std::cout, std::cerr);
  if (pSet->parsed()) return set.Run(std::cout, std::cerr);
  if (pReset->parsed()) return reset.Run(std::cout, std::cerr);
  if (pCheck->parsed()) return check.Run(std::cout, std::cerr);
  if (pLock->parsed()) return lock.Run(std::cout, std::cerr);
  if (pWait->parsed()) return wait.Run(std::cout, std::cerr);
  if (pVersions->parsed()) return versions.Run(std::cout, std::cerr);
  if (pResolve->parsed()) return resolve.Run(std::cout, std::cerr);
  if (pPrinter->parsed()) return printer.Run(std::cout, std::cerr);
  if (pUnicast->parsed()) return unicast.Run(std::cout, std::cerr);
  return demo.Run(std::cout, std::cerr);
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
