// The SNMP objects of one virtual card, in SNMP order (RFC 1157, 4.1.3):
// what its agent (CSimSnmpAgent) serves and stores. The card (CSimCard)
// owns it.
//
// Build() gives the card the objects a print-server card has, from its
// description (docs/sim.md, "SNMP objects"):
//   - MIB-II sysObjectID, sysContact, sysName and sysLocation; the Printer
//     MIB's prtMarkerMarkTech; the Host Resources device table with the
//     printer and the network device;
//   - the printer's version table and the print server's under the
//     maker's arc 1.3.6.1.4.1.7345, with the firmware versions of the
//     description, in one of three forms ("snmp": "version_tables"):
//     "standard" (the printer's firmware and engine; the print server's
//     package of its network firmware and boot program), "cross_mib" (a
//     printer package that also names an application of the print
//     server's, and a print-server package) or "old_format" (tables
//     without the attribute and index columns);
//   - the card's settings: its two community names, the IP trap
//     destinations as a table (two rows) or as two fixed destinations, the
//     IPX trap table (one row, NetWare cards), protocol capability, IPP,
//     SSDP, Rendezvous, the clock (DateAndTime, difference, supported
//     range) and the time server table (one row).
// The description's "snmp" object then changes them: the communities, the
// trap form, the clock, and any object by its identifier (set, replaced, or
// removed with null).
//
// Where an object is a setting the card's LANX side holds too, it has no
// value of its own: it reads and writes that reply field of the card's
// settings (sysLocation is 00-0003 NICLocation, sysContact 00-0004
// NICManager, sysName 00-0011 HostName, the Rendezvous switch 00-0013
// EnableRendezvous), so that a write on either side is seen on both. Such
// an object is absent while the card does not hold that request, except the
// Rendezvous switch, which older cards keep as an object of their own. The
// clock object reads the card's clock, which runs on the fleet's clock from
// the moment given at start (or the computer's time) and is set by writing
// the object.
//
// A SetRequest must carry the object's own type and a value it can hold:
// INTEGERs within the object's range, OCTET STRINGs within its lengths (and
// without NUL octets where they go into a LANX text field), IpAddresses of
// four octets, DateAndTime as RFC 2579 lays it out, within the supported
// range. The community the agent takes for reading is the value of
// communityName1, for writing that of communityName2 (the configured names
// while those objects are absent), so that writing communityName2 changes
// the community later writes need.
//
// Not thread-safe: the fleet serialises calls.
#ifndef ZEVO_SIM_SIMSNMPMIB_H
#define ZEVO_SIM_SIMSNMPMIB_H

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/SimBer.h"
#include "sim/SimCardDesc.h"
#include "sim/SimStore.h"

namespace ZEVOSDK {

// Where an object's value lives.
enum SIM_SNMP_SOURCE : BYTE {
  SIM_SNMP_OWN,      // the object's own value
  SIM_SNMP_SETTING,  // a reply field of the card's LANX settings
  SIM_SNMP_CLOCK,    // the card's clock, as DateAndTime
};

struct SIM_SNMP_OBJECT {
  BYTE bType = CSimBer::kNull;  // BER type of the value
  std::vector<BYTE> value;      // own value: content octets (INTEGERs minimal)
  bool fWritable = false;
  SIM_SNMP_SOURCE eSource = SIM_SNMP_OWN;
  DWORD dwRequest = 0;   // SIM_SNMP_SETTING: the request key ...
  std::string strField;  // ... and its reply field
  // What a SetRequest may store.
  long long nMin = INT32_MIN, nMax = INT32_MAX;  // INTEGER range
  size_t nMinLength = 0, nMaxLength = 255;       // OCTET STRING lengths
};

// The form of the version tables (CSimSnmpMib::Build).
enum SIM_VERSION_TABLES : BYTE {
  SIM_VERSION_STANDARD,
  SIM_VERSION_CROSS_MIB,
  SIM_VERSION_OLD_FORMAT,
};

// The card's state the objects read and write.
struct SIM_SNMP_CONTEXT {
  CSimStore* pSettings = nullptr;  // the card's current settings
  CSimStore* pPending = nullptr;   // an open LANX session's uncommitted copy, or null
  int64_t nNowMs = 0;              // the fleet's clock
};

class CSimSnmpMib {
 public:
  // Longest OCTET STRING an object holds.
  static constexpr size_t kMaxOctets = 255;
  // Longest community name a card keeps.
  static constexpr size_t kMaxCommunity = 32;
  // The column an endless walk stays in: kalVerDescription of the print
  // server's version table, one the list retrieval walks.
  static const char kEndlessColumn[];
  // SNMPv1 error statuses (RFC 1157, 4.1.1).
  static constexpr int kNoSuchName = 2;
  static constexpr int kBadValue = 3;

