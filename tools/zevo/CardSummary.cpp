/*
 * Copies what the tool shows of a card into a plain value and prints it as JSON or as a table row.
 * FromCard reads a single record; FromNIF runs FromCard on a replica of the entry's record and
 * then overwrites or adds the fields the list entry holds itself. ToJson and PrintTable work from
 * the copied members alone, so the card may be gone by then. Card texts stay as sent in the
 * members and are converted only when printed.
 */
#include "CardSummary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <zevo/records/DetailInfo.h>
#include <zevo/records/NIF.h>
#include <zevo/records/PacketList.h>
#include <zevo/records/Parameter.h>
#include <zevo/util/IPv4Address.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/version/VersionInfoRoot.h>
#include "TextSafe.h"

namespace zevotool {

namespace {

// The attached device's model name by the card's rule (CNIF).
std::string ModelName(ZEVOSDK::CProbeInfo* pCard) {
  // Zero-filled, so the result is an empty text if nothing is written to it.
  char szModel[ZEVOSDK::NIF_TEXT_SIZE] = {};
  ZEVOSDK::CNIF::ReadModelName(pCard, szModel, sizeof(szModel));
  return szModel;
}

// The names of the protocols of a probed-protocol bit set, lowest bit
// first; NetWare SAP as "SAP".
std::vector<std::string> ProtocolNames(DWORD dwProtocols) {
  std::vector<std::string> names;
  // The shift past the top bit leaves 0 and ends the loop. A set of 0x5 yields the name for 0x1,
  // then the one for 0x4.
  for (DWORD dwBit = 1; dwBit != 0; dwBit <<= 1) {
    if ((dwProtocols & dwBit) == 0) continue;
    if (dwBit == ZEVOSDK::NIF_PROBED_SAP) {
      names.push_back("SAP");
      continue;
    }
    ZEVOSDK::CProtocolType type;
    type.SetProtocolType(dwBit);
    names.push_back(type.GetProtocolName());
  }
  return names;
}

// The dotted text of a UDP transport address. The transport writes its
// addresses as the tag 'Z' 'U' 'D' '4', the four IPv4 octets (most
// significant first) and the port, big-endian; anything else is not one.
bool UDPAddressText(const ZEVOSDK::_NODEADDR* pAddr, std::string* pText) {
  static const BYTE kTag[4] = {'Z', 'U', 'D', '4'};
  // With another tag *pText is left untouched, so FromCard records no address and m_strIP stays
  // empty.
  if (std::memcmp(pAddr->bData, kTag, sizeof(kTag)) != 0) return false;
  char szText[ZEVOSDK::CIPv4Address::kTextSize];
  *pText = ZEVOSDK::CIPv4Address::Format(pAddr->bData + 4, szText, sizeof(szText));
  return true;
}

}  // namespace

CCardSummary::CCardSummary()
    : m_fHasIP(false),
      m_cLANXVersion(0),
      m_fUnicast(false),
      m_fUDPUnicast(false),
      m_fSupportMIB(false),
      m_fEncrypt(false),
      m_dwProbedProtocols(0),
      m_fHasMainFirmware(false) {}

CCardSummary CCardSummary::FromCard(ZEVOSDK::CProbeInfo* pCard) {
  // A detail record is the public view of a card: a copy whose getters the
  // application may call.
  ZEVOSDK::CDetailInfo card(pCard);
  CCardSummary s;
  s.m_strMAC = card.GetMACAddress();
  const char* pszName = card.GetNICName();
  // A std::string must not be built from a null pointer; without a name the member stays empty.
  if (pszName != nullptr) s.m_strNICName = pszName;
  s.m_strModel = ModelName(pCard);
  s.m_strProtocol = card.GetProtocolType()->GetProtocolName();
  s.m_cLANXVersion = static_cast<char>(card.GetLANXVersion());
  s.m_fUnicast = card.IsUnicast() != 0;
  s.m_fUDPUnicast = card.IsUDPUnicast() != 0;
  s.m_fSupportMIB = card.IsSupportMIB() != 0;
  s.m_fEncrypt = card.IsEncrypt() != 0;
  if (card.GetProtocolType()->GetProtocolType() == ZEVOSDK::PROTOCOL_UDP) {
    s.m_fHasIP = UDPAddressText(card.GetNodeAddress(), &s.m_strIP);
  }
  // One record knows only its own protocol; FromNIF replaces this with the entry's whole set.
  s.m_dwProbedProtocols = card.GetProtocolType()->GetProtocolType();
  return s;
}

CCardSummary CCardSummary::FromNIF(ZEVOSDK::CNIF* pNIF) {
  ZEVOSDK::CProbeInfo* pCard = pNIF->GetReplicaProbeInfo();
  if (pCard == nullptr) throw std::bad_alloc();
  CCardSummary s;
  // The replica has to be given back through DisposeReplicaProbeInfo whether or not FromCard
  // throws, hence the call on both paths.
  try {
    s = FromCard(pCard);
  } catch (...) {
    ZEVOSDK::CNIF::DisposeReplicaProbeInfo(pCard);
    throw;
  }
  ZEVOSDK::CNIF::DisposeReplicaProbeInfo(pCard);
  // These assignments must follow FromCard, which would otherwise replace the entry's model and
  // protocols with those of the single record.
  s.m_strModel = pNIF->GetModelName();
  s.m_dwProbedProtocols = pNIF->GetProbedProtocol();
  s.m_strPrintServerName = pNIF->GetPrintServerName();
  s.m_strMSPrintServerName = pNIF->GetMSPrintServerName();
  if (ZEVOSDK::CVersionInfoRoot* pTree = pNIF->GetVersionInfo()) {
    for (ZEVOSDK::CVersionInfo* p : pTree->EnumComponent(ZEVOSDK::ZEVO_VERINFO_FROM_NONE, 1)) {
      // The first main firmware found wins. Without a version tree or such a component the flag
      // stays false and the JSON shows null.
      if (!p->IsMainFirm()) continue;
      s.m_fHasMainFirmware = true;
      s.m_strMainFirmware = p->GetNumber();
      break;
    }
  }
  return s;
}

nlohmann::ordered_json CCardSummary::ToJson() const {
  // An ordered_json keeps the order of insertion, so the order of the assignments below is the
  // order of the printed fields.
  nlohmann::ordered_json j;
  j["mac"] = m_strMAC;
  if (m_fHasIP) {
    j["ip"] = m_strIP;
  } else {
    j["ip"] = nullptr;
  }
  j["nic_name"] = CTextSafe::ToUtf8(m_strNICName);
  j["model"] = CTextSafe::ToUtf8(m_strModel);
  j["protocol"] = m_strProtocol;
  // Zero, blanks and control characters fail this test, and so do bytes from 0x80 up, whether char
  // is signed (negative) or not (above 0x7F). A version of '4' is printed as "4".
  const bool fPrintable = m_cLANXVersion > ' ' && m_cLANXVersion < 0x7F;
  j["lanx_version"] = fPrintable ? std::string(1, m_cLANXVersion) : std::string();
  j["unicast"] = m_fUnicast;
  j["udp_unicast"] = m_fUDPUnicast;
  j["support_mib"] = m_fSupportMIB;
  j["encrypt"] = m_fEncrypt;
  j["probed_protocols"] = ProtocolNames(m_dwProbedProtocols);
  j["print_server_name"] = CTextSafe::ToUtf8(m_strPrintServerName);
  j["ms_print_server_name"] = CTextSafe::ToUtf8(m_strMSPrintServerName);
  if (m_fHasMainFirmware) {
    j["main_firmware"] = CTextSafe::ToUtf8(m_strMainFirmware);
  } else {
    j["main_firmware"] = nullptr;
  }
  return j;
}

void CCardSummary::PrintTable(const std::vector<CCardSummary>& cards, std::ostream& out) {
  const std::vector<std::string> header = {"MAC",  "IP",      "NIC NAME",    "MODEL", "PROTOCOL",
                                           "LANX", "UNICAST", "UDP UNICAST", "MIB",   "ENCRYPT"};
  std::vector<std::vector<std::string>> rows;
  rows.push_back(header);
  auto yesNo = [](bool f) { return std::string(f ? "yes" : "no"); };
  for (const CCardSummary& c : cards) {
    const bool fPrintable = c.m_cLANXVersion > ' ' && c.m_cLANXVersion < 0x7F;
    // A row needs as many cells as the header: widths has one entry per header cell and is indexed
    // by the row's cells.
    rows.push_back({c.m_strMAC, c.m_fHasIP ? c.m_strIP : "-", CTextSafe::ToTerminal(c.m_strNICName),
                    c.m_strModel.empty() ? "-" : CTextSafe::ToTerminal(c.m_strModel),
                    c.m_strProtocol, fPrintable ? std::string(1, c.m_cLANXVersion) : "-",
                    yesNo(c.m_fUnicast), yesNo(c.m_fUDPUnicast), yesNo(c.m_fSupportMIB),
                    yesNo(c.m_fEncrypt)});
  }
  // Columns are as wide as their widest cell in characters (the cells are
  // valid UTF-8: every byte but a continuation byte starts one).
  auto width = [](const std::string& s) {
    // For an e with an acute accent, the bytes 0xC3 0xA9, only 0xC3 is counted, so the width is 1
    // and not 2.
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  std::vector<size_t> widths(header.size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // A 4-character cell in a column 12 wide gets 12 - 4 + 2 = 10 blanks. The last cell gets
      // none, so lines have no padding at their end.
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    out << line << "\n";
  }
  out << cards.size() << (cards.size() == 1 ? " card\n" : " cards\n");
}

}  // namespace zevotool
