// Discovery at scale: one discovery broadcast to a fleet of virtual cards on
// loopback; how many cards answer and when the last answer arrives.
//
//   bench_discovery [--cards N] [--runs R] [--spread-us S[,S...]] [--rcvbuf BYTES]
//
// For each reply spread S (the fleet's card i answers i x S microseconds
// after the broadcast; 0 sends all replies at once) a fleet of N varied
// cards is started in this process, and R runs are made on each of two
// paths:
//   transport  the UDP endpoint alone (CUDPNetSub): the broadcast frame out,
//              the raw replies in, counted by sender;
//   discovery  the discovery engine (CLANXProbe) over the module netsub_udp
//              that its loader loads, as the library runs it: every reply
//              checked and made into a probe record.
// A run ends when every card has answered, or after 10 s. The discovery
// engine reports no card that is the interface of a POS printer (support
// device bit 0x04), as discovery is meant to; its target is the fleet's other
// cards. Times are from
// just before the send to the first and to the last answer, on the loop
// thread. The exit status is 1 when any run missed a card.
//
// Only loopback: the loopback-only guard is on and the broadcast list is the
// fleet's broadcast address 127.0.N.255.
//
// --rcvbuf makes the transport path's endpoint ask for that receive buffer
// instead of its own (CUDPNetSub::kReceiveBufferBytes), to show what a
// smaller one loses; the discovery path always uses the module as it is.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zevo/lanx/LANXProbe.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "transports/udp/UDPNetSub.h"

#ifndef ZEVO_BENCH_MODULE_DIR
#error ZEVO_BENCH_MODULE_DIR names the directory of netsub_udp
#endif

using namespace ZEVOSDK;

namespace {

typedef std::chrono::steady_clock Clock;

const uint32_t kRunLimitMs = 10000;
// The discovery request 00-0000 ("KALDO", 'P', category 0, device 0xFF).
const BYTE kDiscoveryFrame[14] = {'K', 'A', 'L', 'D', 'O', 'P', 0, 0xFF, 0, 0, 0, 0, 0, 0};

struct RUN {
  size_t nAnswered = 0;  // distinct cards
  size_t nDatagrams = 0;
  double dFirstMs = -1;
  double dLastMs = -1;
};

struct RunClock {
  Clock::time_point start;
  double Ms() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
};

// Counts the raw replies of the transport path by sender.
class CountingEngine : public CWinSockSuper {
 public:
  void Begin(size_t nCards, RUN* pRun) {
    m_nCards = nCards;
    m_pRun = pRun;
    m_senders.clear();
    m_clock.start = Clock::now();
  }
  void OnReceive(void* pSource, void* pFrom, unsigned char*, int) override {
    if (m_pRun == nullptr) return;
    double dMs = m_clock.Ms();
    ++m_pRun->nDatagrams;
    if (m_pRun->dFirstMs < 0) m_pRun->dFirstMs = dMs;
    const char* pszFrom =
        static_cast<INetSub*>(pSource)->AddressToString(static_cast<_NODEADDR*>(pFrom));
    if (!m_senders.insert(pszFrom).second) return;
    m_pRun->nAnswered = m_senders.size();
    m_pRun->dLastMs = dMs;
    if (m_senders.size() == m_nCards) CMessageLoop::Instance().Quit();
  }

 private:
  size_t m_nCards = 0;
  RUN* m_pRun = nullptr;
  std::set<std::string> m_senders;
  RunClock m_clock;
};

// A probe record's MAC address: the record's getters are the library's, a
// derived record may show them (read through a replica, after the run).
class ProbeView : public CProbeInfo {
 public:
  explicit ProbeView(CProbeInfo* pSrc) : CProbeInfo(pSrc) {}
  using CProbeInfo::GetMACAddress;
};

// The discovery path's callback state. The records are kept during the run
// and read afterwards, so that the run measures the engine alone.
struct PROBE_STATE {
  size_t nCards = 0;
  RUN* pRun = nullptr;
  std::vector<CProbeInfo*> records;
  RunClock clock;
};

void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pInfo) {
  PROBE_STATE* pState = reinterpret_cast<PROBE_STATE*>(lParam);
  double dMs = pState->clock.Ms();
  if (pInfo == nullptr) return;
  if (result != ZEVO_RESULT_DONE || pState->pRun == nullptr) {
    delete pInfo;
    return;
  }
  pState->records.push_back(pInfo);
  RUN* pRun = pState->pRun;
  ++pRun->nDatagrams;
  if (pRun->dFirstMs < 0) pRun->dFirstMs = dMs;
  pRun->dLastMs = dMs;
  if (pState->records.size() == pState->nCards) CMessageLoop::Instance().Quit();
}

