// CCardSummary: what `zevo probe` shows of one card, copied out of the
// card's record when it is reported, and its two printed forms.
//
// JSON (one object per card; the field names are stable):
//   "mac"          12 upper-case hexadecimal digits
//   "ip"           dotted IPv4 text, or null when the transport has none
//   "nic_name"     the card's interface name
//   "model"        the attached device's model name ("" when the card names none)
// The two texts are the card's bytes: JSON shows them as CTextSafe::ToUtf8
// does, the table as CTextSafe::ToTerminal does; the members hold them as
// sent.
//   "protocol"     the transport protocol's name ("UDP", "USB", ...)
//   "lanx_version" the card's protocol revision, one character ("" when none)
//   "unicast", "udp_unicast", "support_mib", "encrypt"   booleans
//   "probed_protocols"      names of every protocol the card was found
//                           through ("UDP", "USB", "SAP" for NetWare SAP)
//   "print_server_name"     NetWare print server name ("" when none)
//   "ms_print_server_name"  MS network node name ("" when none)
//   "main_firmware"         the main firmware's version number, or null
#ifndef ZEVO_TOOLS_ZEVO_CARDSUMMARY_H
#define ZEVO_TOOLS_ZEVO_CARDSUMMARY_H

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {
class CNIF;
class CProbeInfo;
}  // namespace ZEVOSDK

namespace zevotool {

class CCardSummary {
 public:
  CCardSummary();

  // Copies the values out of a reported card; the card stays the caller's.
  static CCardSummary FromCard(ZEVOSDK::CProbeInfo* pCard);
  // Copies the values out of an interface-list entry: its kept record, its
  // merged display fields, probed protocols and main firmware. Throws
  // std::bad_alloc when the record cannot be copied.
  static CCardSummary FromNIF(ZEVOSDK::CNIF* pNIF);

  nlohmann::ordered_json ToJson() const;

  // Prints the cards as a table with a header line.
  static void PrintTable(const std::vector<CCardSummary>& cards, std::ostream& out);

  std::string m_strMAC;
  bool m_fHasIP;
  std::string m_strIP;
  std::string m_strNICName;
  std::string m_strModel;
  std::string m_strProtocol;
  char m_cLANXVersion;  // 0 when the card reports none
  bool m_fUnicast;
  bool m_fUDPUnicast;
  bool m_fSupportMIB;
  bool m_fEncrypt;
  DWORD m_dwProbedProtocols;
  std::string m_strPrintServerName;
  std::string m_strMSPrintServerName;
  bool m_fHasMainFirmware;
  std::string m_strMainFirmware;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_CARDSUMMARY_H
