/*
 * Broadcasts a probe through the library facade and pumps the message loop until the sink has what
 * it wants or progress stops. AddProbeAddress, Open and Run must be called in that order, since
 * Open hands the finished options to the facade that Run probes with. OnProbe is called back with
 * this object as its parameter and reports to Run through a counter, a stop flag and a saved
 * exception.
 */
#include "Discovery.h"

#include <cstdint>

#include <zevo/lanx/LANXProbe.h>
#include <zevo/records/ProbeInfo.h>
#include "ToolPlatform.h"

namespace zevotool {

CDiscovery::CDiscovery(const CToolOptions& options, const char* pszCommand)
    : m_Options(options),
      m_pszCommand(pszCommand),
      m_fProbeAddress(false),
      m_nReported(0),
      m_fStop(false),
      m_nUnfinished(0) {}

// At most nine list requests, the resends shared across them, and the same
// again by broadcast after a unicast time-out.
unsigned CDiscovery::ListRetrievalMs(const ZEVOSDK::CZEVOOption& option) {
  // With a time-out of 4 seconds and 3 resends, an attempt is 1000 ms and there are 12 of them, so
  // the bound is 2 * 12 * 1000 + 1000 = 25000 ms.
  const unsigned nAttempts = 9u + static_cast<unsigned>(option.GetMaxRetry());
  return 2u * nAttempts * AttemptMs(option) + 1000u;
}

unsigned CDiscovery::AttemptMs(const ZEVOSDK::CZEVOOption& option) {
  // The 1 counts the first send and keeps the divisor above zero when there are no resends.
  return static_cast<unsigned>(option.GetTimeout()) * 1000u /
         static_cast<unsigned>(option.GetMaxRetry() + 1);
}

void CDiscovery::AddProbeAddress(const BYTE* pbAddress) {
  // A prefix of 32 bits covers this single address. A refused address leaves the flag alone.
  if (m_Option.AddUDPProbeNetPrefix(pbAddress, 32)) m_fProbeAddress = true;
}

int CDiscovery::Open(std::ostream& err) {
  std::string strError;
  if (!m_Options.Apply(&m_Option, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  // Set after Apply, so this value is the one Initialize is given.
  if (m_fProbeAddress) m_Option.SetUseUDPProbeNet(TRUE);
  if (!m_API.Initialize(nullptr, &m_Option)) {
    err << m_pszCommand << ": the library could not start\n";
    return 1;
  }
  if (m_API.CreateProbeSocket() == 0) {
    err << m_pszCommand << ": no transport could be opened (is the module netsub_udp installed?)\n";
    return 1;
  }
  return 0;
}

void __stdcall CDiscovery::OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                   ZEVOSDK::CProbeInfo* pCard) {
  CDiscovery* pThis = reinterpret_cast<CDiscovery*>(lParam);
  // Counted before anything else, so errors and dropped cards also register as progress in Run.
  ++pThis->m_nReported;
  if (!pThis->m_Sink || pThis->m_pSinkError) {
    // No sink will take the card, so it is freed here; deleting null on an error is harmless.
    delete pCard;
    return;
  }
  try {
    if (pThis->m_Sink(result, pCard)) pThis->m_fStop = true;
  } catch (...) {
    // Stays set after Run has thrown it again, which is what makes later callbacks drop their
    // cards.
    pThis->m_pSinkError = std::current_exception();
    pThis->m_fStop = true;
  }
}

int CDiscovery::Run(Sink sink, std::ostream& err) {
  m_Sink = std::move(sink);
  m_fStop = false;
  const DWORD dwProbeType = ZEVOSDK::PROBE_TYPE_BROADCAST |
                            (m_Option.GetUseUDPProbeNet() ? ZEVOSDK::PROBE_TYPE_PROBENET : 0u);
  const ZEVOSDK::ZEVO_RESULT result =
      m_API.Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), dwProbeType);
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    err << m_pszCommand
        << ": discovery did not start: " << ZEVOSDK::CNetAPI::GetResultString(result) << "\n";
    return 1;
  }

  // Discovery replies come in during the time-out; the cards found then
  // have their list information fetched. Wait while that makes progress.
  CToolPlatform::RunLoopUntil([this] { return m_fStop; },
                              static_cast<unsigned>(m_Option.GetTimeout()) * 1000u);
  const unsigned nStallMs = ListRetrievalMs(m_Option);
  uint64_t tLastProgress = CToolPlatform::NowMs();
  size_t nSeen = m_nReported;
  // The bound is on silence, not on the total time: each pass that sees a new report restarts the
  // clock.
  while (!m_fStop && m_API.GetPendingProbeCount() > 0 &&
         CToolPlatform::NowMs() - tLastProgress < nStallMs) {
    CToolPlatform::RunLoopFor(20);
    if (m_nReported != nSeen) {
      nSeen = m_nReported;
      tLastProgress = CToolPlatform::NowMs();
    }
  }
  m_nUnfinished = m_API.GetPendingProbeCount();
  // Thrown after the count is stored, so GetUnfinished is correct even when Run ends by an
  // exception.
  if (m_pSinkError) std::rethrow_exception(m_pSinkError);
  return 0;
}

}  // namespace zevotool
