// CProbeCommand: `zevo probe`, discovery and list retrieval through the
// facade, printed as a table or, with --json, as one JSON array of the cards
// reported with ZEVO_RESULT_DONE, in the order of their MAC addresses.
// The cards are collected in an interface list (CNIFList), so that a card
// found several times (through several protocols or probes) is one row.
// Cards whose retrieval failed are counted on standard error.
//
// It listens for discovery replies for the time-out of the options (-t),
// then until every card found has been reported, within a bound; cards
// still unreported at the bound count as failed.
//
// Exit status: 0 when at least one card was reported, 3 when none, 1 when
// the library could not start, 2 for an unusable option value.
#ifndef ZEVO_TOOLS_ZEVO_PROBECOMMAND_H
#define ZEVO_TOOLS_ZEVO_PROBECOMMAND_H

#include <map>
#include <ostream>
#include <vector>

#include <zevo/ZevoResult.h>
#include <zevo/records/NIFList.h>
#include "CardSummary.h"
#include "ToolOptions.h"

namespace zevotool {

class CProbeCommand {
 public:
  explicit CProbeCommand(const CToolOptions& options);

  // Discovery has no options beyond the tool's.
  void AddTo(CLI::App* /*pApp*/) {}

  // Runs discovery and prints the result; returns the exit status.
  int Run(std::ostream& out, std::ostream& err);

  // The cards reported (after Run: in the order of their MAC addresses).
  const std::vector<CCardSummary>& GetCards() const { return m_Cards; }

 private:
  // One card reported by discovery (kept in the list, or deleted here).
  bool OnCard(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard);
  // Discovers and collects the cards: 0, or the exit status of a failure
  // to start (2 an unusable option, 1 the library).
  int Discover(std::ostream& err);
  void PrintFailures(std::ostream& err) const;

  const CToolOptions& m_Options;
  ZEVOSDK::CNIFList m_List;  // every card reported, one entry per MAC
  std::vector<CCardSummary> m_Cards;
  std::map<int, int> m_Failures;  // result code -> cards that ended with it
  int m_nUnfinished;              // cards still being fetched at the bound
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PROBECOMMAND_H
