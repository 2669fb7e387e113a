// CNetAPI under a long run of requests of every kind against a fleet of
// virtual cards that lose a tenth of what they get and show the faults of a
// broken LAN (duplicate, late, slow, cut and padded replies, replies with
// another MAC or from a third address). Whatever the cards do, every request
// that started ends in exactly one final callback, none that did not start
// gets one, and no discovery or polling reports a card twice. Leaks are the
// sanitizer's (the asan preset runs this too).
//
// The number of requests is ZEVO_SOAK_REQUESTS (default 100, a few seconds);
// docs/soak.md has the figures of a long run. A facade destroyed with
// requests of every kind outstanding makes no callback afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "UdpCardRecord.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;

namespace {

// The faults of the fleet's cards, one card each (on top of the loss every
// card shows). More rows make more cards.
const struct {
  const char* pszName;
  void (*pfnApply)(SIM_FAULTS*);
} kFaultCases[] = {
    {"loss only", [](SIM_FAULTS*) {}},
    {"loss only, second card", [](SIM_FAULTS*) {}},
    {"every reply twice", [](SIM_FAULTS* f) { f->fDuplicate = true; }},
    // The reply to a first attempt comes after the one-second time-out.
    {"late first replies", [](SIM_FAULTS* f) { f->nLateMs = 1300; }},
    {"late and twice",
     [](SIM_FAULTS* f) {
       f->nLateMs = 1100;
       f->fDuplicate = true;
     }},
    {"slow replies", [](SIM_FAULTS* f) { f->nDelayMs = 250; }},
    {"another MAC in replies", [](SIM_FAULTS* f) { f->fWrongMAC = true; }},
    {"replies cut short", [](SIM_FAULTS* f) { f->nTruncate = 5; }},
    {"replies padded", [](SIM_FAULTS* f) { f->nOversize = 40; }},
    {"replies from a third address", [](SIM_FAULTS* f) { f->fWrongSource = true; }},
    // Every hostile kind of the virtual cards, each on one reply in twenty:
    // copies, replies to other requests, lying lengths, oversized and
    // random datagrams, broken BER.
    {"every hostile fault now and then",
     [](SIM_FAULTS* f) {
       for (int k = 0; k < SIM_HOSTILE_KINDS; ++k) {
         f->hostile.rates[static_cast<SIM_HOSTILE_KIND>(k)] = 0.05;
       }
     }},
};
constexpr double kLoss = 0.1;
const char kPassword[] = "soak";

enum Kind {
  kProbe,
  kRebootPolling,
  kGetDetail,
  kGetWirelessInfo,
  kSetDetail,
  kFactReset,
  kCheckPasswd,
  kGetPrinterInfo,
  kCheckUDPUnicast,
  kGetAddress,
  kKinds
};
const char* const kKindNames[kKinds] = {
    "Probe",     "RebootPolling", "GetDetail",      "GetWirelessInfo", "SetDetail",
    "FactReset", "CheckPasswd",   "GetPrinterInfo", "CheckUDPUnicast", "GetAddress"};
// The kinds of the mixed stage, each with a callback of its own value.
constexpr int kFirstMixed = kGetDetail;
constexpr int kMixedKinds = kKinds - kFirstMixed;

struct Request {
  Kind kind;
  size_t nCard;
  bool fStarted = false;
  int nFinal = 0;                    // final callbacks
  int64_t nStartMs = 0, nEndMs = 0;  // of the start and of the final callback
  CDetailInfo* pDetail = nullptr;    // the record given (wireless, write, reset)
  std::unique_ptr<CAddrInfo> pAddr;  // the query (address resolution)
};

struct KindCount {
  size_t nRequests = 0, nStarted = 0, nFinal = 0;
  int64_t nTotalMs = 0, nLongestMs = 0;  // from the start to the final callback
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

size_t RequestCountFromEnvironment(size_t nDefault) {
  const char* psz = std::getenv("ZEVO_SOAK_REQUESTS");
  if (psz == nullptr || *psz == 0) return nDefault;
  char* pEnd = nullptr;
  const unsigned long n = std::strtoul(psz, &pEnd, 10);
  return *pEnd == 0 && n > 0 ? n : nDefault;
}

class NetAPISoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_pThis = this;
    SIM_FLEET_CONFIG cfg;
    cfg.nSeed = 21;
    for (size_t i = 0; i < sizeof(kFaultCases) / sizeof(kFaultCases[0]); ++i) {
      SIM_CARD_DESC d = CSimFleetConfig::Varied(i, cfg.nSeed);
      d.dwSupportDevice &= ~0x4u;  // no POS printers: every card may be reported
      d.strPassword = d.strFactoryPassword = kPassword;
      d.nRebootMs = 200;
      d.faults.dLoss = kLoss;
      kFaultCases[i].pfnApply(&d.faults);
      if (i == 1) {  // a wireless card, so that wireless reads reach the card
        d.bPhysicalType = 2;
        d.wWireless = 2;
      }
      cfg.cards.push_back(d);
    }
    m_pFleet.reset(new CSimFleet(cfg));
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    m_cards = cfg.cards;
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    ASSERT_TRUE(m_option.SetTimeout(1));
    ASSERT_TRUE(m_option.SetMaxRetry(1));
    m_pAPI.reset(new CNetAPI);
    ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
    ASSERT_EQ(m_pAPI->CreateProbeSocket(), PROTOCOL_UDP);
    for (size_t i = 0; i < m_cards.size(); ++i) {
      m_targets.push_back(
          zevotest::UdpCardRecord(m_pFleet->CardAddress(i), m_pFleet->Port(), m_cards[i].bMAC));
    }
  }

