/*
 * Finds one card by name and turns the facade's callback-driven requests into calls that return an
 * exit status. ParseName comes first, then Open, whose discovery reports cards to OnCard and
 * leaves the named one in m_pCard, which ReadDetail needs. A detail request's outcome reaches the
 * current sink through DetailCallback while Wait runs the message loop; Failure and NoOutcome turn
 * a bad end into a message and a status.
 */
#include "CardRequest.h"

#include <zevo/api/NetAPI.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include "ToolPlatform.h"

namespace zevotool {

namespace {

// More request-and-reply exchanges than one request holds (LANX requests
// with their follow-ups, then SNMP objects and table walks).
constexpr unsigned kMaxExchanges = 64;

// The bound of one request: every exchange timing out and resent, for LANX
// and SNMP, and a margin.
unsigned RequestBoundMs(const ZEVOSDK::CZEVOOption& option) {
  // With 3 retries and 1000 ms for an attempt this gives 2 * (64 + 3) * 1000 + 2000 = 136000 ms.
  const unsigned nAttempts = kMaxExchanges + static_cast<unsigned>(option.GetMaxRetry());
  return 2u * nAttempts * CDiscovery::AttemptMs(option) + 2000u;
}

}  // namespace

CCardRequest::CCardRequest(const CToolOptions& options, const char* pszCommand)
    : m_pszCommand(pszCommand), m_Discovery(options, pszCommand) {}

CCardRequest::~CCardRequest() = default;

bool CCardRequest::ParseName(const std::string& strCard, std::ostream& err) {
  std::string strError;
  if (!m_Name.Parse(strCard, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return false;
  }
  return true;
}

bool CCardRequest::OnCard(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard) {
  std::unique_ptr<ZEVOSDK::CProbeInfo> pOwned(pCard);
  if (result != ZEVOSDK::ZEVO_RESULT_DONE || pCard == nullptr) return false;
  const CCardSummary card = CCardSummary::FromCard(pCard);
  if (!m_Name.Matches(card)) return false;
  // The first match is kept. A repeated report of the same card, known by its MAC address, adds
  // nothing; a different MAC address means the name is shared, which Open reports.
  if (m_pCard == nullptr) {
    m_pCard = std::move(pOwned);
  } else if (CCardSummary::FromCard(m_pCard.get()).m_strMAC != card.m_strMAC) {
    m_OtherMACs.push_back(card.m_strMAC);
  }
  // A MAC or IP address names one card: no need to hear the others.
  return m_Name.GetKind() != CCardName::NICNAME;
}

int CCardRequest::Open(std::ostream& err) {
  // An address to probe has to be added before the facade opens and discovery runs.
  if (m_Name.GetKind() == CCardName::IP) m_Discovery.AddProbeAddress(m_Name.GetAddress());
  int nStatus = m_Discovery.Open(err);
  if (nStatus == 0) {
    nStatus = m_Discovery.Run([this](ZEVOSDK::ZEVO_RESULT result,
                                     ZEVOSDK::CProbeInfo* pCard) { return OnCard(result, pCard); },
                              err);
  }
  if (nStatus != 0) return nStatus;
  if (m_pCard == nullptr) {
    err << m_pszCommand << ": no card " << m_Name.GetText() << " answered\n";
    return 3;
  }
  if (!m_OtherMACs.empty()) {
    // The kept card is not in m_OtherMACs, hence the + 1: two further cards are reported as 3.
    err << m_pszCommand << ": " << (m_OtherMACs.size() + 1) << " cards are named "
        << m_Name.GetText() << " (" << CCardSummary::FromCard(m_pCard.get()).m_strMAC;
    for (const std::string& strMAC : m_OtherMACs) err << ", " << strMAC;
    err << "); name one by its MAC address\n";
    return 2;
  }
  return 0;
}

void __stdcall CCardRequest::DetailCallback(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                            ZEVOSDK::CDetailInfo* pDetail) {
  CCardRequest* pThis = reinterpret_cast<CCardRequest*>(lParam);
  // Calling an empty std::function would throw, so a callback that arrives while no sink is set is
  // ignored.
  if (pThis->m_DetailSink) pThis->m_DetailSink(result, pDetail);
}

bool CCardRequest::Wait(const std::function<bool()>& fDone, unsigned nExtraMs) {
  return CToolPlatform::RunLoopUntil(fDone, RequestBoundMs(m_Discovery.Option()) + nExtraMs);
}

int CCardRequest::Failure(const char* pszRequest, ZEVOSDK::ZEVO_RESULT result,
                          std::ostream& err) const {
  err << m_pszCommand << ": " << m_Name.GetText() << ": " << pszRequest << ": "
      << ZEVOSDK::CNetAPI::GetResultString(result) << "\n";
  return result == ZEVOSDK::ZEVO_RESULT_TIMEOUT ? 3 : 1;
}

int CCardRequest::NoOutcome(const char* pszRequest, std::ostream& err) const {
  err << m_pszCommand << ": " << m_Name.GetText() << ": " << pszRequest << ": no outcome in time\n";
  return 3;
}

int CCardRequest::ReadDetail(std::unique_ptr<ZEVOSDK::CDetailInfo>* pOut, std::ostream& err) {
  // The record passes to the tool with ZEVO_RESULT_DONE.
  bool fDelivered = false;
  ZEVOSDK::ZEVO_RESULT outcome = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
  ZEVOSDK::CDetailInfo* pDelivered = nullptr;
  // The sink writes to this function's locals by reference, so it is cleared on every path before
  // they go out of scope.
  SetDetailSink([&](ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CDetailInfo* pDetail) {
    fDelivered = true;
    outcome = result;
    pDelivered = pDetail;
  });
  const ZEVOSDK::ZEVO_RESULT result = Api().GetDetail(DetailCallback, Value(), m_pCard.get());
  // Only ZEVO_RESULT_START leads on to the wait; with another result the request ends here with
  // that result's message.
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    SetDetailSink(nullptr);
    return Failure("GetDetail", result, err);
  }
  const bool fInTime = Wait([&] { return fDelivered; });
  SetDetailSink(nullptr);
  if (!fInTime) {
    // The facade ends the request, and deletes its record, when it goes.
    return NoOutcome("GetDetail", err);
  }
  pOut->reset(pDelivered);
  if (outcome != ZEVOSDK::ZEVO_RESULT_DONE || pDelivered == nullptr) {
    return Failure("GetDetail", outcome, err);
  }
  return 0;
}

}  // namespace zevotool