// Counts the distinct cards among the records of a run and frees them.
size_t DistinctCards(std::vector<CProbeInfo*>* pRecords) {
  std::set<std::string> macs;
  for (CProbeInfo* pInfo : *pRecords) {
    ProbeView view(pInfo);
    macs.insert(view.GetMACAddress());
    delete pInfo;
  }
  pRecords->clear();
  return macs.size();
}

// The machine's count of UDP datagrams dropped because a receive buffer was
// full (RcvbufErrors of /proc/net/snmp, every socket of the machine); -1
// when it cannot be read.
long long UdpRcvbufErrors() {
  std::ifstream in("/proc/net/snmp");
  std::string names, values, line;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "Udp:") != 0) continue;
    if (names.empty()) {
      names = line;
    } else {
      values = line;
      break;
    }
  }
  std::istringstream n(names), v(values);
  std::string name, value;
  while (n >> name && v >> value) {
    if (name == "RcvbufErrors") return std::atoll(value.c_str());
  }
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Prints one table row; false when a run missed a card.
bool Report(const char* pszPath, int nSpreadUs, size_t nCards, size_t nExpected,
            const std::vector<RUN>& runs) {
  std::vector<double> last, first;
  size_t nMin = nExpected;
  for (const RUN& r : runs) {
    nMin = std::min(nMin, r.nAnswered);
    if (r.dLastMs >= 0) last.push_back(r.dLastMs);
    if (r.dFirstMs >= 0) first.push_back(r.dFirstMs);
  }
  double dMin = last.empty() ? -1 : *std::min_element(last.begin(), last.end());
  double dMax = last.empty() ? -1 : *std::max_element(last.begin(), last.end());
  std::printf("| %-9s | %6d | %5zu | %4zu | %4zu / %zu | %8.2f | %8.2f | %8.2f | %8.2f |\n",
              pszPath, nSpreadUs, nCards, runs.size(), nMin, nExpected, Median(first), dMin,
              Median(last), dMax);
  return nMin == nExpected;
}

bool RunTransport(const CSimFleet& fleet, int nRuns, int nSpreadUs, int nRcvBuf, int* pnGranted) {
  CUDPNetSub netsub;
  if (nRcvBuf > 0) netsub.SetReceiveBufferRequest(nRcvBuf);
  if (!netsub.Initialize(nullptr) || !netsub.Create(0)) {
    std::fprintf(stderr, "transport: cannot create the endpoint\n");
    return false;
  }
  *pnGranted = netsub.GetReceiveBufferSize();
  CountingEngine engine;
  _NODEADDR to = {};
  netsub.SetAddress(nullptr, fleet.Port(), &to, sizeof to);
  std::vector<RUN> runs(static_cast<size_t>(nRuns));
  for (RUN& run : runs) {
    engine.Begin(fleet.Count(), &run);
    netsub.SendTo(&engine, &to, kDiscoveryFrame, sizeof kDiscoveryFrame);
    CMessageLoop::Instance().RunFor(kRunLimitMs);
    engine.Begin(fleet.Count(), nullptr);
  }
  netsub.Close();
  return Report("transport", nSpreadUs, fleet.Count(), fleet.Count(), runs);
}

bool RunDiscovery(const CSimFleet& fleet, size_t nReported, int nRuns, int nSpreadUs) {
  CZEVOOption option;
  option.SetLibraryPath(ZEVO_BENCH_MODULE_DIR);
  CLANXProbe probe;
  char szName[] = "bench";
  if (!probe.Initialize(&option) || (probe.CreateProbeSocket(szName) & PROTOCOL_UDP) == 0) {
    std::fprintf(stderr, "discovery: no UDP transport (module directory %s)\n",
                 ZEVO_BENCH_MODULE_DIR);
    return false;
  }
  PROBE_STATE state;
  state.nCards = nReported;
  std::vector<RUN> runs(static_cast<size_t>(nRuns));
  for (RUN& run : runs) {
    state.pRun = &run;
    state.clock.start = Clock::now();
    if (probe.Probe(&OnProbe, reinterpret_cast<LONG_PTR>(&state), PROBE_TYPE_BROADCAST) !=
        ZEVO_RESULT_START) {
      std::fprintf(stderr, "discovery: Probe failed\n");
      return false;
    }
    CMessageLoop::Instance().RunFor(kRunLimitMs);
    state.pRun = nullptr;
    run.nAnswered = DistinctCards(&state.records);
  }
  return Report("discovery", nSpreadUs, fleet.Count(), nReported, runs);
}

