// The detail tree a virtual card must show when the library reads it, as
// `zevo detail --json` prints it: built from the card's description and its
// settings store alone, by the rules of which requests a detail read asks
// (the read builders and their follow-ups) and how each group is decoded.
// Nothing of the library's reading or decoding is used; the tool's member
// table (tools/zevo/DetailFields.h) only says how a member is printed.
//
// The tree starts as the printed form of an all-zero tree; every member the
// card's replies fill is then set from the card's own bytes. A request
// counts as answered with data when the read asks it, the card answers it
// (not one of its silent requests) and its store holds it.
//
// The groups that come from SNMP objects (Information.Basic.Location,
// TCPIP.Rendezvous before revision I, TCPIP.UPnP, TCPIP.IPP, SNMP, Time)
// stay zero unless the caller gives the objects the card's agent serves.
#ifndef ZEVO_TESTS_DETAILEXPECTATION_H
#define ZEVO_TESTS_DETAILEXPECTATION_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DetailFields.h"
#include "DetailJson.h"
#include "sim/SimCardDesc.h"
#include "sim/SimDefaults.h"
#include "sim/SimStore.h"

namespace zevotest {

using json = nlohmann::ordered_json;

// The paths at which two printed trees differ ("TCPIP.Basic.dwIPAddress:
// got ..., want ...").
inline void DiffTrees(const json& got, const json& want, const std::string& strPath,
                      std::vector<std::string>* pDiffs) {
  // The library types signed and unsigned numbers apart, so numbers are compared by value before
  // the type check below. A 5 stored as signed equals a 5 stored as unsigned.
  if (got.is_number() && want.is_number()) {  // signed or not, as it came
    if (got != want) pDiffs->push_back(strPath + ": got " + got.dump() + ", want " + want.dump());
    return;
  }
  // A different type, a different scalar or a different array length is reported once for the
  // whole node and ends the descent. The array loop further down relies on this, since it indexes
  // want with positions taken from got.
  if (got.type() != want.type() || (!got.is_structured() && got != want) ||
      (got.is_array() && got.size() != want.size())) {
    pDiffs->push_back(strPath + ": got " + got.dump() + ", want " + want.dump());
    return;
  }
  if (got.is_object()) {
    // Objects are matched by key, so the order of members is not a difference. The first pass
    // finds missing and differing members, the second finds members that only got has.
    for (auto it = want.begin(); it != want.end(); ++it) {
      // got is const, and indexing a const object with an absent key is undefined, so the key must
      // be tested before the recursion reads it.
      if (!got.contains(it.key())) {
        pDiffs->push_back(strPath + "." + it.key() + ": missing");
        continue;
      }
      DiffTrees(got[it.key()], it.value(), strPath.empty() ? it.key() : strPath + "." + it.key(),
                pDiffs);
    }
    for (auto it = got.begin(); it != got.end(); ++it) {
      if (!want.contains(it.key())) pDiffs->push_back(strPath + "." + it.key() + ": unexpected");
    }
  } else if (got.is_array()) {
    for (size_t i = 0; i < got.size(); ++i) {
      DiffTrees(got[i], want[i], strPath + "[" + std::to_string(i) + "]", pDiffs);
    }
  }
}

// Success when two printed trees are equal, else the members that differ.
inline ::testing::AssertionResult SameTree(const json& got, const json& want) {
  std::vector<std::string> diffs;
  DiffTrees(got, want, "", &diffs);
  if (diffs.empty()) return ::testing::AssertionSuccess();
  std::string text;
  for (const std::string& s : diffs) text += "\n  " + s;
  return ::testing::AssertionFailure() << diffs.size() << " members differ:" << text;
}

// One SNMP object value as the card's agent serves it (BER type, content
// octets).
struct SnmpValue {
  // PutObject reads 0x02 (INTEGER) as a number and hands the octets of any other type to the
  // printing rule of the member.
  BYTE bType;
  std::vector<BYTE> value;
};
// A card's objects of the detail set by row (snmp/ObjectTable.h): a scalar's
// one value, a column's values in the order of their instances.
using SnmpObjects = std::map<DWORD, std::vector<SnmpValue>>;

// Asked, Answered, Held and Field form a chain, each adding a condition to the one before, and the
// Build functions read the store through it so that data of an unasked request stays out of the
// tree. The card, the store and the SNMP objects are held by reference or pointer, so they must
// outlive this object. Each call of Detail or Wireless builds the tree anew.
class ExpectedDetail {
 public:
  // fUnicast: the card's record is addressed by unicast when the detail
  // read starts.
  ExpectedDetail(const ZEVOSDK::SIM_CARD_DESC& d, const ZEVOSDK::CSimStore& store, bool fUnicast)
      : m_d(d), m_store(store), m_fU(fUnicast) {}

  // The card's agent serves these objects, and the read asks them (the card
  // has the MIB and is read by unicast).
  void SetSnmp(const SnmpObjects& objects) { m_pSnmp = &objects; }

  // The tree after the detail read.
  json Detail() {
    // Asked reads this flag, so it must be set before Build. Clearing it here keeps an earlier
    // Wireless call from widening the set of requests.
    m_fSurvey = false;
    Build();
    return m_tree;
  }

  // Information.Wireless after the detail read and then the survey read, as
  // `zevo wireless --json` prints it.
  json Wireless() {
    // With the flag set, 0x000053 or 0x000061 is asked even where the wireless word alone would
    // not lead to it. The reply to 0x000050 is still needed.
    m_fSurvey = true;
    Build();
    json out;
    out["Information"]["Wireless"] = m_tree["Information"]["Wireless"];
    return out;
  }

