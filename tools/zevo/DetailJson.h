// CDetailJson: the detail tree of a card as `zevo detail` prints it, as JSON
// or as lines of text, walked through the member table of CDetailFields.
//
// JSON: nested objects named by the tree's own member names, in tree order
// ({"TCPIP": {"Basic": {"dwIPAddress": "192.168.0.10", ...}}}), every member
// of the selected groups:
//   BOOL members               true / false
//   IPv4 members               dotted text ("192.168.0.10"), also the
//                              wire-order trap addresses
//   texts                      strings, CTextSafe::ToUtf8 (each byte that is
//                              not part of valid UTF-8 becomes U+FFFD)
//   byte arrays                upper-case hexadecimal text ("0200000000AB")
//   other numbers              numbers (nTimeDifference signed)
//   arrays                     JSON arrays of all their elements
// Secret members (passwords, WEP keys, SNMP community names) are printed as
// "********" when they hold anything and "" when empty, unless secrets are
// asked for.
//
// Text: one line per member, "PATH = VALUE", the value as in JSON but for
// texts, which are printed in double quotes as CTextSafe::ToTerminal shows
// them (invalid bytes and control characters as \xNN). A group or
// sub-block whose IsSupportGroup or IsSupport is FALSE shows that line
// alone; array elements that are all zero are left out.
//
// Groups: a list of dotted paths (CDetailFields::Find, any case); each
// selects its member and what lies below it, printed at its place in the
// tree. An empty list selects the whole tree.
//
// Stateless; every function is static and may be called from any thread.
#ifndef ZEVO_TOOLS_ZEVO_DETAILJSON_H
#define ZEVO_TOOLS_ZEVO_DETAILJSON_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include <zevo/records/DetailParam.h>
#include "DetailFields.h"

namespace zevotool {

class CDetailJson {
 public:
  // What a secret member that holds something is shown as.
  static const char* const kSecretMask;

  // The selected groups of the tree as JSON. False, with a message naming
  // the path and the known groups, when a path names nothing.
  static bool ToJson(const ZEVOSDK::DETAIL_PARAM& param, const std::vector<std::string>& groups,
                     bool fShowSecrets, nlohmann::ordered_json* pOut, std::string* pError);

  // The selected groups of the tree as text lines.
  static bool ToText(const ZEVOSDK::DETAIL_PARAM& param, const std::vector<std::string>& groups,
                     bool fShowSecrets, std::ostream& out, std::string* pError);

  // One member at p (the start of the member, all its elements).
  static nlohmann::ordered_json Member(const BYTE* p, const DETAIL_MEMBER& m, bool fShowSecrets);
  // One element of a member at p.
  static nlohmann::ordered_json Element(const BYTE* p, const DETAIL_MEMBER& m, bool fShowSecrets);

  // Whether every path names a member; else a message for the user.
  static bool CheckGroups(const std::vector<std::string>& groups, std::string* pError);
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DETAILJSON_H
