#include "ProbeCommand.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "ToolPlatform.h"
#include "api/NetAPI.h"
#include "records/ProbeInfo.h"
#include "util/ZEVOOption.h"

namespace zevotool {

namespace {

// The longest list retrieval of one card: at most nine list requests, the
// resends shared across them, and the same again by broadcast after a
// unicast time-out.
unsigned StallLimitMs(const ZEVOSDK::CZEVOOption& option) {
  const unsigned nAttemptMs =
      static_cast<unsigned>(option.GetTimeout()) * 1000u / static_cast<unsigned>(option.GetMaxRetry() + 1);
  const unsigned nAttempts = 9u + static_cast<unsigned>(option.GetMaxRetry());
  return 2u * nAttempts * nAttemptMs + 1000u;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CProbeCommand::CProbeCommand(const CToolOptions& options) : m_Options(options), m_nUnfinished(0) {}

void __stdcall CProbeCommand::OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                      ZEVOSDK::CProbeInfo* pCard) {
  CProbeCommand* pThis = reinterpret_cast<CProbeCommand*>(lParam);
  if (result == ZEVOSDK::ZEVO_RESULT_DONE && pCard != nullptr) {
    pThis->m_Cards.push_back(CCardSummary::FromCard(pCard));
    delete pCard;
    return;
  }
  delete pCard;
  ++pThis->m_Failures[static_cast<int>(result)];
}

int CProbeCommand::Discover(std::ostream& err) {
  ZEVOSDK::CZEVOOption option;
  std::string strError;
  if (!m_Options.Apply(&option, &strError)) {
    err << "zevo probe: " << strError << "\n";
    return 2;
  }
  ZEVOSDK::CNetAPI api;
  if (!api.Initialize(nullptr, &option)) {
    err << "zevo probe: the library could not start\n";
    return 1;
  }
  if (api.CreateProbeSocket() == 0) {
    err << "zevo probe: no transport could be opened (is the module netsub_udp installed?)\n";
    return 1;
  }
  const DWORD dwProbeType = 1u | (m_Options.HasProbeNets() ? 2u : 0u);
  const ZEVOSDK::ZEVO_RESULT result =
      api.Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), dwProbeType);
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    err << "zevo probe: discovery did not start: " << ZEVOSDK::CNetAPI::GetResultString(result)
        << "\n";
    return 1;
  }

  // Discovery replies come in during the time-out; the cards found then
  // have their list information fetched. Wait while that makes progress.
  CToolPlatform::RunLoopFor(static_cast<unsigned>(option.GetTimeout()) * 1000u);
  const unsigned nStallMs = StallLimitMs(option);
  uint64_t tLastProgress = NowMs();
  size_t nSeen = m_Cards.size() + static_cast<size_t>(api.GetPendingProbeCount());
  for (const auto& f : m_Failures) nSeen += static_cast<size_t>(f.second);
  while (api.GetPendingProbeCount() > 0 && NowMs() - tLastProgress < nStallMs) {
    CToolPlatform::RunLoopFor(20);
    size_t nNow = m_Cards.size();
    for (const auto& f : m_Failures) nNow += static_cast<size_t>(f.second);
    if (nNow != nSeen) {
      nSeen = nNow;
      tLastProgress = NowMs();
    }
  }
  m_nUnfinished = api.GetPendingProbeCount();
  return 0;
}

void CProbeCommand::PrintFailures(std::ostream& err) const {
  int nFailed = m_nUnfinished;
  for (const auto& f : m_Failures) nFailed += f.second;
  if (nFailed == 0) return;
  err << "zevo probe: " << nFailed << (nFailed == 1 ? " card" : " cards") << " not reported (";
  const char* pszSep = "";
  for (const auto& f : m_Failures) {
    err << pszSep << ZEVOSDK::CNetAPI::GetResultString(static_cast<ZEVOSDK::ZEVO_RESULT>(f.first))
        << ": " << f.second;
    pszSep = ", ";
  }
  if (m_nUnfinished > 0) err << pszSep << "unfinished: " << m_nUnfinished;
  err << ")\n";
}

int CProbeCommand::Run(std::ostream& out, std::ostream& err) {
  const int nStatus = Discover(err);
  if (nStatus != 0) return nStatus;
  std::sort(m_Cards.begin(), m_Cards.end(),
            [](const CCardSummary& a, const CCardSummary& b) { return a.m_strMAC < b.m_strMAC; });
  if (m_Options.IsJson()) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const CCardSummary& card : m_Cards) array.push_back(card.ToJson());
    out << array.dump(2) << "\n";
  } else {
    CCardSummary::PrintTable(m_Cards, out);
  }
  PrintFailures(err);
  if (m_Cards.empty()) {
    err << "zevo probe: no card reported\n";
    return 3;
  }
  return 0;
}

}  // namespace zevotool