  void TearDown() override {
    m_pAPI.reset();
    for (auto& kv : m_pool) {
      for (CDetailInfo* p : kv.second) delete p;
    }
    m_pool.clear();
    m_pFleet.reset();
  }

  // A callback after the facade's destruction: counted, nothing touched.
  static bool AfterDestruction() {
    if (!s_pThis->m_fDestroyed) return false;
    ++s_pThis->m_nAfterDestruction;
    return true;
  }

  Request& At(LONG_PTR lParam) { return m_requests.at(static_cast<size_t>(lParam)); }

  // Counts one final callback of request r.
  void Final(Request& r) {
    if (++r.nFinal == 1) {
      --m_nOutstanding;
      KindCount& k = m_counts[r.kind];
      ++k.nFinal;
      r.nEndMs = NowMs();
      k.nTotalMs += r.nEndMs - r.nStartMs;
      k.nLongestMs = std::max(k.nLongestMs, r.nEndMs - r.nStartMs);
    } else {
      ++m_nSecondCallbacks;
      ADD_FAILURE() << kKindNames[r.kind] << " of card " << r.nCard << ": a second final callback";
    }
  }

  // Gives the detail record of a finished request back to its card's pool.
  void ReturnDetail(Request& r, CDetailInfo* pDetail) {
    EXPECT_EQ(pDetail, r.pDetail) << kKindNames[r.kind] << ": another record";
    if (r.pDetail != nullptr && r.nFinal == 1) m_pool[r.nCard].push_back(r.pDetail);
    r.pDetail = nullptr;
  }

  static void __stdcall OnDetail(ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    if (AfterDestruction()) return;
    Request& r = s_pThis->At(lParam);
    if ((r.kind == kSetDetail || r.kind == kFactReset) &&
        (result == ZEVO_RESULT_PROGRESS || result == ZEVO_RESULT_NETWARE_CALL)) {
      EXPECT_EQ(pDetail, r.pDetail);
      return;
    }
    s_pThis->Final(r);
    if (r.kind == kGetDetail) {
      if (result == ZEVO_RESULT_DONE && pDetail != nullptr) {
        s_pThis->m_pool[r.nCard].push_back(pDetail);
      } else {
        EXPECT_EQ(pDetail, nullptr) << CNetAPI::GetResultString(result);
      }
      return;
    }
    s_pThis->ReturnDetail(r, pDetail);
  }

  static void __stdcall OnCard(ZEVO_RESULT, LONG_PTR lParam, CProbeInfo* pCard) {
    if (AfterDestruction()) return;
    Request& r = s_pThis->At(lParam);
    s_pThis->Final(r);
    // The unicast check's copy passes to the application; the password
    // check's is valid during the callback only.
    if (r.kind == kCheckUDPUnicast) delete pCard;
  }

