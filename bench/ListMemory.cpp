// Memory of an interface list at scale: the resident memory that N cards
// found by discovery take, each with its list information and, for the
// cards that answer the SNMP list objects, its version tree, kept in one
// interface list (CNIFList) as an application keeps them.
//
//   bench_list_memory [--cards N] [-t SECONDS]
//
// The fleet (the first N varied cards that are neither broadcast-only nor a
// POS printer's interface, CSimFleetConfig::Varied, so that no retrieval
// waits out a time-out; their SNMP agents on port 161, which needs root) runs
// in a child process forked before anything else, so that none of its
// memory is counted. This process opens the facade (CNetAPI over the module
// netsub_udp, the options the tool uses), reads its resident memory, runs
// one discovery with the fleet's broadcast address as its only broadcast
// address (loopback only), adds every card reported to the list (which
// builds its version tree) and reads its memory again:
//   resident   VmRSS after minus VmRSS before, over N;
//   peak       VmHWM after minus VmRSS before, over N: the most the
//              discovery and the list held at once, per card;
//   heap       the allocator's bytes in use after minus before, over N.
// The exit status is 1 when a card was not reported.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/NIFList.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "sim/SimCard.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"

#ifndef ZEVO_BENCH_MODULE_DIR
#error ZEVO_BENCH_MODULE_DIR names the directory of netsub_udp
#endif

using namespace ZEVOSDK;

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent.
long StatusKiB(const char* pszField) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t nLen = std::strlen(pszField);
  while (std::getline(in, line)) {
    if (line.compare(0, nLen, pszField) == 0 && line.size() > nLen && line[nLen] == ':') {
      return std::atol(line.c_str() + nLen + 1);
    }
  }
  return -1;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

struct STATE {
  size_t nExpected = 0;
  size_t nReported = 0;
  size_t nFailed = 0;
  CNIFList* pList = nullptr;
};

void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
  STATE* pState = reinterpret_cast<STATE*>(lParam);
  if (pCard == nullptr) {
    if (result != ZEVO_RESULT_DONE) ++pState->nFailed;
    return;
  }
  if (result != ZEVO_RESULT_DONE || !pState->pList->AddNIF(pCard, 0, 0)) {
    ++pState->nFailed;
  } else {
    ++pState->nReported;
  }
  if (pState->nReported + pState->nFailed == pState->nExpected) CMessageLoop::Instance().Quit();
}

