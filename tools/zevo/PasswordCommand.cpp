/*
 * Sends a password to one card as a single check, as a check that keeps polling, or as a check and
 * lock on an engine of its own. Run settles the card name and the password before it opens the
 * network, then hands over to Check, Poll or Lock. Each of these starts an asynchronous request
 * with the address of a local OUTCOME and waits, through the card request, for a callback to fill
 * it in. Their return value becomes the exit status.
 */
#include "PasswordCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/records/ProbeInfo.h>
#include "CardRequest.h"
#include "CardSummary.h"
#include "Passwords.h"
#include "ProgressBar.h"
#include "ToolPlatform.h"

namespace zevotool {

namespace {

// The outcome of one request with a probe-record or engine callback.
struct OUTCOME {
  // The waits watch this flag, because result alone cannot tell a finished request from a pending
  // one.
  bool fDone = false;
  ZEVOSDK::ZEVO_RESULT result = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
};

// lParam is the address of an OUTCOME on the stack of the function that made the request, so that
// function must not return while this callback can still come.
void __stdcall OnCheck(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam, ZEVOSDK::CProbeInfo*) {
  OUTCOME* p = reinterpret_cast<OUTCOME*>(lParam);
  p->fDone = true;
  p->result = result;
}

// The engine's callback has no card argument, hence a second function that fills the same
// structure.
void __stdcall OnEngine(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam) {
  OUTCOME* p = reinterpret_cast<OUTCOME*>(lParam);
  p->fDone = true;
  p->result = result;
}

}  // namespace

CPasswordCommand::CPasswordCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == CHECK ? "zevo check-password" : "zevo lock"),
      m_nPoll(0),
      m_fLock(false) {}

void CPasswordCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
  pApp->add_option("--password-file", m_strPasswordFile,
                   "the card's password: the first line of this file (else ZEVO_PASSWORD, else "
                   "a prompt)");
  // The lock command stops here, so its m_nPoll stays 0 and its m_fLock false.
  if (m_eMode != CHECK) return;
  CLI::Option* pPoll = pApp->add_option(
      "--poll", m_nPoll, "check every second for SECONDS (only the first answer is printed)");
  // needs makes the parser refuse --lock when --poll is absent.
  pApp->add_flag("--lock", m_fLock, "with --poll: lock the card when the polling ends")
      ->needs(pPoll);
}

int CPasswordCommand::Check(CCardRequest& request, const std::string& strPassword,
                            std::ostream& err) {
  OUTCOME outcome;
  const ZEVOSDK::ZEVO_RESULT result = request.Api().CheckPasswd(
      request.Card(), strPassword.c_str(), OnCheck, reinterpret_cast<LONG_PTR>(&outcome), FALSE);
  // START promises a callback later. Any other code is the final word on the request, and waiting
  // after it would only run into the time-out.
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("CheckPasswd", result, err);
  if (!request.Wait([&] { return outcome.fDone; })) return request.NoOutcome("CheckPasswd", err);
  if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE) {
    return request.Failure("CheckPasswd", outcome.result, err);
  }
  return 0;
}