  // The survey request of the card's revision (0 for none).
  DWORD SurveyRequest() const { return Rev('I') ? 0x000061 : Rev('F') ? 0x000053 : 0; }

  // Serves as a lower bound on the revision. A range is written as two calls, such as Rev('F') &&
  // !Rev('I') for the revisions that use 0x000053.
  bool Rev(char cLetter) const { return ZEVOSDK::CSimDefaults::IsAfterRev(m_d.cLANXRev, cLetter); }

  // Whether the read asks the request (key: category << 16 | code).
  bool Asked(DWORD key) const {
    // The bits of the two words gate whole groups of requests. For example, p = 0x3 opens the
    // 0x000010 and 0x000020 families, and closes 0x000030 and 0x000040.
    const DWORD p = m_d.dwProtocol, dv = m_d.dwSupportDevice;
    const bool U = m_fU, phys0 = m_d.bPhysicalType == 0, phys2 = m_d.bPhysicalType == 2;
    // Follow-ups read the reply that leads to them.
    const bool f10 = key >= 0x000011 && key <= 0x000015 && Held(0x000010);
    // Held calls back into Asked, so the key range in f10 is what ends the recursion: 0x000010
    // lies outside it and is decided by p alone. A new follow-up must not include its own leading
    // request in the range.
    const unsigned sip = f10 ? SupportIP() : 0x800F;
    // The same pattern for the wireless follow-ups, where 0x000050 is the leading request and must
    // stay outside the range.
    const bool f50 = key >= 0x000051 && key <= 0x000064 && Held(0x000050);
    const unsigned w = f50 ? WirelessWord() : 0;
    switch (key) {
      case 0x000000:
        return true;
      case 0x000006:
        return Rev('G') && phys0;
      case 0x000010:
        return (p & 1) != 0;
      case 0x000011:
        // With a word of 0x0060, unicast and revision I, all of 0x000011 to 0x000015 are asked.
        // With the fallback 0x800F both bits are clear and none of them is.
        return f10 && (sip & 0x20) && U;
      case 0x000012:
        return f10 && (sip & 0x20) && U && Rev('G');
      case 0x000013:
      case 0x000014:
      case 0x000015:
        return f10 && Rev('I') && (sip & 0x40);
      case 0x000020:
      case 0x000021:
      case 0x000022:
        return (p & 2) && U;
      case 0x000030:
        return (p & 4) && U;
      case 0x000040:
        return (p & 8) && U;
      case 0x000041:
        return (p & 8) && !U;
      case 0x000050:
        return Rev('E') && phys2;
      case 0x000051:
        return f50 && Rev('E') && (w & 1);
      case 0x000053:
        return f50 && Rev('F') && !Rev('I') && ((w & 1) || m_fSurvey);
      case 0x000054:
      case 0x000055:
        return f50 && Rev('F') && (w & 3);
      case 0x000060:
        return f50 && Rev('I') && (w & 3);
      case 0x000061:
        return f50 && Rev('I') && ((w & 3) || m_fSurvey);
      case 0x000062:
      case 0x000063:
        return f50 && Rev('I') && (w & 2);
      case 0x000064:
        return f50 && Rev('I') && (w & 3);
      case 0x010000:
        return (dv & 1) && U;
      case 0x010001:
        return Rev('E') && (dv & 1);
      case 0x010021:
      case 0x010022:
        return (p & 2) && (dv & 1) && U;
      case 0x010030:
      case 0x010031:
      case 0x010032:
        return (p & 4) && (dv & 1) && U;
      case 0x010040:
        return (p & 8) && (dv & 1) && U;
      case 0x010041:
        // A reply to 0x000041 is enough here, even one without data, which is why this tests
        // Answered and not Held.
        return Answered(0x000041) && (p & 8) && (dv & 1) && !U;
      case 0x050000:
        return (dv & 16) != 0;
      case 0x050010:
        return (dv & 16) && U;
      // A key without a case counts as not asked, so each of its fields reads as absent. A request
      // newly used by a Build function needs a case here first.
      default:
        return false;
    }
  }

  bool Answered(DWORD key) const {
    return Asked(key) && std::find(m_d.silent.begin(), m_d.silent.end(), key) == m_d.silent.end();
  }
  bool Held(DWORD key) const {
    // The key is split for the store: 0x010021 becomes category 0x01 and code 0x0021, the cast to
    // WORD dropping the category.
    return Answered(key) && m_store.Has(static_cast<BYTE>(key >> 16), static_cast<WORD>(key));
  }

  // A reply field of a request answered with data.
  bool Field(DWORD key, const char* pszName, std::vector<BYTE>* pOut) const {
    // Held comes first because the store may hold data for a request that this read does not ask
    // or that the card leaves silent.
    return Held(key) &&
           m_store.GetField(static_cast<BYTE>(key >> 16), static_cast<WORD>(key), pszName, pOut);
  }

  // A field as a big-endian number (0 when not there).
  unsigned long Number(DWORD key, const char* pszName) const {
    std::vector<BYTE> b;
    // An absent field and a field of zeros both give 0. Callers that must tell them apart use
    // Held, Field or the result of Put.
    if (!Field(key, pszName, &b)) return 0;
    unsigned long v = 0;
    // The first byte is the most significant, so the bytes 01 2C give 300.
    for (BYTE c : b) v = v << 8 | c;
    return v;
  }

