// CCardName: the CARD argument of the `zevo` commands that work on one
// card, and which reported card it names.
//
// A card is named by
//   - its MAC address: 12 hexadecimal digits, in one block
//     ("0000481A2B3C") or in six pairs separated by ':' or '-'
//     ("00:00:48:1a:2b:3c"), either case;
//   - its IPv4 address in dotted form ("192.168.0.10"): the address it
//     answers from;
//   - else its interface name, compared exactly ("ZN-0001").
// A MAC address or an IP address names at most one card; an interface
// name may be shared, and then names none of them alone.
//
// A plain value; any thread.
#ifndef ZEVO_TOOLS_ZEVO_CARDNAME_H
#define ZEVO_TOOLS_ZEVO_CARDNAME_H

#include <string>

#include <zevo/ZevoTypes.h>
#include "CardSummary.h"

namespace zevotool {

class CCardName {
 public:
  enum Kind { MAC, IP, NICNAME };

  // Reads a CARD argument; false (with a message for the user) for an
  // empty one.
  bool Parse(const std::string& strCard, std::string* pError);

  Kind GetKind() const { return m_eKind; }
  // The IPv4 octets of an IP name.
  const BYTE* GetAddress() const { return m_bAddress; }
  // The argument as given.
  const std::string& GetText() const { return m_strText; }
  // The six octets of a MAC name: false for a name of another kind.
  bool GetMACOctets(BYTE* pbMAC) const;

  // The 12 upper-case digits of a MAC address text of the forms above, or
  // empty when the text is not one.
  static std::string MACDigits(const std::string& strText);

  // Whether a reported card is the one named.
  bool Matches(const CCardSummary& card) const;

 private:
  Kind m_eKind = NICNAME;
  std::string m_strText;
  std::string m_strMAC;  // 12 upper-case hexadecimal digits (MAC)
  BYTE m_bAddress[4] = {};
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_CARDNAME_H
