/*
 * Waits for a restarting card by having the facade poll for it while the message loop runs here.
 * Run starts the polling and loops until OnProbe sets m_fDone or its own time bound passes, then
 * turns the stored result into a message and an exit status. OnProbe and Run share the members on
 * one thread, so they need no lock. Found is for use after Run returned 0.
 */
#include "CardWait.h"

#include <algorithm>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/ProtocolType.h>
#include "ProgressBar.h"
#include "ToolPlatform.h"

namespace zevotool {

namespace {

// The longest interval between two polls: the time-out is seen at the
// first tick after the limit.
constexpr unsigned kLongestIntervalMs = 10000;

}  // namespace

CCardWait::CCardWait(const CToolOptions& options, const char* pszCommand)
    : m_Options(options),
      m_pszCommand(pszCommand),
      m_fDone(false),
      m_fAnswered(false),
      m_result(ZEVOSDK::ZEVO_RESULT_UNKNOWN),
      m_Discovery(options, pszCommand) {}

std::unique_ptr<ZEVOSDK::CProbeInfo> CCardWait::MakeRecord(const BYTE* pbMAC) {
  ZEVOSDK::CProtocolType udp;
  udp.SetProtocolType(ZEVOSDK::PROTOCOL_UDP);
  BYTE bMAC[6];
  // pbMAC must point to six readable octets; the record is built from this local copy.
  std::copy(pbMAC, pbMAC + 6, bMAC);
  return std::unique_ptr<ZEVOSDK::CProbeInfo>(
      new ZEVOSDK::CProbeInfo(nullptr, &udp, nullptr, bMAC, 0, 1, 0));
}

void __stdcall CCardWait::OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                  ZEVOSDK::CProbeInfo* pCard) {
  CCardWait* pThis = reinterpret_cast<CCardWait*>(lParam);
  // Only a card reported with ZEVO_RESULT_DONE passes to the tool; the
  // time-out hands over the facade's own copy.
  std::unique_ptr<ZEVOSDK::CProbeInfo> pOwned(result == ZEVOSDK::ZEVO_RESULT_DONE ? pCard
                                                                                  : nullptr);
  // The first outcome counts; a card reported after it is deleted by pOwned.
  if (pThis->m_fDone) return;
  // Another card's report does not end the wait. A failure carries no owned record, so it passes
  // this test and is taken as the outcome.
  if (pOwned != nullptr && CCardSummary::FromCard(pOwned.get()).m_strMAC != pThis->m_strMAC) {
    return;
  }
  pThis->m_fDone = true;
  pThis->m_result = result;
  // The polling's end (its time-out, or a poll that could not be sent)
  // comes with the record polled; a list retrieval that failed after the
  // card answered, with none.
  pThis->m_fAnswered = result == ZEVOSDK::ZEVO_RESULT_DONE || pCard == nullptr;
  pThis->m_pFound = std::move(pOwned);
}

int CCardWait::Run(ZEVOSDK::CProbeInfo* pCard, unsigned nSeconds, std::ostream& err) {
  // OnProbe compares against this text, so it has to be set before the polling starts.
  m_strMAC = CCardSummary::FromCard(pCard).m_strMAC;
  const int nStatus = m_Discovery.Open(err);
  if (nStatus != 0) return nStatus;
  ZEVOSDK::CNetAPI& api = m_Discovery.Api();
  // Set before RebootPolling, so that no outcome can come without a callback to receive it.
  api.SetProbeCallbackInfo(OnProbe, reinterpret_cast<LONG_PTR>(this));
  const ZEVOSDK::ZEVO_RESULT result = api.RebootPolling(pCard, nSeconds);
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    err << m_pszCommand << ": " << m_strMAC
        << ": RebootPolling: " << ZEVOSDK::CNetAPI::GetResultString(result) << "\n";
    return 1;
  }

  const uint64_t tStart = CToolPlatform::NowMs();
  // For 60 s: 60000 + 10000 + the list retrieval's time + 1000 ms. The margins let the facade
  // report its own time-out before this loop gives up.
  const uint64_t tBound = tStart + static_cast<uint64_t>(nSeconds) * 1000u + kLongestIntervalMs +
                          CDiscovery::ListRetrievalMs(m_Discovery.Option()) + 1000u;
  {
    // The enclosing block ends the bar's life before a message below is written to the same
    // stream.
    CProgressBar bar(err, CToolPlatform::IsTerminal(2));
    const std::string strText = "waiting for " + m_strMAC;
    while (!m_fDone) {
      const uint64_t now = CToolPlatform::NowMs();
      if (now >= tBound) break;
      // The loop may run on into the margins, so the time shown is capped: 65 s into a wait of 60
      // s it still reads 60.
      bar.ShowSeconds(strText,
                      std::min<unsigned>(static_cast<unsigned>((now - tStart) / 1000u), nSeconds),
                      nSeconds);
      // Slices of at most 200 ms keep the bar moving; the last one is cut to what remains before
      // tBound.
      CToolPlatform::RunLoopUntil([this] { return m_fDone; },
                                  static_cast<unsigned>(std::min<uint64_t>(tBound - now, 200)));
    }
  }
  if (!m_fDone) {
    err << m_pszCommand << ": " << m_strMAC << ": no outcome of the wait in time\n";
    return 3;
  }
  if (!m_fAnswered && m_result != ZEVOSDK::ZEVO_RESULT_TIMEOUT) {
    // The polling itself ended (a poll that could not be sent).
    err << m_pszCommand << ": " << m_strMAC
        << ": RebootPolling: " << ZEVOSDK::CNetAPI::GetResultString(m_result) << "\n";
    return 1;
  }
  // Only the time-out is left here among the unanswered cases, since other results returned above.
  if (!m_fAnswered) {
    err << m_pszCommand << ": " << m_strMAC << " did not answer within " << nSeconds << " s\n";
    return 3;
  }
  if (m_result != ZEVOSDK::ZEVO_RESULT_DONE || m_pFound == nullptr) {
    err << m_pszCommand << ": " << m_strMAC
        << ": answered, but its list information: " << ZEVOSDK::CNetAPI::GetResultString(m_result)
        << "\n";
    return m_result == ZEVOSDK::ZEVO_RESULT_TIMEOUT ? 3 : 1;
  }
  return 0;
}

// Only a Run that returned 0 assures that m_pFound holds a card.
CCardSummary CCardWait::Found() const { return CCardSummary::FromCard(m_pFound.get()); }

void CCardWait::PrintCard(const CCardSummary& card, bool fJson, std::ostream& out) {
  if (fJson) {
    // The replace handler substitutes invalid UTF-8; the default one would throw.
    out << card.ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
  } else {
    CCardSummary::PrintTable(std::vector<CCardSummary>{card}, out);
  }
}

}  // namespace zevotool
