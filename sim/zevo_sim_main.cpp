// zevo-sim: runs a fleet of virtual cards on loopback until it is told to
// stop (SIGINT, SIGTERM, --seconds, or the parent's exit with
// --exit-with-parent). docs/sim.md describes the options and the fleet file.
//
// Once every socket is bound it prints one line on standard output,
//   ready BROADCAST PORT COUNT
// (and the same line to --ready-fd when given), so that whoever started it
// knows when requests will be answered without waiting blindly.
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;

namespace {

// A pipe may take only part of the text, so each pass goes on from done; false means a write
// failed, possibly after some octets had gone out.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += (size_t)n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Virtual LANX and SNMP cards on loopback addresses (127.0.N.x, broadcast 127.0.N.255)"};
  std::string config, logPath, community;
  // The -1 defaults lie outside the ranges the options accept, so a negative value after parsing
  // means "not given". That keeps an explicit --snmp-port 0 or --subnet 0 apart from an absent
  // option.
  long long count = -1;
  int subnet = -1, port = -1, snmpPort = -1, readyFd = -1, spreadUs = -1;
  long long seed = -1;
  double seconds = 0;
  bool list = false, exitWithParent = false;
  app.add_option("-f,--config", config, "fleet file (JSON, see docs/sim.md)");
  app.add_option("-n,--count", count, "add N varied cards (after the file's cards)")
      ->check(CLI::Range(0LL, (long long)CSimFleet::kMaxCards));
  app.add_option("-s,--subnet", subnet, "N of 127.0.N.0/24; 0 = the first free one")
      ->check(CLI::Range(0, 255));
  app.add_option("-p,--port", port, "LANX port of the cards (default 3289)")
      ->check(CLI::Range(1, 65535));
  app.add_option("--snmp-port", snmpPort,
                 "SNMP port of the SNMP-capable cards (default 161; 0: no agents)")
      ->check(CLI::Range(0, 65535));
  app.add_option("-c,--community", community,
                 "SNMP community of every card whose description names none (default quill)")
      ->check([](const std::string& s) {
        // CLI11 takes an empty string from a check as acceptance and any other text as the error
        // to show.
        return CSimSnmpMib::IsCommunity(s) ? std::string() : std::string("1 to 32 characters");
      });
  // The upper bound is the largest 32-bit value, so the later cast to unsigned loses nothing.
  app.add_option("--seed", seed, "seed of the generated cards and loss faults")
      ->check(CLI::Range(0LL, 0xFFFFFFFFLL));
  app.add_option("--spread-us", spreadUs, "card i answers a broadcast i x this later")
      ->check(CLI::Range(0, 100000));
  app.add_option("--log", logPath, "append the request log to this file");
  app.add_option("--ready-fd", readyFd, "also write the ready line to this descriptor")
      ->check(CLI::Range(0, 1 << 20));
  app.add_option("--seconds", seconds, "stop after this many seconds (default: run until a signal)")
      ->check(CLI::Range(0.0, 1e7));
  app.add_flag("--list", list, "print one line per card before the ready line");
  app.add_flag("--exit-with-parent", exitWithParent, "stop when the parent process ends");
  app.set_version_flag("--version", std::string("zevo-sim ") + ZEVO_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    // The parser's own exit code is dropped: a bad command line ends with 2, like a bad fleet file
    // or an empty fleet, while a fleet that cannot start ends with 1.
    return 2;
  }

  SIM_FLEET_CONFIG cfg;
  cfg.nSubnet = 0;
  std::string err;
  // Set before the file is read, so that the seed is in place during reading, and again
  // afterwards, so that a seed in the file cannot replace the one from the command line.
  if (seed >= 0) cfg.nSeed = (unsigned)seed;
  if (!config.empty() && !CSimFleetConfig::FromFile(config, &cfg, &err)) {
    std::fprintf(stderr, "zevo-sim: %s\n", err.c_str());
    return 2;
  }
  if (seed >= 0) cfg.nSeed = (unsigned)seed;
  if (subnet >= 0) cfg.nSubnet = subnet;
  if (port > 0) cfg.wPort = (WORD)port;
  if (snmpPort >= 0) cfg.wSnmpPort = (WORD)snmpPort;
  if (spreadUs >= 0) cfg.nSpreadUs = spreadUs;
  // Comes after the overrides, so the generated cards are made from the final seed, and after the
  // file, so they follow its cards in the list.
  if (count > 0) CSimFleetConfig::AddVaried(&cfg, (size_t)count);
  if (!community.empty()) {
    for (SIM_CARD_DESC& d : cfg.cards) d.strCommunity = community;
  }
  if (cfg.cards.empty()) {
    std::fprintf(stderr, "zevo-sim: no cards (give --count N or a fleet file with cards)\n");
    return 2;
  }

