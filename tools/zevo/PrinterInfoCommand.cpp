/*
 * Puts one question to one card, either for its IP and naming settings or whether it answers UDP
 * at its own address, and prints the answer as JSON or plain text. Run names the card and opens
 * the facade; PrinterInfo or CheckUnicast then starts an asynchronous request and waits until
 * OnRecord has filled a local OUTCOME. Nothing goes to the output stream until the answer is
 * complete, so a failed command leaves it empty.
 */
#include "PrinterInfoCommand.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <nlohmann/json.hpp>

#include <zevo/api/NetAPI.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/IPv4Address.h>
#include "CardRequest.h"
#include "TextSafe.h"

namespace zevotool {

namespace {

// The outcome of one request; the record it brought, when any, is owned.
template <class R>
struct OUTCOME {
  bool fDone = false;
  ZEVOSDK::ZEVO_RESULT result = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
  std::unique_ptr<R> pRecord;
};

// One template serves both requests, as only the record type differs. The cast is unchecked: the
// OUTCOME behind lParam must have the same R as the callback passed with it.
template <class R>
void __stdcall OnRecord(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam, R* pRecord) {
  OUTCOME<R>* p = reinterpret_cast<OUTCOME<R>*>(lParam);
  p->fDone = true;
  p->result = result;
  // Takes the record whatever the result, so one that comes with an error is freed along with the
  // OUTCOME; null is fine.
  p->pRecord.reset(pRecord);
}

std::string Dotted(DWORD dwAddress) {
  BYTE b[4];
  char sz[ZEVOSDK::CIPv4Address::kTextSize];
  ZEVOSDK::CIPv4Address::FromDword(dwAddress, b);
  // The return type copies the text into a string, so it outlives the local buffer.
  return ZEVOSDK::CIPv4Address::Format(b, sz, sizeof(sz));
}

// A card's text, for JSON (null when empty) and for the terminal.
nlohmann::ordered_json JsonText(const char* psz) {
  if (psz == nullptr || psz[0] == '\0') return nullptr;
  return CTextSafe::ToUtf8(psz);
}
std::string LineText(const char* psz) {
  // The dash keeps an unset name visible in the aligned list. Control characters come out as \xNN,
  // so a card's text cannot break the layout.
  return (psz == nullptr || psz[0] == '\0') ? std::string("-") : CTextSafe::ToTerminal(psz);
}

}  // namespace

CPrinterInfoCommand::CPrinterInfoCommand(const CToolOptions& options, Mode eMode)
    : m_Options(options),
      m_eMode(eMode),
      m_pszCommand(eMode == PRINTER_INFO ? "zevo printer-info" : "zevo check-unicast") {}

void CPrinterInfoCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
}

int CPrinterInfoCommand::PrinterInfo(CCardRequest& request, std::ostream& out, std::ostream& err) {
  OUTCOME<ZEVOSDK::CPrinterInfo> outcome;
  const ZEVOSDK::ZEVO_RESULT result = request.Api().GetPrinterInfo(
      OnRecord<ZEVOSDK::CPrinterInfo>, reinterpret_cast<LONG_PTR>(&outcome), request.Card());
  // Tested ahead of START, since the check below would report this code as a failure of the
  // request.
  if (result == ZEVOSDK::ZEVO_RESULT_DONE) {
    // Done at once: none of the printer information's settings applies to
    // the card (no TCP/IP, and no unicast for the rest), so nothing was
    // asked and there is nothing to print.
    err << m_pszCommand << ": " << CTextSafe::ToTerminal(m_strCard)
        << ": the card holds no printer information to read\n";
    return 1;
  }
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("GetPrinterInfo", result, err);
  if (!request.Wait([&] { return outcome.fDone; })) {
    err << m_pszCommand << ": " << CTextSafe::ToTerminal(m_strCard)
        << ": GetPrinterInfo: no outcome in time\n";
    // Status 3 sets a request without an outcome apart from a card that has nothing to tell, which
    // gives 1.
    return 3;
  }
  // Only borrowed: outcome owns the record until this function returns, which keeps the texts read
  // below valid.
  ZEVOSDK::CPrinterInfo* p = outcome.pRecord.get();
  // DONE without a record is handled as a failure too, because everything after this reads through
  // p.
  if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE || p == nullptr) {
    return request.Failure("GetPrinterInfo", outcome.result, err);
  }
  // A BOOL can hold any non-zero value for true. The comparison reduces it to a real bool, which
  // the text form below can use as an index of 0 or 1.
  const bool fManual = p->IsManual() != FALSE;
  const bool fAPIPA = p->IsAPIPA() != FALSE;
  const bool fDHCP = p->IsDHCP() != FALSE;
  const bool fBOOTP = p->IsBOOTP() != FALSE;
  const bool fRARP = p->IsRARP() != FALSE;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    // This value and the next are printed as raw numbers in JSON only; the text form leaves them
    // out.
    j["auto_ip"] = p->GetNICAutoIP();
    j["support_ip"] = p->m_wNICSupportIP;
    j["ip"] = Dotted(p->m_dwIPAddress);
    j["subnet_mask"] = Dotted(p->m_dwSubnetMask);
    j["gateway"] = Dotted(p->m_dwGateway);
    j["host_name"] = JsonText(p->GetHostName());
    j["domain_name"] = JsonText(p->m_szDomainName);
    // Compared with zero so that JSON shows true or false instead of the stored number.
    j["netbeui"] = p->m_bEnableNetBEUI != 0;
    j["ms_domain_name"] = JsonText(p->m_szMSDomainName);
    j["ms_node_name"] = JsonText(p->GetNodeName());
    j["manual"] = fManual;
    j["apipa"] = fAPIPA;
    j["dhcp"] = fDHCP;
    j["bootp"] = fBOOTP;
    j["rarp"] = fRARP;
    out << j.dump(2) << "\n";
    return 0;
  }
  // Indexed by a bool: false picks "no" and true picks "yes".
  const char* const kYesNo[] = {"no", "yes"};
  out << "address:        " << Dotted(p->m_dwIPAddress) << "\n"
      << "subnet mask:    " << Dotted(p->m_dwSubnetMask) << "\n"
      << "gateway:        " << Dotted(p->m_dwGateway) << "\n"
      << "manual:         " << kYesNo[fManual] << "\n"
      << "APIPA:          " << kYesNo[fAPIPA] << "\n"
      << "DHCP:           " << kYesNo[fDHCP] << "\n"
      << "BOOTP:          " << kYesNo[fBOOTP] << "\n"
      << "RARP:           " << kYesNo[fRARP] << "\n"
      << "host name:      " << LineText(p->GetHostName()) << "\n"
      << "domain name:    " << LineText(p->m_szDomainName) << "\n"
      << "NetBEUI:        " << kYesNo[p->m_bEnableNetBEUI != 0] << "\n"
      << "MS domain name: " << LineText(p->m_szMSDomainName) << "\n"
      << "MS node name:   " << LineText(p->GetNodeName()) << "\n";
  return 0;
}