 private:
  unsigned SupportIP() const {
    std::vector<BYTE> b;
    // Reads the store directly, since the caller has already found 0x000010 held. A field that is
    // absent or not two bytes long gives 0x800F, which has neither 0x20 nor 0x40 and so leads to
    // no follow-up.
    if (!m_store.GetField(0, 0x0010, "NICSupportIP", &b) || b.size() != 2) return 0x800F;
    return static_cast<unsigned>(b[0] << 8 | b[1]);
  }
  unsigned WirelessWord() const {
    std::vector<BYTE> b;
    // The fallback 0 clears both low bits, so no wireless follow-up is asked in a detail read.
    if (!m_store.GetField(0, 0x0050, "PhysicalType", &b) || b.size() != 2) return 0;
    return static_cast<unsigned>(b[0] << 8 | b[1]);
  }

  // The member a path names; indexes ("[2]") are skipped.
  static const zevotool::DETAIL_MEMBER* Member(const std::string& strPath) {
    const zevotool::DETAIL_MEMBER* pAt = &zevotool::CDetailFields::Root();
    size_t nStart = 0;
    // The walk takes one name per turn from the root of the table and stops with null at a name
    // that is not found. After the last name nStart is one past the size, which ends the loop.
    while (pAt && nStart <= strPath.size()) {
      size_t nEnd = strPath.find('.', nStart);
      if (nEnd == std::string::npos) nEnd = strPath.size();
      std::string strName = strPath.substr(nStart, nEnd - nStart);
      // An index is dropped because the table has one entry for a whole array: "Table[2]" is
      // looked up as "Table". Without a bracket, find gives npos and the name stays whole.
      strName = strName.substr(0, strName.find('['));
      pAt = zevotool::CDetailFields::Child(*pAt, strName);
      nStart = nEnd + 1;
    }
    return pAt;
  }

  // The printed value of a member of the given kind holding these bytes,
  // as the card sent them.
  static json Printed(const zevotool::DETAIL_MEMBER& m, const std::vector<BYTE>& b) {
    bool fZero = std::all_of(b.begin(), b.end(), [](BYTE c) { return c == 0; });
    // Tested before the kind, so a secret of whatever kind prints as the mask or as an empty
    // string. An empty field counts as all zero. A comparison therefore shows that a secret is
    // set, not that its text is right.
    if (m.fSecret) return fZero ? "" : zevotool::CDetailJson::kSecretMask;
    unsigned long v = 0;
    for (BYTE c : b) v = v << 8 | c;
    char sz[32];
    switch (m.eKind) {
      case zevotool::DetailKind::Bool:
        return v != 0;
      case zevotool::DetailKind::IPv4:
        // The octets come from the number, so a short field is filled with zeros on the left: the
        // bytes 01 02 print as 0.0.1.2.
        std::snprintf(sz, sizeof sz, "%lu.%lu.%lu.%lu", v >> 24 & 0xFF, v >> 16 & 0xFF,
                      v >> 8 & 0xFF, v & 0xFF);
        return sz;
      case zevotool::DetailKind::IPv4Octets:
        // Here the octets are taken by position and missing ones are zero at the end, so the bytes
        // 01 02 print as 1.2.0.0.
        std::snprintf(sz, sizeof sz, "%u.%u.%u.%u", b.size() > 0 ? b[0] : 0,
                      b.size() > 1 ? b[1] : 0, b.size() > 2 ? b[2] : 0, b.size() > 3 ? b[3] : 0);
        return sz;
      case zevotool::DetailKind::Text: {
        // The text ends at the first zero byte, or at the end of the field when there is none.
        std::string s(b.begin(), std::find(b.begin(), b.end(), 0));
        // One byte of the member is kept for the terminator, so a member of 33 bytes prints at
        // most 32 characters.
        return s.substr(0, m.nSize - 1);
      }
      case zevotool::DetailKind::Hex: {
        std::string s;
        // The length follows the member and not the field: a short field is padded with 00 and a
        // long one is cut, giving two digits for each of the nSize bytes.
        for (size_t i = 0; i < m.nSize; ++i) {
          std::snprintf(sz, sizeof sz, "%02X", i < b.size() ? b[i] : 0);
          s += sz;
        }
        return s;
      }
      default:
        return v;
    }
  }

  // The element of the printed tree at a dotted path with indexes.
  json& At(const std::string& strPath) {
    // Indexing a json value that is not const creates what is absent. A misspelt path given to Set
    // thus adds a member, which a later comparison reports as missing from the other tree.
    json* p = &m_tree;
    size_t nStart = 0;
    while (nStart <= strPath.size()) {
      size_t nEnd = strPath.find('.', nStart);
      if (nEnd == std::string::npos) nEnd = strPath.size();
      std::string strName = strPath.substr(nStart, nEnd - nStart);
      const size_t nBracket = strName.find('[');
      p = &(*p)[strName.substr(0, nBracket)];
      // An index past the end would lengthen the array with nulls, so callers keep to the size the
      // zero tree has.
      if (nBracket != std::string::npos) p = &(*p)[std::stoul(strName.substr(nBracket + 1))];
      nStart = nEnd + 1;
    }
    return *p;
  }

