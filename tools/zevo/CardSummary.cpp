#include "CardSummary.h"

#include <algorithm>
#include <cstring>

#include "TextSafe.h"
#include "records/DetailInfo.h"
#include "records/PacketList.h"
#include "records/Parameter.h"
#include "util/IPv4Address.h"
#include "util/ProtocolType.h"

namespace zevotool {

namespace {

// Device-identification parameters of the list replies: the model text
// ("String") and the length word that says where it begins.
constexpr unsigned long kModelStringUnicast = 0x02000003;     // 02-0000
constexpr unsigned long kModelLengthUnicast = 0x02000002;
constexpr unsigned long kModelStringBroadcast = 0x02000104;   // 02-0001
constexpr unsigned long kModelLengthBroadcast = 0x02000103;
constexpr unsigned long kModelStringCategory4 = 0x04000004;   // 04-0000
constexpr unsigned long kModelLengthCategory4 = 0x04000003;

// The attached device's model name: from category-2 replies when the card
// names its device that way (02-0000 by unicast, 02-0001 by broadcast for
// revisions '1' and later), else from category-4 replies. The length word L
// says where the text starts: at the first "String" byte when L is 0, else
// L - 2 bytes in. The text ends at a NUL or at the end of the reply's data.
std::string ModelName(ZEVOSDK::CDetailInfo& card) {
  const unsigned long dwDevice = card.GetSupportDevice();
  unsigned long dwString = 0;
  unsigned long dwLength = 0;
  BYTE bCategory = 0;
  WORD wCode = 0;
  if ((dwDevice & 0x2) != 0) {
    bCategory = 2;
    if (card.IsUnicast()) {
      dwString = kModelStringUnicast;
      dwLength = kModelLengthUnicast;
      wCode = 0x0000;
    } else {
      const unsigned char c = card.GetLANXVersion();
      if (c < '1' || c > '9') return std::string();
      dwString = kModelStringBroadcast;
      dwLength = kModelLengthBroadcast;
      wCode = 0x0001;
    }
  } else if ((dwDevice & 0x8) != 0) {
    dwString = kModelStringCategory4;
    dwLength = kModelLengthCategory4;
    bCategory = 4;
    wCode = 0x0000;
  } else {
    return std::string();
  }
  ZEVOSDK::_PARAMETER text = {};
  ZEVOSDK::_PARAMETER length = {};
  const ZEVOSDK::_PACKET* pReply = card.FindPacket(bCategory, wCode);
  if (pReply == nullptr || !card.GetReplyParam(dwString, &text) ||
      !card.GetReplyParam(dwLength, &length) || length.dwLength < 2) {
    return std::string();
  }
  // Both fields lie in that reply (the first stored one of the request).
  const BYTE* pEnd = pReply->bData + std::min<DWORD>(pReply->dwLength, ZEVOSDK::PACKET_DATA_SIZE);
  const unsigned nDataLength = (static_cast<unsigned>(pReply->bData[12]) << 8) | pReply->bData[13];
  pEnd = std::min(pEnd, pReply->bData + 14 + nDataLength);
  const unsigned nLength = (static_cast<unsigned>(length.pValue[0]) << 8) | length.pValue[1];
  const size_t nStart = nLength == 0 ? 0 : nLength - 2;
  if (text.pValue < pReply->bData || text.pValue >= pEnd ||
      nStart >= static_cast<size_t>(pEnd - text.pValue)) {
    return std::string();
  }
  const char* p = reinterpret_cast<const char*>(text.pValue) + nStart;
  return std::string(p, strnlen(p, static_cast<size_t>(pEnd - text.pValue) - nStart));
}

// The dotted text of a UDP transport address. The transport writes its
// addresses as the tag 'Z' 'U' 'D' '4', the four IPv4 octets (most
// significant first) and the port, big-endian; anything else is not one.
bool UDPAddressText(const ZEVOSDK::_NODEADDR* pAddr, std::string* pText) {
  static const BYTE kTag[4] = {'Z', 'U', 'D', '4'};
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
      m_fEncrypt(false) {}

CCardSummary CCardSummary::FromCard(ZEVOSDK::CProbeInfo* pCard) {
  // A detail record is the public view of a card: a copy whose getters the
  // application may call.
  ZEVOSDK::CDetailInfo card(pCard);
  CCardSummary s;
  s.m_strMAC = card.GetMACAddress();
  const char* pszName = card.GetNICName();
  if (pszName != nullptr) s.m_strNICName = pszName;
  s.m_strModel = ModelName(card);
  s.m_strProtocol = card.GetProtocolType()->GetProtocolName();
  s.m_cLANXVersion = static_cast<char>(card.GetLANXVersion());
  s.m_fUnicast = card.IsUnicast() != 0;
  s.m_fUDPUnicast = card.IsUDPUnicast() != 0;
  s.m_fSupportMIB = card.IsSupportMIB() != 0;
  s.m_fEncrypt = card.IsEncrypt() != 0;
  if (card.GetProtocolType()->GetProtocolType() == ZEVOSDK::PROTOCOL_UDP) {
    s.m_fHasIP = UDPAddressText(card.GetNodeAddress(), &s.m_strIP);
  }
  return s;
}

nlohmann::ordered_json CCardSummary::ToJson() const {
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
  const bool fPrintable = m_cLANXVersion > ' ' && m_cLANXVersion < 0x7F;
  j["lanx_version"] = fPrintable ? std::string(1, m_cLANXVersion) : std::string();
  j["unicast"] = m_fUnicast;
  j["udp_unicast"] = m_fUDPUnicast;
  j["support_mib"] = m_fSupportMIB;
  j["encrypt"] = m_fEncrypt;
  return j;
}

void CCardSummary::PrintTable(const std::vector<CCardSummary>& cards, std::ostream& out) {
  const std::vector<std::string> header = {"MAC",   "IP",  "NIC NAME", "MODEL",   "PROTOCOL",
                                           "LANX",  "UNICAST", "UDP UNICAST", "MIB", "ENCRYPT"};
  std::vector<std::vector<std::string>> rows;
  rows.push_back(header);
  auto yesNo = [](bool f) { return std::string(f ? "yes" : "no"); };
  for (const CCardSummary& c : cards) {
    const bool fPrintable = c.m_cLANXVersion > ' ' && c.m_cLANXVersion < 0x7F;
    rows.push_back({c.m_strMAC, c.m_fHasIP ? c.m_strIP : "-", CTextSafe::ToTerminal(c.m_strNICName),
                    c.m_strModel.empty() ? "-" : CTextSafe::ToTerminal(c.m_strModel),
                    c.m_strProtocol, fPrintable ? std::string(1, c.m_cLANXVersion) : "-",
                    yesNo(c.m_fUnicast), yesNo(c.m_fUDPUnicast), yesNo(c.m_fSupportMIB),
                    yesNo(c.m_fEncrypt)});
  }
  // Columns are as wide as their widest cell in characters (the cells are
  // valid UTF-8: every byte but a continuation byte starts one).
  auto width = [](const std::string& s) {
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
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    out << line << "\n";
  }
  out << cards.size() << (cards.size() == 1 ? " card\n" : " cards\n");
}

}  // namespace zevotool
