/*
 * Takes one card from its name to a printed tree. Run checks the group names, has a CCardRequest
 * find the card and fill a CDetailInfo, and in WIRELESS mode sends a second request on that same
 * record before Print renders it. A non-zero status from a step ends the run and is returned. The
 * unique_ptr in Run owns the record, except when the second request is still pending once the wait
 * is over.
 */
#include "DetailCommand.h"

#include <CLI/CLI.hpp>

#include <zevo/api/NetAPI.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include "CardRequest.h"
#include "DetailJson.h"

namespace zevotool {

namespace {

const char* const kWirelessGroup = "Information.Wireless";

}  // namespace

CDetailCommand::CDetailCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == DETAIL ? "zevo detail" : "zevo wireless"),
      m_fShowSecrets(false) {}

CDetailCommand::~CDetailCommand() = default;

// The parser keeps references to the members registered here, so this object must live until
// parsing is done. In WIRELESS mode the group list stays empty and secrets stay hidden, because
// neither option is registered.
void CDetailCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
  if (m_eMode == DETAIL) {
    pApp->add_option("--group", m_Groups,
                     "print only this group of the detail tree (repeatable; TCPIP, TCPIP.DNS, "
                     "Network.Security, ...)");
    pApp->add_flag("--show-secrets", m_fShowSecrets,
                   "print passwords, keys and communities (a backup for zevo set --from)");
  }
}

int CDetailCommand::Print(ZEVOSDK::CDetailInfo& detail, std::ostream& out,
                          std::ostream& err) const {
  const std::vector<std::string> groups =
      m_eMode == WIRELESS ? std::vector<std::string>{kWirelessGroup} : m_Groups;
  std::string strError;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json tree;
    if (!CDetailJson::ToJson(detail.m_Param, groups, m_fShowSecrets, &tree, &strError)) {
      err << m_pszCommand << ": " << strError << "\n";
      return 2;
    }
    // The card the tree belongs to, so that a saved tree names its card.
    nlohmann::ordered_json j;
    j["mac"] = CCardSummary::FromCard(&detail).m_strMAC;
    // The tree is merged after "mac" is set because ordered_json keeps insertion order; "mac"
    // therefore comes out first.
    j.update(tree);
    // With the replace handler, bytes that are not valid UTF-8 are printed as U+FFFD; the default
    // handler would throw on them.
    out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
  }
  if (!CDetailJson::ToText(detail.m_Param, groups, m_fShowSecrets, out, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  return 0;
}

int CDetailCommand::Run(std::ostream& out, std::ostream& err) {
  std::string strError;
  // Done before the card is looked for, so a mistyped group fails at once.
  if (!CDetailJson::CheckGroups(m_Groups, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  CCardRequest request(m_Options, m_pszCommand);
  if (!request.ParseName(m_strCard, err)) return 2;
  int nStatus = request.Open(err);
  if (nStatus != 0) return nStatus;
  std::unique_ptr<ZEVOSDK::CDetailInfo> pDetail;
  nStatus = request.ReadDetail(&pDetail, err);
  if (nStatus != 0) return nStatus;
  if (m_eMode == DETAIL) return Print(*pDetail, out, err);

  // The survey read works on the record of the detail read, which holds
  // the card's wireless reply it starts from.
  if (pDetail->GetNICPhysicalType() != 2 ||
      (pDetail->m_Param.Information.Wireless.wPhysicalType & 0x3) == 0) {
    err << m_pszCommand << ": " << m_strCard << " has no wireless interface\n";
    return 1;
  }
  bool fDelivered = false;
  ZEVOSDK::ZEVO_RESULT outcome = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
  request.SetDetailSink([&](ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CDetailInfo*) {
    fDelivered = true;
    outcome = result;
  });
  ZEVOSDK::ZEVO_RESULT result =
      request.Api().GetWirelessInfo(CCardRequest::DetailCallback, request.Value(), pDetail.get());
  // START means the result comes later through the sink, so the return value is replaced by the
  // delivered outcome.
  if (result == ZEVOSDK::ZEVO_RESULT_START) {
    if (!request.Wait([&] { return fDelivered; })) {
      // Still running: the record is the request's now, and the facade
      // deletes it when it goes.
      pDetail.release();
      return request.NoOutcome("GetWirelessInfo", err);
    }
    result = outcome;
  }
  // ZEVO_RESULT_DONE at once: nothing more to ask; the detail read's
  // survey values stand.
  if (result != ZEVOSDK::ZEVO_RESULT_DONE) return request.Failure("GetWirelessInfo", result, err);
  return Print(*pDetail, out, err);
}

}  // namespace zevotool
