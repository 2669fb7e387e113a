#include "sim/SimSnmpMib.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "sim/SimCard.h"
#include "sim/SimParams.h"
#include "sim/SimValue.h"

namespace ZEVOSDK {

namespace {

// The arcs the card's objects live under.
const char kSystem[] = "1.3.6.1.2.1.1";                         // MIB-II system group
const char kMarkTech[] = "1.3.6.1.2.1.43.10.2.1.2";             // prtMarkerMarkTech
const char kDevice[] = "1.3.6.1.2.1.25.3.2.1";                  // hrDeviceEntry
const char kPrinterVersion[] = "1.3.6.1.4.1.7345.1.2.2.2.1.1";  // the printer's version entry
const char kCard[] = "1.3.6.1.4.1.7345.1.1.3.1";                // the print server's settings

// Objects the agent itself looks at.
const char kCommunity1[] = "1.3.6.1.4.1.7345.1.1.3.1.2.1.0";
const char kCommunity2[] = "1.3.6.1.4.1.7345.1.1.3.1.2.2.0";
const char kRendezvous[] = "1.3.6.1.4.1.7345.1.1.3.1.14.1.0";
const char kDifference[] = "1.3.6.1.4.1.7345.1.1.3.1.12.3.0";
const char kMinDateAndTime[] = "1.3.6.1.4.1.7345.1.1.3.1.12.4.0";
const char kMaxDateAndTime[] = "1.3.6.1.4.1.7345.1.1.3.1.12.5.0";

// The largest difference from UTC, in minutes either way.
constexpr int kMaxDifference = 14 * 60;

SIM_OID Oid(const std::string& text) {
  SIM_OID oid;
  CSimBer::ParseOid(text, &oid);
  return oid;
}

SIM_SNMP_OBJECT Integer(long long n, bool fWritable = false, long long nMin = INT32_MIN,
                        long long nMax = INT32_MAX) {
  SIM_SNMP_OBJECT o;
  o.bType = CSimBer::kInteger;
  o.value = CSimBer::IntegerOctets(n);
  o.fWritable = fWritable;
  o.nMin = nMin;
  o.nMax = nMax;
  return o;
}
// A writable switch: 0 off, 1 on.
SIM_SNMP_OBJECT Switch(long long n) { return Integer(n, true, 0, 1); }
SIM_SNMP_OBJECT Octets(const std::vector<BYTE>& v, bool fWritable = false, size_t nMinLength = 0,
                       size_t nMaxLength = CSimSnmpMib::kMaxOctets) {
  SIM_SNMP_OBJECT o;
  o.bType = CSimBer::kOctetString;
  o.value = v;
  o.fWritable = fWritable;
  o.nMinLength = nMinLength;
  o.nMaxLength = nMaxLength;
  return o;
}
SIM_SNMP_OBJECT Text(const std::string& s, bool fWritable = false,
                     size_t nMaxLength = CSimSnmpMib::kMaxOctets, size_t nMinLength = 0) {
  return Octets(std::vector<BYTE>(s.begin(), s.end()), fWritable, nMinLength, nMaxLength);
}
SIM_SNMP_OBJECT Ident(const std::string& dotted) {
  SIM_SNMP_OBJECT o;
  o.bType = CSimBer::kObjectID;
  o.value = CSimBer::OidOctets(Oid(dotted));
  return o;
}
SIM_SNMP_OBJECT Address(bool fWritable) {
  SIM_SNMP_OBJECT o;
  o.bType = CSimBer::kIpAddress;
  o.value.assign(4, 0);
  o.fWritable = fWritable;
  return o;
}
// A LANX reply field: texts as OCTET STRINGs (leaving room for the field's
// terminator), switches and numbers as INTEGERs of the field's range.
SIM_SNMP_OBJECT Setting(DWORD dwRequest, const char* pszField, bool fWritable) {
  SIM_SNMP_OBJECT o;
  o.eSource = SIM_SNMP_SETTING;
  o.dwRequest = dwRequest;
  o.strField = pszField;
  o.fWritable = fWritable;
  const SIM_FIELD_ROW* row =
      CSimParams::Find(SimKeyCategory(dwRequest), SimKeyCode(dwRequest), true, pszField);
  if (row && row->dwKind == PARAM_STRING) {
    o.bType = CSimBer::kOctetString;
    o.nMaxLength = std::min<size_t>(row->dwLength - 1, CSimSnmpMib::kMaxOctets);
  } else if (row) {
    o.bType = CSimBer::kInteger;
    o.nMin = 0;
    o.nMax = row->dwKind == PARAM_BOOL
                 ? 1
                 : (long long)((1ull << (8 * std::min<DWORD>(row->dwLength, 4))) - 1);
  }
  return o;
}

// "2.10" for the version word 0x0210.
std::string VersionText(WORD w) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%X.%02X", w >> 8, w & 0xFF);
  return sz;
}

bool ReadSetting(const SIM_SNMP_OBJECT& o, const CSimStore* pStore, std::vector<BYTE>* pValue) {
  std::vector<BYTE> raw;
  if (!pStore ||
      !pStore->GetField(SimKeyCategory(o.dwRequest), SimKeyCode(o.dwRequest), o.strField, &raw))
    return false;
  if (o.bType == CSimBer::kInteger) {
    unsigned long long v = 0;
    for (BYTE b : raw) v = v << 8 | b;
    *pValue = CSimBer::IntegerOctets((long long)v);
  } else {
    pValue->assign(raw.begin(), std::find(raw.begin(), raw.end(), 0));
  }
  return true;
}

void WriteSetting(const SIM_SNMP_OBJECT& o, long long n, const std::vector<BYTE>& text,
                  CSimStore* pStore) {
  const BYTE cat = SimKeyCategory(o.dwRequest);
  const WORD code = SimKeyCode(o.dwRequest);
  const SIM_FIELD_ROW* row = CSimParams::Find(cat, code, true, o.strField);
  if (!pStore || !row || !pStore->Has(cat, code)) return;
  if (o.bType == CSimBer::kInteger)
    pStore->SetField(cat, code, o.strField,
                     CSimValue::Number((unsigned long long)n, row->dwLength));
  else
    pStore->SetField(cat, code, o.strField, text);
}

bool IntegerOf(const std::vector<BYTE>& v, long long* pValue) {
  SIM_BER_ELEMENT e;
  e.pContent = v.data();
  e.nLength = v.size();
  return CSimBer::IntegerValue(e, pValue);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// "2031-05-17T08:04:09" (or with a blank for the T) into DateAndTime
// octets of 8; false on anything else.
bool ParseClockText(const std::string& text, std::vector<BYTE>* pOut) {
  int y, mo, d, h, mi, s;
  char sep, tail;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &y, &mo, &d, &sep, &h, &mi, &s,
                  &tail) != 7 ||
      (sep != 'T' && sep != ' '))
    return false;
  *pOut = {(BYTE)(y >> 8), (BYTE)y, (BYTE)mo, (BYTE)d, (BYTE)h, (BYTE)mi, (BYTE)s, 0};
  return true;
}

}  // namespace

