/*
 * Turns the one address given into a query record, lets the facade resolve it, and prints the
 * address asked for. MakeQuery checks and normalizes the option text and picks the resolution from
 * kResolutions; Run then opens discovery, starts GetAddress and waits until OnAddress has stored
 * the result in an OUTCOME. The answer is read back from the same query record that was sent.
 * Usage errors are found before discovery is opened.
 */
#include "ResolveCommand.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <nlohmann/json.hpp>

#include <zevo/api/NetAPI.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/util/IPv4Address.h>
#include "CardName.h"
#include "Discovery.h"
#include "TextSafe.h"
#include "ToolPlatform.h"

namespace zevotool {

namespace {

const char kCommand[] = "zevo resolve";

// The resolutions, by the address given and the address asked for.
struct RESOLUTION_ROW {
  // The option's name without its dashes, as MakeQuery sets it; pszTo is matched against the value
  // of --to.
  const char* pszFrom;
  const char* pszTo;
  ZEVOSDK::AI_RESOLUTIONTYPE eResolution;
  // Says which field of the query the given text goes into; eResolution alone does not, as both
  // directions of a pair share it.
  ZEVOSDK::AI_ADDRTYPE eGiven;
};

// A pair without a row here is refused by MakeQuery. "ip" stands in three rows as the given
// address, so a row is found only by both names together.
const RESOLUTION_ROW kResolutions[] = {
    {"nic-name", "ip", ZEVOSDK::AI_RESOLUTIONTYPE_NICNAME, ZEVOSDK::AI_ADDRTYPE_NICNAME},
    {"ip", "nic-name", ZEVOSDK::AI_RESOLUTIONTYPE_NICNAME, ZEVOSDK::AI_ADDRTYPE_IPADDRESS},
    {"mac", "ip", ZEVOSDK::AI_RESOLUTIONTYPE_MACADDRESS, ZEVOSDK::AI_ADDRTYPE_MACADDRESS},
    {"ip", "mac", ZEVOSDK::AI_RESOLUTIONTYPE_MACADDRESS, ZEVOSDK::AI_ADDRTYPE_IPADDRESS},
    {"name", "ip", ZEVOSDK::AI_RESOLUTIONTYPE_NAME, ZEVOSDK::AI_ADDRTYPE_NAME},
    {"ip", "name", ZEVOSDK::AI_RESOLUTIONTYPE_NAME, ZEVOSDK::AI_ADDRTYPE_IPADDRESS},
};

// The outcome of the request.
struct OUTCOME {
  // Set by the callback whatever the result, so that a wait can tell a failed request from one
  // still running.
  bool fDone = false;
  ZEVOSDK::ZEVO_RESULT result = ZEVOSDK::ZEVO_RESULT_UNKNOWN;
};

// lParam carries the address of the OUTCOME in Run. The record is ignored because Run keeps its
// own pointer to the query.
void __stdcall OnAddress(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam, ZEVOSDK::CAddrInfo*) {
  OUTCOME* p = reinterpret_cast<OUTCOME*>(lParam);
  p->fDone = true;
  p->result = result;
}

// A text of the record for JSON: null when empty.
nlohmann::ordered_json JsonText(const char* psz) {
  if (psz == nullptr || psz[0] == '\0') return nullptr;
  return CTextSafe::ToUtf8(psz);
}

}  // namespace

CResolveCommand::CResolveCommand(const CToolOptions& options) : m_Options(options) {}

void CResolveCommand::AddTo(CLI::App* pApp) {
  CLI::Option* pIP = pApp->add_option("--ip", m_strIP, "the card's IPv4 address");
  CLI::Option* pMAC =
      pApp->add_option("--mac", m_strMAC,
                       "the card's MAC address (12 hex digits, ':' or '-' between pairs allowed)");
  CLI::Option* pNICName =
      pApp->add_option("--nic-name", m_strNICName, "the card's interface name (KA..., up to 32)");
  CLI::Option* pName =
      pApp->add_option("--name", m_strName, "the card's MS network name (up to 15 characters)");
  CLI::Option* given[] = {pIP, pMAC, pNICName, pName};
  // Each option excludes the other three, so the parser lets at most one of them through; a != b
  // keeps an option from excluding itself.
  for (CLI::Option* a : given) {
    for (CLI::Option* b : given) {
      if (a != b) a->excludes(b);
    }
  }
  pApp->add_option("--to", m_strTo, "the address asked for")
      ->required()
      ->check(CLI::IsMember({"ip", "mac", "nic-name", "name"}));
}

// Takes the first option that is not empty, so an option given an empty text counts as not given.
// Each false return has already written its message, and Run adds none.
bool CResolveCommand::MakeQuery(ZEVOSDK::CAddrInfo* pQuery, std::ostream& err) const {
  const char* pszFrom = nullptr;
  std::string strGiven;
  if (!m_strIP.empty()) {
    pszFrom = "ip";
    BYTE bAddress[4];
    char szText[ZEVOSDK::CIPv4Address::kTextSize];
    if (!ZEVOSDK::CIPv4Address::Parse(m_strIP.c_str(), bAddress)) {
      err << kCommand << ": --ip " << CTextSafe::ToTerminal(m_strIP)
          << ": not an IPv4 address in dotted form\n";
      return false;
    }
    // The form the cards' addresses are compared in.
    strGiven = ZEVOSDK::CIPv4Address::Format(bAddress, szText, sizeof(szText));
  } else if (!m_strMAC.empty()) {
    pszFrom = "mac";
    // Reduces the accepted spellings to one form; an empty text means the input was no MAC
    // address.
    strGiven = CCardName::MACDigits(m_strMAC);
    if (strGiven.empty()) {
      err << kCommand << ": --mac " << CTextSafe::ToTerminal(m_strMAC)
          << ": not a MAC address (12 hexadecimal digits, in one block or six pairs separated "
             "by ':' or '-')\n";
      return false;
    }
  } else if (!m_strNICName.empty()) {
    pszFrom = "nic-name";
    strGiven = m_strNICName;
    // The field size includes the terminating null, so a text of exactly that size is refused too.
    // The copy into szName below relies on this check.
    if (strGiven.size() >= static_cast<size_t>(ZEVOSDK::AI_NICNAME_SIZE)) {
      err << kCommand << ": --nic-name: longer than " << (ZEVOSDK::AI_NICNAME_SIZE - 1)
          << " characters\n";
      return false;
    }
    // Zero-filled, so the copied characters are followed by a null.
    char szName[ZEVOSDK::AI_NICNAME_SIZE] = {};
    std::memcpy(szName, strGiven.data(), strGiven.size());
    // Only the null return matters here: the query gets the name as typed, not the part used for
    // comparing.
    if (ZEVOSDK::CAddrInfo::GetNICNameForCompare(szName) == nullptr) {
      err << kCommand << ": --nic-name " << CTextSafe::ToTerminal(strGiven)
          << ": interface names begin with \"KA\"\n";
      return false;
    }
  } else if (!m_strName.empty()) {
    pszFrom = "name";
    strGiven = m_strName;
    if (strGiven.size() >= static_cast<size_t>(ZEVOSDK::AI_NAME_SIZE)) {
      err << kCommand << ": --name: longer than " << (ZEVOSDK::AI_NAME_SIZE - 1) << " characters\n";
      return false;
    }
  } else {
    err << kCommand << ": give the address known: --ip, --mac, --nic-name or --name\n";
    return false;
  }
  // For --mac with --to ip the third row matches and sets both the resolution and the given type
  // to MACADDRESS; --mac with --to name matches none and falls through to the message below.
  for (const RESOLUTION_ROW& row : kResolutions) {
    if (std::strcmp(row.pszFrom, pszFrom) != 0 || m_strTo != row.pszTo) continue;
    pQuery->SetResolutionType(row.eResolution);
    // The setter refuses what does not fit; the text is then not the one
    // given, and nothing is asked.
    if (!pQuery->SetResolutionAddress(row.eGiven, strGiven.c_str()) ||
        strGiven != pQuery->GetResolutionAddress()) {
      err << kCommand << ": --" << pszFrom << ": does not fit its field\n";
      return false;
    }
    return true;
  }
  err << kCommand << ": --" << pszFrom << " cannot be resolved --to " << m_strTo
      << " (resolved: nic-name, mac or name to ip, and ip to each of them)\n";
  return false;
}

int CResolveCommand::Run(std::ostream& out, std::ostream& err) {
  ZEVOSDK::CAddrInfo query;
  if (!MakeQuery(&query, err)) return 2;
  CDiscovery discovery(m_Options, kCommand);
  const int nStatus = discovery.Open(err);
  if (nStatus != 0) return nStatus;

  OUTCOME outcome;
  // ZEVO_RESULT_START means the outcome comes later through OnAddress; any other value ends the
  // command here, as a usage error if a parameter was refused.
  const ZEVOSDK::ZEVO_RESULT result =
      discovery.Api().GetAddress(OnAddress, reinterpret_cast<LONG_PTR>(&outcome), &query);
  if (result != ZEVOSDK::ZEVO_RESULT_START) {
    err << kCommand << ": GetAddress: " << ZEVOSDK::CNetAPI::GetResultString(result) << "\n";
    return result == ZEVOSDK::ZEVO_RESULT_PARAM_ERROR ? 2 : 1;
  }
  // The request ends by itself at the time-out of the options; a card
  // being asked then may take one more exchange.
  const ZEVOSDK::CZEVOOption& option = discovery.Option();
  // Twice the time-out plus two seconds, in milliseconds: a time-out of 5 gives 5 * 2000 + 2000 =
  // 12000.
  const unsigned nBoundMs = static_cast<unsigned>(option.GetTimeout()) * 2000u + 2000u;
  if (!CToolPlatform::RunLoopUntil([&] { return outcome.fDone; }, nBoundMs)) {
    err << kCommand << ": GetAddress: no outcome in time\n";
    return 3;
  }

  const char* pszResult = nullptr;
  int nExit = 0;
  // The three expected outcomes go on to the output below with their exit status; any other result
  // returns at once, so it prints no JSON.
  switch (outcome.result) {
    case ZEVOSDK::ZEVO_RESULT_DONE:
      pszResult = "done";
      break;
    case ZEVOSDK::ZEVO_RESULT_NO_ADDRESS:
      pszResult = "no address";
      nExit = 1;
      break;
    case ZEVOSDK::ZEVO_RESULT_TIMEOUT:
      pszResult = "timeout";
      nExit = 3;
      break;
    default:
      err << kCommand << ": GetAddress: " << ZEVOSDK::CNetAPI::GetResultString(outcome.result)
          << "\n";
      return 1;
  }
  // Comes before the exit status is acted on, so a script gets an object for "no address" and
  // "timeout" as well, along with the message on err.
  if (m_Options.IsJson()) {
    nlohmann::ordered_json j;
    j["result"] = pszResult;
    j["ip"] = JsonText(query.GetIPAddress());
    j["mac"] = JsonText(query.GetMACAddress());
    j["nic_name"] = JsonText(query.GetNICName());
    j["name"] = JsonText(query.GetName());
    out << j.dump(2) << "\n";
  }
  if (nExit == 3) {
    err << kCommand << ": no card matched in time\n";
    return nExit;
  }
  if (nExit == 1) {
    err << kCommand << ": no address: the card that matched has no " << m_strTo << "\n";
    return nExit;
  }
  if (!m_Options.IsJson()) {
    // The last branch stands for "name": the check on --to admits no fifth value.
    const char* pszFound = m_strTo == "ip"         ? query.GetIPAddress()
                           : m_strTo == "mac"      ? query.GetMACAddress()
                           : m_strTo == "nic-name" ? query.GetNICName()
                                                   : query.GetName();
    out << CTextSafe::ToTerminal(pszFound) << "\n";
  }
  return 0;
}

}  // namespace zevotool
