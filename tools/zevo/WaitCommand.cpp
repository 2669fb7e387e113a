#include "WaitCommand.h"

#include <CLI/CLI.hpp>

#include <zevo/records/ProbeInfo.h>
#include <zevo/util/IPv4Address.h>
#include "CardName.h"
#include "CardRequest.h"
#include "CardWait.h"

#include <memory>
#include <sstream>

namespace zevotool {

namespace {

const char* const kCommand = "zevo wait";

}  // namespace

CWaitCommand::CWaitCommand(const CToolOptions& options) : m_Options(options), m_nSeconds(0) {}

void CWaitCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("MAC", m_strCard, "the card's MAC address")->required();
  pApp->add_option("--seconds", m_nSeconds, "how long to wait for the card, in seconds")
      ->required();
}

int CWaitCommand::Run(std::ostream& out, std::ostream& err) {
  CCardName name;
  std::string strError;
  BYTE bMAC[6];
  if (!name.Parse(m_strCard, &strError)) {
    err << kCommand << ": " << strError << "\n";
    return 2;
  }
  if (!name.GetMACOctets(bMAC)) {
    err << kCommand << ": " << m_strCard
        << " is not a MAC address: a restarting card is named by its MAC address\n";
    return 2;
  }
  CCardWait wait(m_Options, kCommand);
  const std::unique_ptr<ZEVOSDK::CProbeInfo> pCard = CCardWait::MakeRecord(bMAC);
  const int nStatus = wait.Run(pCard.get(), m_nSeconds, err);
  if (nStatus != 0) return nStatus;
  // The record polled holds only the list information: the card's own
  // discovery reply (its name, revision, encryption) comes from a
  // discovery of the card by its MAC address that also asks the address it
  // answered from.
  CCardSummary card = wait.Found();
  CCardRequest request(m_Options, kCommand);
  std::ostringstream discard;
  BYTE bAddress[4];
  if (card.m_fHasIP && ZEVOSDK::CIPv4Address::Parse(card.m_strIP.c_str(), bAddress)) {
    request.Discovery().AddProbeAddress(bAddress);
  }
  if (request.ParseName(card.m_strMAC, discard) && request.Open(discard) == 0) {
    card = CCardSummary::FromCard(request.Card());
  }
  CCardWait::PrintCard(card, m_Options.IsJson(), out);
  return 0;
}

}  // namespace zevotool