const char CSimSnmpMib::kEndlessColumn[] = "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.3";

// RFC 2579 DateAndTime: year (2 octets, most significant first), month,
// day, hour, minutes, seconds, deci-seconds, direction from UTC ('+' or
// '-'), hours and minutes from UTC. The first eight octets are the local
// time at that difference.
std::vector<BYTE> CSimSnmpMib::DateAndTime(int64_t nUtcMs, int nDifference) {
  int64_t local = nUtcMs + (int64_t)nDifference * 60000;
  int64_t secs = local >= 0 ? local / 1000 : -((-local + 999) / 1000);
  const int deci = (int)((local - secs * 1000) / 100);
  time_t t = (time_t)secs;
  tm c;
  gmtime_r(&t, &c);
  const int year = c.tm_year + 1900;
  const int a = nDifference < 0 ? -nDifference : nDifference;
  return {(BYTE)(year >> 8), (BYTE)year,      (BYTE)(c.tm_mon + 1),
          (BYTE)c.tm_mday,   (BYTE)c.tm_hour, (BYTE)c.tm_min,
          (BYTE)c.tm_sec,    (BYTE)deci,      (BYTE)(nDifference < 0 ? '-' : '+'),
          (BYTE)(a / 60),    (BYTE)(a % 60)};
}