  void Set(const std::string& strPath, json value) { At(strPath) = std::move(value); }
  // The member at strPath from bytes.
  void SetBytes(const std::string& strPath, const std::vector<BYTE>& b) {
    // The path must name a member of the table, because the result of Member is dereferenced
    // without a test.
    Set(strPath, Printed(*Member(strPath), b));
  }
  // The member at strPath from a reply field; false (member left as it is)
  // when the card did not answer it with data.
  bool Put(const std::string& strPath, DWORD key, const char* pszName) {
    std::vector<BYTE> b;
    // The result lets a caller use one field as the gate for a group: when it is absent, the group
    // is left in its zero form.
    if (!Field(key, pszName, &b)) return false;
    SetBytes(strPath, b);
    return true;
  }
  // Records of an array field: element i gets bytes [i x nSize, +nSize) of
  // the field, split over the element's members as lay (offset, length).
  void PutRecords(const std::string& strArray, size_t nMax, DWORD key, const char* pszName,
                  size_t nRecord, size_t nCount,
                  const std::vector<std::pair<const char*, std::pair<size_t, size_t>>>& lay) {
    std::vector<BYTE> b;
    if (!Field(key, pszName, &b)) return;
    // nCount is usually the number the card states, and nMax is the length of the printed array,
    // so a larger count cannot write past its end.
    nCount = std::min(nCount, nMax);
    // Only whole records are taken. With records of 33 bytes, a count of 3 and a field of 70
    // bytes, elements 0 and 1 are set (66 bytes) and element 2 would need 99, so the loop ends.
    for (size_t i = 0; i < nCount && (i + 1) * nRecord <= b.size(); ++i) {
      const std::string strElem = strArray + "[" + std::to_string(i) + "]";
      for (const auto& part : lay) {
        // Only the end of the record is checked against the field, so each offset plus length in
        // lay must stay within nRecord.
        std::vector<BYTE> v(b.begin() + i * nRecord + part.second.first,
                            b.begin() + i * nRecord + part.second.first + part.second.second);
        // A null name means the element itself is the value, as in an array of addresses, and not
        // a structure with members.
        SetBytes(part.first ? strElem + "." + part.first : strElem, v);
      }
    }
  }

  void Build() {
    ZEVOSDK::DETAIL_PARAM zero = {};
    std::string strError;
    // This must come before the Build functions. They set only what was answered and rely on the
    // arrays and objects made here, so a member they leave alone keeps its zero form.
    zevotool::CDetailJson::ToJson(zero, {}, false, &m_tree, &strError);
    BuildInformation();
    BuildNetwork();
    BuildTCPIP();
    BuildNetWare();
    BuildAppleTalk();
    BuildMSNetwork();
    Put("PrintService.bPrinterService", 0x010001, "PrinterService");
    // The test is needed because Object dereferences the pointer. Without objects, the groups set
    // by BuildSnmp are left alone.
    if (m_pSnmp != nullptr) BuildSnmp();
  }

  // The value of row dwID at instance n (0: the first), or null.
  const SnmpValue* Object(DWORD dwID, size_t n = 0) const {
    auto it = m_pSnmp->find(dwID);
    // An unknown row and an instance past the last value both give null, which is how the trap
    // loops find the end of a column.
    return it != m_pSnmp->end() && n < it->second.size() ? &it->second[n] : nullptr;
  }
  // An INTEGER's value (two's complement, as a 32-bit number).
  static unsigned long IntegerOf(const SnmpValue& v) {
    // Starting from all ones extends the sign: the single octet FF gives 0xFFFFFFFF (-1), while 00
    // 80 starts from zero and gives 128. No octets give 0.
    unsigned long n = (!v.value.empty() && (v.value[0] & 0x80)) ? ~0ul : 0;
    for (BYTE b : v.value) n = n << 8 | b;
    // unsigned long may be 64 bits wide, so the upper half is cut off to give the same result on
    // every platform.
    return n & 0xFFFFFFFFul;
  }
  // The member at strPath from an object; false when the card has none.
  bool PutObject(const std::string& strPath, DWORD dwID, size_t n = 0) {
    const SnmpValue* p = Object(dwID, n);
    if (p == nullptr) return false;
    const zevotool::DETAIL_MEMBER& m = *Member(strPath);
    if (p->bType == 0x02) {
      const unsigned long v = IntegerOf(*p);
      if (m.eKind == zevotool::DetailKind::Int) {
        // Going through int32_t brings the sign back: the octets FE 20 print as -480 and not as
        // 4294966816.
        Set(strPath, static_cast<int>(static_cast<long>(static_cast<int32_t>(v))));
      } else if (m.eKind == zevotool::DetailKind::Bool) {
        Set(strPath, v != 0);
      } else {
        // A member of one byte keeps the low octet, so an INTEGER of 300 prints as 44.
        Set(strPath, m.nSize == 1 ? (v & 0xFF) : v);
      }
    } else {
      SetBytes(strPath, p->value);
    }
    return true;
  }