int CPasswordCommand::Poll(CCardRequest& request, const std::string& strPassword, std::ostream& out,
                           std::ostream& err) {
  OUTCOME outcome;
  // Taken before the request, so the wait for the first answer counts as polling time: with --poll
  // 10 and an answer after 2 seconds, polling goes on for about 8 more.
  const uint64_t tStart = CToolPlatform::NowMs();
  const ZEVOSDK::ZEVO_RESULT result = request.Api().CheckPasswd(
      request.Card(), strPassword.c_str(), OnCheck, reinterpret_cast<LONG_PTR>(&outcome), TRUE);
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("CheckPasswd", result, err);
  const unsigned nPollMs = m_nPoll * 1000u;
  int nStatus = 0;
  // The first answer may take up to the whole polling time, instead of the default bound used by
  // Check.
  if (!request.Wait([&] { return outcome.fDone; }, nPollMs)) {
    nStatus = request.NoOutcome("CheckPasswd", err);
  } else if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE) {
    nStatus = request.Failure("CheckPasswd", outcome.result, err);
  } else {
    // The first answer was right: shown at once, then polled on for the
    // rest of the time.
    PrintDone(request, out);
    CProgressBar bar(err, CToolPlatform::IsTerminal(2));
    const std::string strText = "polling " + m_strCard;
    // One clock reading serves both this test and the subtraction below, so the remaining time is
    // always above zero and the unsigned result cannot wrap.
    for (uint64_t now = CToolPlatform::NowMs(); now - tStart < nPollMs;
         now = CToolPlatform::NowMs()) {
      bar.ShowSeconds(strText, static_cast<unsigned>((now - tStart) / 1000u), m_nPoll);
      // Slices of at most 200 ms keep the display moving, and the last is cut to fit: at 9900 of
      // 10000 ms it is 100 ms.
      CToolPlatform::RunLoopFor(
          static_cast<unsigned>(std::min<uint64_t>(200, nPollMs - (now - tStart))));
    }
  }
  // Reached after a wrong or missing answer too, so a polling that was started is always ended
  // before this function returns.
  request.Api().StopAuthPolling(request.Card(), m_fLock ? TRUE : FALSE);
  // Leaving at once could close the facade with the lock request still under way, so the loop runs
  // until no authentication is pending.
  if (m_fLock && !request.Wait([&] { return request.Api().GetPendingAuthCount() == 0; })) {
    const int nLock = request.NoOutcome("Lock", err);
    // An earlier failure keeps its status; the lock's counts only when the check itself went well.
    if (nStatus == 0) nStatus = nLock;
  }
  return nStatus;
}

int CPasswordCommand::Lock(CCardRequest& request, const std::string& strPassword,
                           std::ostream& err) {
  // The engine of this request goes before the facade it shares the
  // loop and the transports' loader with.
  ZEVOSDK::CLANX lanx;
  // The engine is given the same option object as the facade, so the command's options hold for it
  // as well.
  if (!lanx.Initialize(nullptr, &request.Discovery().MutableOption())) {
    err << m_pszCommand << ": the library could not start its LANX engine\n";
    return 1;
  }
  OUTCOME outcome;
  const ZEVOSDK::ZEVO_RESULT result = lanx.CheckPasswd(
      OnEngine, reinterpret_cast<LONG_PTR>(&outcome), request.Card(), strPassword.c_str(), FALSE);
  // ZEVO_RESULT_DONE at once: nothing to send, no callback follows.
  if (result == ZEVOSDK::ZEVO_RESULT_DONE) return 0;
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("Lock", result, err);
  if (!request.Wait([&] { return outcome.fDone; })) return request.NoOutcome("Lock", err);
  if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE)
    return request.Failure("Lock", outcome.result, err);
  return 0;
}

int CPasswordCommand::Run(std::ostream& out, std::ostream& err) {
  CCardRequest request(m_Options, m_pszCommand);
  // A bad name or an unreadable password file is a usage error, status 2, found before any network
  // traffic.
  if (!request.ParseName(m_strCard, err)) return 2;
  std::string strPassword;
  std::string strError;
  if (!CPasswords::Current(m_strPasswordFile, m_strCard, &strPassword, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  const bool fPoll = m_eMode == CHECK && m_nPoll > 0;
  int nStatus = request.Open(err);
  // A failed Open skips the request but does not return here, so that the password is still wiped
  // below.
  if (nStatus == 0) {
    nStatus = m_eMode == LOCK ? Lock(request, strPassword, err)
              : fPoll         ? Poll(request, strPassword, out, err)
                              : Check(request, strPassword, err);
  }
  CPasswords::Wipe(&strPassword);
  if (nStatus != 0) return nStatus;
  if (!fPoll) PrintDone(request, out);  // the polling printed its answer
  return 0;
}

void CPasswordCommand::PrintDone(CCardRequest& request, std::ostream& out) const {
  // Taken from the card found, since the user may have named it by IP address or interface name.
  const std::string strMAC = CCardSummary::FromCard(request.Card()).m_strMAC;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    j["mac"] = strMAC;
    j["result"] = "done";
    out << j.dump(2) << "\n";
  } else {
    out << strMAC << (m_eMode == CHECK ? ": the password is right" : ": locked") << "\n";
  }
  // While polling, the answer is printed long before the command ends; without the flush, a reader
  // on a pipe could wait until then to see it.
  out << std::flush;
}

}  // namespace zevotool
