#include "PasswordCommand.h"

#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include "CardRequest.h"
#include "CardSummary.h"
#include "Passwords.h"
#include "api/NetAPI.h"
#include "lanx/LANX.h"
#include "records/ProbeInfo.h"

namespace zevotool {

namespace {

// The outcome of one request with a probe-record or engine callback.
struct OUTCOME {
  bool fDone = false;
  ZEVOSDK::ZEVO_RESULT result = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
};

void __stdcall OnCheck(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam, ZEVOSDK::CProbeInfo*) {
  OUTCOME* p = reinterpret_cast<OUTCOME*>(lParam);
  p->fDone = true;
  p->result = result;
}

void __stdcall OnEngine(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam) {
  OUTCOME* p = reinterpret_cast<OUTCOME*>(lParam);
  p->fDone = true;
  p->result = result;
}

}  // namespace

CPasswordCommand::CPasswordCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == CHECK ? "zevo check-password" : "zevo lock") {}

void CPasswordCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
  pApp->add_option("--password-file", m_strPasswordFile,
                   "the card's password: the first line of this file (else ZEVO_PASSWORD, else "
                   "a prompt)");
}

int CPasswordCommand::Check(CCardRequest& request, const std::string& strPassword,
                            std::ostream& err) {
  OUTCOME outcome;
  const ZEVOSDK::ZEVO_RESULT result = request.Api().CheckPasswd(
      request.Card(), strPassword.c_str(), OnCheck, reinterpret_cast<LONG_PTR>(&outcome), FALSE);
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("CheckPasswd", result, err);
  if (!request.Wait([&] { return outcome.fDone; })) {
    err << m_pszCommand << ": " << m_strCard << ": CheckPasswd: no outcome in time\n";
    return 3;
  }
  if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE) {
    return request.Failure("CheckPasswd", outcome.result, err);
  }
  return 0;
}

int CPasswordCommand::Lock(CCardRequest& request, const std::string& strPassword,
                           std::ostream& err) {
  // The engine of this request goes before the facade it shares the
  // loop and the transports' loader with.
  ZEVOSDK::CLANX lanx;
  if (!lanx.Initialize(nullptr, &request.Discovery().MutableOption())) {
    err << m_pszCommand << ": the library could not start its LANX engine\n";
    return 1;
  }
  OUTCOME outcome;
  const ZEVOSDK::ZEVO_RESULT result = lanx.CheckPasswd(
      OnEngine, reinterpret_cast<LONG_PTR>(&outcome), request.Card(), strPassword.c_str(), FALSE);
  if (result != ZEVOSDK::ZEVO_RESULT_START && result != ZEVOSDK::ZEVO_RESULT_DONE) {
    return request.Failure("Lock", result, err);
  }
  if (result == ZEVOSDK::ZEVO_RESULT_START && !request.Wait([&] { return outcome.fDone; })) {
    err << m_pszCommand << ": " << m_strCard << ": Lock: no outcome in time\n";
    return 3;
  }
  if (result == ZEVOSDK::ZEVO_RESULT_START && outcome.result != ZEVOSDK::ZEVO_RESULT_DONE) {
    return request.Failure("Lock", outcome.result, err);
  }
  return 0;
}

int CPasswordCommand::Run(std::ostream& out, std::ostream& err) {
  CCardRequest request(m_Options, m_pszCommand);
  if (!request.ParseName(m_strCard, err)) return 2;
  std::string strPassword;
  std::string strError;
  if (!CPasswords::Current(m_strPasswordFile, m_strCard, &strPassword, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  int nStatus = request.Open(err);
  if (nStatus == 0) {
    nStatus = m_eMode == CHECK ? Check(request, strPassword, err) : Lock(request, strPassword, err);
  }
  CPasswords::Wipe(&strPassword);
  if (nStatus != 0) return nStatus;
  const std::string strMAC = CCardSummary::FromCard(request.Card()).m_strMAC;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    j["mac"] = strMAC;
    j["result"] = "done";
    out << j.dump(2) << "\n";
  } else {
    out << strMAC << (m_eMode == CHECK ? ": the password is right" : ": locked") << "\n";
  }
  return 0;
}

}  // namespace zevotool
