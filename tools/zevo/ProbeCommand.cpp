/*
 * Runs a discovery, gathers the cards it reports and prints them, with a count of those that
 * failed. Discover drives CDiscovery, whose callback passes every record to OnCard; that sorts
 * good records into m_List and tallies the rest in m_Failures. Once the run is over the list
 * becomes the summaries in m_Cards, which Run sorts and prints. The members only accumulate, so
 * one object serves one Run.
 */
#include "ProbeCommand.h"

#include <algorithm>
#include <memory>
#include <string>

#include <zevo/api/NetAPI.h>
#include <zevo/records/NIF.h>
#include <zevo/records/ProbeInfo.h>
#include "Discovery.h"

namespace zevotool {

CProbeCommand::CProbeCommand(const CToolOptions& options) : m_Options(options), m_nUnfinished(0) {}

bool CProbeCommand::OnCard(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard) {
  if (result == ZEVOSDK::ZEVO_RESULT_DONE && pCard != nullptr) {
    // The list takes the record: a card that answers again (another
    // protocol, another probe) merges into its entry.
    m_List.AddNIF(pCard, 0, 0);
  } else {
    // Also reached for ZEVO_RESULT_DONE without a record: deleting null does nothing, and the card
    // is counted under that code.
    delete pCard;
    ++m_Failures[static_cast<int>(result)];
  }
  return false;
}

int CProbeCommand::Discover(std::ostream& err) {
  CDiscovery discovery(m_Options, "zevo probe");
  int nStatus = discovery.Open(err);
  if (nStatus != 0) return nStatus;
  nStatus = discovery.Run([this](ZEVOSDK::ZEVO_RESULT result,
                                 ZEVOSDK::CProbeInfo* pCard) { return OnCard(result, pCard); },
                          err);
  m_nUnfinished = discovery.GetUnfinished();
  // Summaries wait until the run has ended, since a later reply may still merge into an entry.
  for (ZEVOSDK::CNIF* pNIF : m_List) m_Cards.push_back(CCardSummary::FromNIF(pNIF));
  return nStatus;
}

void CProbeCommand::PrintFailures(std::ostream& err) const {
  int nFailed = m_nUnfinished;
  for (const auto& f : m_Failures) nFailed += f.second;
  if (nFailed == 0) return;
  // Two cards under one result code and one unfinished print "3 cards not reported (TEXT: 2,
  // unfinished: 1)".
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
    // The texts are valid UTF-8 already (CCardSummary::ToJson); the
    // writer's own replacement only backs that up.
    out << array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    CCardSummary::PrintTable(m_Cards, out);
  }
  // Failures follow the listing and go to err, so out stays pure JSON, "[]" when no card was
  // reported.
  PrintFailures(err);
  if (m_Cards.empty()) {
    err << "zevo probe: no card reported\n";
    return 3;
  }
  return 0;
}

}  // namespace zevotool