bool CSimSnmpMib::ParseDateAndTime(const std::vector<BYTE>& v, int nDifference, int64_t* pUtcMs) {
  if (v.size() != 8 && v.size() != 11) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = v[0] << 8 | v[1], month = v[2], day = v[3];
  if (month < 1 || month > 12 || day < 1) return false;
  const int nDays = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  // Seconds up to 60 for a leap second (RFC 2579).
  if (day > nDays || v[4] > 23 || v[5] > 59 || v[6] > 60 || v[7] > 9) return false;
  if (v.size() == 11) {
    if ((v[8] != '+' && v[8] != '-') || v[10] > 59) return false;
    const int a = v[9] * 60 + v[10];
    if (a > kMaxDifference) return false;
    nDifference = v[8] == '-' ? -a : a;
  }
  tm c = {};
  c.tm_year = year - 1900;
  c.tm_mon = month - 1;
  c.tm_mday = day;
  c.tm_hour = v[4];
  c.tm_min = v[5];
  c.tm_sec = v[6];
  const int64_t local = (int64_t)timegm(&c) * 1000 + v[7] * 100;
  *pUtcMs = local - (int64_t)nDifference * 60000;
  return true;
}

void CSimSnmpMib::Defaults(const SIM_CARD_DESC& d) {
  const std::string sys = kSystem, dev = kDevice, kal = kCard;
  m_objects.clear();
  // The settings both sides keep. The card's name, contact and location are
  // its LANX identity fields; they exist whenever the card holds them.
  m_objects[Oid(sys + ".4.0")] = Setting(0x000004, "NICManager", true);   // sysContact
  m_objects[Oid(sys + ".5.0")] = Setting(0x000011, "HostName", true);     // sysName
  m_objects[Oid(sys + ".6.0")] = Setting(0x000003, "NICLocation", true);  // sysLocation
  if (!d.fDefaults) return;

  m_objects[Oid(sys + ".2.0")] = Ident("1.3.6.1.4.1.7345.1.2");  // sysObjectID
  m_objects[Oid(std::string(kMarkTech) + ".1.1")] = Integer(4);  // electrophotographicLaser
  // The devices: the printer (when the card serves one) and the card itself.
  unsigned long nDevice = 0;
  if (d.dwSupportDevice & 0x01) {
    ++nDevice;
    m_objects[Oid(dev + ".1." + std::to_string(nDevice))] = Integer(nDevice);
    m_objects[Oid(dev + ".2." + std::to_string(nDevice))] = Ident("1.3.6.1.2.1.25.3.1.5");
  }
  ++nDevice;
  m_objects[Oid(dev + ".1." + std::to_string(nDevice))] = Integer(nDevice);
  m_objects[Oid(dev + ".2." + std::to_string(nDevice))] = Ident("1.3.6.1.2.1.25.3.1.4");

  AddVersionTables(d, nDevice);

  // Settings of the SNMP side alone. Community names of 1 to 32
  // characters (a card keeps 32).
  m_objects[Oid(kCommunity1)] = Text(m_strRead, false, kMaxCommunity, 1);
  m_objects[Oid(kCommunity2)] = Text(m_strWrite, true, kMaxCommunity, 1);
  if (m_fTrapTable) {
    for (int i = 1; i <= 2; ++i) {
      const std::string n = "." + std::to_string(i);
      m_objects[Oid(kal + ".2.16.1.2" + n)] = Text("public", true, 32);
      m_objects[Oid(kal + ".2.16.1.3" + n)] = Switch(0);
      m_objects[Oid(kal + ".2.16.1.4" + n)] = Address(true);
    }
  } else {
    m_objects[Oid(kal + ".2.5.0")] = Text("public", true, 32);
    m_objects[Oid(kal + ".2.6.0")] = Text("public", true, 32);
    m_objects[Oid(kal + ".2.7.0")] = Address(true);
    m_objects[Oid(kal + ".2.8.0")] = Address(true);
    m_objects[Oid(kal + ".2.9.0")] = Switch(0);
    m_objects[Oid(kal + ".2.10.0")] = Switch(0);
  }
  if (d.dwProtocol & 0x02) {  // NetWare: one IPX destination (network, node)
    m_objects[Oid(kal + ".2.15.1.2.1")] = Text("public", true, 32);
    m_objects[Oid(kal + ".2.15.1.3.1")] = Switch(0);
    m_objects[Oid(kal + ".2.15.1.4.1")] = Octets(std::vector<BYTE>(10, 0), true, 10, 10);
  }
  // Protocol capability: the protocol bits, and bit 26 for IPP on TCP/IP
  // cards, which then have the IPP settings.
  const bool fIpp = (d.dwProtocol & 0x01) != 0;
  m_objects[Oid(kal + ".4.1.0")] = Integer(d.dwProtocol | (fIpp ? 0x04000000 : 0));
  if (fIpp) {
    m_objects[Oid(kal + ".4.19.1.3.1")] = Text("", true, 64);
    m_objects[Oid(kal + ".4.19.1.4.1")] = Text("ipp", true, 127);
  }
  m_objects[Oid(kal + ".1.39.0")] = Switch(1);                     // SSDP
  m_objects[Oid(kal + ".1.40.0")] = Text(d.strNICName, true, 63);  // its friendly name
  // Rendezvous: older cards keep the switch here; later ones on the LANX
  // side (00-0013), when they hold it.
  m_objects[Oid(kRendezvous)] = Switch(1);
  // The clock: time setting supported (bit 0: with the supported range),
  // the card's time, its difference from UTC, the range, and one time
  // server.
  m_objects[Oid(kal + ".12.1.0")] = Integer(1);
  SIM_SNMP_OBJECT clock = Octets({}, true, 8, 11);
  clock.eSource = SIM_SNMP_CLOCK;
  m_objects[Oid(kal + ".12.2.0")] = clock;
  m_objects[Oid(kDifference)] = Integer(0, true, -kMaxDifference, kMaxDifference);
  m_objects[Oid(kMinDateAndTime)] = Octets({0x07, 0xD0, 1, 1, 0, 0, 0, 0});       // 2000-01-01
  m_objects[Oid(kMaxDateAndTime)] = Octets({0x07, 0xF5, 12, 31, 23, 59, 59, 9});  // 2037-12-31
  m_objects[Oid(kal + ".13.1.1.2.1")] = Switch(0);
  m_objects[Oid(kal + ".13.1.1.3.1")] = Text("", true);
  m_objects[Oid(kal + ".13.1.1.4.1")] = Integer(3600, true, 0, INT32_MAX);
}