int CPrinterInfoCommand::CheckUnicast(CCardRequest& request, std::ostream& out, std::ostream& err) {
  OUTCOME<ZEVOSDK::CProbeInfo> outcome;
  const ZEVOSDK::ZEVO_RESULT result = request.Api().CheckUDPUnicast(
      OnRecord<ZEVOSDK::CProbeInfo>, reinterpret_cast<LONG_PTR>(&outcome), request.Card());
  // A unicast needs an address to go to, so this case gets its own message ahead of the general
  // failure.
  if (result == ZEVOSDK::ZEVO_RESULT_NO_ADDRESS) {
    err << m_pszCommand << ": " << CTextSafe::ToTerminal(m_strCard)
        << ": the card's IPv4 address is not known\n";
    return 1;
  }
  if (result != ZEVOSDK::ZEVO_RESULT_START) return request.Failure("CheckUDPUnicast", result, err);
  // This is the tool's own time limit, passed without any callback. It is not ZEVO_RESULT_TIMEOUT,
  // which the callback delivers and which counts as an answer below.
  if (!request.Wait([&] { return outcome.fDone; })) {
    err << m_pszCommand << ": " << CTextSafe::ToTerminal(m_strCard)
        << ": CheckUDPUnicast: no outcome in time\n";
    return 3;
  }
  // The card answers at its address (ZEVO_RESULT_DONE), or it does not
  // (ZEVO_RESULT_TIMEOUT): both are an answer to the question.
  if (outcome.result != ZEVOSDK::ZEVO_RESULT_DONE &&
      outcome.result != ZEVOSDK::ZEVO_RESULT_TIMEOUT) {
    return request.Failure("CheckUDPUnicast", outcome.result, err);
  }
  // A silent card prints "no" and still ends with status 0, so a script has to read the output to
  // tell the two answers apart.
  const bool fUnicast = outcome.result == ZEVOSDK::ZEVO_RESULT_DONE;
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    j["udp_unicast"] = fUnicast;
    out << j.dump(2) << "\n";
  } else {
    out << (fUnicast ? "yes" : "no") << "\n";
  }
  return 0;
}

int CPrinterInfoCommand::Run(std::ostream& out, std::ostream& err) {
  // Lives until Run returns, so the card and the facade stay available for the whole request.
  CCardRequest request(m_Options, m_pszCommand);
  // A name that cannot be parsed ends the command with the usage status before anything is opened.
  if (!request.ParseName(m_strCard, err)) return 2;
  const int nStatus = request.Open(err);
  if (nStatus != 0) return nStatus;
  return m_eMode == PRINTER_INFO ? PrinterInfo(request, out, err) : CheckUnicast(request, out, err);
}

}  // namespace zevotool