  void BuildSnmp() {
    const std::string l = "Information.Basic.Location.";
    // The location object is the gate for this group. Object 29 is looked at only when it is
    // there.
    if (PutObject(l + "cSysLocation", 28)) {
      Set(l + "IsSupport", true);
      const SnmpValue* pId = Object(29);
      bool fMax128 = false;
      // The first ten characters are skipped, then all up to the next letter or digit, and the
      // mark is searched from there. "0123456789: NW1" gives true, "NW1 0123456789" gives false
      // because its mark lies before the search. A text of ten characters or fewer gives false.
      if (pId != nullptr && pId->value.size() > 10) {
        const std::string text(pId->value.begin(), pId->value.end());
        size_t i = 10;
        while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        fMax128 = i < text.size() && (text.find("NW1", i) != std::string::npos ||
                                      text.find("NW2", i) != std::string::npos);
      }
      Set(l + "IsMax128Chars", fMax128);
    }
    if (!Rev('I') && PutObject("TCPIP.Rendezvous.bKalRendezvousEnable", 19)) {
      Set("TCPIP.Rendezvous.IsSupportGroup", true);
    }
    if (PutObject("TCPIP.UPnP.bEnableSSDP", 17)) {
      Set("TCPIP.UPnP.IsSupportGroup", true);
      PutObject("TCPIP.UPnP.cSsdpFriendlyName", 18);
    }
    const SnmpValue* pCapability = Object(14);
    // An absent capability object and a clear bit both leave the group at zero. Once the bit is
    // set the group counts as supported, even if one of the two texts is not served.
    if (pCapability != nullptr && (IntegerOf(*pCapability) & 0x04000000ul)) {
      Set("TCPIP.IPP.IsSupportGroup", true);
      PutObject("TCPIP.IPP.cIppSettingPortName", 16);
      PutObject("TCPIP.IPP.cIppSettingPrtLocation", 15);
    }
    BuildSnmpGroup();
    BuildTime();
  }

  // A trap entry from its three objects (enable, community, address) at
  // instance n: true when all three were there.
  bool PutTrap(const std::string& strEntry, const char* pszAddress, const DWORD (&ids)[3],
               size_t n) {
    // The objects are put in this order and the first absent one ends the entry. Members put
    // before it stay in the tree, while IsSupport is left unset.
    if (!PutObject(strEntry + ".dwEnable", ids[0], n) ||
        !PutObject(strEntry + ".cCommunityName", ids[1], n) ||
        !PutObject(strEntry + "." + pszAddress, ids[2], n)) {
      return false;
    }
    Set(strEntry + ".IsSupport", true);
    return true;
  }

  void BuildSnmpGroup() {
    // The first community name stands for the whole group: without it no trap table is looked at.
    if (!PutObject("SNMP.cCommunityName1", 0)) return;
    Set("SNMP.IsSupportGroup", true);
    PutObject("SNMP.cCommunityName2", 1);
    int nIP = 0;
    for (size_t i = 0; i < 4; ++i) {
      // Row i of the three columns makes entry i. The first incomplete entry ends the table, so
      // the entries counted in nIP have no gaps.
      if (!PutTrap("SNMP.IPTrap.Table[" + std::to_string(i) + "]", "bIPAddress", {3, 2, 4}, i)) {
        break;
      }
      ++nIP;
    }
    // The single trap objects are used only when the table gave no complete entry. The second one
    // is tried only after the first was complete, so entry 1 is not marked as supported without
    // entry 0.
    if (nIP == 0) {
      if (PutTrap("SNMP.IPTrap.Table[0]", "bIPAddress", {9, 5, 7}, 0)) ++nIP;
      if (nIP == 1 && PutTrap("SNMP.IPTrap.Table[1]", "bIPAddress", {10, 6, 8}, 0)) ++nIP;
    }
    if (nIP > 0) Set("SNMP.IPTrap.IsSupport", true);
    int nIPX = 0;
    for (size_t i = 0; i < 4; ++i) {
      // The IPX traps follow the same rule of stopping at the first incomplete entry, but have no
      // single objects to turn to.
      if (!PutTrap("SNMP.IPXTrap.Table[" + std::to_string(i) + "]", "bIPXAddress", {12, 11, 13},
                   i)) {
        break;
      }
      ++nIPX;
    }
    if (nIPX > 0) Set("SNMP.IPXTrap.IsSupport", true);
  }

  void BuildTime() {
    const SnmpValue* pSupport = Object(20);
    if (pSupport == nullptr) return;
    Set("Time.IsSupportGroup", true);
    // Only the low octet counts, both for the printed member and for the bit test below. A value
    // of 3 reads the minimum and maximum dates, a value of 2 leaves them at zero.
    const unsigned long nSupport = IntegerOf(*pSupport) & 0xFF;
    Set("Time.bTimeSetupSupport", nSupport);
    PutObject("Time.bDateAndTime", 21);
    PutObject("Time.nTimeDifference", 22);
    if (nSupport & 1) {
      PutObject("Time.bMinDateAndTime", 23);
      PutObject("Time.bMaxDateAndTime", 24);
    }
    PutObject("Time.dwTimeServerEnable", 25);
    PutObject("Time.cTimeServerAddress", 26);
    PutObject("Time.dwTimeServerInterval", 27);
  }

  void BuildInformation() {
    // Set without a condition, so this group shows as supported even for a card that answers
    // nothing.
    Set("Information.Basic.IsSupportGroup", true);
    const std::string w = "Information.Wireless.";
    const bool fI = Rev('I');
    const DWORD key = fI ? 0x000061 : 0x000053;
    Put(w + "wPhysicalType", fI ? 0x000061 : 0x000050, "PhysicalType");
    // The return comes after the type is put, so a word with both low bits clear is still printed,
    // but in a group that is not marked as supported.
    if ((PhysicalType() & 3) == 0) return;
    Set(w + "IsSupportGroup", true);
    Put(w + "bSTAMode", key, "STAMode");
    Put(w + "wbDataRate", key, "DataRate");
    Put(w + "bChannel", key, "Channel");
    Put(w + "bNoiseLevel", key, "NoiseLevel");
    Put(w + "bSignalLevel", key, "SignalLevel");
    Put(w + "bConnectAPAddress", key, "ConnectAPAddress");
    Put(w + "cSSID", key, "SSID");
  }