void CSimSnmpMib::AddVersionTables(const SIM_CARD_DESC& d, unsigned long nNetworkDevice) {
  // One row: number, description, attribute (-1: the old format's missing
  // column), package component index and relational index (null: none).
  struct VERSION_ROW {
    std::string number, description;
    int nAttribute;
    const char* pszPackage;
    const char* pszRelational;
  };
  const std::string f = VersionText(d.wVersionF), h = VersionText(d.wVersionH);
  // The print server's device in cross-MIB references.
  const std::string network = std::to_string(nNetworkDevice);
  std::vector<VERSION_ROW> printer, card;
  std::string crossIndex;
  switch (m_eVersionTables) {
    case SIM_VERSION_STANDARD:
      // The printer's firmware and engine; the print server's package of
      // its network firmware and boot program, and those two.
      printer = {{f, "Firmware", 0x41, "", ""}, {"1.00", "Engine", 0x01, "", ""}};
      card = {{f, "Firmware", 0x51, "2,3", ""},
              {f, "Network", 0x03, "", "1"},
              {h, "Boot", 0x03, "", "1"}};
      break;
    case SIM_VERSION_CROSS_MIB:
      // A printer package of its controller and engine (the engine shown
      // only inside the package) that also names the print server's
      // network firmware (device 1 is the printer, the network device
      // the print server): a cross-MIB link of the engine and the network
      // firmware. The print server's package holds the network firmware.
      crossIndex = "1.3:" + network + ".2,2,3";
      printer = {{f, "Firmware", 0x51, crossIndex.c_str(), ""},
                 {"1.10", "Controller", 0x03, "", ""},
                 {"1.00", "Engine", 0x02, "", ""}};
      card = {{f, "Firmware", 0x51, "2", ""}, {f, "Network", 0x03, "", "1"}};
      break;
    case SIM_VERSION_OLD_FORMAT:
      // Tables without the attribute and index columns: only the rows
      // described "Firmware" are shown.
      printer = {{f, "Firmware", -1, nullptr, nullptr}, {h, "Boot", -1, nullptr, nullptr}};
      card = {{f, "Firmware", -1, nullptr, nullptr}, {f, "Network", -1, nullptr, nullptr}};
      break;
  }
  const std::string prt = kPrinterVersion, kal = std::string(kCard) + ".21.1.1";
  for (int nTable = 0; nTable < 2; ++nTable) {
    const std::vector<VERSION_ROW>& rows = nTable == 0 ? printer : card;
    const std::string& base = nTable == 0 ? prt : kal;
    for (size_t i = 0; i < rows.size(); ++i) {
      const VERSION_ROW& r = rows[i];
      const std::string n = "." + std::to_string(i + 1);
      m_objects[Oid(base + ".2" + n)] = Text(r.number);
      m_objects[Oid(base + ".3" + n)] = Text(r.description);
      // Only the printer's table has the updateable column.
      if (nTable == 0) m_objects[Oid(base + ".4" + n)] = Integer(1);
      if (r.nAttribute >= 0) m_objects[Oid(base + ".5" + n)] = Octets({(BYTE)r.nAttribute});
      if (r.pszPackage) m_objects[Oid(base + ".6" + n)] = Text(r.pszPackage);
      if (r.pszRelational) m_objects[Oid(base + ".7" + n)] = Text(r.pszRelational);
    }
  }
}