// The child: runs the fleet until its parent closes the pipe. Writes the
// broadcast address (or "error ...") on ready.
[[noreturn]] void RunFleetChild(const SIM_FLEET_CONFIG& config, int nReadyFd, int nStopFd) {
  CSimFleet fleet(config);
  std::string strError;
  std::string strLine;
  if (!fleet.Start(&strError)) {
    strLine = "error " + strError + "\n";
  } else if (!fleet.SnmpUnavailable().empty()) {
    strLine = "error the cards cannot run their SNMP agents (" + fleet.SnmpUnavailable() +
              "); run as root\n";
  } else {
    strLine = fleet.BroadcastAddress() + "\n";
  }
  if (write(nReadyFd, strLine.data(), strLine.size()) < 0) _exit(1);
  close(nReadyFd);
  char c;
  while (read(nStopFd, &c, 1) > 0) {
  }
  fleet.Stop();
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  size_t nCards = 10000;
  int nTimeout = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cards" && i + 1 < argc) {
      nCards = static_cast<size_t>(std::atol(argv[++i]));
    } else if (arg == "-t" && i + 1 < argc) {
      nTimeout = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--cards N] [-t SECONDS]\n", argv[0]);
      return 2;
    }
  }
  if (nCards == 0 || nCards > CSimFleet::kMaxCards || nTimeout < CZEVOOption::kMinTimeout ||
      nTimeout > CZEVOOption::kMaxTimeout) {
    std::fprintf(stderr, "bad --cards or -t\n");
    return 2;
  }

  SIM_FLEET_CONFIG config;
  size_t nSnmp = 0;
  for (size_t i = 0; config.cards.size() < nCards; ++i) {
    const SIM_CARD_DESC d = CSimFleetConfig::Varied(i, config.nSeed);
    if (d.fBroadcastOnly || (d.dwSupportDevice & 0x04) != 0) continue;
    if (CSimCard::IsSnmpCapable(d)) ++nSnmp;
    config.cards.push_back(d);
  }

  int ready[2], stop[2];
  if (pipe(ready) != 0 || pipe(stop) != 0) {
    std::perror("pipe");
    return 1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    close(ready[0]);
    close(stop[1]);
    RunFleetChild(config, ready[1], stop[0]);
  }
  close(ready[1]);
  close(stop[0]);
  config.cards.clear();
  config.cards.shrink_to_fit();
  std::string strReady;
  char buf[512];
  ssize_t n = 0;
  while ((n = read(ready[0], buf, sizeof buf)) > 0) strReady.append(buf, static_cast<size_t>(n));
  close(ready[0]);
  while (!strReady.empty() && strReady.back() == '\n') strReady.pop_back();
  int nStatus = 1;
  if (strReady.empty() || strReady.compare(0, 6, "error ") == 0) {
    std::fprintf(stderr, "fleet of %zu: %s\n", nCards,
                 strReady.empty() ? "did not start" : strReady.c_str() + 6);
  } else {
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    if (!CUDPBroadcastConfig::SetList(strReady.c_str())) {
      std::fprintf(stderr, "bad broadcast address %s\n", strReady.c_str());
    } else {
      CZEVOOption option;
      option.SetLibraryPath(ZEVO_BENCH_MODULE_DIR);
      option.SetTimeout(nTimeout);
      {
        CNIFList list;
        CNetAPI api;
        if (!api.Initialize(nullptr, &option) || (api.CreateProbeSocket() & PROTOCOL_UDP) == 0) {
          std::fprintf(stderr, "no UDP transport (module directory %s)\n", ZEVO_BENCH_MODULE_DIR);
        } else {
          STATE state;
          state.nExpected = nCards;
          state.pList = &list;
          const long nRssBefore = StatusKiB("VmRSS");
          const size_t nHeapBefore = HeapInUse();
          if (api.Probe(OnProbe, reinterpret_cast<LONG_PTR>(&state), PROBE_TYPE_BROADCAST) ==
              ZEVO_RESULT_START) {
            CMessageLoop::Instance().RunFor(static_cast<uint32_t>(nTimeout) * 1000u + 60000u);
          }
          const long nRssAfter = StatusKiB("VmRSS");
          const long nHwmAfter = StatusKiB("VmHWM");
          const size_t nHeapAfter = HeapInUse();
          size_t nTrees = 0;
          for (CNIF* pEntry : list) {
            if (pEntry->GetVersionInfo() != nullptr) ++nTrees;
          }
          const double dCards = static_cast<double>(nCards);
          std::printf(
              "| cards | SNMP-capable | reported | in the list | with a version tree | "
              "resident KiB per card | peak KiB per card | heap KiB per card |\n");
          std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
          std::printf("| %zu | %zu | %zu | %zu | %zu | %.1f | %.1f | %.1f |\n", nCards, nSnmp,
                      state.nReported, list.size(), nTrees,
                      static_cast<double>(nRssAfter - nRssBefore) / dCards,
                      static_cast<double>(nHwmAfter - nRssBefore) / dCards,
                      (static_cast<double>(nHeapAfter) - static_cast<double>(nHeapBefore)) /
                          1024.0 / dCards);
          std::printf("\nVmRSS before %ld KiB, after %ld KiB, VmHWM after %ld KiB\n", nRssBefore,
                      nRssAfter, nHwmAfter);
          if (state.nReported == nCards && state.nFailed == 0) {
            nStatus = 0;
          } else {
            std::fprintf(stderr, "%zu of %zu cards reported, %zu failed\n", state.nReported, nCards,
                         state.nFailed);
          }
        }
      }
    }
  }
  close(stop[1]);
  int nChild = 0;
  waitpid(pid, &nChild, 0);
  return nStatus;
}
