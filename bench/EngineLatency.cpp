// The request engines' cost per request: one LANX read (00-0010, sent with
// CLANX::SendSimplePacket) to one virtual card and one SNMP GetRequest
// (sysObjectID.0, CSNMP::SendSimplePacket) to the same card's agent, each next
// to a raw UDP exchange of the same datagram with the same card: a plain
// socket, sendto and a blocking recvfrom.
//
//   bench_engine_latency [--requests N] [--warmup W]
//
// Two raw exchanges stand beside each engine: one on a socket kept open for
// the whole run (the socket's own speed), one on a socket opened for the
// exchange and closed after it, as each engine conversation opens and
// closes its transport endpoint. The six exchanges are interleaved (raw
// LANX, new-socket LANX, engine LANX, the same for SNMP, then again), so
// that the machine's noise falls on all of them alike. An engine's time runs from just before its
// SendSimplePacket to its final callback, on the message loop's thread; a raw time from just before
// sendto to the return of recvfrom. The table gives p50 and p99 of each and
// the ratio engine / raw. The exit status is 1 when any exchange was not
// answered (2 s each). With ZEVO_BENCH_LOG set, the card's log (what it did
// with each datagram) goes to stderr at the end.
//
// Only loopback: the card is a one-card fleet in this process on
// 127.0.N.1; its SNMP agent needs port 161 (root). Without it the SNMP rows
// are left out and said why.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/snmp/SNMP.h>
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

const uint32_t kWaitMs = 2000;
const int kTimeoutSeconds = 2;
// sysObjectID.0
const BYTE kSysObjectIDOID[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// An engine's exchange: the final callback's result and when it came.
struct OUTCOME {
  ZEVO_RESULT result = ZEVO_RESULT_FAILED;
  bool fDone = false;
  Clock::time_point end;
};

void __stdcall OnOutcome(ZEVO_RESULT result, LONG_PTR lParam) {
  OUTCOME* pOut = reinterpret_cast<OUTCOME*>(lParam);
  pOut->end = Clock::now();
  pOut->result = result;
  pOut->fDone = true;
  CMessageLoop::Instance().Quit();
}

// A plain blocking socket for the raw exchanges. With fFresh every exchange
// opens a socket of its own and closes it after the reply, with the options
// the UDP transport gives its endpoints (broadcast allowed, the receive
// buffer it asks for), as an engine's conversation does.
class RawSocket {
 public:
  explicit RawSocket(bool fFresh) : m_fFresh(fFresh) {
    if (!fFresh) m_fd = Open();
  }
  ~RawSocket() {
    if (m_fd >= 0) close(m_fd);
  }
  bool IsOpen() const { return m_fFresh || m_fd >= 0; }
  // Microseconds from sendto to the reply from `to`; -1 without one.
  double Exchange(const sockaddr_in& to, const BYTE* pData, int nLength) {
    Clock::time_point start = Clock::now();
    if (m_fFresh) m_fd = Open();
    double d = m_fd >= 0 ? SendAndReceive(to, pData, nLength, start) : -1;
    if (m_fFresh && m_fd >= 0) {
      close(m_fd);
      m_fd = -1;
    }
    return d;
  }

 private:
  int Open() const {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    timeval tv = {kTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (m_fFresh) {
      int nOne = 1;
      int nBuffer = CUDPNetSub::kReceiveBufferBytes;
      setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &nOne, sizeof nOne);
      setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &nBuffer, sizeof nBuffer);
    }
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  double SendAndReceive(const sockaddr_in& to, const BYTE* pData, int nLength,
                        Clock::time_point start) {
    BYTE reply[2048];
    if (sendto(m_fd, pData, static_cast<size_t>(nLength), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != nLength) {
      return -1;
    }
    for (;;) {
      sockaddr_in from = {};
      socklen_t nFrom = sizeof from;
      ssize_t n =
          recvfrom(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &nFrom);
      if (n < 0) return -1;
      if (from.sin_addr.s_addr == to.sin_addr.s_addr && from.sin_port == to.sin_port) break;
    }
    return MicrosSince(start);
  }

  bool m_fFresh;
  int m_fd = -1;
};

// The p-th percentile (0..100) by the nearest rank.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
  if (rank < 1) rank = 1;
  if (rank > v.size()) rank = v.size();
  return v[rank - 1];
}

struct SERIES {
  const char* pszName;
  std::vector<double> us;
  size_t nLost = 0;
  void Add(double d, bool fMeasure) {
    if (d < 0) {
      ++nLost;
    } else if (fMeasure) {
      us.push_back(d);
    }
  }
};

void PrintPair(const char* pszRaw, const SERIES& raw, const SERIES& engine) {
  const double r50 = Percentile(raw.us, 50), r99 = Percentile(raw.us, 99);
  const double e50 = Percentile(engine.us, 50), e99 = Percentile(engine.us, 99);
  std::printf("| %-4s | %-22s | %zu | %7.1f | %7.1f | %7.1f | %7.1f | %5.2f | %5.2f | %zu |\n",
              raw.pszName, pszRaw, engine.us.size(), r50, e50, r99, e99, r50 > 0 ? e50 / r50 : 0,
              r99 > 0 ? e99 / r99 : 0, raw.nLost);
}

}  // namespace

