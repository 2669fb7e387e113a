#include "DetailCommand.h"

#include <CLI/CLI.hpp>

#include <cstdint>

#include "DetailJson.h"
#include "Discovery.h"
#include "ToolPlatform.h"
#include "api/NetAPI.h"
#include "records/DetailInfo.h"
#include "records/ProbeInfo.h"

namespace zevotool {

namespace {

// More request-and-reply exchanges than one detail read holds (LANX
// requests with their follow-ups, then SNMP objects and table walks).
constexpr unsigned kMaxExchanges = 64;

// The bound of one request: every exchange timing out and resent, for LANX
// and SNMP, and a margin.
unsigned RequestBoundMs(const ZEVOSDK::CZEVOOption& option) {
  const unsigned nAttempts = kMaxExchanges + static_cast<unsigned>(option.GetMaxRetry());
  return 2u * nAttempts * CDiscovery::AttemptMs(option) + 2000u;
}

const char* const kWirelessGroup = "Information.Wireless";

}  // namespace

CDetailCommand::CDetailCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == DETAIL ? "zevo detail" : "zevo wireless"),
      m_fDelivered(false),
      m_Result(ZEVOSDK::ZEVO_RESULT_UNKNOWN),
      m_pDelivered(nullptr) {}

CDetailCommand::~CDetailCommand() = default;

void CDetailCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
  if (m_eMode == DETAIL) {
    pApp->add_option("--group", m_Groups,
                     "print only this group of the detail tree (repeatable; TCPIP, TCPIP.DNS, "
                     "Network.Security, ...)");
  }
}

bool CDetailCommand::OnCard(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard) {
  std::unique_ptr<ZEVOSDK::CProbeInfo> pOwned(pCard);
  if (result != ZEVOSDK::ZEVO_RESULT_DONE || pCard == nullptr) return false;
  const CCardSummary card = CCardSummary::FromCard(pCard);
  if (!m_Name.Matches(card)) return false;
  if (m_pCard == nullptr) {
    m_pCard = std::move(pOwned);
  } else if (CCardSummary::FromCard(m_pCard.get()).m_strMAC != card.m_strMAC) {
    m_OtherMACs.push_back(card.m_strMAC);
  }
  // A MAC or IP address names one card: no need to hear the others.
  return m_Name.GetKind() != CCardName::NICNAME;
}

int CDetailCommand::FindCard(CDiscovery& discovery, std::ostream& err) {
  const int nStatus =
      discovery.Run([this](ZEVOSDK::ZEVO_RESULT result,
                           ZEVOSDK::CProbeInfo* pCard) { return OnCard(result, pCard); },
                    err);
  if (nStatus != 0) return nStatus;
  if (m_pCard == nullptr) {
    err << m_pszCommand << ": no card " << m_Name.GetText() << " answered\n";
    return 3;
  }
  if (!m_OtherMACs.empty()) {
    err << m_pszCommand << ": " << (m_OtherMACs.size() + 1) << " cards are named "
        << m_Name.GetText() << " (" << CCardSummary::FromCard(m_pCard.get()).m_strMAC;
    for (const std::string& strMAC : m_OtherMACs) err << ", " << strMAC;
    err << "); name one by its MAC address\n";
    return 2;
  }
  return 0;
}

void __stdcall CDetailCommand::OnDetail(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                        ZEVOSDK::CDetailInfo* pDetail) {
  CDetailCommand* pThis = reinterpret_cast<CDetailCommand*>(lParam);
  pThis->m_fDelivered = true;
  pThis->m_Result = result;
  pThis->m_pDelivered = pDetail;
}

bool CDetailCommand::Wait(const ZEVOSDK::CZEVOOption& option) {
  return CToolPlatform::RunLoopUntil([this] { return m_fDelivered; }, RequestBoundMs(option));
}

int CDetailCommand::Failure(const char* pszRequest, ZEVOSDK::ZEVO_RESULT result,
                            std::ostream& err) const {
  err << m_pszCommand << ": " << m_Name.GetText() << ": " << pszRequest << ": "
      << ZEVOSDK::CNetAPI::GetResultString(result) << "\n";
  return result == ZEVOSDK::ZEVO_RESULT_TIMEOUT ? 3 : 1;
}

int CDetailCommand::Print(const ZEVOSDK::CDetailInfo& detail, std::ostream& out,
                          std::ostream& err) const {
  const std::vector<std::string> groups =
      m_eMode == WIRELESS ? std::vector<std::string>{kWirelessGroup} : m_Groups;
  std::string strError;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    if (!CDetailJson::ToJson(detail.m_Param, groups, false, &j, &strError)) {
      err << m_pszCommand << ": " << strError << "\n";
      return 2;
    }
    out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
  }
  if (!CDetailJson::ToText(detail.m_Param, groups, false, out, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  return 0;
}

int CDetailCommand::Run(std::ostream& out, std::ostream& err) {
  std::string strError;
  if (!CDetailJson::CheckGroups(m_Groups, &strError) || !m_Name.Parse(m_strCard, &strError)) {
    err << m_pszCommand << ": " << strError << "\n";
    return 2;
  }
  CDiscovery discovery(m_Options, m_pszCommand);
  if (m_Name.GetKind() == CCardName::IP) discovery.AddProbeAddress(m_Name.GetAddress());
  int nStatus = discovery.Open(err);
  if (nStatus == 0) nStatus = FindCard(discovery, err);
  if (nStatus != 0) return nStatus;
  ZEVOSDK::CNetAPI& api = discovery.Api();

  // The detail read: the record passes to the tool with ZEVO_RESULT_DONE.
  m_fDelivered = false;
  ZEVOSDK::ZEVO_RESULT result =
      api.GetDetail(OnDetail, reinterpret_cast<LONG_PTR>(this), m_pCard.get());
  if (result != ZEVOSDK::ZEVO_RESULT_START) return Failure("GetDetail", result, err);
  if (!Wait(discovery.Option())) {
    // The facade ends the request, and deletes its record, when it goes.
    err << m_pszCommand << ": " << m_Name.GetText() << ": GetDetail: no outcome in time\n";
    return 3;
  }
  std::unique_ptr<ZEVOSDK::CDetailInfo> pDetail(m_pDelivered);
  if (m_Result != ZEVOSDK::ZEVO_RESULT_DONE || pDetail == nullptr) {
    return Failure("GetDetail", m_Result, err);
  }
  if (m_eMode == DETAIL) return Print(*pDetail, out, err);

  // The survey read works on the record of the detail read, which holds
  // the card's wireless reply it starts from.
  if (pDetail->GetNICPhysicalType() != 2 ||
      (pDetail->m_Param.Information.Wireless.wPhysicalType & 0x3) == 0) {
    err << m_pszCommand << ": " << m_Name.GetText() << " has no wireless interface\n";
    return 1;
  }
  m_fDelivered = false;
  result = api.GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), pDetail.get());
  if (result == ZEVOSDK::ZEVO_RESULT_START) {
    if (!Wait(discovery.Option())) {
      // Still running: the record is the request's now, and the facade
      // deletes it when it goes.
      pDetail.release();
      err << m_pszCommand << ": " << m_Name.GetText() << ": GetWirelessInfo: no outcome in time\n";
      return 3;
    }
    result = m_Result;
  }
  // ZEVO_RESULT_DONE at once: nothing more to ask; the detail read's
  // survey values stand.
  if (result != ZEVOSDK::ZEVO_RESULT_DONE) return Failure("GetWirelessInfo", result, err);
  return Print(*pDetail, out, err);
}

}  // namespace zevotool