std::vector<int> ParseList(const char* psz) {
  std::vector<int> v;
  std::string s(psz);
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    v.push_back(std::atoi(s.substr(pos, comma - pos).c_str()));
    pos = comma + 1;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  size_t nCards = 1000;
  int nRuns = 5;
  std::vector<int> spreads = {20, 0};
  int nRcvBuf = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--cards" && i + 1 < argc) {
      nCards = static_cast<size_t>(std::atol(argv[++i]));
    } else if (arg == "--runs" && i + 1 < argc) {
      nRuns = std::atoi(argv[++i]);
    } else if (arg == "--rcvbuf" && i + 1 < argc) {
      nRcvBuf = std::atoi(argv[++i]);
    } else if (arg == "--spread-us" && i + 1 < argc) {
      spreads = ParseList(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--cards N] [--runs R] [--spread-us S[,S...]] [--rcvbuf BYTES]\n",
                   argv[0]);
      return 2;
    }
  }
  if (nCards == 0 || nCards > CSimFleet::kMaxCards || nRuns <= 0) {
    std::fprintf(stderr, "bad --cards or --runs\n");
    return 2;
  }

  CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
  std::printf(
      "| path      | spread µs | cards | runs | answered or reported (fewest) | first ms (median) "
      "| "
      "last ms (min) | last ms (median) | last ms (max) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  bool fAll = true;
  std::vector<std::string> notes;
  for (int nSpreadUs : spreads) {
    SIM_FLEET_CONFIG config;
    config.nSpreadUs = nSpreadUs;
    CSimFleetConfig::AddVaried(&config, nCards);
    size_t nReported = 0;
    for (const SIM_CARD_DESC& card : config.cards) {
      if ((card.dwSupportDevice & 0x04) == 0) ++nReported;
    }
    CSimFleet fleet(config);
    std::string strError;
    if (!fleet.Start(&strError)) {
      std::fprintf(stderr, "fleet: %s\n", strError.c_str());
      return 1;
    }
    if (!CUDPBroadcastConfig::SetList(fleet.BroadcastAddress().c_str())) {
      std::fprintf(stderr, "bad broadcast address %s\n", fleet.BroadcastAddress().c_str());
      return 1;
    }
    int nGranted = 0;
    const long long nDropsBefore = UdpRcvbufErrors();
    fAll = RunTransport(fleet, nRuns, nSpreadUs, nRcvBuf, &nGranted) && fAll;
    fAll = RunDiscovery(fleet, nReported, nRuns, nSpreadUs) && fAll;
    const long long nDropsAfter = UdpRcvbufErrors();
    char szNote[384];
    // A reply neither the fleet failed to send nor the client received was
    // dropped on the way in: loopback drops only at a full receive buffer.
    std::snprintf(szNote, sizeof szNote,
                  "spread %d us: fleet %s, transport receive buffer %d bytes asked, %d granted; "
                  "fleet send errors %lu; datagrams dropped at full receive buffers during the "
                  "runs (every UDP socket of the machine) %lld",
                  nSpreadUs, fleet.BroadcastAddress().c_str(),
                  nRcvBuf > 0 ? nRcvBuf : CUDPNetSub::kReceiveBufferBytes, nGranted,
                  fleet.SendErrors(),
                  nDropsBefore < 0 || nDropsAfter < 0 ? -1 : nDropsAfter - nDropsBefore);
    notes.push_back(szNote);
    fleet.Stop();
  }
  std::printf("\n");
  for (const std::string& strNote : notes) std::printf("%s\n", strNote.c_str());
  if (!fAll) std::fprintf(stderr, "some cards did not answer\n");
  return fAll ? 0 : 1;
}