  static void __stdcall OnPrinterInfo(ZEVO_RESULT result, LONG_PTR lParam, CPrinterInfo* pInfo) {
    if (AfterDestruction()) return;
    s_pThis->Final(s_pThis->At(lParam));
    if (result == ZEVO_RESULT_DONE) {
      delete pInfo;
    } else {
      EXPECT_EQ(pInfo, nullptr) << CNetAPI::GetResultString(result);
    }
  }

  static void __stdcall OnAddress(ZEVO_RESULT, LONG_PTR lParam, CAddrInfo* pAddr) {
    if (AfterDestruction()) return;
    Request& r = s_pThis->At(lParam);
    EXPECT_EQ(pAddr, r.pAddr.get());
    s_pThis->Final(r);
  }

  // Discovery and reboot polling both report through the probe callback; a
  // stage runs only one of them.
  static void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR, CProbeInfo* pCard) {
    if (AfterDestruction()) return;
    s_pThis->OnProbeCard(result, pCard);
  }
  void OnProbeCard(ZEVO_RESULT result, CProbeInfo* pCard) {
    std::string mac;
    if (pCard != nullptr) mac = zevotest::ProbeInfoView(pCard).GetMACAddress();
    if (m_eStage == kProbe) {
      ++m_counts[kProbe].nFinal;
      if (pCard != nullptr && ++m_seen[mac] > 1) {
        ++m_nCardsTwice;
        ADD_FAILURE() << "card " << mac << " (" << FaultsOf(mac)
                      << ") reported twice by one discovery";
      }
      if (result == ZEVO_RESULT_DONE && pCard != nullptr) {
        KeepFound(pCard);
        delete pCard;
      }
      return;
    }
    if (m_eStage != kRebootPolling) {
      ADD_FAILURE() << "a probe callback outside discovery and polling: "
                    << CNetAPI::GetResultString(result) << " " << mac;
      if (result == ZEVO_RESULT_DONE) delete pCard;
      return;
    }
    // A card that answered (its record passes to the application), the
    // time-out (with the polling's copy), or a failed list retrieval of an
    // answering card (no record: counted against the stage).
    auto it = m_polling.find(mac);
    if (it != m_polling.end()) {
      Final(m_requests[it->second]);
    } else {
      EXPECT_EQ(pCard, nullptr) << "polling reported card " << mac << " it did not poll";
      ++m_nUnnamedPollingEnds;
    }
    if (result == ZEVO_RESULT_DONE) delete pCard;
  }

  // Runs the loop while fnWaiting() (which may start more requests) says
  // there is something to wait for, or until the loop time runs out (a
  // hang: a failure).
  template <typename F>
  void RunWhile(F&& fnWaiting) {
    CMessageLoop& loop = CMessageLoop::Instance();
    for (int n = 0; n < 12000; ++n) {
      if (!fnWaiting()) return;
      loop.RunFor(50);
    }
    ADD_FAILURE() << m_nOutstanding << " requests never ended";
  }

  size_t NewRequest(Kind kind, size_t nCard) {
    Request r;
    r.kind = kind;
    r.nCard = nCard;
    m_requests.push_back(std::move(r));
    ++m_counts[kind].nRequests;
    return m_requests.size() - 1;
  }

  void Started(size_t id, ZEVO_RESULT result) {
    Request& r = m_requests[id];
    if (result != ZEVO_RESULT_START) {
      // Ended at once: the record given is the application's again.
      if (r.pDetail != nullptr) m_pool[r.nCard].push_back(r.pDetail);
      r.pDetail = nullptr;
      return;
    }
    r.fStarted = true;
    r.nStartMs = NowMs();
    ++m_nOutstanding;
    ++m_counts[r.kind].nStarted;
  }

  // A detail record of the card from an earlier detail read, taken from the
  // pool; null when there is none.
  CDetailInfo* TakeDetail(size_t nCard) {
    std::vector<CDetailInfo*>& v = m_pool[nCard];
    if (v.empty()) return nullptr;
    CDetailInfo* p = v.back();
    v.pop_back();
    return p;
  }

  // Starts one request of a mixed-stage kind on card nCard (a detail read
  // instead when the kind needs a detail record and the card has none yet).
  void StartMixed(Kind kind, size_t nCard) {
    CDetailInfo* pDetail = nullptr;
    if (kind == kGetWirelessInfo || kind == kSetDetail || kind == kFactReset) {
      pDetail = TakeDetail(nCard);
      if (pDetail == nullptr) kind = kGetDetail;
    }
    const size_t id = NewRequest(kind, nCard);
    Request& r = m_requests[id];
    r.pDetail = pDetail;
    const LONG_PTR l = static_cast<LONG_PTR>(id);
    CProbeInfo* pTarget = Target(nCard);
    ZEVO_RESULT result = ZEVO_RESULT_UNKNOWN;
    switch (kind) {
      case kGetDetail:
        result = m_pAPI->GetDetail(OnDetail, l, pTarget);
        break;
      case kGetWirelessInfo:
        result = m_pAPI->GetWirelessInfo(OnDetail, l, pDetail);
        break;
      case kSetDetail:
        pDetail->m_Param.TCPIP.DNS.IsSetupGroup = TRUE;
        result = m_pAPI->SetDetail(OnDetail, l, pDetail, kPassword, kPassword);
        break;
      case kFactReset:
        result = m_pAPI->FactReset(OnDetail, l, pDetail, kPassword);
        break;
      case kCheckPasswd:
        result = m_pAPI->CheckPasswd(pTarget, kPassword, OnCard, l, FALSE);
        break;
      case kGetPrinterInfo:
        result = m_pAPI->GetPrinterInfo(OnPrinterInfo, l, pTarget);
        break;
      case kCheckUDPUnicast:
        result = m_pAPI->CheckUDPUnicast(OnCard, l, pTarget);
        break;
      case kGetAddress:
        r.pAddr.reset(new CAddrInfo);
        r.pAddr->SetResolutionType(AI_RESOLUTIONTYPE_MACADDRESS);
        EXPECT_TRUE(r.pAddr->SetResolutionAddress(AI_ADDRTYPE_MACADDRESS,
                                                  CSimValue::MACText(m_cards[nCard].bMAC).c_str()));
        result = m_pAPI->GetAddress(OnAddress, l, r.pAddr.get());
        break;
      default:
        FAIL() << "not a mixed-stage kind";
    }
    Started(id, result);
  }

  // The fault case of the card with that MAC text.
  std::string FaultsOf(const std::string& mac) const {
    for (size_t i = 0; i < m_cards.size(); ++i) {
      if (CSimValue::MACText(m_cards[i].bMAC) == mac) return kFaultCases[i].pszName;
    }
    return "no card of the fleet";
  }

  // The record requests on card nCard use: the one its discovery reported,
  // else one made from its address.
  CProbeInfo* Target(size_t nCard) {
    auto it = m_found.find(CSimValue::MACText(m_cards[nCard].bMAC));
    return it != m_found.end() ? it->second.get() : m_targets[nCard].get();
  }

  // One discovery: every card it reports, once.
  void ProbeStage() {
    m_eStage = kProbe;
    m_seen.clear();
    const size_t id = NewRequest(kProbe, 0);
    Started(id, m_pAPI->Probe(OnProbe, 0, 1));
    ASSERT_TRUE(m_requests[id].fStarted);
    CMessageLoop& loop = CMessageLoop::Instance();
    loop.RunFor(1500);
    for (int n = 0; n < 600 && m_pAPI->GetPendingProbeCount() > 0; ++n) loop.RunFor(100);
    EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
    // A discovery has no final callback of its own; its cards are counted.
    --m_nOutstanding;
    m_requests[id].nFinal = 1;
  }

  // Detail reads of every card with fewer than three detail records, so
  // that the requests on a detail record find one.
  void DetailStage() {
    m_eStage = kGetDetail;
    for (size_t i = 0; i < m_cards.size(); ++i) {
      for (size_t n = m_pool[i].size(); n < 3; ++n) StartMixed(kGetDetail, i);
    }
    RunWhile([&] { return m_nOutstanding > 0; });
  }

  // A reboot polling of every card the discoveries found, at once, and
  // nMixed requests of the mixed kinds meanwhile, at most kConcurrent of
  // those at a time.
  void PollingAndMixedStage(size_t nMixed, size_t nRound) {
    m_eStage = kRebootPolling;
    m_polling.clear();
    m_nUnnamedPollingEnds = 0;
    for (auto& kv : m_found) {
      const size_t id = NewRequest(kRebootPolling, 0);
      m_polling[kv.first] = id;
      Started(id, m_pAPI->RebootPolling(kv.second.get(), 2));
    }
    const auto openPollings = [this] {
      int n = 0;
      for (auto& kv : m_polling)
        n += m_requests[kv.second].fStarted && m_requests[kv.second].nFinal == 0;
      return n;
    };
    const int kConcurrent = 32;
    size_t nNext = 0;
    // A card that answered its polling and whose list retrieval then failed
    // ends the polling without a record: such ends stand for pollings not
    // yet ended.
    RunWhile([&] {
      const int nPolling = openPollings();
      while (nNext < nMixed && m_nOutstanding - nPolling < kConcurrent) {
        const Kind kind = static_cast<Kind>(kFirstMixed + nNext % kMixedKinds);
        StartMixed(kind, (nNext / kMixedKinds + nRound) % m_cards.size());
        ++nNext;
      }
      return nNext < nMixed || m_nOutstanding - nPolling > 0 || nPolling > m_nUnnamedPollingEnds;
    });
    for (auto& kv : m_polling) {
      Request& r = m_requests[kv.second];
      if (r.fStarted && r.nFinal == 0 && m_nUnnamedPollingEnds > 0) {
        --m_nUnnamedPollingEnds;
        Final(r);
      }
    }
    EXPECT_EQ(m_nUnnamedPollingEnds, 0) << "polling ends that no polling accounts for";
    EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  }

  // Keeps the discovered records (one per MAC) for the later stages.
  void KeepFound(CProbeInfo* pCard) {
    const std::string mac = zevotest::ProbeInfoView(pCard).GetMACAddress();
    if (m_found.count(mac) == 0) m_found[mac].reset(new CProbeInfo(pCard));
  }

  CZEVOOption m_option;
  std::unique_ptr<CSimFleet> m_pFleet;
  std::vector<SIM_CARD_DESC> m_cards;
  std::vector<std::unique_ptr<zevotest::ProbeInfoView>> m_targets;
  std::map<std::string, std::unique_ptr<CProbeInfo>> m_found;  // MAC text -> card
  std::unique_ptr<CNetAPI> m_pAPI;
  std::vector<Request> m_requests;
  std::map<size_t, std::vector<CDetailInfo*>> m_pool;  // card -> detail records not in use
  std::map<std::string, int> m_seen;                   // reports of the running discovery
  std::map<std::string, size_t> m_polling;             // MAC text -> polling request
  KindCount m_counts[kKinds];
  Kind m_eStage = kProbe;
  int m_nOutstanding = 0;
  int m_nUnnamedPollingEnds = 0;
  size_t m_nSecondCallbacks = 0;
  size_t m_nCardsTwice = 0;
  bool m_fDestroyed = false;
  size_t m_nAfterDestruction = 0;

  static NetAPISoakTest* s_pThis;
};

