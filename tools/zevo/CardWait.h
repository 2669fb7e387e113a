// CCardWait: waiting for a card that restarts (`zevo wait`, and `zevo set`
// and `zevo reset` with --wait): reboot polling through a facade of its
// own, with the seconds waited on standard error when it is a terminal.
//
// The facade polls a copy of the card's record by the card's MAC address,
// by broadcast on the transport's broadcast list (--broadcast) and to the
// probe networks, at once and then at growing intervals; a card that
// answers has its list information fetched and is printed as `zevo probe`
// prints one card: its table with the one row, or with --json the one
// object of the array. The poll is enciphered when the record says the
// card enciphers: a record made from a MAC address alone (MakeRecord) says
// it does not, and an enciphering card ignores a plain poll.
//
// Exit status of Run: 0 the card answered; 3 the time was up (or no
// outcome came within the bound); 1 the polling could not start or the
// card's list retrieval failed; 2 an unusable option.
//
// On the tool's one thread, the thread that runs the message loop.
#ifndef ZEVO_TOOLS_ZEVO_CARDWAIT_H
#define ZEVO_TOOLS_ZEVO_CARDWAIT_H

#include <memory>
#include <ostream>
#include <string>

#include <zevo/ZevoResult.h>
#include "CardSummary.h"
#include "Discovery.h"
#include "ToolOptions.h"

namespace ZEVOSDK {
class CProbeInfo;
}

namespace zevotool {

class CCardWait {
 public:
  // pszCommand ("zevo wait") starts every message.
  CCardWait(const CToolOptions& options, const char* pszCommand);
  CCardWait(const CCardWait&) = delete;
  CCardWait& operator=(const CCardWait&) = delete;

  // A record of a UDP card known by its six MAC octets only: no address,
  // no stored reply, not enciphering.
  static std::unique_ptr<ZEVOSDK::CProbeInfo> MakeRecord(const BYTE* pbMAC);

  // Waits up to nSeconds for pCard's card (the record stays the caller's):
  // the exit status (above), after a message on err when not 0.
  int Run(ZEVOSDK::CProbeInfo* pCard, unsigned nSeconds, std::ostream& err);
  // After Run returned 0: the card as it answered, and its printed form
  // (with --json the one object, else the table).
  CCardSummary Found() const;
  void Print(std::ostream& out) const { PrintCard(Found(), m_Options.IsJson(), out); }
  // One card as `zevo probe` prints it.
  static void PrintCard(const CCardSummary& card, bool fJson, std::ostream& out);

 private:
  static void __stdcall OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                ZEVOSDK::CProbeInfo* pCard);

  const CToolOptions& m_Options;
  const char* const m_pszCommand;
  std::string m_strMAC;  // the card waited for
  bool m_fDone;
  bool m_fAnswered;  // the card answered the poll (the outcome is its list retrieval's)
  ZEVOSDK::ZEVO_RESULT m_result;
  std::unique_ptr<ZEVOSDK::CProbeInfo> m_pFound;
  // Last, so that it goes first: the facade removes what still runs.
  CDiscovery m_Discovery;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_CARDWAIT_H