  // Signals are taken synchronously below; block them before any thread
  // starts so that the fleet's thread never receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // A new thread inherits this mask. A blocked signal stays pending, so a SIGTERM that arrives
  // while the fleet is starting is not lost but ends the wait below at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  if (exitWithParent) {
    // Asks the kernel for a SIGTERM when the parent ends, which the wait below then takes like any
    // other stop. A parent that ended before this call would trigger nothing, hence the check that
    // follows.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) return 0;  // the parent is already gone
  }

  CSimFleet fleet(cfg);
  // Opened before Start, so that the first request answered can already be logged.
  if (!logPath.empty()) {
    if (!fleet.Log().OpenFile(logPath)) {
      std::fprintf(stderr, "zevo-sim: cannot open %s\n", logPath.c_str());
      return 2;
    }
  }
  // A long-running program writes its log to the file only.
  fleet.Log().KeepInMemory(false);
  if (!fleet.Start(&err)) {
    std::fprintf(stderr, "zevo-sim: %s\n", err.c_str());
    return 1;
  }
  // Missing agents are only a warning, since the cards still run; with port 0 nobody asked for
  // agents, so nothing is said.
  if (!fleet.SnmpUnavailable().empty() && cfg.wSnmpPort != 0)
    std::fprintf(stderr, "zevo-sim: the cards run without SNMP agents: %s\n",
                 fleet.SnmpUnavailable().c_str());
  if (list) {
    for (size_t i = 0; i < fleet.Count(); ++i) {
      const SIM_CARD_DESC& d = cfg.cards[i];
      std::printf("card %zu %s %s %s %c%s\n", i, fleet.CardAddress(i).c_str(),
                  CSimValue::MACText(d.bMAC).c_str(), d.strNICName.c_str(), d.cLANXRev,
                  CSimCard::IsSnmpCapable(d) ? " snmp" : "");
    }
  }
  // The address and port come from the running fleet, not from cfg: with subnet 0 the network is
  // chosen by the fleet itself.
  const std::string ready = "ready " + fleet.BroadcastAddress() + " " +
                            std::to_string(fleet.Port()) + " " + std::to_string(fleet.Count()) +
                            "\n";
  std::fputs(ready.c_str(), stdout);
  // Standard output to a pipe is buffered in full; without the flush the waiting starter would not
  // see the line until the program ends.
  std::fflush(stdout);
  if (readyFd >= 0) {
    if (!WriteAll(readyFd, ready)) std::fprintf(stderr, "zevo-sim: cannot write the ready line\n");
    close(readyFd);
  }

  if (seconds > 0) {
    timespec limit;
    // Whole seconds and the rest apart: 2.75 gives tv_sec 2 and tv_nsec 750000000.
    limit.tv_sec = (time_t)seconds;
    limit.tv_nsec = (long)((seconds - (double)limit.tv_sec) * 1e9);
    // sigtimedwait returns early on a signal; EINTR (another signal) waits on.
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      int sig = sigtimedwait(&stopSignals, nullptr, &limit);
      // A stop signal (sig > 0) and the time running out (EAGAIN) both end the wait.
      if (sig > 0 || errno != EINTR) break;
      clock_gettime(CLOCK_MONOTONIC, &now);
      // Measured from the start each time, so interruptions do not lengthen the run: of 10
      // seconds, an interruption after 4.5 leaves 5.5.
      double left = seconds - ((double)(now.tv_sec - start.tv_sec) +
                               (double)(now.tv_nsec - start.tv_nsec) / 1e9);
      if (left <= 0) break;
      limit.tv_sec = (time_t)left;
      limit.tv_nsec = (long)((left - (double)limit.tv_sec) * 1e9);
    }
  } else {
    int sig = 0;
    sigwait(&stopSignals, &sig);
  }
  // Stopped before the error count is read, so that the count is final. Unsent replies are
  // reported but leave the exit status at 0.
  fleet.Stop();
  if (fleet.SendErrors() > 0)
    std::fprintf(stderr, "zevo-sim: %lu replies could not be sent\n", fleet.SendErrors());
  return 0;
}
