/*
 * Changes a card's settings or resets it to factory settings, by mode. Run collects the passwords,
 * reads the card's detail record, lets Edit apply the changes to that record when setting, and has
 * Write send it and wait for the outcome. With --wait it then waits for the card to come back.
 * Edit and Write return exit statuses, except for two negative values that Run interprets: -1 for
 * nothing to write and -3 for a request still running.
 */
#include "SetCommand.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include <zevo/api/NetAPI.h>
#include <zevo/records/DetailInfo.h>
#include "CardRequest.h"
#include "CardSummary.h"
#include "CardWait.h"
#include "DetailEdit.h"
#include "Passwords.h"
#include "ProgressBar.h"
#include "ToolPlatform.h"

namespace zevotool {

namespace {

// The after-setting phase of a write or reset: progress from 50 to 100 at
// 5 a second, and a margin.
constexpr unsigned kAfterSettingMs = 15000;

}  // namespace

CSetCommand::CSetCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == SET ? "zevo set" : "zevo reset"),
      m_fWithIdentity(false),
      m_nWait(0) {}

void CSetCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
  pApp->add_option("--password-file", m_strPasswordFile,
                   "the card's password: the first line of this file (else ZEVO_PASSWORD, else "
                   "a prompt)");
  pApp->add_option("--wait", m_nWait,
                   "then wait up to N seconds for the card to answer again, and print it");
  // The options below belong to set alone; for reset their members keep their initial values.
  if (m_eMode != SET) return;
  pApp->add_option("PATH=VALUE", m_Assignments,
                   "a setting by its detail path, as zevo detail --json prints it "
                   "(TCPIP.Basic.dwIPAddress=192.168.0.10)");
  pApp->add_option("--from", m_strFrom,
                   "write the groups of a tree saved with zevo detail --json --show-secrets");
  pApp->add_flag("--with-identity", m_fWithIdentity,
                 "with --from onto another card: write the settings that identify a card too");
  pApp->add_option("--new-password-file", m_strNewPasswordFile,
                   "the password to set: the first line of this file (else ZEVO_NEW_PASSWORD, "
                   "else the current one)");
}

// Changes only the record in memory; nothing is sent from here. Returns 0 to go on, -1 when no
// group is marked for writing, else the exit status after a message.
int CSetCommand::Edit(ZEVOSDK::CDetailInfo* pDetail, std::ostream& err) const {
  CDetailEdit edit(&pDetail->m_Param);
  std::string strError;
  if (!m_strFrom.empty()) {
    std::ifstream in(m_strFrom, std::ios::binary);
    // The last argument turns parse exceptions off: malformed JSON yields a discarded value,
    // caught by the next test together with a file that did not open.
    const nlohmann::json file = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!in || file.is_discarded()) {
      err << m_pszCommand << ": --from: " << m_strFrom << " is not a saved detail tree (JSON)\n";
      return 2;
    }
    std::vector<std::string> notes;
    const std::string strMAC = CCardSummary::FromCard(pDetail).m_strMAC;
    if (!edit.Apply(file, strMAC, m_fWithIdentity, &notes, &strError)) {
      err << m_pszCommand << ": --from " << m_strFrom << ": " << strError << "\n";
      return 2;
    }
    for (const std::string& strNote : notes) err << m_pszCommand << ": " << strNote << "\n";
  }
  // Applied after the --from tree and in the order given, so single settings can adjust what the
  // file brought in.
  for (const std::string& strAssignment : m_Assignments) {
    if (!edit.Set(strAssignment, &strError)) {
      err << m_pszCommand << ": " << strError << "\n";
      // A group the card does not support is the card's limit, not usage.
      return edit.IsUnsupported() ? 1 : 2;
    }
  }
  // Checked once over the combined result, not after each assignment, so settings that depend on
  // each other may be given in any order.
  if (!edit.Check(&strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  if (!edit.IsMarked()) {
    err << m_pszCommand << ": nothing to write\n";
    return -1;
  }
  return 0;
}

// Returns 0 when done, -3 when no outcome came in time, else the exit status from
// CCardRequest::Failure.
int CSetCommand::Write(CCardRequest& request, ZEVOSDK::CDetailInfo* pDetail,
                       const std::string& strPassword, const std::string& strNewPassword,
                       std::ostream& err) {
  CProgressBar bar(err, CToolPlatform::IsTerminal(2));
  bool fDone = false;
  ZEVOSDK::ZEVO_RESULT outcome = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
  // The sink refers to locals of this method, so every path that returns must first remove it with
  // SetDetailSink(nullptr). Progress and NetWare calls are steps on the way; whatever else arrives
  // is the final outcome.
  request.SetDetailSink([&](ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CDetailInfo* pRecord) {
    if (result == ZEVOSDK::ZEVO_RESULT_PROGRESS) {
      if (pRecord != nullptr) bar.Show(pRecord->GetProgress());
      return;
    }
    // The NetWare settings are written as given: the write goes on.
    if (result == ZEVOSDK::ZEVO_RESULT_NETWARE_CALL) return;
    fDone = true;
    outcome = result;
  });
  const char* pszRequest = m_eMode == SET ? "SetDetail" : "FactReset";
  // A factory reset takes just the current password; the new one is used by SetDetail only.
  const ZEVOSDK::ZEVO_RESULT result =
      m_eMode == SET ? request.Api().SetDetail(CCardRequest::DetailCallback, request.Value(),
                                               pDetail, strPassword.c_str(), strNewPassword.c_str())
                     : request.Api().FactReset(CCardRequest::DetailCallback, request.Value(),
                                               pDetail, strPassword.c_str());
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    request.SetDetailSink(nullptr);
    return request.Failure(pszRequest, result, err);
  }
  // From 50 to 100 at 5 a second takes 10 s, so the extra 15000 ms leave 5 s to spare.
  const bool fInTime = request.Wait([&] { return fDone; }, kAfterSettingMs);
  request.SetDetailSink(nullptr);
  // Ends the bar's line first, so that a message below starts on a line of its own.
  bar.End();
  if (!fInTime) {
    request.NoOutcome(pszRequest, err);
    // Kept apart from the exit statuses because Run must then give up the record without deleting
    // it.
    return -3;
  }
  if (outcome != ZEVOSDK::ZEVO_RESULT_DONE) return request.Failure(pszRequest, outcome, err);
  return 0;
}