bool CSimSnmpMib::ApplyObject(const std::string& key, const nlohmann::json& spec,
                              std::string* pError) {
  const std::string where = "snmp.objects." + key;
  SIM_OID oid;
  if (!CSimBer::ParseOid(key, &oid)) {
    *pError = where + ": not a dotted object identifier";
    return false;
  }
  if (spec.is_null()) {
    m_objects.erase(oid);
    return true;
  }
  SIM_SNMP_OBJECT o;
  nlohmann::json value = spec;
  std::string type;
  if (spec.is_object()) {
    for (auto it = spec.begin(); it != spec.end(); ++it) {
      if (it.key() != "type" && it.key() != "value" && it.key() != "writable") {
        *pError = where + ": unknown key \"" + it.key() + "\"";
        return false;
      }
    }
    if (!spec.contains("value") || (spec.contains("type") && !spec["type"].is_string()) ||
        (spec.contains("writable") && !spec["writable"].is_boolean())) {
      *pError = where + ": needs \"value\", a \"type\" text and a \"writable\" boolean";
      return false;
    }
    value = spec["value"];
    if (spec.contains("type")) type = spec["type"].get<std::string>();
    o.fWritable = spec.value("writable", false);
  }
  if (type.empty()) type = value.is_number_integer() ? "integer" : "octets";
  bool ok = false;
  if (type == "integer" && value.is_number_integer()) {
    o.bType = CSimBer::kInteger;
    const long long n = value.get<long long>();
    o.value = CSimBer::IntegerOctets(n);
    ok = n >= INT32_MIN && n <= (long long)UINT32_MAX;
    o.nMax = std::max<long long>(o.nMax, n);
  } else if (type == "octets" && value.is_string()) {
    const std::string s = value.get<std::string>();
    o.bType = CSimBer::kOctetString;
    o.value.assign(s.begin(), s.end());
    ok = s.size() <= kMaxOctets;
  } else if (type == "hex" && value.is_string()) {
    o.bType = CSimBer::kOctetString;
    ok = CSimValue::ParseHex(value.get<std::string>(), &o.value) && o.value.size() <= kMaxOctets;
  } else if (type == "oid" && value.is_string()) {
    SIM_OID v;
    o.bType = CSimBer::kObjectID;
    ok = CSimBer::ParseOid(value.get<std::string>(), &v);
    o.value = CSimBer::OidOctets(v);
  } else if (type == "ipaddress" && value.is_string()) {
    BYTE a[4];
    o.bType = CSimBer::kIpAddress;
    ok = CSimValue::ParseIPv4(value.get<std::string>(), a);
    o.value.assign(a, a + 4);
  }
  if (!ok) {
    *pError = where + ": a value of type integer (number), octets (text), hex, oid or ipaddress";
    return false;
  }
  m_objects[oid] = o;
  return true;
}