  // Information.Wireless.wPhysicalType as decoded.
  unsigned long PhysicalType() const {
    return Rev('I') ? Number(0x000061, "PhysicalType") : Number(0x000050, "PhysicalType");
  }

  void BuildNetwork() {
    const std::string e = "Network.Basic802_3.";
    if (Put(e + "bNICPhysicalSetup", 0x000006, "NICPhysicalSetup")) {
      // The field being there fills the members, but support depends on its bit 0x2: a value of
      // 0x01 prints the members with IsSupportGroup false.
      Set(e + "IsSupportGroup", (Number(0x000006, "NICPhysicalSetup") & 0x2) != 0);
      Put(e + "bNICAutoPhysical", 0x000006, "NICAutoPhysical");
      Put(e + "dwNICPhysical", 0x000006, "NICPhysical");
      Put(e + "bNICMaxPhysical", 0x000006, "NICMaxPhysical");
      PutRecords(e + "dwNICSupportPhysical", 16, 0x000006, "NICSupportPhysical", 4,
                 Number(0x000006, "NICMaxPhysical"), {{nullptr, {0, 4}}});
    }
    const bool fI = Rev('I');
    // Both wireless groups show the same two lists, read from 0x000054 and 0x000055. The printed
    // count is the card's own, while the table is capped: a count of 20 prints as 20 beside 14
    // entries.
    auto ssidTables = [&](const std::string& g) {
      Put(g + "bESSIDCount", 0x000054, "ESSIDCount");
      PutRecords(g + "ESSIDTable", 14, 0x000054, "ESSID", 33, Number(0x000054, "ESSIDCount"),
                 {{"ESSID", {0, 32}}, {"bChannel", {32, 1}}});
      Put(g + "bIBSSIDCount", 0x000055, "IBSSIDCount");
      PutRecords(g + "IBSSIDTable", 14, 0x000055, "IBSSID", 33, Number(0x000055, "IBSSIDCount"),
                 {{"IBSSID", {0, 32}}, {"bChannel", {32, 1}}});
    };
    const std::string b = "Network.Basic802_11b.";
    if (Put(b + "bSTAMode", 0x000051, "STAMode")) {
      Set(b + "IsSupportGroup", true);
      Put(b + "bChannel", 0x000051, "Channel");
      Put(b + "cSSID", 0x000051, "SSID");
      Put(b + "bDataRate", 0x000051, "DataRate");
      Put(b + "wSupportChannel", 0x000051, "SupportChannel");
      ssidTables(b);
      if (fI) {
        Put(b + "bSupportSTAMode", 0x000060, "STAMode");
      } else {
        // 0x000060 is not asked before revision I, so the supported modes are a fixed value there.
        Set(b + "bSupportSTAMode", 7);
      }
    }
    const std::string g = "Network.Basic802_11g.";
    // The group depends on 0x000062 alone. If 0x000063 has no data, the group still shows as
    // supported, with bSTAMode and cSSID at zero.
    if (Held(0x000062)) {
      Set(g + "IsSupportGroup", true);
      ssidTables(g);
      Put(g + "bSupportSTAMode", 0x000060, "STAMode");
      Put(g + "b802_11Mode", 0x000062, "802.11Mode");
      Put(g + "bDataRate", 0x000062, "DataRate");
      Put(g + "bChannel", 0x000062, "Channel");
      Put(g + "bSupportModeNum", 0x000062, "SetupModeNum");
      // One record is 1 + 32 + 4 + 2 = 39 bytes, the four parts following each other without
      // padding.
      PutRecords(g + "SetupMode", 8, 0x000062, "SetupMode", 39, Number(0x000062, "SetupModeNum"),
                 {{"bModeNumber", {0, 1}},
                  {"cModeName", {1, 32}},
                  {"dwSupportSpeed", {33, 4}},
                  {"wSupportChannel", {37, 2}}});
      Put(g + "bSTAMode", 0x000063, "STAMode");
      Put(g + "cSSID", 0x000063, "SSID");
    }
    const unsigned long phys = PhysicalType();
    const std::string dt = "Network.Detail.";
    if (phys & 3) {
      Set(dt + "IsSupportGroup", true);
      const DWORD key = (phys & 2) ? 0x000063 : 0x000051;
      Put(dt + "bPowerManagement", key, "PowerManagement");
      Put(dt + "bHiddenStationMode", key, "HiddenStationMode");
      Put(dt + "wRTSThreshold", key, "RTSThreshold");
      Put(dt + "bFragmentThresholdMode", key, "FragmentThresholdMode");
      Put(dt + "wFragmentThreshold", key, "FragmentThreshold");
      Put(dt + "bRoamingMode", key, "RoamingMode");
      Put(dt + "bAPDensity", key, "APDensity");
      // The second value of each pair is used when 0x000060 does not give that field. The choice
      // is made flag by flag, so a reply lacking one field replaces only that one by its default.
      const std::pair<const char*, bool> flags[] = {
          {"PowerManagement", false},  {"HiddenStationMode", true},
          {"RTSThreshold", true},      {"FragmentThresholdMode", true},
          {"FragmentThreshold", true}, {"RoamingMode", false},
          {"APDensity", true}};
      for (const auto& f : flags) {
        if (!Put(dt + "SupportFlags.b" + f.first, 0x000060, f.first)) {
          Set(dt + "SupportFlags.b" + f.first, f.second);
        }
      }
    }
    const std::string s = "Network.Security.";
    const DWORD sec = fI ? 0x000064 : 0x000051;
    if (Held(sec)) {
      Set(s + "IsSupportGroup", true);
      std::vector<BYTE> num;
      if (fI) {
        Put(s + "bAuthenticationAlgorithm", sec, "AuthenticationAlgorithm");
        Put(s + "bDefaultWEPKey", sec, "DefaultWEPKey");
        Put(s + "wSupportSecurity", sec, "SupportSecurity");
        Put(s + "bSupportAuthenticationAuto", sec, "SupportAuthenticationAuto");
        Put(s + "bSecurityMode", sec, "SecurityMode");
      } else {
        Put(s + "bEncryption", sec, "Encryption");
        Put(s + "bWEPKeyMode", sec, "WEPKeyMode");
        Put(s + "bSupportWEPKeyMode", sec, "SupportWEPKeyMode");
        Put(s + "bAuthenticationAlgorithm", sec, "AuthenticationAlgorithm");
        Put(s + "bDefaultWEPKey", sec, "DefaultWEPKey");
      }
      // The two counts are picked by position from a field of exactly eight bytes. With another
      // length both stay zero.
      if (Field(sec, "SupportWEPKeyNum", &num) && num.size() == 8) {
        SetBytes(s + "bSupportWEPKeyNum64", {num[7]});
        SetBytes(s + "bSupportWEPKeyNum128", {num[6]});
      }
    }
  }

