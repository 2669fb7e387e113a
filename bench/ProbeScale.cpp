// Discovery through the facade at scale: the real `zevo probe` program,
// run as a child process, against fleets of varied virtual cards on
// loopback; how many cards it reports and how long it takes, next to what
// the list pass could do at best.
//
//   bench_probe [--cards N[,N...]] [--runs R] [-t SECONDS] [--one-runs R1]
//               [--agentless] [--plain-only] [--tool PATH]...
//
// --tool runs that program instead of the zevo of this build; given more
// than once, the programs take turns run by run against the same fleets
// and each gets its own rows (to compare two builds of the tool side by
// side). --plain-only skips the varied fleets.
//
// For each fleet size N a fleet of N varied cards (CSimFleetConfig::
// AddVaried, the cards of `zevo-sim --count N`) is started in this process,
// its SNMP-capable cards with their SNMP agents on port 161 of their
// addresses (which needs root), and R times the tool runs
//
//   zevo probe --json -t SECONDS --broadcast 127.0.N.255
//
// with ZEVO_UDP_LOOPBACK_ONLY=1 in its environment. Each run gives:
//   reported    the distinct cards of the JSON output that belong to the
//               fleet, out of the cards it can report (every card but the
//               POS printers' interfaces, which discovery never reports);
//   reach       every reported card as it should have been reached: plain
//               and SNMP-marked cards by unicast (an SNMP-marked card keeps
//               unicast only when its SNMP stage succeeds), broadcast-only
//               cards by broadcast, and the SNMP-marked ones with the MIB;
//   wall        from just before the child is started until it has ended;
//   phase       from the first discovery request to the last reply of any
//               card, on the fleet's own clock (its request log, 1 ms).
//
// The yardstick, measured first in this process through the library's
// facade (CNetAPI over the module netsub_udp, the same options as the tool),
// is the time of one card alone: from Probe to its probe callback, on a
// fleet of that one card, R1 times. Three kinds of card take very different
// times:
//   plain           answers by unicast; every plain card of the first 210
//                   varied cards is timed (the varied fleet repeats its mix
//                   of revisions, protocols and devices every 210 cards) and
//                   t_one is the mean of their medians;
//   broadcast-only  ignores unicast: its first list request times out
//                   (SECONDS in all, over its resends) and the card is
//                   fetched again by broadcast;
//   SNMP mark       its name marks the SNMP list objects, so the SNMP stage
//                   (an SNMP conversation with the card's agent) follows the
//                   LANX one; every such card of the first 210 is timed.
//                   With --agentless the fleets run without SNMP agents, as
//                   before the cards had them: that stage then times out and
//                   the card is fetched again by broadcast, and so the card
//                   becomes a time-out kind, one card of which tells.
// With the per-protocol limit L of concurrent list retrievals (16 for UDP,
// CProtocolType::GetMaxInstance), the ideal for n plain cards is
// ceil(n / L) retrievals in a row, ceil(n / L) x t_one; for the whole
// fleet no schedule can beat the sum of every card's own time over L, nor
// ceil(n_to / L) time-outs in a row for the n_to cards of the time-out
// kinds ("bound" below).
//
// The exit status is 1 when a run did not report every card it can, or
// reached one otherwise than its kind says, or when the fleet could not run
// its SNMP agents (not root: run with --agentless).
// Only loopback: the loopback-only guard is on (here and in the child) and
// every broadcast list is a fleet's own 127.0.N.255.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "sim/SimCard.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimValue.h"

#ifndef ZEVO_BENCH_MODULE_DIR
#error ZEVO_BENCH_MODULE_DIR names the directory of netsub_udp
#endif
#ifndef ZEVO_BENCH_TOOL
#error ZEVO_BENCH_TOOL names the zevo program
#endif

extern char** environ;

using namespace ZEVOSDK;