  // The card's objects: defaults for the description (settings: its
  // current LANX settings, to see which of them the card holds), then its
  // "snmp" changes; the clock starts at nowMs. False with a message on a bad
  // "snmp" object.
  bool Build(const SIM_CARD_DESC& desc, const CSimStore& settings, int64_t nowMs,
             std::string* pError);

  // Whether s can be a card's community name: 1 to kMaxCommunity characters.
  static bool IsCommunity(const std::string& s) { return !s.empty() && s.size() <= kMaxCommunity; }
  // The communities of the agent (see above).
  std::string ReadCommunity(const SIM_SNMP_CONTEXT& ctx) const;
  std::string WriteCommunity(const SIM_SNMP_CONTEXT& ctx) const;
  bool IsTrapTable() const { return m_fTrapTable; }

  // The value of the object named oid; false when it is absent.
  bool Get(const SIM_OID& oid, const SIM_SNMP_CONTEXT& ctx, BYTE* pType,
           std::vector<BYTE>* pValue) const;
  // The first present object after oid in SNMP order; false at the end. A
  // card with the endless-walk fault answers an oid inside its endless
  // column (kEndlessColumn) with the column's next instance instead, for
  // ever: the instance after the oid's first one (column.1 for the column
  // itself), with its value where the card has one, else a text.
  bool Next(const SIM_OID& oid, const SIM_SNMP_CONTEXT& ctx, SIM_OID* pName, BYTE* pType,
            std::vector<BYTE>* pValue) const;
  // The SNMPv1 error status a SetRequest of this binding would get: 0,
  // kNoSuchName (absent or not writable, as RFC 1157 4.1.5 answers both) or
  // kBadValue (another type, or a value the object cannot hold).
  int CheckSet(const SIM_OID& oid, BYTE bType, const std::vector<BYTE>& value,
               const SIM_SNMP_CONTEXT& ctx) const;
  // Stores a value CheckSet accepted (INTEGERs in their minimal form).
  void Set(const SIM_OID& oid, const std::vector<BYTE>& value, const SIM_SNMP_CONTEXT& ctx);

  // Every object, for tests and listings.
  const std::map<SIM_OID, SIM_SNMP_OBJECT>& Objects() const { return m_objects; }
  // Puts (or replaces) one object.
  void Put(const SIM_OID& oid, const SIM_SNMP_OBJECT& object) { m_objects[oid] = object; }
  // The objects of another MIB, the clock left running (a factory reset).
  void ResetObjects(const CSimSnmpMib& factory) { m_objects = factory.m_objects; }

  // The card's clock: milliseconds since 1970 (UTC) at fleet time nowMs.
  int64_t ClockMs(int64_t nowMs) const { return m_nClockBaseMs + (nowMs - m_nClockAtMs); }

  // RFC 2579 DateAndTime of a moment (milliseconds since 1970, UTC) shown at
  // a difference from UTC in minutes: 11 octets.
  static std::vector<BYTE> DateAndTime(int64_t nUtcMs, int nDifference);
  // The moment of a DateAndTime of 8 octets (read at nDifference) or 11
  // (its own difference); false when a field is out of its range.
  static bool ParseDateAndTime(const std::vector<BYTE>& v, int nDifference, int64_t* pUtcMs);

 private:
  void Defaults(const SIM_CARD_DESC& desc);
  // The two version tables in the form m_eVersionTables names;
  // nNetworkDevice is the print server's row of the device table.
  void AddVersionTables(const SIM_CARD_DESC& desc, unsigned long nNetworkDevice);
  bool ApplyObject(const std::string& key, const nlohmann::json& spec, std::string* pError);
  const SIM_SNMP_OBJECT* Find(const SIM_OID& oid) const;
  // The current difference from UTC (kalTimeDifference), in minutes.
  int Difference(const SIM_SNMP_CONTEXT& ctx) const;
  std::string Community(const char* pszObject, const std::string& configured,
                        const SIM_SNMP_CONTEXT& ctx) const;

  std::map<SIM_OID, SIM_SNMP_OBJECT> m_objects;
  std::string m_strRead = "quill";
  std::string m_strWrite = "quill";
  bool m_fTrapTable = true;
  bool m_fEndlessWalk = false;  // the description's endless-walk fault
  SIM_VERSION_TABLES m_eVersionTables = SIM_VERSION_STANDARD;
  int64_t m_nClockBaseMs = 0;  // the card's clock (UTC ms) ...
  int64_t m_nClockAtMs = 0;    // ... at this fleet time
};

}  // namespace ZEVOSDK

#endif