  void BuildTCPIP() {
    const std::string t = "TCPIP.Basic.";
    if (Held(0x000010)) {
      Set(t + "IsSupportGroup", true);
      Put(t + "wNICAutoIP", 0x000010, "NICAutoIP");
      Put(t + "dwIPAddress", 0x000010, "IPAddress");
      Put(t + "dwSubnetMask", 0x000010, "SubnetMask");
      Put(t + "dwGateway", 0x000010, "Gateway");
      Put(t + "wNICSupportIP", 0x000010, "NICSupportIP");
    }
    const std::string n = "TCPIP.DNS.";
    if (Put(n + "bDNSRequest", 0x000011, "DNSRequest")) {
      Set(n + "IsSupportGroup", true);
      Put(n + "bDomainType", 0x000011, "DomainType");
      Put(n + "cHostName", 0x000011, "HostName");
      Put(n + "cDomainName", 0x000011, "DomainName");
      // The stated number is capped at the eight entries of the member, and the capped number is
      // what is printed. It also limits the records below: a stated 3 sets three servers, a stated
      // 12 sets eight.
      const unsigned long nList = std::min(8ul, Number(0x000012, "SupportDNSServerList"));
      if (Held(0x000012) && nList > 0) {
        Set(n + "DNSServer.IsSupport", true);
        Put(n + "DNSServer.bUpdateServer", 0x000012, "UpdateServer");
        Put(n + "DNSServer.bGetDNSServer", 0x000012, "GetDNSServer");
        Set(n + "DNSServer.bSupportDNSSeverList", nList);
        // Distinct servers in the sim's lists: one entry each.
        PutRecords(n + "DNSServer.dwDNSServer", nList, 0x000012, "DNSServerList", 4, 8,
                   {{nullptr, {0, 4}}});
      }
    }
    const std::string r = "TCPIP.Rendezvous.";
    // The revision is tested here as well because BuildSnmp fills the same member for older cards.
    if (Rev('I') && Put(r + "bKalRendezvousEnable", 0x000013, "EnableRendezvous")) {
      Set(r + "IsSupportGroup", true);
      const unsigned long nMax = Number(0x000013, "MaxPrinter");
      // The printed maximum is capped at 2, so a card that states 5 prints 2.
      Set(r + "Detail.bMaxPrinter", std::min(nMax, 2ul));
      Put(r + "Detail.wSupportPrinterType", 0x000013, "SupportPrinterType");
      Put(r + "Detail.bNameCodeType", 0x000013, "NameCodeType");
      // The name and printer list are filled only for code type 0. For another type, Detail keeps
      // the three members above and IsSupport stays false.
      if (Number(0x000013, "NameCodeType") == 0) {
        Set(r + "Detail.IsSupport", true);
        Put(r + "Detail.cRendezvousName", 0x000014, "RendezvousName");
        Put(r + "Detail.bPrinterNum", 0x000015, "PrinterNum");
        PutRecords(r + "Detail.PrinterName", 8, 0x000015, "PrinterName", 50,
                   Number(0x000015, "PrinterNum"),
                   {{"bPrinterType", {0, 1}}, {"cPrinterName", {1, 49}}});
      }
    }
  }