NetAPISoakTest* NetAPISoakTest::s_pThis = nullptr;

}  // namespace

TEST_F(NetAPISoakTest, EveryRequestOfEveryKindEndsInExactlyOneFinalCallback) {
  const size_t nTotal = RequestCountFromEnvironment(100);
  const size_t nMixedPerRound = 4 * kMixedKinds * m_cards.size();
  for (size_t nRound = 0; m_requests.size() < nTotal; ++nRound) {
    ASSERT_NO_FATAL_FAILURE(ProbeStage());
    ASSERT_NO_FATAL_FAILURE(DetailStage());
    const size_t nLeft = nTotal - std::min(nTotal, m_requests.size() + m_found.size());
    ASSERT_NO_FATAL_FAILURE(PollingAndMixedStage(std::min(nLeft, nMixedPerRound), nRound));
  }
  // Late and duplicate replies still on their way find nothing to report.
  m_eStage = kKinds;
  CMessageLoop::Instance().RunFor(2000);

  EXPECT_FALSE(m_found.empty()) << "no discovery found a card";
  size_t nStarted = 0, nFinal = 0;
  for (const Request& r : m_requests) {
    SCOPED_TRACE(kKindNames[r.kind]);
    EXPECT_EQ(r.nFinal, r.fStarted ? 1 : 0) << "card " << r.nCard;
    nStarted += r.fStarted;
    nFinal += r.kind != kProbe ? r.nFinal : 0;
  }
  EXPECT_EQ(m_nSecondCallbacks, 0u);
  EXPECT_EQ(m_nCardsTwice, 0u);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  EXPECT_EQ(m_pAPI->GetPendingAuthCount(), 0);

  std::cout << "soak: " << m_requests.size() << " requests, " << nStarted << " started, " << nFinal
            << " final callbacks (and " << m_counts[kProbe].nFinal << " cards reported by "
            << m_counts[kProbe].nRequests << " discoveries), " << m_nSecondCallbacks
            << " second callbacks, " << m_nCardsTwice << " cards reported twice\n";
  for (int k = 0; k < kKinds; ++k) {
    std::cout << "  " << kKindNames[k] << ": " << m_counts[k].nRequests << " requests, "
              << m_counts[k].nStarted << " started, " << m_counts[k].nFinal
              << (k == kProbe ? " cards" : " final callbacks");
    if (k != kProbe && m_counts[k].nFinal > 0) {
      std::cout << ", " << m_counts[k].nTotalMs / (int64_t)m_counts[k].nFinal << " ms on average, "
                << m_counts[k].nLongestMs << " ms at most";
    }
    std::cout << "\n";
  }
}