bool CSimSnmpMib::Build(const SIM_CARD_DESC& desc, const CSimStore& settings, int64_t nowMs,
                        std::string* pError) {
  const nlohmann::json& j = desc.snmp;
  if (!j.is_object()) {
    *pError = "snmp must be an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "read_community" && k != "write_community" && k != "trap_form" && k != "clock" &&
        k != "objects" && k != "version_tables") {
      *pError = "snmp: unknown key \"" + k + "\"";
      return false;
    }
  }
  m_strRead = m_strWrite = desc.strCommunity;
  for (const char* k : {"read_community", "write_community"}) {
    if (!j.contains(k)) continue;
    if (!j[k].is_string() || !IsCommunity(j[k].get<std::string>())) {
      *pError = std::string("snmp.") + k + " must be a text of 1 to 32 characters";
      return false;
    }
    (std::string(k) == "read_community" ? m_strRead : m_strWrite) = j[k].get<std::string>();
  }
  // Cards before revision E report the two fixed trap destinations.
  m_fTrapTable = CSimCard::IsRevisionEOrLater(desc.cLANXRev) && !desc.fShortProbe;
  if (j.contains("trap_form")) {
    const nlohmann::json& f = j["trap_form"];
    if (!f.is_string() || (f != "table" && f != "fixed")) {
      *pError = "snmp.trap_form must be \"table\" or \"fixed\"";
      return false;
    }
    m_fTrapTable = f == "table";
  }
  m_eVersionTables = SIM_VERSION_STANDARD;
  if (j.contains("version_tables")) {
    const nlohmann::json& v = j["version_tables"];
    if (v == "standard") {
      m_eVersionTables = SIM_VERSION_STANDARD;
    } else if (v == "cross_mib") {
      m_eVersionTables = SIM_VERSION_CROSS_MIB;
    } else if (v == "old_format") {
      m_eVersionTables = SIM_VERSION_OLD_FORMAT;
    } else {
      *pError = "snmp.version_tables must be \"standard\", \"cross_mib\" or \"old_format\"";
      return false;
    }
  }
  m_fEndlessWalk = desc.faults.fEndlessWalk;
  Defaults(desc);
  // A card that holds the Rendezvous settings on its LANX side has its
  // switch there.
  if (settings.Has(0x00, 0x0013) && m_objects.count(Oid(kRendezvous)))
    m_objects[Oid(kRendezvous)] = Setting(0x000013, "EnableRendezvous", true);
  if (j.contains("objects")) {
    if (!j["objects"].is_object()) {
      *pError = "snmp.objects must be an object";
      return false;
    }
    for (auto it = j["objects"].begin(); it != j["objects"].end(); ++it) {
      if (!ApplyObject(it.key(), it.value(), pError)) return false;
    }
  }
  // The clock: the moment the description gives, in the card's own
  // difference from UTC, or the computer's time.
  SIM_SNMP_CONTEXT ctx;
  m_nClockAtMs = nowMs;
  m_nClockBaseMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  if (j.contains("clock")) {
    std::vector<BYTE> v;
    if (!j["clock"].is_string() || !ParseClockText(j["clock"].get<std::string>(), &v) ||
        !ParseDateAndTime(v, Difference(ctx), &m_nClockBaseMs)) {
      *pError = "snmp.clock must be a time \"YYYY-MM-DDTHH:MM:SS\"";
      return false;
    }
  }
  return true;
}

const SIM_SNMP_OBJECT* CSimSnmpMib::Find(const SIM_OID& oid) const {
  auto it = m_objects.find(oid);
  return it == m_objects.end() ? nullptr : &it->second;
}

int CSimSnmpMib::Difference(const SIM_SNMP_CONTEXT& ctx) const {
  BYTE t;
  std::vector<BYTE> v;
  long long n = 0;
  if (!Get(Oid(kDifference), ctx, &t, &v) || t != CSimBer::kInteger || !IntegerOf(v, &n)) return 0;
  return (int)std::max<long long>(-kMaxDifference, std::min<long long>(kMaxDifference, n));
}

std::string CSimSnmpMib::Community(const char* pszObject, const std::string& configured,
                                   const SIM_SNMP_CONTEXT& ctx) const {
  BYTE t;
  std::vector<BYTE> v;
  if (!Get(Oid(pszObject), ctx, &t, &v) || t != CSimBer::kOctetString) return configured;
  return std::string(v.begin(), v.end());
}

std::string CSimSnmpMib::ReadCommunity(const SIM_SNMP_CONTEXT& ctx) const {
  return Community(kCommunity1, m_strRead, ctx);
}

std::string CSimSnmpMib::WriteCommunity(const SIM_SNMP_CONTEXT& ctx) const {
  return Community(kCommunity2, m_strWrite, ctx);
}

bool CSimSnmpMib::Get(const SIM_OID& oid, const SIM_SNMP_CONTEXT& ctx, BYTE* pType,
                      std::vector<BYTE>* pValue) const {
  const SIM_SNMP_OBJECT* o = Find(oid);
  if (!o) return false;
  *pType = o->bType;
  switch (o->eSource) {
    case SIM_SNMP_SETTING:
      return ReadSetting(*o, ctx.pSettings, pValue);
    case SIM_SNMP_CLOCK:
      *pValue = DateAndTime(ClockMs(ctx.nNowMs), Difference(ctx));
      return true;
    default:
      *pValue = o->value;
      return true;
  }
}