int CSetCommand::Run(std::ostream& out, std::ostream& err) {
  if (m_eMode == SET && m_Assignments.empty() && m_strFrom.empty()) {
    err << m_pszCommand << ": nothing to set: give PATH=VALUE or --from FILE\n";
    return 2;
  }
  std::string strPassword;
  std::string strNewPassword;
  std::string strError;
  // Wipes both passwords on every return path. Declared after the strings, it is destroyed before
  // them, while they still exist.
  struct Wiper {
    std::string* p1;
    std::string* p2;
    ~Wiper() {
      CPasswords::Wipe(p1);
      CPasswords::Wipe(p2);
    }
  } wiper{&strPassword, &strNewPassword};

  CCardRequest request(m_Options, m_pszCommand);
  if (!request.ParseName(m_strCard, err)) return 2;
  // The current password comes first because New takes it as input. For a reset New is not called
  // and strNewPassword stays empty.
  if (!CPasswords::Current(m_strPasswordFile, m_strCard, &strPassword, &strError) ||
      (m_eMode == SET &&
       !CPasswords::New(m_strNewPasswordFile, strPassword, &strNewPassword, &strError))) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  int nStatus = request.Open(err);
  if (nStatus != 0) return nStatus;
  std::unique_ptr<ZEVOSDK::CDetailInfo> pDetail;
  // Both modes start from the record read from the card: set edits it, and reset passes it on as
  // it is.
  nStatus = request.ReadDetail(&pDetail, err);
  if (nStatus != 0) return nStatus;
  if (m_eMode == SET) {
    nStatus = Edit(pDetail.get(), err);
    // Nothing to write is a success, although Edit has said so on err.
    if (nStatus == -1) return 0;  // nothing marked: nothing sent
    if (nStatus != 0) return nStatus;
  }
  nStatus = Write(request, pDetail.get(), strPassword, strNewPassword, err);
  if (nStatus == -3) {
    // Still running: the facade holds the record until it goes.
    pDetail.release();
    return 3;
  }
  if (nStatus != 0) return nStatus;
  const std::string strMAC = CCardSummary::FromCard(pDetail.get()).m_strMAC;
  // Flushed at once, since the wait below can last many seconds.
  if (!m_Options.IsJson()) {
    out << strMAC << (m_eMode == SET ? ": written" : ": reset to its factory settings")
        << "; the card restarts\n"
        << std::flush;
  }
  nStatus = 0;
  std::unique_ptr<CCardWait> pWait;
  // The write is already done here, so a nonzero status from now on tells only that the wait
  // failed.
  if (m_nWait > 0) {
    pWait.reset(new CCardWait(m_Options, m_pszCommand));
    nStatus = pWait->Run(request.Card(), m_nWait, err);
    if (!m_Options.IsJson() && nStatus == 0) pWait->Print(out);
  }
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    j["mac"] = strMAC;
    j["result"] = "done";
    // "card" is left out without --wait, null when the wait failed, and an object when the card
    // answered again.
    if (pWait != nullptr) {
      if (nStatus == 0) {
        j["card"] = pWait->Found().ToJson();
      } else {
        j["card"] = nullptr;
      }
    }
    out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  }
  return nStatus;
}

}  // namespace zevotool