TEST_F(NetAPISoakTest, AFacadeDestroyedWithRequestsOfEveryKindOutstandingCallsNothingAfterwards) {
  // The wireless card found and three detail records of it read, without
  // loss.
  m_pFleet->WithCard(1, [](CSimCard& c) { c.Faults().dLoss = 0; });
  const std::string mac = CSimValue::MACText(m_cards[1].bMAC);
  m_eStage = kProbe;
  for (int n = 0; n < 5 && m_found.count(mac) == 0; ++n) {
    m_seen.clear();
    ASSERT_EQ(m_pAPI->Probe(OnProbe, 0, 1), ZEVO_RESULT_START);
    for (int i = 0; i < 60 && m_found.count(mac) == 0; ++i) CMessageLoop::Instance().RunFor(50);
  }
  ASSERT_EQ(m_found.count(mac), 1u) << "the wireless card was never found";
  for (int n = 0; n < 10 && m_pool[1].size() < 3; ++n) {
    StartMixed(kGetDetail, 1);
    RunWhile([&] { return m_nOutstanding > 0; });
  }
  ASSERT_EQ(m_pool[1].size(), 3u);
  // From now on every card answers, late.
  for (size_t i = 0; i < m_cards.size(); ++i) {
    m_pFleet->WithCard(i, [](CSimCard& c) {
      c.Faults().dLoss = 0;
      c.Faults().nDelayMs = 300;
    });
  }
  m_eStage = kProbe;
  ASSERT_EQ(m_pAPI->Probe(OnProbe, 0, 1), ZEVO_RESULT_START);
  ASSERT_EQ(m_pAPI->RebootPolling(m_found[mac].get(), 30), ZEVO_RESULT_START);
  for (int k = kFirstMixed; k < kKinds; ++k) {
    const size_t nFrom = m_requests.size();
    StartMixed(static_cast<Kind>(k), 1);
    ASSERT_EQ(m_requests.size(), nFrom + 1);
    EXPECT_TRUE(m_requests[nFrom].fStarted) << kKindNames[k];
    EXPECT_EQ(m_requests[nFrom].kind, k);
  }
  const size_t id = NewRequest(kCheckPasswd, 1);  // a password polling
  Started(id, m_pAPI->CheckPasswd(m_found[mac].get(), kPassword, OnCard, static_cast<LONG_PTR>(id),
                                  TRUE));
  EXPECT_TRUE(m_requests[id].fStarted);
  // Let the first requests reach the cards, not their replies back.
  CMessageLoop::Instance().RunFor(100);

  m_pAPI.reset();
  m_fDestroyed = true;
  CMessageLoop::Instance().RunFor(1500);
  EXPECT_EQ(m_nAfterDestruction, 0u);
}
