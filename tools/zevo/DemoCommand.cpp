/*
 * Starts a simulated fleet of cards on loopback and shows the tool's own commands working against
 * it. Run checks the fleet's broadcast address, restricts the transport to loopback, and writes
 * the address into the shared options before it runs the probe and then the detail command. The
 * simulator has to stay up until both are finished.
 */
#include "DemoCommand.h"

#include <CLI/CLI.hpp>

#include <zevo/util/IPv4Address.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "DetailCommand.h"
#include "ProbeCommand.h"
#include "SimProcess.h"

namespace zevotool {

CDemoCommand::CDemoCommand(CToolOptions& options)
    : m_Options(options), m_nCount(12), m_nSubnet(0) {}

void CDemoCommand::AddTo(CLI::App* pApp) {
  // The parser stores into the members, so this object must still exist when the command line is
  // parsed. Values out of range are refused there, before Run.
  pApp->add_option("--count", m_nCount, "virtual cards in the fleet")
      ->check(CLI::Range(1, 5000))
      ->capture_default_str();
  pApp->add_option("--subnet", m_nSubnet, "N of the fleet's 127.0.N.0/24 (0: the first free one)")
      ->check(CLI::Range(0, 254))
      ->capture_default_str();
}

bool CDemoCommand::IsLoopbackAddress(const std::string& strAddress) {
  BYTE bAddress[4];
  // A text that is not an IPv4 address counts as outside loopback.
  return ZEVOSDK::CIPv4Address::Parse(strAddress.c_str(), bAddress) &&
         ZEVOSDK::CIPv4Address::IsLoopback(bAddress);
}

int CDemoCommand::Run(std::ostream& out, std::ostream& err) {
  CSimProcess sim;
  std::string strError;
  if (!sim.Start(m_nCount, m_nSubnet, 15000, &strError)) {
    err << "zevo demo: " << strError << "\n";
    return 1;
  }
  // Nothing of the demo may leave loopback: discovery broadcasts to the
  // fleet's own address only, and the transport refuses anything else.
  if (!IsLoopbackAddress(sim.GetBroadcastAddress())) {
    err << "zevo demo: the fleet reported a broadcast address outside loopback: "
        << sim.GetBroadcastAddress() << "\n";
    return 1;
  }
  ZEVOSDK::CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
  // The probe and detail commands below are built on these same options, so both look for cards at
  // the fleet's address.
  m_Options.SetBroadcast(sim.GetBroadcastAddress());
  // With --json the demo adds no lines of its own to out, which would break the probe's JSON.
  if (!m_Options.IsJson()) {
    out << "zevo demo: " << sim.GetCardCount() << " virtual cards answering on "
        << sim.GetBroadcastAddress() << "; discovering them...\n";
  }
  CProbeCommand probe(m_Options);
  int nStatus = probe.Run(out, err);
  const size_t nReported = probe.GetCards().size();
  if (!m_Options.IsJson() && nReported < static_cast<size_t>(sim.GetCardCount())) {
    out << "zevo demo: " << nReported << " of the fleet's " << sim.GetCardCount()
        << " cards reported; the cards of POS printers are never reported\n";
  }
  // Then every setting of one card (the first reached by unicast, which
  // answers the most), as `zevo detail` shows it.
  if (!m_Options.IsJson() && nStatus == 0 && nReported > 0) {
    // The first card stands in when none is reached by unicast; nReported > 0 assures that there
    // is one.
    const CCardSummary* pCard = &probe.GetCards().front();
    for (const CCardSummary& card : probe.GetCards()) {
      if (card.m_fUnicast) {
        pCard = &card;
        break;
      }
    }
    const std::string strMAC = pCard->m_strMAC;
    out << "\nzevo demo: the settings of " << strMAC << " (zevo detail " << strMAC << "):\n";
    CDetailCommand detail(m_Options, CDetailCommand::DETAIL);
    detail.SetCard(strMAC);
    // The detail command's status replaces the probe's 0, so its failure becomes the demo's exit
    // status.
    nStatus = detail.Run(out, err);
  }
  sim.Stop();
  return nStatus;
}

}  // namespace zevotool