namespace {

typedef std::chrono::steady_clock Clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct STATS {
  double dMedian = -1;
  double dMin = -1;
  double dMax = -1;
};

STATS StatsOf(std::vector<double> v) {
  STATS s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.dMedian = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.dMin = v.front();
  s.dMax = v.back();
  return s;
}

// ---- The kinds of card -----------------------------------------------------

enum CARD_KIND { KIND_POS, KIND_PLAIN, KIND_BROADCAST_ONLY, KIND_SNMP, KIND_COUNT };
const char* const kKindNames[KIND_COUNT] = {"POS printer", "plain", "broadcast-only", "SNMP mark"};

CARD_KIND KindOf(const SIM_CARD_DESC& d) {
  if ((d.dwSupportDevice & 0x04) != 0) return KIND_POS;
  // A broadcast-only card is fetched by broadcast in the end, and the SNMP
  // stage is only for cards reached by unicast.
  if (d.fBroadcastOnly) return KIND_BROADCAST_ONLY;
  // The name marks the SNMP list objects, as discovery reads it; the same
  // cards run an SNMP agent.
  return CSimCard::IsSnmpCapable(d) ? KIND_SNMP : KIND_PLAIN;
}

// The fleets' SNMP agents: on unless --agentless.
bool g_fAgents = true;

// Whether a card of the kind ends its retrieval reached by unicast: an
// SNMP-marked card only when its agent answered the SNMP stage.
bool ExpectsUnicast(CARD_KIND k) { return k == KIND_PLAIN || (k == KIND_SNMP && g_fAgents); }

// A time-out kind spends `-t` seconds on a first attempt nobody answers.
bool IsTimeoutKind(CARD_KIND k) {
  return k == KIND_BROADCAST_ONLY || (k == KIND_SNMP && !g_fAgents);
}

// Starts a fleet of the configuration with the SNMP agents as asked. False
// with a message when it cannot start, or cannot run the agents asked for.
bool StartFleet(SIM_FLEET_CONFIG config, std::unique_ptr<CSimFleet>* pFleet) {
  if (!g_fAgents) config.wSnmpPort = 0;
  std::unique_ptr<CSimFleet> fleet(new CSimFleet(config));
  std::string strError;
  if (!fleet->Start(&strError)) {
    std::fprintf(stderr, "fleet of %zu: %s\n", config.cards.size(), strError.c_str());
    return false;
  }
  if (g_fAgents && !fleet->SnmpUnavailable().empty()) {
    std::fprintf(stderr,
                 "fleet of %zu: the cards cannot run their SNMP agents (%s); run as root, or "
                 "with --agentless\n",
                 config.cards.size(), fleet->SnmpUnavailable().c_str());
    return false;
  }
  *pFleet = std::move(fleet);
  return true;
}

// ---- One card alone, through the facade -------------------------------------

struct ONE_STATE {
  Clock::time_point start;
  double dMs = -1;
  bool fDone = false;
};

void __stdcall OnOneCard(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
  ONE_STATE* pState = reinterpret_cast<ONE_STATE*>(lParam);
  const double dMs = MsSince(pState->start);
  if (result == ZEVO_RESULT_DONE && pCard != nullptr && !pState->fDone) {
    pState->fDone = true;
    pState->dMs = dMs;
  }
  delete pCard;
  CMessageLoop::Instance().Quit();
}

// Times nRuns discoveries of a fleet that holds the one card d, from Probe
// to the card's probe callback. False when a run did not report the card.
bool TimeOneCard(const SIM_CARD_DESC& d, int nTimeout, int nRuns, std::vector<double>* pMs) {
  SIM_FLEET_CONFIG config;
  config.cards.push_back(d);
  std::unique_ptr<CSimFleet> fleet;
  if (!StartFleet(config, &fleet)) return false;
  if (!CUDPBroadcastConfig::SetList(fleet->BroadcastAddress().c_str())) return false;
  CZEVOOption option;
  option.SetLibraryPath(ZEVO_BENCH_MODULE_DIR);
  option.SetTimeout(nTimeout);
  CNetAPI api;
  if (!api.Initialize(nullptr, &option) || (api.CreateProbeSocket() & PROTOCOL_UDP) == 0) {
    std::fprintf(stderr, "no UDP transport (module directory %s)\n", ZEVO_BENCH_MODULE_DIR);
    return false;
  }
  const uint32_t nLimitMs = static_cast<uint32_t>(nTimeout) * 4000u + 2000u;
  for (int r = 0; r < nRuns; ++r) {
    ONE_STATE state;
    state.start = Clock::now();
    if (api.Probe(OnOneCard, reinterpret_cast<LONG_PTR>(&state), 1) != ZEVO_RESULT_START) {
      return false;
    }
    CMessageLoop::Instance().RunFor(nLimitMs);
    if (!state.fDone) return false;
    pMs->push_back(state.dMs);
  }
  return true;
}

struct ONE_CARD {
  size_t nCards = 0;  // cards timed
  STATS ms;           // of the cards' medians
  double dMeanMs = -1;
};

// The time of one card of each kind (POS printers excepted).
bool TimeKinds(int nTimeout, int nRuns, ONE_CARD* pKinds) {
  const unsigned nSeed = SIM_FLEET_CONFIG().nSeed;
  const size_t kPeriod = 210;
  for (int k = KIND_PLAIN; k < KIND_COUNT; ++k) {
    std::vector<double> medians;
    for (size_t i = 0; i < kPeriod; ++i) {
      const SIM_CARD_DESC d = CSimFleetConfig::Varied(i, nSeed);
      if (KindOf(d) != k) continue;
      std::vector<double> ms;
      if (!TimeOneCard(d, nTimeout, nRuns, &ms)) {
        std::fprintf(stderr, "varied card %zu (%s) alone was not reported\n", i, kKindNames[k]);
        return false;
      }
      medians.push_back(StatsOf(ms).dMedian);
      // The time-out kinds all wait for the same time-out: one card tells.
      if (IsTimeoutKind(static_cast<CARD_KIND>(k))) break;
    }
    ONE_CARD& one = pKinds[k];
    one.nCards = medians.size();
    one.ms = StatsOf(medians);
    double dSum = 0;
    for (double m : medians) dSum += m;
    one.dMeanMs = medians.empty() ? -1 : dSum / static_cast<double>(medians.size());
  }
  return true;
}

// ---- The tool as a child process -------------------------------------------

struct TOOL_RUN {
  int nStatus = -1;
  double dWallMs = -1;
  double dCpuMs = -1;  // user and system time of the child
  std::string strOut;
  std::string strErr;
};

// Runs the tool with the arguments; its standard output and error are
// collected. False when it could not be started.
bool RunTool(const std::vector<std::string>& args, TOOL_RUN* pRun) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int nSpawn = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (nSpawn != 0) {
    close(out[0]);
    close(err[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(nSpawn));
    return false;
  }
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&pRun->strOut, &pRun->strErr};
  int nOpen = 2;
  char buf[65536];
  while (nOpen > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --nOpen;
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int nWait = 0;
  rusage usage = {};
  while (wait4(pid, &nWait, 0, &usage) < 0 && errno == EINTR) {
  }
  pRun->dWallMs = MsSince(start);
  pRun->dCpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  pRun->nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
  return true;
}

// ---- A fleet of N -------------------------------------------------------------

struct FLEET_RESULT {
  size_t nCards = 0;
  size_t nKind[KIND_COUNT] = {};
  size_t nReportable = 0;
  size_t nFewest = 0;             // fewest cards reported by one run
  size_t nForeign = 0;            // JSON entries of no card of the fleet, or doubled, over all runs
  size_t nMisreached = 0;         // cards reached otherwise than their kind says, over all runs
  size_t nFewestSnmpUnicast = 0;  // fewest SNMP-marked cards reported by unicast in one run
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
  std::vector<double> phaseMs;
};

struct REPORTED {
  size_t nCards = 0;        // distinct cards of the fleet
  size_t nSnmpUnicast = 0;  // SNMP-marked cards among them reported by unicast
  size_t nMisreached = 0;   // reached otherwise than their kind says
};

// The cards of the fleet among the JSON output, and how each was reached;
// counts the entries of no card of the fleet, or doubled.
REPORTED CountReported(const std::string& strJson, const std::map<std::string, CARD_KIND>& kinds,
                       size_t* pnForeign) {
  REPORTED r;
  const nlohmann::json j = nlohmann::json::parse(strJson, nullptr, false);
  if (!j.is_array()) return r;
  std::map<std::string, int> seen;
  for (const nlohmann::json& card : j) {
    const std::string mac = card.is_object() ? card.value("mac", "") : "";
    auto it = kinds.find(mac);
    if (it == kinds.end() || it->second == KIND_POS || ++seen[mac] > 1) {
      ++*pnForeign;
      continue;
    }
    const CARD_KIND k = it->second;
    const bool fUnicast = card.value("unicast", false) && card.value("udp_unicast", false);
    const bool fBroadcast = !card.value("unicast", true) && !card.value("udp_unicast", true);
    const bool fReach = ExpectsUnicast(k) ? fUnicast : fBroadcast;
    const bool fMIB = k != KIND_SNMP || card.value("support_mib", false);
    if (!fReach || !fMIB) ++r.nMisreached;
    if (k == KIND_SNMP && fUnicast) ++r.nSnmpUnicast;
  }
  r.nCards = seen.size();
  return r;
}

// From the fleet's request log: the first discovery request to the last
// reply sent, in ms; -1 when there is none.
double PhaseMs(const std::vector<SIM_LOG_ENTRY>& entries) {
  int64_t t0 = -1, tLast = -1;
  for (const SIM_LOG_ENTRY& e : entries) {
    if (e.strRequest == "00-0000" && (t0 < 0 || e.nTimeMs < t0)) t0 = e.nTimeMs;
    if (e.nResult >= 0 && e.nTimeMs > tLast) tLast = e.nTimeMs;
  }
  return t0 < 0 || tLast < t0 ? -1 : static_cast<double>(tLast - t0);
}

// Runs every tool of tools nRuns times against one fleet, the tools taking
// turns run by run so that they share the machine's moments alike; one
// result per tool.
bool RunFleet(const SIM_FLEET_CONFIG& config, int nRuns, int nTimeout,
              const std::vector<std::string>& tools, std::vector<FLEET_RESULT>* pResults) {
  const size_t nCards = config.cards.size();
  std::map<std::string, CARD_KIND> kinds;
  FLEET_RESULT base;
  base.nCards = nCards;
  for (const SIM_CARD_DESC& d : config.cards) {
    const CARD_KIND k = KindOf(d);
    kinds[CSimValue::MACText(d.bMAC)] = k;
    ++base.nKind[k];
  }
  base.nReportable = nCards - base.nKind[KIND_POS];
  base.nFewest = base.nReportable;
  base.nFewestSnmpUnicast = base.nKind[KIND_SNMP];
  pResults->assign(tools.size(), base);

  std::unique_ptr<CSimFleet> fleet;
  if (!StartFleet(config, &fleet)) return false;
  bool fAll = true;
  for (int r = 0; r < nRuns; ++r) {
    for (size_t t = 0; t < tools.size(); ++t) {
      FLEET_RESULT* pResult = &(*pResults)[t];
      const std::vector<std::string> args = {tools[t],
                                             "probe",
                                             "--json",
                                             "-t",
                                             std::to_string(nTimeout),
                                             "--broadcast",
                                             fleet->BroadcastAddress()};
      fleet->Log().Clear();
      TOOL_RUN run;
      if (!RunTool(args, &run)) return false;
      const REPORTED rep = CountReported(run.strOut, kinds, &pResult->nForeign);
      pResult->nFewest = std::min(pResult->nFewest, rep.nCards);
      pResult->nFewestSnmpUnicast = std::min(pResult->nFewestSnmpUnicast, rep.nSnmpUnicast);
      pResult->nMisreached += rep.nMisreached;
      pResult->wallMs.push_back(run.dWallMs);
      pResult->cpuMs.push_back(run.dCpuMs);
      pResult->phaseMs.push_back(PhaseMs(fleet->Log().Entries()));
      if (rep.nCards != pResult->nReportable || run.nStatus != 0) {
        fAll = false;
        std::fprintf(stderr,
                     "%s, fleet of %zu, run %d: %zu of %zu cards reported, exit status %d\n%s",
                     tools[t].c_str(), nCards, r + 1, rep.nCards, pResult->nReportable, run.nStatus,
                     run.strErr.c_str());
      }
      if (rep.nMisreached != 0) {
        fAll = false;
        std::fprintf(stderr,
                     "%s, fleet of %zu, run %d: %zu cards reached otherwise than their kind says "
                     "(SNMP mark by unicast: %zu of %zu)\n",
                     tools[t].c_str(), nCards, r + 1, rep.nMisreached, rep.nSnmpUnicast,
                     pResult->nKind[KIND_SNMP]);
      }
    }
  }
  fleet->Log().Clear();
  if (fleet->SendErrors() != 0) {
    std::fprintf(stderr, "fleet of %zu: %lu send errors\n", nCards, fleet->SendErrors());
  }
  fleet->Stop();
  for (const FLEET_RESULT& result : *pResults) {
    if (result.nForeign != 0) fAll = false;
  }
  return fAll;
}

std::vector<size_t> ParseSizes(const std::string& s) {
  std::vector<size_t> v;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    v.push_back(static_cast<size_t>(std::atol(s.substr(pos, comma - pos).c_str())));
    pos = comma + 1;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes = {100, 250, 1000};
  int nRuns = 5;
  int nTimeout = 1;
  int nOneRuns = 5;
  bool fPlainOnly = false;
  std::vector<std::string> tools;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cards" && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      nRuns = std::atoi(argv[++i]);
    } else if (arg == "-t" && i + 1 < argc) {
      nTimeout = std::atoi(argv[++i]);
    } else if (arg == "--one-runs" && i + 1 < argc) {
      nOneRuns = std::atoi(argv[++i]);
    } else if (arg == "--agentless") {
      g_fAgents = false;
    } else if (arg == "--plain-only") {
      fPlainOnly = true;
    } else if (arg == "--tool" && i + 1 < argc) {
      tools.push_back(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--cards N[,N...]] [--runs R] [-t SECONDS] [--one-runs R1] "
                   "[--agentless] [--plain-only] [--tool PATH]...\n",
                   argv[0]);
      return 2;
    }
  }
  if (tools.empty()) tools.push_back(ZEVO_BENCH_TOOL);
  for (size_t n : sizes) {
    if (n == 0 || n > CSimFleet::kMaxCards) {
      std::fprintf(stderr, "bad --cards\n");
      return 2;
    }
  }
  if (nRuns <= 0 || nOneRuns <= 0 || nTimeout < CZEVOOption::kMinTimeout ||
      nTimeout > CZEVOOption::kMaxTimeout) {
    std::fprintf(stderr, "bad --runs, --one-runs or -t\n");
    return 2;
  }

  // Nothing leaves loopback, here or in the tool.
  CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
  setenv("ZEVO_UDP_LOOPBACK_ONLY", "1", 1);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  const int nLimit = udp.GetMaxInstance();

  ONE_CARD kinds[KIND_COUNT];
  if (!TimeKinds(nTimeout, nOneRuns, kinds)) return 1;
  const char* const pszAgents = g_fAgents ? "SNMP agents on" : "without SNMP agents";
  std::printf("One card alone, Probe to its callback (-t %d, %d runs each, %s):\n\n", nTimeout,
              nOneRuns, pszAgents);
  std::printf("| kind | cards timed | mean of medians ms | median ms | min ms | max ms |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (int k = KIND_PLAIN; k < KIND_COUNT; ++k) {
    const ONE_CARD& one = kinds[k];
    std::printf("| %s | %zu | %.2f | %.2f | %.2f | %.2f |\n", kKindNames[k], one.nCards,
                one.dMeanMs, one.ms.dMedian, one.ms.dMin, one.ms.dMax);
  }
  const double dOneMs = kinds[KIND_PLAIN].dMeanMs;

  std::printf(
      "\n`zevo probe --json -t %d --broadcast 127.0.N.255` (the fleet's own), %d runs per fleet, "
      "limit %d, %s:\n\n",
      nTimeout, nRuns, nLimit, pszAgents);
  std::printf(
      "| tool | fleet | cards | plain / bcast-only / SNMP mark / POS | reported (fewest) | SNMP "
      "mark by "
      "unicast (fewest) | wall s median [min-max] | tool CPU s | phase s median [min-max] | "
      "phase per card ms | ideal s | ideal per card ms | bound s | phase / bound |\n");
  std::printf("|---|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  double dTimeoutKindMs = -1;
  for (int k = KIND_PLAIN; k < KIND_COUNT; ++k) {
    if (!IsTimeoutKind(static_cast<CARD_KIND>(k))) continue;
    if (dTimeoutKindMs < 0 || kinds[k].dMeanMs < dTimeoutKindMs) dTimeoutKindMs = kinds[k].dMeanMs;
  }
  bool fAll = true;
  for (int fPlain = fPlainOnly ? 1 : 0; fPlain <= 1; ++fPlain) {
    for (size_t nCards : sizes) {
      SIM_FLEET_CONFIG config;
      if (fPlain) {
        for (size_t i = 0; config.cards.size() < nCards; ++i) {
          const SIM_CARD_DESC d = CSimFleetConfig::Varied(i, config.nSeed);
          if (KindOf(d) == KIND_PLAIN) config.cards.push_back(d);
        }
      } else {
        CSimFleetConfig::AddVaried(&config, nCards);
      }
      std::vector<FLEET_RESULT> results;
      fAll = RunFleet(config, nRuns, nTimeout, tools, &results) && fAll;
      for (size_t t = 0; t < results.size(); ++t) {
        const FLEET_RESULT& f = results[t];
        const STATS wall = StatsOf(f.wallMs);
        const STATS phase = StatsOf(f.phaseMs);
        const STATS cpu = StatsOf(f.cpuMs);
        const double dReportable = static_cast<double>(f.nReportable);
        // No schedule of L retrievals at a time beats any of these.
        const double dIdealMs = std::ceil(dReportable / nLimit) * dOneMs;
        double dSlotMs = 0;
        for (int k = KIND_PLAIN; k < KIND_COUNT; ++k) {
          dSlotMs += static_cast<double>(f.nKind[k]) * kinds[k].dMeanMs;
        }
        size_t nTimeoutKind = 0;
        for (int k = KIND_PLAIN; k < KIND_COUNT; ++k) {
          if (IsTimeoutKind(static_cast<CARD_KIND>(k))) nTimeoutKind += f.nKind[k];
        }
        const double dRoundsMs =
            std::ceil(static_cast<double>(nTimeoutKind) / nLimit) * dTimeoutKindMs;
        const double dBoundMs = std::max(std::max(dSlotMs / nLimit, dRoundsMs), dIdealMs);
        std::printf(
            "| %zu | %s | %zu | %zu / %zu / %zu / %zu | %zu / %zu | %zu / %zu | %.2f [%.2f-%.2f] | "
            "%.2f | "
            "%.3f [%.3f-%.3f] | %.3f | %.3f | %.3f | %.3f | %.2f |\n",
            t + 1, fPlain ? "plain cards" : "varied", nCards, f.nKind[KIND_PLAIN],
            f.nKind[KIND_BROADCAST_ONLY], f.nKind[KIND_SNMP], f.nKind[KIND_POS], f.nFewest,
            f.nReportable, f.nFewestSnmpUnicast, f.nKind[KIND_SNMP], wall.dMedian / 1000,
            wall.dMin / 1000, wall.dMax / 1000, cpu.dMedian / 1000, phase.dMedian / 1000,
            phase.dMin / 1000, phase.dMax / 1000, phase.dMedian / dReportable, dIdealMs / 1000,
            dIdealMs / dReportable, dBoundMs / 1000, phase.dMedian / dBoundMs);
        std::fflush(stdout);
        if (f.nForeign != 0) {
          std::fprintf(stderr, "fleet of %zu: %zu reported entries not of the fleet or doubled\n",
                       nCards, f.nForeign);
        }
      }
    }
  }
  std::printf("\n");
  for (size_t t = 0; t < tools.size(); ++t) std::printf("tool %zu: %s\n", t + 1, tools[t].c_str());
  if (!fAll) std::fprintf(stderr, "some runs did not report every card as its kind says\n");
  return fAll ? 0 : 1;
}