  void BuildNetWare() {
    if (!Put("NetWare.bEnableIPX", 0x000020, "EnableIPX")) return;
    Set("NetWare.IsSupportGroup", true);
    Put("NetWare.Basic.bFrameType", 0x000020, "FrameType");
    std::vector<BYTE> b;
    int nMode = 0;
    if (Field(0x010021, "PrintMode", &b) && !b.empty()) {
      const BYTE m = b[0];
      // Bit 0x40 must be set for a mode other than 0, then 0x01 is tested before 0x80. So 0x81
      // gives 0, 0x40 gives 1, 0xC0 gives 2 and 0xC1 gives 3.
      nMode = !(m & 0x40) ? 0 : (m & 0x01) ? 3 : (m & 0x80) ? 2 : 1;
    }
    Set("NetWare.Basic.eRunMode", nMode);
    const std::string bs = "NetWare.BinderyPrintServer.", nd = "NetWare.NDSPrintServer.";
    // The server block has the same member names in both structures, so one set of lines fills the
    // one in use. In modes 0 and 3 neither is filled by it.
    const std::string& srv = nMode == 2 ? nd : bs;
    if (nMode == 1 || nMode == 2) {
      Put(srv + "cPrintServerName", 0x010021, "PrintServerName");
      Put(srv + "wCipherType", 0x010021, "CipherType");
      Put(srv + "wPasswordLength", 0x010021, "PasswordLength");
      std::vector<BYTE> pw;
      if (Field(0x010021, "ServerPassword", &pw)) {
        // Bytes past the stated length do not count as password. With a stated length of 0 the
        // field becomes empty and prints as an empty string, whatever bytes the card sent. The
        // minimum keeps resize from adding bytes.
        pw.resize(std::min<size_t>(pw.size(), Number(0x010021, "PasswordLength")));
        SetBytes(srv + "cServerPassword", pw);
      }
    }
    if (nMode == 1) Put(bs + "cPrimaryFileServerName", 0x010021, "PrimaryFileServerName");
    if (nMode == 2) {
      Put(nd + "cNDSTreeName", 0x000021, "NDSTreeName");
      // UTF-16LE halves of one name; the sim's names are ASCII.
      std::string strName;
      for (const auto& half : {std::make_pair(0x000021u, "NDSContextName1"),
                               std::make_pair(0x000022u, "NDSContextName2")}) {
        std::vector<BYTE> u;
        // Without the first half the second is not read, and the context is set to an empty
        // string.
        if (!Field(half.first, half.second, &u)) break;
        size_t i = 0;
        for (; i + 1 < u.size() && (u[i] || u[i + 1]); i += 2) strName += static_cast<char>(u[i]);
        // A zero pair inside the half ends the name, so the second half is read only when the
        // first is full. The bytes 41 00 00 00 stop at "A", while 41 00 42 00 go on to the next
        // request.
        if (i + 1 < u.size()) break;
      }
      Set(nd + "cNDSContext", strName);
    }
    // The one interval goes to both server groups whatever the mode, unlike the names and
    // passwords above.
    Put(bs + "wPollingInterval", 0x010021, "PollingInterval");
    Put(nd + "wPollingInterval", 0x010021, "PollingInterval");
    Put("NetWare.RemotePrinter.cPrimaryPrintServerName", 0x010022, "PrimaryPrintServerName");
    Put("NetWare.RemotePrinter.bPrimaryPrintServerPort", 0x010022, "PrimaryPrintServerPort");
  }

  void BuildAppleTalk() {
    const std::string a = "AppleTalk.";
    if (!Put(a + "bEnableAppleTalk", 0x000030, "EnableAppleTalk")) return;
    Set(a + "IsSupportGroup", true);
    Put(a + "bNICATNetID", 0x000030, "NICATNetID");
    Put(a + "wNetworkID", 0x000030, "NetworkID");
    Put(a + "cZoneName", 0x000030, "ZoneName");
    Put(a + "cPrinterObjectName", 0x010030, "PrinterObjectName");
    Put(a + "bMaxEntities", 0x010030, "MaxEntities");
    Put(a + "cEntityType", 0x010031, "EntityType");
    // The number of records comes from 0x010030 and the names from 0x010032. If the first has no
    // data the count is 0 and the table stays empty.
    PutRecords(a + "cEntityTypeTable", 15, 0x010032, "EntityType", 32,
               Number(0x010030, "MaxEntities"), {{nullptr, {0, 32}}});
  }

  void BuildMSNetwork() {
    const std::string m = "MSNetwork.";
    // Asked allows 0x000040 only by unicast and 0x000041 only otherwise, so the key must follow
    // the same flag here.
    const DWORD key = m_fU ? 0x000040 : 0x000041;
    if (Put(m + "bEnableNetBEUI", key, "EnableNetBEUI")) {
      Set(m + "IsSupportGroup", true);
      Put(m + "cDomainName", key, "DomainName");
      Put(m + "cNodeName", key, "NodeName");
    }
    // Independent of the group above. Without unicast, 0x010041 also needs the card to answer
    // 0x000041, as Asked requires.
    if (Put(m + "PrinterDevice.cPrinterDeviceName", m_fU ? 0x010040 : 0x010041,
            "PrinterDeviceName")) {
      Set(m + "PrinterDevice.IsSupport", true);
    }
    if (Put(m + "Shared.cSharedName", 0x050010, "SharedName")) Set(m + "Shared.IsSupport", true);
  }

  const ZEVOSDK::SIM_CARD_DESC& m_d;
  const ZEVOSDK::CSimStore& m_store;
  const bool m_fU;
  // Set by Detail and Wireless before each build. A public query such as Asked, called in between,
  // answers for the read that was built last.
  bool m_fSurvey = false;
  const SnmpObjects* m_pSnmp = nullptr;
  json m_tree;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_DETAILEXPECTATION_H