int main(int argc, char** argv) {
  int nRequests = 2000;
  int nWarmup = 100;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--requests" && i + 1 < argc) {
      nRequests = std::atoi(argv[++i]);
    } else if (arg == "--warmup" && i + 1 < argc) {
      nWarmup = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--requests N] [--warmup W]\n", argv[0]);
      return 2;
    }
  }
  if (nRequests <= 0 || nWarmup < 0) {
    std::fprintf(stderr, "bad --requests or --warmup\n");
    return 2;
  }

  CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
  SIM_FLEET_CONFIG config;
  // A plain printer card whose name makes it SNMP-capable ("SN" before the
  // support-device suffix).
  SIM_CARD_DESC card;
  card.strNICName = "ZN-SN1";
  config.cards.push_back(card);
  CSimFleet fleet(config);
  std::string strError;
  if (!fleet.Start(&strError)) {
    std::fprintf(stderr, "fleet: %s\n", strError.c_str());
    return 1;
  }
  // Nothing of the engines goes by broadcast; the list is loopback anyway.
  if (!CUDPBroadcastConfig::SetList(fleet.BroadcastAddress().c_str())) return 1;
  const std::string strCard = fleet.CardAddress(0);
  const bool fSnmp = fleet.SnmpUnavailable().empty();

  CZEVOOption option;
  option.SetLibraryPath(ZEVO_BENCH_MODULE_DIR);
  option.SetTimeout(kTimeoutSeconds);
  option.SetMaxRetry(0);
  CLANX lanx;
  CSNMP snmp;
  char szName[] = "bench";
  if (!lanx.Initialize(szName, &option) || snmp.Initialize(szName, &option) == 0) {
    std::fprintf(stderr, "engines: cannot initialise\n");
    return 1;
  }
  CUDPNetSub addressing;
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR lanxTo = {}, snmpTo = {};
  addressing.SetAddress(strCard.c_str(), fleet.Port(), &lanxTo, sizeof lanxTo);
  addressing.SetAddress(strCard.c_str(), 161, &snmpTo, sizeof snmpTo);

  BYTE lanxFrame[512];
  const int nLanxLength =
      lanx.MakePacket(lanxFrame, 'Q', 0, card.bDeviceNumber, 0x0010, 0, nullptr, 0);
  BYTE snmpMessage[SNMP_MAX_MESSAGE];
  const BYTE bRequestID = 0x21;
  const int nSnmpLength = snmp.MakePacket(snmpMessage, 0xA0, bRequestID, kSysObjectIDOID,
                                          sizeof kSysObjectIDOID, 0x05, nullptr, 0);
  if (nLanxLength <= 0 || nSnmpLength <= 0) {
    std::fprintf(stderr, "cannot build the requests\n");
    return 1;
  }
  sockaddr_in rawLanx = {}, rawSnmp = {};
  rawLanx.sin_family = rawSnmp.sin_family = AF_INET;
  inet_pton(AF_INET, strCard.c_str(), &rawLanx.sin_addr);
  rawSnmp.sin_addr = rawLanx.sin_addr;
  rawLanx.sin_port = htons(fleet.Port());
  rawSnmp.sin_port = htons(161);
  RawSocket raw(false), fresh(true);
  if (!raw.IsOpen()) {
    std::fprintf(stderr, "raw socket: %s\n", std::strerror(errno));
    return 1;
  }

  SERIES rawL = {"LANX", {}, 0}, freshL = {"LANX", {}, 0}, engL = {"LANX", {}, 0};
  SERIES rawS = {"SNMP", {}, 0}, freshS = {"SNMP", {}, 0}, engS = {"SNMP", {}, 0};
  for (int i = 0; i < nWarmup + nRequests; ++i) {
    const bool fMeasure = i >= nWarmup;
    rawL.Add(raw.Exchange(rawLanx, lanxFrame, nLanxLength), fMeasure);
    freshL.Add(fresh.Exchange(rawLanx, lanxFrame, nLanxLength), fMeasure);
    {
      OUTCOME out;
      Clock::time_point start = Clock::now();
      if (lanx.SendSimplePacket(OnOutcome, reinterpret_cast<LONG_PTR>(&out), &udp, &lanxTo, nullptr,
                                0, lanxFrame, nLanxLength, kTimeoutSeconds) == ZEVO_RESULT_START) {
        CMessageLoop::Instance().RunFor(kWaitMs + 500);
      }
      const bool fOk = out.fDone && out.result == ZEVO_RESULT_DONE;
      engL.Add(fOk ? std::chrono::duration<double, std::micro>(out.end - start).count() : -1,
               fMeasure);
    }
    if (!fSnmp) continue;
    rawS.Add(raw.Exchange(rawSnmp, snmpMessage, nSnmpLength), fMeasure);
    freshS.Add(fresh.Exchange(rawSnmp, snmpMessage, nSnmpLength), fMeasure);
    {
      OUTCOME out;
      Clock::time_point start = Clock::now();
      if (snmp.SendSimplePacket(OnOutcome, reinterpret_cast<LONG_PTR>(&out), &udp, &snmpTo,
                                bRequestID, snmpMessage, nSnmpLength,
                                kTimeoutSeconds) == ZEVO_RESULT_START) {
        CMessageLoop::Instance().RunFor(kWaitMs + 500);
      }
      const bool fOk = out.fDone && out.result == ZEVO_RESULT_DONE;
      engS.Add(fOk ? std::chrono::duration<double, std::micro>(out.end - start).count() : -1,
               fMeasure);
    }
  }

  std::printf(
      "| request | raw exchange | exchanges | raw p50 µs | engine p50 µs | raw p99 µs "
      "| engine p99 µs | p50 engine / raw | p99 engine / raw | raw unanswered |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  PrintPair("one socket", rawL, engL);
  PrintPair("new socket each", freshL, engL);
  if (fSnmp) {
    PrintPair("one socket", rawS, engS);
    PrintPair("new socket each", freshS, engS);
  }
  std::printf("\nengine unanswered: LANX %zu, SNMP %zu\n", engL.nLost, engS.nLost);
  std::printf("\ncard %s (LANX port %u%s); %d warm-up exchanges of each kind not counted\n",
              strCard.c_str(), static_cast<unsigned>(fleet.Port()),
              fSnmp ? ", SNMP agent on 161" : "", nWarmup);
  if (!fSnmp) std::printf("no SNMP rows: %s\n", fleet.SnmpUnavailable().c_str());
  if (std::getenv("ZEVO_BENCH_LOG") != nullptr) {
    for (const SIM_LOG_ENTRY& e : fleet.Log().Entries())
      std::fprintf(stderr, "%s\n", e.Line().c_str());
  }
  const size_t nLost =
      rawL.nLost + freshL.nLost + engL.nLost + rawS.nLost + freshS.nLost + engS.nLost;
  return nLost == 0 ? 0 : 1;
}
