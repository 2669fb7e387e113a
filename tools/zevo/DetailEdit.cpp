/*
 * Writes new settings into a detail tree in memory and flags the structures that hold them for
 * sending. Set takes one PATH=VALUE and Apply a saved JSON tree; both pass JSON values to
 * ApplyValue, which works through ApplyElement and ApplyBlock down to WriteScalar. A stack of
 * FRAMEs records the structures entered, and MarkTarget picks from it the one to flag. SOURCE
 * tells the two callers apart: some values that are errors on a command line are skipped in a
 * file. Check belongs after the last edit, since it compares members that separate calls may have
 * set.
 */
#include "DetailEdit.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include <zevo/util/IPv4Address.h>
#include "DetailJson.h"

namespace zevotool {

using json = nlohmann::json;

namespace {

// The members the settings write sends: the LANX frames and the SNMP
// objects that take them.
const char* const kWritable[] = {
    "Information.Basic.Location.cSysLocation",
    "Network.Basic802_3.bNICAutoPhysical",
    "Network.Basic802_3.dwNICPhysical",
    "Network.Basic802_11b.bSTAMode",
    "Network.Basic802_11b.bChannel",
    "Network.Basic802_11b.cSSID",
    "Network.Basic802_11b.bDataRate",
    "Network.Basic802_11g.b802_11Mode",
    "Network.Basic802_11g.bDataRate",
    "Network.Basic802_11g.bChannel",
    "Network.Basic802_11g.bSTAMode",
    "Network.Basic802_11g.cSSID",
    "Network.Detail.bPowerManagement",
    "Network.Detail.bHiddenStationMode",
    "Network.Detail.wRTSThreshold",
    "Network.Detail.bFragmentThresholdMode",
    "Network.Detail.wFragmentThreshold",
    "Network.Detail.bRoamingMode",
    "Network.Detail.bAPDensity",
    "Network.Security.bEncryption",
    "Network.Security.bWEPKeyMode",
    "Network.Security.bAuthenticationAlgorithm",
    "Network.Security.bDefaultWEPKey",
    "Network.Security.wSetupWEPKey",
    "Network.Security.bSetupCount",
    "Network.Security.bWEPKeyLength",
    "Network.Security.bWEPKey",
    "Network.Security.bSecurityMode",
    "Network.Security.cPassword",
    "TCPIP.Basic.wNICAutoIP",
    "TCPIP.Basic.dwIPAddress",
    "TCPIP.Basic.dwSubnetMask",
    "TCPIP.Basic.dwGateway",
    "TCPIP.DNS.bDNSRequest",
    "TCPIP.DNS.bDomainType",
    "TCPIP.DNS.cHostName",
    "TCPIP.DNS.cDomainName",
    "TCPIP.DNS.DNSServer.bUpdateServer",
    "TCPIP.DNS.DNSServer.bGetDNSServer",
    "TCPIP.DNS.DNSServer.bSetupDNSServerList",
    "TCPIP.DNS.DNSServer.dwDNSServer",
    "TCPIP.Rendezvous.bKalRendezvousEnable",
    "TCPIP.Rendezvous.Detail.cRendezvousName",
    "TCPIP.Rendezvous.Detail.bPrinterNum",
    "TCPIP.Rendezvous.Detail.PrinterName.bPrinterType",
    "TCPIP.Rendezvous.Detail.PrinterName.cPrinterName",
    "TCPIP.UPnP.bEnableSSDP",
    "TCPIP.UPnP.cSsdpFriendlyName",
    "TCPIP.IPP.cIppSettingPortName",
    "TCPIP.IPP.cIppSettingPrtLocation",
    "NetWare.bEnableIPX",
    "NetWare.Basic.bFrameType",
    "NetWare.Basic.eRunMode",
    "NetWare.BinderyPrintServer.cPrintServerName",
    "NetWare.BinderyPrintServer.cPrimaryFileServerName",
    "NetWare.BinderyPrintServer.wPollingInterval",
    "NetWare.BinderyPrintServer.wPasswordLength",
    "NetWare.BinderyPrintServer.cServerPassword",
    "NetWare.NDSPrintServer.cNDSTreeName",
    "NetWare.NDSPrintServer.cNDSContext",
    "NetWare.NDSPrintServer.cPrintServerName",
    "NetWare.NDSPrintServer.wPollingInterval",
    "NetWare.NDSPrintServer.wPasswordLength",
    "NetWare.NDSPrintServer.cServerPassword",
    "NetWare.RemotePrinter.cPrimaryPrintServerName",
    "NetWare.RemotePrinter.bPrimaryPrintServerPort",
    "AppleTalk.bEnableAppleTalk",
    "AppleTalk.bNICATNetID",
    "AppleTalk.wNetworkID",
    "AppleTalk.cZoneName",
    "AppleTalk.cPrinterObjectName",
    "AppleTalk.cEntityType",
    "MSNetwork.bEnableNetBEUI",
    "MSNetwork.cDomainName",
    "MSNetwork.cNodeName",
    "MSNetwork.PrinterDevice.cPrinterDeviceName",
    "MSNetwork.Shared.cSharedName",
    "SNMP.cCommunityName2",
    "SNMP.IPTrap.Table.dwEnable",
    "SNMP.IPTrap.Table.cCommunityName",
    "SNMP.IPTrap.Table.bIPAddress",
    "SNMP.IPXTrap.Table.dwEnable",
    "SNMP.IPXTrap.Table.cCommunityName",
    "SNMP.IPXTrap.Table.bIPXAddress",
    "Time.nTimeDifference",
    "Time.dwTimeServerEnable",
    "Time.cTimeServerAddress",
    "Time.dwTimeServerInterval",
};

// The settings that identify a card on its networks: copied onto another
// card they would give two cards one address or one name.
const char* const kIdentity[] = {
    "TCPIP.Basic.dwIPAddress",
    "TCPIP.DNS.cHostName",
    "TCPIP.Rendezvous.Detail.cRendezvousName",
    "TCPIP.Rendezvous.Detail.bPrinterNum",
    "TCPIP.Rendezvous.Detail.PrinterName",
    "TCPIP.UPnP.cSsdpFriendlyName",
    "NetWare.BinderyPrintServer.cPrintServerName",
    "NetWare.NDSPrintServer.cPrintServerName",
    "AppleTalk.cPrinterObjectName",
    "MSNetwork.cNodeName",
};

// Handled apart by MarkTarget: this member is announced by IsSetupPassword in its own structure,
// not by the structure's general setup flag.
const char* const kPassPhrase = "Network.Security.cPassword";

// The tree's limits the settings write holds to. The frame's WEP key field
// (485 bytes) takes every key the tree holds; a NetWare password is the
// text of its field, without the NUL.
constexpr unsigned kMaxWEPKeys = ZEVOSDK::DETAIL_WEP_KEY_COUNT;
constexpr unsigned kWEPKeySize = ZEVOSDK::DETAIL_WEP_KEY_SIZE;
constexpr unsigned kMaxDNSServers = ZEVOSDK::DETAIL_DNS_SERVER_COUNT;
constexpr unsigned kMaxRendezvousPrinters = ZEVOSDK::DETAIL_RENDEZVOUS_PRINTER_COUNT;
constexpr unsigned kMaxServerPassword = ZEVOSDK::DETAIL_SERVER_PASSWORD_SIZE - 1;

// Matches whole path parts: the entry must end where the path ends or at a dot.
// TCPIP.Rendezvous.Detail.PrinterName therefore covers its member cPrinterName, while
// NetWare.Basic would not cover NetWare.BasicX. A path shorter than the entry does not match.
bool HasPrefix(const std::string& strPath, const char* pszEntry) {
  const size_t n = std::strlen(pszEntry);
  return strPath.compare(0, n, pszEntry) == 0 && (strPath.size() == n || strPath[n] == '.');
}

// Whether a structure holds a member the write sends.
bool HasWritable(const std::string& strPath) {
  // The roles are swapped here: each writable path is tested for lying under the structure, so
  // strPath serves as the prefix.
  for (const char* psz : kWritable) {
    if (HasPrefix(psz, strPath.c_str())) return true;
  }
  return false;
}

// Null means that the structure carries neither flag; the callers then treat it as supported.
const DETAIL_MEMBER* SupportFlag(const DETAIL_MEMBER& block) {
  const DETAIL_MEMBER* pFlag = CDetailFields::Child(block, "IsSupportGroup");
  return pFlag ? pFlag : CDetailFields::Child(block, "IsSupport");
}

// Copies instead of casting the pointer, so p needs no alignment. A value too big for one or two
// bytes would lose its high bytes here, which is why WriteScalar tests the range first.
void WriteUnsigned(BYTE* p, size_t nSize, DWORD dw) {
  if (nSize == 1) {
    *p = static_cast<BYTE>(dw);
  } else if (nSize == 2) {
    const WORD w = static_cast<WORD>(dw);
    std::memcpy(p, &w, sizeof w);
  } else {
    std::memcpy(p, &dw, sizeof dw);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A command-line value of a scalar member as the JSON value it stands for.
bool TextValue(const DETAIL_MEMBER& m, const std::string& strText, const std::string& strPath,
               json* pOut, std::string* pError) {
  switch (m.eKind) {
    case DetailKind::Bool:
      if (strText == "true" || strText == "false") {
        *pOut = strText == "true";
        return true;
      }
      *pError = strPath + ": true or false, not \"" + strText + "\"";
      return false;
    case DetailKind::Byte:
    case DetailKind::Word:
    case DetailKind::Dword:
    case DetailKind::Enum:
    case DetailKind::Int: {
      const char* psz = strText.c_str();
      char* pEnd = nullptr;
      // strtoll sets errno on failure but does not clear it on success, so an ERANGE left from
      // earlier would reject a good number.
      errno = 0;
      // Base 0 goes by the prefix: 0x1F gives 31, 010 gives 8 and 10 gives 10. The member's own
      // range is tested later in WriteScalar, which also serves values from a file.
      const long long n = std::strtoll(psz, &pEnd, 0);
      // An empty text would pass the end test, because strtoll stops at once on the NUL, and
      // leading blanks would be skipped silently; both are refused explicitly. A text such as 12x
      // fails because pEnd stays on the x.
      if (strText.empty() || *pEnd != '\0' || errno == ERANGE ||
          std::isspace(static_cast<unsigned char>(psz[0]))) {
        *pError = strPath + ": a number, not \"" + strText + "\"";
        return false;
      }
      *pOut = n;
      return true;
    }
    // Addresses, texts and hexadecimal fields travel on as plain strings; WriteScalar checks their
    // form.
    default:
      *pOut = strText;
      return true;
  }
}

}  // namespace

// Keeps the caller's pointer, so the tree must outlive this object. Edits go straight into it and
// are not rolled back: after a failed Set or Apply, members handled before the error keep their
// new values and flags.
CDetailEdit::CDetailEdit(ZEVOSDK::DETAIL_PARAM* pParam)
    : m_pParam(pParam),
      m_nMarked(0),
      m_fUnsupported(false),
      m_fServerPasswordBindery(false),
      m_fServerPasswordNDS(false),
      m_fLengthBindery(false),
      m_fLengthNDS(false) {}

// Compares exactly, case included, so callers pass paths built from the tree's own member names.
// The elements of a list share the list's path, without an index.
bool CDetailEdit::Writable(const std::string& strPath) {
  for (const char* psz : kWritable) {
    if (strPath == psz) return true;
  }
  return false;
}

// Works by prefix, so an entry that names a structure covers the members below it.
bool CDetailEdit::Identity(const std::string& strPath) {
  for (const char* psz : kIdentity) {
    if (HasPrefix(strPath, psz)) return true;
  }
  return false;
}

// Converts one JSON value to the member's binary form at p. The checks for each kind come before
// the first write, so a refused value leaves the field as it was. Whether the member may be
// written at all is decided by ApplyElement before the call.
bool CDetailEdit::WriteScalar(const DETAIL_MEMBER& m, BYTE* p, const std::string& strPath,
                              const json& value, std::string* pError) {
  switch (m.eKind) {
    case DetailKind::Bool: {
      if (!value.is_boolean()) {
        *pError = strPath + ": true or false";
        return false;
      }
      const BOOL f = value.get<bool>() ? TRUE : FALSE;
      std::memcpy(p, &f, sizeof f);
      return true;
    }
    case DetailKind::Byte:
    case DetailKind::Word:
    case DetailKind::Dword:
    case DetailKind::Enum: {
      // The field size sets the limit: 255 for one byte, 65535 for two, otherwise 4294967295. An
      // enumeration is limited by its highest accepted constant instead.
      unsigned long long nMax = m.nSize == 1 ? 0xFFu : m.nSize == 2 ? 0xFFFFu : 0xFFFFFFFFu;
      if (m.eKind == DetailKind::Enum) nMax = ZEVOSDK::NETWARE_RUNMODE_REMOTE_PRINTER;
      // The library stores integers as signed or unsigned: a positive number parsed from a file is
      // unsigned, one from TextValue is signed. Both have to pass, and -1 fails the sign test
      // before it is read as unsigned. A number written as 2.0 is a floating-point value to the
      // library and is refused.
      if (!value.is_number_integer() ||
          (!value.is_number_unsigned() && value.get<long long>() < 0) ||
          value.get<unsigned long long>() > nMax) {
        *pError = strPath + ": a number from 0 to " + std::to_string(nMax);
        return false;
      }
      WriteUnsigned(p, m.nSize, static_cast<DWORD>(value.get<unsigned long long>()));
      return true;
    }
    case DetailKind::Int: {
      // The upper limit is tested once per storage form, so that an unsigned value is compared as
      // unsigned. For example, 3000000000 from a file passes the lower test and is then refused
      // against INT32_MAX.
      if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
          (value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX) ||
          (!value.is_number_unsigned() && value.get<long long>() > INT32_MAX)) {
        *pError = strPath + ": a number from " + std::to_string(INT32_MIN) + " to " +
                  std::to_string(INT32_MAX);
        return false;
      }
      const int n = static_cast<int>(value.get<long long>());
      std::memcpy(p, &n, sizeof n);
      return true;
    }
    case DetailKind::IPv4:
    case DetailKind::IPv4Octets: {
      BYTE b[4];
      if (!value.is_string() ||
          !ZEVOSDK::CIPv4Address::Parse(value.get<std::string>().c_str(), b)) {
        *pError = strPath + ": an IPv4 address in dotted form (192.168.0.10)";
        return false;
      }
      // The two address kinds differ in layout: IPv4Octets keeps the four bytes in the order they
      // are written, IPv4 holds one number.
      if (m.eKind == DetailKind::IPv4Octets) {
        std::memcpy(p, b, 4);
      } else {
        const DWORD dw = (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | b[3];
        std::memcpy(p, &dw, sizeof dw);
      }
      return true;
    }
    case DetailKind::Text: {
      if (!value.is_string()) {
        *pError = strPath + ": a text";
        return false;
      }
      const std::string s = value.get<std::string>();
      // A JSON string can contain an escaped NUL. Read back as C text, the field would end there
      // and the rest would be lost without a message.
      if (s.find('\0') != std::string::npos) {
        *pError = strPath + ": a text without NUL characters";
        return false;
      }
      // One byte is kept for the closing NUL, so a field of 16 bytes takes 15. The size counts
      // bytes, and a non-ASCII character in UTF-8 takes more than one of them.
      if (s.size() > m.nSize - 1) {
        *pError = strPath + ": at most " + std::to_string(m.nSize - 1) + " characters, not " +
                  std::to_string(s.size());
        return false;
      }
      // Clearing the whole field supplies the closing NUL and removes the tail of a longer old
      // text.
      std::memset(p, 0, m.nSize);
      std::memcpy(p, s.data(), s.size());
      return true;
    }
    case DetailKind::Hex: {
      if (!value.is_string()) {
        *pError = strPath + ": hexadecimal digits";
        return false;
      }
      const std::string s = value.get<std::string>();
      if (s.size() % 2 != 0) {
        *pError = strPath + ": hexadecimal digits, two per byte";
        return false;
      }
      if (s.size() / 2 > m.nSize) {
        *pError = strPath + ": at most " + std::to_string(m.nSize) + " bytes, not " +
                  std::to_string(s.size() / 2);
        return false;
      }
      // The bytes are collected aside first, so a bad digit near the end does not leave the field
      // half changed. For example, 0A1F yields the two bytes 0x0A and 0x1F.
      std::vector<BYTE> bytes;
      for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) {
          *pError = strPath + ": hexadecimal digits, not \"" + s + "\"";
          return false;
        }
        bytes.push_back(static_cast<BYTE>(hi << 4 | lo));
      }
      // A value shorter than the field is filled up with zero bytes at the end, and an empty one
      // clears the field.
      std::memset(p, 0, m.nSize);
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      return true;
    }
    // ApplyElement sends structures to ApplyBlock, so this kind does not reach WriteScalar from
    // there.
    case DetailKind::Block:
      break;
  }
  *pError = strPath + ": not a value";
  return false;
}

// Finds the flag that announces the member at strPath, searching from the innermost structure
// outwards. For TCPIP.DNS.DNSServer.dwDNSServer it tries DNSServer, then DNS, then TCPIP, then the
// root, and stops at the first that has a flag. Within one structure IsSetupGroup goes before
// IsSetup. The stack must not be empty, since the pass phrase case uses its last entry.
bool CDetailEdit::MarkTarget(const std::vector<FRAME>& frames, const std::string& strPath,
                             size_t* pnFrame, const DETAIL_MEMBER** ppFlag) {
  if (strPath == kPassPhrase) {
    *pnFrame = frames.size() - 1;
    *ppFlag = CDetailFields::Child(*frames.back().pBlock, "IsSetupPassword");
    return *ppFlag != nullptr;
  }
  // The test compares before it decrements, so index 0 is still visited and the unsigned counter
  // does not wrap inside the loop.
  for (size_t i = frames.size(); i-- > 0;) {
    const DETAIL_MEMBER* pFlag = CDetailFields::Child(*frames[i].pBlock, "IsSetupGroup");
    if (pFlag == nullptr) pFlag = CDetailFields::Child(*frames[i].pBlock, "IsSetup");
    if (pFlag != nullptr) {
      *pnFrame = i;
      *ppFlag = pFlag;
      return true;
    }
  }
  return false;
}

// Passes one value through its gates in order: writable, identity, hidden secret, supported by the
// card. Only then is it converted, and the setup flag is raised after the conversion has
// succeeded, so a refused value marks nothing.
bool CDetailEdit::ApplyElement(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                               const std::string& strPath, const json& value, const SOURCE& src,
                               std::string* pError) {
  if (m.eKind == DetailKind::Block) return ApplyBlock(frames, m, p, strPath, value, src, pError);
  if (!Writable(strPath)) {
    if (src.fFile) return true;  // what the card reports, saved with the rest
    *pError = strPath + " is not a setting the card takes";
    return false;
  }
  // Stands before the mask test, so an identity setting left out of a file adds no note of its
  // own; Apply has already given one note for all of them.
  if (src.fFile && !src.fIdentity && Identity(strPath)) return true;
  // Without this test the placeholder text itself would be written as the new password or key.
  if (m.fSecret && value.is_string() && value.get<std::string>() == CDetailJson::kSecretMask) {
    if (!src.fFile) {
      *pError = strPath + ": \"" + CDetailJson::kSecretMask + "\" stands for a hidden value";
      return false;
    }
    src.pNotes->push_back(strPath +
                          ": hidden in the file (saved without --show-secrets); left as "
                          "the card has it");
    return true;
  }
  size_t nFrame = 0;
  const DETAIL_MEMBER* pFlag = nullptr;
  if (!MarkTarget(frames, strPath, &nFrame, &pFlag)) {
    *pError = strPath + " is not a setting the card takes";
    return false;
  }
  const FRAME& target = frames[nFrame];
  // Support is read from the structure that carries the setup flag, which may lie further out than
  // the one holding the member.
  const DETAIL_MEMBER* pSupport = SupportFlag(*target.pBlock);
  if (pSupport != nullptr &&
      CDetailFields::ReadUnsigned(target.p + pSupport->nOffset, *pSupport) == 0) {
    if (!src.fFile) {
      *pError = strPath + ": the card does not support " + target.strPath;
      // Lets the caller tell this refusal from a malformed assignment, which also returns false.
      // Set clears it at its start.
      m_fUnsupported = true;
      return false;
    }
    return true;  // named where the structure was entered
  }
  if (!WriteScalar(m, p, strPath, value, pError)) return false;
  const BOOL fSet = TRUE;
  std::memcpy(target.p + pFlag->nOffset, &fSet, sizeof fSet);
  // Counts values written, not members: a list of three elements adds 3, and a value equal to the
  // old one counts too.
  ++m_nMarked;
  // Check needs to know which half of each password and length pair was given, because it derives
  // a length only where none was.
  if (strPath == "NetWare.BinderyPrintServer.cServerPassword") m_fServerPasswordBindery = true;
  if (strPath == "NetWare.NDSPrintServer.cServerPassword") m_fServerPasswordNDS = true;
  if (strPath == "NetWare.BinderyPrintServer.wPasswordLength") m_fLengthBindery = true;
  if (strPath == "NetWare.NDSPrintServer.wPasswordLength") m_fLengthNDS = true;
  return true;
}

// An nCount of 0 means a single value; otherwise the member is nCount slots of nSize bytes each,
// starting at p. More elements than slots are refused before the first one is written.
bool CDetailEdit::ApplyValue(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                             const std::string& strPath, const json& value, const SOURCE& src,
                             std::string* pError) {
  if (m.nCount == 0) return ApplyElement(frames, m, p, strPath, value, src, pError);
  if (!value.is_array()) {
    *pError = strPath + ": a list of at most " + std::to_string(m.nCount) + " elements";
    return false;
  }
  if (value.size() > m.nCount) {
    *pError = strPath + ": at most " + std::to_string(m.nCount) + " elements, not " +
              std::to_string(value.size());
    return false;
  }
  // Runs over the slots, not over the given values. With four slots and two values, slots 0 and 1
  // are written and slots 2 and 3 are zeroed. Structures in the spare slots stay untouched, as do
  // read-only members and identity settings being left out, which must keep what the card
  // reported.
  for (size_t i = 0; i < m.nCount; ++i) {
    BYTE* pElem = p + i * m.nSize;
    if (i < value.size()) {
      if (!ApplyElement(frames, m, pElem, strPath, value[i], src, pError)) return false;
    } else if (m.eKind != DetailKind::Block && Writable(strPath) &&
               !(src.fFile && !src.fIdentity && Identity(strPath))) {
      // The list is the whole list: the elements after it are emptied.
      std::memset(pElem, 0, m.nSize);
    }
  }
  return true;
}

// Walks the members named in the JSON object; members it does not name keep their values. A name
// that the tree does not know stops the whole edit, so a misspelt setting is not dropped
// unnoticed.
bool CDetailEdit::ApplyBlock(std::vector<FRAME>& frames, const DETAIL_MEMBER& m, BYTE* p,
                             const std::string& strPath, const json& value, const SOURCE& src,
                             std::string* pError) {
  if (!value.is_object()) {
    *pError = strPath + ": an object of its members";
    return false;
  }
  // Only a file may skip an unsupported structure as a whole. For a command line the walk goes on,
  // and ApplyElement turns the first setting concerned into an error.
  if (src.fFile) {
    const DETAIL_MEMBER* pSupport = SupportFlag(m);
    if (pSupport != nullptr && CDetailFields::ReadUnsigned(p + pSupport->nOffset, *pSupport) == 0) {
      // Keeps the notes to structures where a setting could have been written; those with only
      // reported values are passed over without one.
      if (HasWritable(strPath)) {
        src.pNotes->push_back(strPath + ": not supported by the card; skipped");
      }
      return true;
    }
  }
  // The structure stays on the stack while its members are handled, which makes it the innermost
  // one for MarkTarget. The error returns below skip the pop: an error ends the whole Set or
  // Apply, and the stack is local to those.
  frames.push_back(FRAME{&m, p, strPath});
  for (auto it = value.begin(); it != value.end(); ++it) {
    const DETAIL_MEMBER* pChild = CDetailFields::Child(m, it.key());
    if (pChild == nullptr) {
      *pError = strPath + "." + it.key() + ": no such member in the detail tree";
      return false;
    }
    // The path is built from pszName rather than from the key as given, because Writable and
    // Identity compare the exact spelling.
    if (!ApplyValue(frames, *pChild, p + pChild->nOffset, strPath + "." + pChild->pszName,
                    it.value(), src, pError)) {
      return false;
    }
  }
  frames.pop_back();
  return true;
}

// Resolves the path to a chain of members, turns the text into JSON according to the last member's
// kind, and then takes the same route as a value from a file.
bool CDetailEdit::Set(const std::string& strAssignment, std::string* pError) {
  m_fUnsupported = false;
  // Splits at the first equals sign, so the value may contain more of them: in PATH=a=b the value
  // is a=b.
  const size_t nEquals = strAssignment.find('=');
  if (nEquals == std::string::npos) {
    *pError = "not PATH=VALUE: " + strAssignment;
    return false;
  }
  const std::string strGiven = strAssignment.substr(0, nEquals);
  const std::string strText = strAssignment.substr(nEquals + 1);
  const std::vector<const DETAIL_MEMBER*> chain = CDetailFields::Find(strGiven);
  if (chain.empty()) {
    *pError = "no member " + strGiven + " in the detail tree";
    return false;
  }
  // The structures on the way, in the tree's own spelling.
  std::vector<FRAME> frames;
  BYTE* p = reinterpret_cast<BYTE*>(m_pParam);
  frames.push_back(FRAME{&CDetailFields::Root(), p, ""});
  std::string strPath;
  for (size_t i = 0; i < chain.size(); ++i) {
    // Each offset counts from the enclosing structure, so adding them along the chain gives the
    // address of the member.
    p += chain[i]->nOffset;
    strPath += (strPath.empty() ? "" : ".") + std::string(chain[i]->pszName);
    // The last member gets no frame here. If it is a structure, ApplyBlock pushes it, and a frame
    // from here would put it on the stack twice.
    if (i + 1 < chain.size()) frames.push_back(FRAME{chain[i], p, strPath});
  }
  const DETAIL_MEMBER& m = *chain.back();
  json value;
  // A list may be given as JSON, [1,2], or as plain 1,2. A structure has to be a JSON object,
  // because a comma list could not name its members.
  if (m.nCount != 0 || m.eKind == DetailKind::Block) {
    if (!strText.empty() && (strText[0] == '[' || strText[0] == '{')) {
      // The false argument turns parse exceptions off; malformed text comes back as a discarded
      // value instead.
      value = json::parse(strText, nullptr, false);
      if (value.is_discarded()) {
        *pError = strPath + ": not JSON: " + strText;
        return false;
      }
    } else if (m.eKind != DetailKind::Block) {
      // A comma list of elements.
      value = json::array();
      size_t nStart = 0;
      // For 1,2 the start moves from 0 to 2 and then to 4, past the length of 3, which ends the
      // loop. After a trailing comma the start equals the length, so one more, empty element is
      // read: a number list refuses it, a text list takes it as an empty text. An empty value
      // gives an empty list.
      while (!strText.empty() && nStart <= strText.size()) {
        size_t nComma = strText.find(',', nStart);
        if (nComma == std::string::npos) nComma = strText.size();
        json element;
        if (!TextValue(m, strText.substr(nStart, nComma - nStart), strPath, &element, pError)) {
          return false;
        }
        value.push_back(element);
        nStart = nComma + 1;
      }
    } else {
      *pError = strPath + ": a JSON object of its members";
      return false;
    }
  } else if (!TextValue(m, strText, strPath, &value, pError)) {
    return false;
  }
  std::vector<std::string> notes;
  // Identity settings are let through because the command line names them expressly. The notes
  // stay empty, since only a file source adds any.
  const SOURCE src = {false, true, &notes};
  return ApplyValue(frames, m, p, strPath, value, src, pError);
}

// Applies the groups of a saved tree one after another and stops at the first error. What the card
// does not support, and secrets saved as the mask, are skipped rather than refused, so a file
// saved from one card can be used on a different one.
bool CDetailEdit::Apply(const json& file, const std::string& strCardMAC, bool fWithIdentity,
                        std::vector<std::string>* pNotes, std::string* pError) {
  if (!file.is_object()) {
    *pError = "not a saved detail tree (a JSON object of groups)";
    return false;
  }
  std::string strFileMAC;
  if (file.contains("mac")) {
    if (!file["mac"].is_string()) {
      *pError = "mac: 12 hexadecimal digits";
      return false;
    }
    strFileMAC = file["mac"].get<std::string>();
    // Only the file's address is converted, so strCardMAC must already be in upper case and
    // without separators for the comparison to succeed.
    for (char& c : strFileMAC) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // A file without "mac" counts as coming from another card, so its identity settings are left out
  // unless fWithIdentity asks for them.
  const bool fSameCard = !strFileMAC.empty() && strFileMAC == strCardMAC;
  const SOURCE src = {true, fWithIdentity || fSameCard, pNotes};
  if (!src.fIdentity) {
    pNotes->push_back("the file was read from " +
                      (strFileMAC.empty() ? std::string("a card it does not name") : strFileMAC) +
                      ": the settings that identify a card are left out (--with-identity "
                      "writes them)");
  }
  std::vector<FRAME> frames;
  BYTE* pTree = reinterpret_cast<BYTE*>(m_pParam);
  // The root stays at the bottom of the stack for all groups; ApplyBlock removes what it pushed,
  // so each group starts from the root alone.
  frames.push_back(FRAME{&CDetailFields::Root(), pTree, ""});
  for (auto it = file.begin(); it != file.end(); ++it) {
    // Not a group of the tree, so looking it up below would end in an error.
    if (it.key() == "mac") continue;
    const DETAIL_MEMBER* pGroup = CDetailFields::Child(CDetailFields::Root(), it.key());
    if (pGroup == nullptr) {
      *pError = it.key() + ": no such group in the detail tree";
      return false;
    }
    if (!ApplyValue(frames, *pGroup, pTree + pGroup->nOffset, pGroup->pszName, it.value(), src,
                    pError)) {
      return false;
    }
  }
  return true;
}

// Tests rules that span several members, which no single assignment can judge. It also changes the
// tree by filling in password lengths, so it has to run after the last edit and before the tree is
// sent. Counts are tested only in structures flagged for writing; those merely reported by the
// card are not judged.
bool CDetailEdit::Check(std::string* pError) {
  ZEVOSDK::DETAIL_PARAM& t = *m_pParam;
  // A NetWare password given alone is sent whole.
  if (m_fServerPasswordBindery && !m_fLengthBindery) {
    // The strlen relies on WriteScalar having left a closing NUL in the field. The password abcde
    // gives a length of 5; a length that was given explicitly is not replaced.
    t.NetWare.BinderyPrintServer.wPasswordLength =
        static_cast<WORD>(std::strlen(t.NetWare.BinderyPrintServer.cServerPassword));
  }
  if (m_fServerPasswordNDS && !m_fLengthNDS) {
    t.NetWare.NDSPrintServer.wPasswordLength =
        static_cast<WORD>(std::strlen(t.NetWare.NDSPrintServer.cServerPassword));
  }
  if (t.Network.Security.IsSetupGroup) {
    const ZEVOSDK::DETAIL_NETWORK_SECURITY& s = t.Network.Security;
    // Count and key length are limited separately, by the number of key slots in the tree and by
    // the size of one slot.
    if (s.bSetupCount > kMaxWEPKeys || s.bWEPKeyLength > kWEPKeySize) {
      *pError = "Network.Security: bSetupCount " + std::to_string(s.bSetupCount) +
                " keys of bWEPKeyLength " + std::to_string(s.bWEPKeyLength) +
                " bytes do not fit: at most " + std::to_string(kMaxWEPKeys) + " keys of at most " +
                std::to_string(kWEPKeySize) + " bytes";
      return false;
    }
  }
  if (t.TCPIP.DNS.IsSetupGroup && t.TCPIP.DNS.DNSServer.bSetupDNSServerList > kMaxDNSServers) {
    *pError = "TCPIP.DNS.DNSServer.bSetupDNSServerList: at most " + std::to_string(kMaxDNSServers) +
              " DNS servers";
    return false;
  }
  if (t.TCPIP.Rendezvous.IsSetupGroup &&
      t.TCPIP.Rendezvous.Detail.bPrinterNum > kMaxRendezvousPrinters) {
    *pError = "TCPIP.Rendezvous.Detail.bPrinterNum: at most " +
              std::to_string(kMaxRendezvousPrinters) + " printer names";
    return false;
  }
  if (t.NetWare.IsSetupGroup) {
    // Pairs each server's name with its length, so that one test and one message serve both.
    for (const auto& pw :
         {std::make_pair("BinderyPrintServer", &t.NetWare.BinderyPrintServer.wPasswordLength),
          std::make_pair("NDSPrintServer", &t.NetWare.NDSPrintServer.wPasswordLength)}) {
      if (*pw.second > kMaxServerPassword) {
        *pError = std::string("NetWare.") + pw.first + ".wPasswordLength: at most " +
                  std::to_string(kMaxServerPassword) + " bytes";
        return false;
      }
    }
  }
  return true;
}

}  // namespace zevotool
