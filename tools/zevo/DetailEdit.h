// CDetailEdit: changes to a card's detail tree as `zevo set` takes them,
// by the paths and value forms that `zevo detail --json` prints, with the
// set-up flags of what changed marked for the settings write.
//
// Values (the forms CDetailJson prints):
//   BOOL members      true / false
//   numbers           decimal (or 0x hexadecimal on the command line); must
//                     fit the member (a byte 0..255, a 16-bit number
//                     0..65535, eRunMode 0..3, ...)
//   IPv4 members      dotted text
//   texts             the text; at most the field's size less one
//                     characters, which is also what the card's frame
//                     field takes; no NUL
//   byte arrays       hexadecimal text, at most the field's bytes (a WEP
//                     key: 13); shorter values are padded with zeros
//   arrays            a JSON array (on the command line also a comma
//                     list), at most the member's elements; elements not
//                     given become 0
//   structures        a JSON object of members
// Only the members that the settings write sends are taken (Writable);
// others (IsSupportGroup, the set-up flags, what the card only reports) are
// refused on the command line and passed over in a file.
//
// Marking: a member marks the nearest structure around it that has a
// set-up flag: its IsSetupGroup, or IsSetup for the sub-blocks that carry
// one (Information.Basic.Location, MSNetwork.PrinterDevice,
// MSNetwork.Shared, each entry of SNMP.IPTrap.Table and
// SNMP.IPXTrap.Table); so TCPIP.DNS.DNSServer.dwDNSServer marks
// TCPIP.DNS.IsSetupGroup and NetWare.Basic.eRunMode NetWare.IsSetupGroup.
// Network.Security.cPassword marks Network.Security.IsSetupPassword.
// The structure marked must be one the card supports (its IsSupportGroup
// or IsSupport); a value for another is refused (Set) or skipped and named
// (Apply).
//
// Limits that span members are checked by Check once everything is set:
// Network.Security.bSetupCount keys of bWEPKeyLength bytes (at most 16 keys
// of 13 bytes), TCPIP.DNS.DNSServer.bSetupDNSServerList
// at most 8, TCPIP.Rendezvous.Detail.bPrinterNum at most 8, the NetWare
// wPasswordLength at most the password field (395). When a NetWare
// cServerPassword is given without its wPasswordLength, the length is set
// to the text's.
//
// A file (Apply) has the form `zevo detail --json --show-secrets` prints,
// whole or in part: "mac" (the card it was read from) and any of the
// groups. A value missing from the file stays as the card has it; a masked
// secret ("********") is never written. Onto another card than the file's
// "mac" (or when the file names none) the members that identify a card
// (Identity) are left out unless fWithIdentity.
//
// Works on one tree at a time; not thread-safe.
#ifndef ZEVO_TOOLS_ZEVO_DETAILEDIT_H
#define ZEVO_TOOLS_ZEVO_DETAILEDIT_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <zevo/records/DetailParam.h>
#include "DetailFields.h"

namespace zevotool {

class CDetailEdit {
 public:
  // pParam: the tree read from the card; the edits go into it.
  explicit CDetailEdit(ZEVOSDK::DETAIL_PARAM* pParam);

  // One PATH=VALUE of the command line. False with a message naming the
  // path (and the limit) when the path is unknown or not a setting, the
  // value does not fit, or the card does not support its group.
  bool Set(const std::string& strAssignment, std::string* pError);
  // After a Set that returned false: whether it was refused because the
  // card does not support the value's group (the card's limit, not a usage
  // error).
  bool IsUnsupported() const { return m_fUnsupported; }

  // Every group of a saved tree. strCardMAC: the card written to (12
  // upper-case hexadecimal digits). False with a message for a file that
  // is not such a tree or holds a value that does not fit; the groups
  // skipped and the values left out go to pNotes.
  bool Apply(const nlohmann::json& file, const std::string& strCardMAC, bool fWithIdentity,
             std::vector<std::string>* pNotes, std::string* pError);

  // Sets what follows from the values given (a NetWare password's length)
  // and checks the limits that span members, for what is marked. False
  // with a message.
  bool Check(std::string* pError);

  // Whether anything is marked for writing.
  bool IsMarked() const { return m_nMarked > 0; }

  // Whether a member (its dotted path in the tree's own spelling, array
  // elements without index: "SNMP.IPTrap.Table.dwEnable") is sent by the
  // settings write, or identifies a card.
  static bool Writable(const std::string& strPath);
  static bool Identity(const std::string& strPath);

 private:
  // One structure on the way from the root to a member.
  struct FRAME {
    const DETAIL_MEMBER* pBlock;
    BYTE* p;  // the element
    std::string strPath;
  };
  struct SOURCE {
    bool fFile;  // a saved tree (else the command line)
    bool fIdentity;
    std::vector<std::string>* pNotes;
  };

  bool ApplyValue(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                  const std::string& strPath, const nlohmann::json& value, const SOURCE& src,
                  std::string* pError);
  bool ApplyElement(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                    const std::string& strPath, const nlohmann::json& value, const SOURCE& src,
                    std::string* pError);
  bool ApplyBlock(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                  const std::string& strPath, const nlohmann::json& value, const SOURCE& src,
                  std::string* pError);
  static bool WriteScalar(const DETAIL_MEMBER& m, BYTE* p, const std::string& strPath,
                          const nlohmann::json& value, std::string* pError);
  // Marks the set-up flag for a member below frames; false (with a message)
  // when the structure marked is not supported by the card.
  bool Mark(const std::vector<FRAME>& frames, const std::string& strPath, std::string* pError);
  // The frame whose flag a member marks, and that flag's member.
  static bool MarkTarget(const std::vector<FRAME>& frames, const std::string& strPath,
                         size_t* pnFrame, const DETAIL_MEMBER** ppFlag);

  ZEVOSDK::DETAIL_PARAM* m_pParam;
  int m_nMarked;
  bool m_fUnsupported;            // the last Set was refused for an unsupported group
  bool m_fServerPasswordBindery;  // a cServerPassword given: set its length
  bool m_fServerPasswordNDS;
  bool m_fLengthBindery;  // a wPasswordLength given
  bool m_fLengthNDS;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DETAILEDIT_H
