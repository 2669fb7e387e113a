// CDiscovery: the facade of one `zevo` command, and discovery through it.
//
// Open applies the command's options to an option object of its own,
// initialises the facade and opens its transports. Run then broadcasts the
// discovery request (and sends it to every probe network), listens for the
// time-out of the options, and waits while cards found are still having
// their list information fetched, within a bound; every card reported goes
// to the sink. A sink may end the wait early (a command that looks for one
// card stops when it has it).
//
// The facade stays open after Run, so that a command goes on with requests
// on the cards it was given; cards still being fetched then are reported to
// the sink later, from within the message loop, for as long as the
// CDiscovery lives. The sink must outlive the CDiscovery.
//
// An exception thrown by the sink does not pass through the library that
// called it: the wait ends, and Run throws it again to the command (after
// Run, the cards reported later are dropped instead).
//
// Everything runs on the tool's one thread, the thread that runs the
// message loop.
#ifndef ZEVO_TOOLS_ZEVO_DISCOVERY_H
#define ZEVO_TOOLS_ZEVO_DISCOVERY_H

#include <exception>
#include <functional>
#include <ostream>
#include <string>

#include <zevo/ZevoResult.h>
#include <zevo/api/NetAPI.h>
#include <zevo/util/ZEVOOption.h>
#include "ToolOptions.h"

namespace zevotool {

class CDiscovery {
 public:
  // Receives every card reported: ZEVO_RESULT_DONE and the card, which the
  // sink then owns, or an error and null. Returns true to end the wait.
  using Sink = std::function<bool(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard)>;

  // pszCommand ("zevo probe") starts every message.
  CDiscovery(const CToolOptions& options, const char* pszCommand);
  CDiscovery(const CDiscovery&) = delete;
  CDiscovery& operator=(const CDiscovery&) = delete;

  // Discovery also sends to this one address (four octets), as a probe
  // network of its own. Before Open.
  void AddProbeAddress(const BYTE* pbAddress);

  // Applies the options and opens the facade: 0, or the exit status of the
  // failure (2 an unusable option, 1 the library) after a message on err.
  int Open(std::ostream& err);

  // Runs discovery (see above): 0, or 1 after a message on err when it
  // could not start. Throws what the sink threw.
  int Run(Sink sink, std::ostream& err);

  // Cards found that had not been reported when Run returned.
  int GetUnfinished() const { return m_nUnfinished; }

  ZEVOSDK::CNetAPI& Api() { return m_API; }
  const ZEVOSDK::CZEVOOption& Option() const { return m_Option; }
  // For an engine of the command's own that the options set up.
  ZEVOSDK::CZEVOOption& MutableOption() { return m_Option; }

  // Milliseconds one attempt of a request waits (the time-out spread over
  // the resends).
  static unsigned AttemptMs(const ZEVOSDK::CZEVOOption& option);
  // The longest list retrieval of one card, in milliseconds.
  static unsigned ListRetrievalMs(const ZEVOSDK::CZEVOOption& option);

 private:
  static void __stdcall OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                ZEVOSDK::CProbeInfo* pCard);

  const CToolOptions& m_Options;
  const char* m_pszCommand;
  ZEVOSDK::CZEVOOption m_Option;
  bool m_fProbeAddress;
  Sink m_Sink;
  size_t m_nReported;               // probe callbacks so far
  bool m_fStop;                     // the sink asked to end the wait
  std::exception_ptr m_pSinkError;  // what the sink threw, until Run throws it
  int m_nUnfinished;
  // Last, so that it goes first: its destruction removes what still runs,
  // without callbacks.
  ZEVOSDK::CNetAPI m_API;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DISCOVERY_H