bool CSimSnmpMib::Next(const SIM_OID& oid, const SIM_SNMP_CONTEXT& ctx, SIM_OID* pName, BYTE* pType,
                       std::vector<BYTE>* pValue) const {
  if (m_fEndlessWalk) {
    const SIM_OID column = Oid(kEndlessColumn);
    const size_t n = column.size();
    const unsigned long nRow = oid.size() > n ? oid[n] : 0;
    if (oid.size() >= n && std::equal(column.begin(), column.end(), oid.begin()) &&
        nRow < UINT32_MAX) {
      *pName = column;
      pName->push_back(nRow + 1);
      if (!Get(*pName, ctx, pType, pValue)) {
        const std::string text = "Row " + std::to_string(nRow + 1);
        *pType = CSimBer::kOctetString;
        pValue->assign(text.begin(), text.end());
      }
      return true;
    }
  }
  for (auto it = m_objects.upper_bound(oid); it != m_objects.end(); ++it) {
    if (Get(it->first, ctx, pType, pValue)) {
      *pName = it->first;
      return true;
    }
  }
  return false;
}

int CSimSnmpMib::CheckSet(const SIM_OID& oid, BYTE bType, const std::vector<BYTE>& value,
                          const SIM_SNMP_CONTEXT& ctx) const {
  const SIM_SNMP_OBJECT* o = Find(oid);
  BYTE t;
  std::vector<BYTE> current;
  if (!o || !o->fWritable || !Get(oid, ctx, &t, &current)) return kNoSuchName;
  if (bType != o->bType) return kBadValue;
  if (o->eSource == SIM_SNMP_CLOCK) {
    int64_t ms;
    if (!ParseDateAndTime(value, Difference(ctx), &ms)) return kBadValue;
    // Within the supported range, compared as the card shows times.
    std::vector<BYTE> lo, hi;
    const std::vector<BYTE> local(value.begin(), value.begin() + 7);
    if (Get(Oid(kMinDateAndTime), ctx, &t, &lo) && lo.size() >= 7 &&
        local < std::vector<BYTE>(lo.begin(), lo.begin() + 7))
      return kBadValue;
    if (Get(Oid(kMaxDateAndTime), ctx, &t, &hi) && hi.size() >= 7 &&
        local > std::vector<BYTE>(hi.begin(), hi.begin() + 7))
      return kBadValue;
    return 0;
  }
  switch (bType) {
    case CSimBer::kInteger: {
      long long n;
      if (!IntegerOf(value, &n) || n < o->nMin || n > o->nMax) return kBadValue;
      return 0;
    }
    case CSimBer::kIpAddress:
      return value.size() == 4 ? 0 : kBadValue;
    case CSimBer::kOctetString:
      if (value.size() < o->nMinLength || value.size() > o->nMaxLength) return kBadValue;
      // A LANX text field ends at its first NUL.
      if (o->eSource == SIM_SNMP_SETTING && std::find(value.begin(), value.end(), 0) != value.end())
        return kBadValue;
      return 0;
    default:
      return value.size() <= kMaxOctets ? 0 : kBadValue;
  }
}

void CSimSnmpMib::Set(const SIM_OID& oid, const std::vector<BYTE>& value,
                      const SIM_SNMP_CONTEXT& ctx) {
  auto it = m_objects.find(oid);
  if (it == m_objects.end()) return;
  SIM_SNMP_OBJECT& o = it->second;
  long long n = 0;
  if (o.bType == CSimBer::kInteger && !IntegerOf(value, &n)) return;
  switch (o.eSource) {
    case SIM_SNMP_SETTING:
      // Into the settings, and into an open LANX session's copy so that its
      // commit does not take the write back.
      WriteSetting(o, n, value, ctx.pSettings);
      WriteSetting(o, n, value, ctx.pPending);
      break;
    case SIM_SNMP_CLOCK: {
      int64_t ms;
      if (ParseDateAndTime(value, Difference(ctx), &ms)) {
        m_nClockBaseMs = ms;
        m_nClockAtMs = ctx.nNowMs;
      }
      break;
    }
    default:
      o.value = o.bType == CSimBer::kInteger ? CSimBer::IntegerOctets(n) : value;
      break;
  }
}

}  // namespace ZEVOSDK
