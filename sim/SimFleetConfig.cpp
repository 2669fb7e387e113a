/*
 * Turns a JSON fleet description into a SIM_FLEET_CONFIG and makes up varied cards for large
 * fleets. FromFile parses the text and passes it to FromJson, which reads the fleet-wide values,
 * appends the generated cards and then the described ones. The order matters, because the seed and
 * a card's position go into its MAC. The reading helpers leave their target alone when a key is
 * absent, so the values already in the structure act as defaults. The first bad key or value ends
 * the reading with a message saying where it is, and the configuration may by then be partly
 * filled.
 */
#include "sim/SimFleetConfig.h"

#include <cstdio>
#include <fstream>
#include <set>

#include "sim/SimParams.h"
#include "sim/SimSnmpMib.h"
#include "sim/SimValue.h"

namespace ZEVOSDK {

namespace {

using nlohmann::json;

// Run on an object before its keys are read. It makes sure that j is an object at all, and it
// turns a misspelt key into an error, where the optional readers would just take it as absent.
bool CheckKeys(const json& j, const std::set<std::string>& known, const std::string& where,
               std::string* pError) {
  if (!j.is_object()) {
    *pError = where + " must be an object";
    return false;
  }
  for (const auto& kv : j.items()) {
    if (!known.count(kv.key())) {
      *pError = where + ": unknown key \"" + kv.key() + "\"";
      return false;
    }
  }
  return true;
}

// Reads an optional integer key into *pOut, within [lo, hi].
template <typename T>
bool GetInt(const json& j, const char* key, long long lo, long long hi, T* pOut,
            const std::string& where, std::string* pError) {
  // An absent key is a success and leaves *pOut as it was.
  if (!j.contains(key)) return true;
  const json& v = j[key];
  // Numbers written with a fraction, such as 3.0, are refused, and so are true and false.
  if (!v.is_number_integer() && !v.is_number_unsigned()) {
    *pError = where + ": " + key + " must be an integer";
    return false;
  }
  // An unsigned value too large for long long turns negative here: 18446744073709551615 becomes
  // -1. The callers' lower bounds are 0 or 1, so the range check refuses it.
  long long n = v.is_number_unsigned() ? (long long)v.get<unsigned long long>() : v.get<long long>();
  // Checked at full width before the cast to T, so nothing is cut off as long as the caller's
  // upper bound fits T.
  if (n < lo || n > hi) {
    *pError = where + ": " + key + " out of range";
    return false;
  }
  *pOut = (T)n;
  return true;
}

bool GetBool(const json& j, const char* key, bool* pOut, const std::string& where,
             std::string* pError) {
  if (!j.contains(key)) return true;
  // Only JSON true and false count; 0 and 1 are refused.
  if (!j[key].is_boolean()) {
    *pError = where + ": " + key + " must be true or false";
    return false;
  }
  *pOut = j[key].get<bool>();
  return true;
}

bool GetString(const json& j, const char* key, std::string* pOut, const std::string& where,
               std::string* pError) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) {
    *pError = where + ": " + key + " must be a string";
    return false;
  }
  *pOut = j[key].get<std::string>();
  return true;
}

// Reads an optional list of request names ("CC-FFFF") into request keys.
bool GetRequestList(const json& j, const char* key, std::vector<DWORD>* pOut,
                    const std::string& where, std::string* pError) {
  // An absent list leaves the vector unchanged.
  if (!j.contains(key)) return true;
  if (!j[key].is_array()) {
    *pError = where + ": " + key + " must be a list of request names";
    return false;
  }
  for (const auto& r : j[key]) {
    DWORD k;
    if (!r.is_string() || !CSimParams::ParseRequestName(r.get<std::string>(), &k)) {
      *pError = where + ": bad request name in " + key;
      return false;
    }
    // Names are appended to what the vector holds, and duplicates are kept.
    pOut->push_back(k);
  }
  return true;
}

// Changes only the faults that the object names, so the others keep the values *f came with.
bool ParseFaults(const json& j, SIM_FAULTS* f, const std::string& where, std::string* pError) {
  if (!CheckKeys(
          j,
          {"loss", "delay_ms", "duplicate", "late_ms", "wrong_mac", "results", "truncate",
           "oversize", "wrong_source", "endless_walk", "hostile", "hostile_late_ms", "hostile_on"},
          where, pError))
    return false;
  if (j.contains("loss")) {
    // Whole numbers are accepted too, so 0 and 1 may be written without a decimal point.
    if (!j["loss"].is_number() || j["loss"].get<double>() < 0 || j["loss"].get<double>() > 1) {
      *pError = where + ": loss must be a number from 0 to 1";
      return false;
    }
    f->dLoss = j["loss"].get<double>();
  }
  // The chain stops at the first reader that fails, so the message belongs to that key and the
  // later ones are not read.
  if (!GetInt(j, "delay_ms", 0, 600000, &f->nDelayMs, where, pError) ||
      !GetBool(j, "duplicate", &f->fDuplicate, where, pError) ||
      !GetInt(j, "late_ms", 0, 600000, &f->nLateMs, where, pError) ||
      !GetBool(j, "wrong_mac", &f->fWrongMAC, where, pError) ||
      !GetInt(j, "truncate", 0, 1024, &f->nTruncate, where, pError) ||
      !GetInt(j, "oversize", 0, 60000, &f->nOversize, where, pError) ||
      !GetBool(j, "wrong_source", &f->fWrongSource, where, pError) ||
      !GetBool(j, "endless_walk", &f->fEndlessWalk, where, pError) ||
      !GetInt(j, "hostile_late_ms", 0, 600000, &f->hostile.nLateMs, where, pError))
    return false;
  if (j.contains("hostile")) {
    if (!j["hostile"].is_object()) {
      *pError = where + ": hostile must be an object {\"kind\": rate}";
      return false;
    }
    for (const auto& kv : j["hostile"].items()) {
      SIM_HOSTILE_KIND kind;
      if (!CSimHostile::FromName(kv.key(), &kind)) {
        *pError = where + ".hostile: unknown kind \"" + kv.key() + "\"";
        return false;
      }
      if (!kv.value().is_number() || kv.value().get<double>() < 0 || kv.value().get<double>() > 1) {
        *pError = where + ".hostile: " + kv.key() + " must be a number from 0 to 1";
        return false;
      }
      // Kinds that are not named keep the rate they had.
      f->hostile.rates[kind] = kv.value().get<double>();
    }
  }
  if (j.contains("hostile_on")) {
    const json& on = j["hostile_on"];
    // A value that is not a string equals none of the three and is refused by the same test.
    if (on != "lanx" && on != "snmp" && on != "both") {
      *pError = where + ": hostile_on must be \"lanx\", \"snmp\" or \"both\"";
      return false;
    }
    // Each side is on unless the other one alone was named: "lanx" gives true and false, "snmp"
    // false and true, "both" true and true.
    f->hostile.fLanx = on != "snmp";
    f->hostile.fSnmp = on != "lanx";
  }
  if (j.contains("results")) {
    if (!j["results"].is_object()) {
      *pError = where + ": results must be an object {\"CC-FFFF\": word}";
      return false;
    }
    for (const auto& kv : j["results"].items()) {
      DWORD key;
      WORD w = 0;
      if (!CSimParams::ParseRequestName(kv.key(), &key)) {
        *pError = where + ": bad request name \"" + kv.key() + "\"";
        return false;
      }
      // Wraps the bare value in an object so that GetInt can check its type and range. A value of
      // 70000 for 00-0041 on the first card is reported as "cards[0].faults.results.00-0041: w out
      // of range".
      json one = {{"w", kv.value()}};
      if (!GetInt(one, "w", 0, 0xFFFF, &w, where + ".results." + kv.key(), pError)) return false;
      f->results[key] = w;
    }
  }
  return true;
}

// *d arrives with its defaults set, and only the keys present change it. On failure it may be
// partly changed; FromJson then gives up without adding the card.
bool ParseCard(const json& j, SIM_CARD_DESC* d, const std::string& where, std::string* pError) {
  if (!CheckKeys(j, {"mac", "nic_name", "lanx_revision", "short_probe_reply", "device_number",
                     "nic_type", "version_h", "version_f", "protocol", "enable_protocol",
                     "physical_type", "support_device", "encryption_mode", "encryption_type",
                     "wireless", "password", "factory_password", "password_cipher", "lock",
                     "twain_busy", "broadcast_only", "reboot_ms", "defaults", "factory",
                     "settings", "unsupported", "silent", "faults", "snmp"},
                 where, pError))
    return false;
  if (j.contains("mac")) {
    std::vector<BYTE> mac;
    // The length has to be tested before the copy below, which writes as many octets to bMAC as
    // were parsed.
    if (!j["mac"].is_string() || !CSimValue::ParseHex(j["mac"].get<std::string>(), &mac) ||
        mac.size() != 6) {
      *pError = where + ": mac must be six hex octets";
      return false;
    }
    std::copy(mac.begin(), mac.end(), d->bMAC);
  }
  // Read as text first, because cLANXRev is a single character and the length has to be checked.
  std::string rev;
  if (!GetString(j, "nic_name", &d->strNICName, where, pError) ||
      !GetString(j, "lanx_revision", &rev, where, pError) ||
      !GetBool(j, "short_probe_reply", &d->fShortProbe, where, pError) ||
      !GetInt(j, "device_number", 0, 255, &d->bDeviceNumber, where, pError) ||
      !GetInt(j, "nic_type", 0, 0xFFFFFFFFLL, &d->dwNICType, where, pError) ||
      !GetInt(j, "version_h", 0, 0xFFFF, &d->wVersionH, where, pError) ||
      !GetInt(j, "version_f", 0, 0xFFFF, &d->wVersionF, where, pError) ||
      !GetInt(j, "protocol", 0, 0xFFFFFFFFLL, &d->dwProtocol, where, pError) ||
      !GetInt(j, "enable_protocol", 0, 0xFFFFFFFFLL, &d->dwEnableProtocol, where, pError) ||
      !GetInt(j, "physical_type", 0, 255, &d->bPhysicalType, where, pError) ||
      !GetInt(j, "support_device", 0, 0xFFFFFFFFLL, &d->dwSupportDevice, where, pError) ||
      !GetInt(j, "encryption_mode", 0, 255, &d->bEncryptionMode, where, pError) ||
      !GetInt(j, "encryption_type", 0, 255, &d->bEncryptionType, where, pError) ||
      !GetInt(j, "wireless", 0, 0xFFFF, &d->wWireless, where, pError) ||
      !GetString(j, "password", &d->strPassword, where, pError) ||
      !GetString(j, "factory_password", &d->strFactoryPassword, where, pError) ||
      !GetBool(j, "twain_busy", &d->fTwainBusy, where, pError) ||
      !GetBool(j, "broadcast_only", &d->fBroadcastOnly, where, pError) ||
      !GetInt(j, "reboot_ms", 0, 3600000, &d->nRebootMs, where, pError) ||
      !GetBool(j, "defaults", &d->fDefaults, where, pError))
    return false;
  // Asks for the key, not for a non-empty text, so that "" is refused and not taken as absent.
  if (j.contains("lanx_revision")) {
    if (rev.size() != 1 || !((rev[0] >= 'A' && rev[0] <= 'E') || (rev[0] >= '1' && rev[0] <= '9'))) {
      *pError = where + ": lanx_revision must be one of A..E or 1..9";
      return false;
    }
    d->cLANXRev = rev[0];
  }
  // Tests the name whether it came from the file or was set by the caller.
  if (d->strNICName.size() > 32) {
    *pError = where + ": nic_name longer than 32 characters";
    return false;
  }
  if (j.contains("password_cipher")) {
    // Takes one of three names or the number itself. Any other string is refused without calling
    // GetInt; for other bad values GetInt's message is replaced by the one below, which lists all
    // the choices.
    const json& c = j["password_cipher"];
    if (c == "clear")
      d->wCipherType = SIM_CIPHER_CLEAR;
    else if (c == "base64")
      d->wCipherType = SIM_CIPHER_BASE64;
    else if (c == "none")
      d->wCipherType = SIM_CIPHER_NONE;
    else if (c.is_string() ||
             !GetInt(j, "password_cipher", 0, 0xFFFF, &d->wCipherType, where, pError)) {
      *pError = where + ": password_cipher must be \"clear\", \"base64\", \"none\" or 0 to 65535";
      return false;
    }
  }
  if (d->strPassword.size() > 256 || d->strFactoryPassword.size() > 256) {
    *pError = where + ": password longer than 256 characters";
    return false;
  }
  if (j.contains("lock")) {
    const json& l = j["lock"];
    // CheckKeys also refuses a lock that is not an object, so the two readers after it can rely on
    // that.
    if (!CheckKeys(l, {"holder", "seconds"}, where + ".lock", pError) ||
        !GetString(l, "holder", &d->strLockHolder, where + ".lock", pError) ||
        !GetInt(l, "seconds", 0, 86400, &d->nLockSeconds, where + ".lock", pError))
      return false;
  }
  // Only the outer shape is tested here; request names and fields inside are not looked at.
  for (const char* key : {"factory", "settings"}) {
    if (j.contains(key) && !j[key].is_object()) {
      *pError = where + ": " + key + " must be an object {\"CC-FFFF\": {fields}}";
      return false;
    }
  }
  // Copied as JSON, in place of whatever the description held before.
  if (j.contains("factory")) d->factory = j["factory"];
  if (j.contains("settings")) d->settings = j["settings"];
  // Both lists are appended to those already in the description.
  if (!GetRequestList(j, "unsupported", &d->unsupported, where, pError) ||
      !GetRequestList(j, "silent", &d->silent, where, pError))
    return false;
  if (j.contains("faults") && !ParseFaults(j["faults"], &d->faults, where + ".faults", pError))
    return false;
  if (j.contains("snmp")) d->snmp = j["snmp"];
  return true;
}

}  // namespace

// Adds to *c and does not clear it: cards already there stay in front, and values the JSON does
// not mention are kept.
bool CSimFleetConfig::FromJson(const json& j, SIM_FLEET_CONFIG* c, std::string* pError) {
  if (!CheckKeys(
          j, {"subnet", "port", "snmp_port", "community", "seed", "spread_us", "generate", "cards"},
          "fleet", pError))
    return false;
  size_t nGenerate = 0;
  // Marks where this call's cards begin, for the community at the end.
  const size_t nFirst = c->cards.size();
  // Checked early but applied last, once the cards exist that it has to go into.
  std::string community;
  if (j.contains("community")) {
    if (!j["community"].is_string() ||
        !CSimSnmpMib::IsCommunity(j["community"].get<std::string>())) {
      *pError = "fleet: community must be a text of 1 to 32 characters";
      return false;
    }
    community = j["community"].get<std::string>();
  }
  // The seed must be read before any card is made, since Varied puts it into the MAC. The upper
  // limit for generate equals CSimFleet::kMaxCards, 254 * 256; the described cards come on top of
  // it.
  if (!GetInt(j, "subnet", 0, 255, &c->nSubnet, "fleet", pError) ||
      !GetInt(j, "port", 1, 65535, &c->wPort, "fleet", pError) ||
      !GetInt(j, "snmp_port", 0, 65535, &c->wSnmpPort, "fleet", pError) ||
      !GetInt(j, "seed", 0, 0xFFFFFFFFLL, &c->nSeed, "fleet", pError) ||
      !GetInt(j, "spread_us", 0, 100000, &c->nSpreadUs, "fleet", pError) ||
      !GetInt(j, "generate", 0, 65024, &nGenerate, "fleet", pError))
    return false;
  // Generated cards come before the described ones: with generate at 10, the first entry of
  // "cards" becomes card 10.
  AddVaried(c, nGenerate);
  if (j.contains("cards")) {
    if (!j["cards"].is_array()) {
      *pError = "fleet: cards must be a list";
      return false;
    }
    size_t i = 0;
    for (const auto& cj : j["cards"]) {
      // Called with the card's position in the fleet, so the MAC and name taken from it follow on
      // from those of the generated cards. The file may still replace both.
      SIM_CARD_DESC d = Varied(c->cards.size(), c->nSeed);
      // A described card starts from a plain wired printer card, not from a
      // varied one, so that only what the file says differs from the defaults.
      SIM_CARD_DESC plain;
      std::copy(d.bMAC, d.bMAC + 6, plain.bMAC);
      plain.strNICName = d.strNICName;
      // Messages count entries of the list, not cards of the fleet, so cards[0] is the first one
      // written in the file even when generated cards precede it.
      if (!ParseCard(cj, &plain, "cards[" + std::to_string(i) + "]", pError)) return false;
      c->cards.push_back(plain);
      ++i;
    }
  }
  if (!community.empty()) {
    // Covers generated and described cards alike, but not those *c held before the call.
    for (size_t k = nFirst; k < c->cards.size(); ++k) c->cards[k].strCommunity = community;
  }
  return true;
}

bool CSimFleetConfig::FromFile(const std::string& path, SIM_FLEET_CONFIG* c, std::string* pError) {
  std::ifstream in(path);
  if (!in) {
    *pError = "cannot open " + path;
    return false;
  }
  // With exceptions turned off, a syntax error gives a discarded value in place of a throw; an
  // empty file ends up there too.
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    *pError = path + ": not valid JSON";
    return false;
  }
  return FromJson(j, c, pError);
}

// Depends on nothing but the index and the seed, so the same pair always gives the same card. The
// properties repeat with different periods (4, 5, 6, 7, 10, 11 and others), so that neighbouring
// cards combine them differently.
SIM_CARD_DESC CSimFleetConfig::Varied(size_t i, unsigned seed) {
  static const char kRevs[] = "E123456789";
  static const DWORD kProtocols[] = {0x0F, 0x0B, 0x01, 0x03, 0x09, 0x05};
  static const DWORD kDevices[] = {0x01, 0x03, 0x09, 0x11, 0x1B, 0x0B, 0x13};
  static const WORD kCiphers[] = {SIM_CIPHER_CLEAR, SIM_CIPHER_BASE64, SIM_CIPHER_NONE};
  SIM_CARD_DESC d;
  d.bMAC[0] = 0x00;
  d.bMAC[1] = 0x00;
  d.bMAC[2] = 0x48;
  // Only the low byte of the seed is used, so seeds 1 and 257 give the same addresses. With seed
  // 1, card 300 gets 00:00:48:01:01:2C. The two index octets keep the addresses within one fleet
  // distinct up to index 65535.
  d.bMAC[3] = (BYTE)(seed & 0xFF);
  d.bMAC[4] = (BYTE)(i >> 8);
  d.bMAC[5] = (BYTE)i;
  // Each modulus must match the length of its table; here it is ten letters, not counting the
  // string's terminator.
  d.cLANXRev = kRevs[i % 10];
  // Cards answer a read only when it carries their device number (or 0xFF),
  // so that a broadcast read for one card of a large fleet is not answered
  // by all of them.
  d.bDeviceNumber = (BYTE)(1 + i % 200);
  // Every protocol the card supports is also enabled.
  d.dwProtocol = d.dwEnableProtocol = kProtocols[i % 6];
  d.dwSupportDevice = kDevices[i % 7];
  // Holds for cards 5, 22, 39 and so on. It has to come before the name is made, because some
  // names contain the device bits: card 5 has 0x0B, becomes 0x0F and is named ZN0005SNF.
  if (i % 17 == 5) d.dwSupportDevice |= 0x04;  // a POS printer's interface
  char name[40];
  // Every fifth card gets the form with the device bits, the others just the index: card 6 is
  // ZN-0006.
  if (i % 5 == 0)
    std::snprintf(name, sizeof name, "ZN%04XSN%X", (unsigned)(i & 0xFFFF),
                  (unsigned)d.dwSupportDevice);
  else
    std::snprintf(name, sizeof name, "ZN-%04X", (unsigned)(i & 0xFFFF));
  d.strNICName = name;
  if (i % 7 == 3) {  // enciphers its frames
    d.bEncryptionMode = 1;
    d.bEncryptionType = 1;
  } else if (i % 7 == 5) {  // deciphers only the WEP key and pass phrase frames
    d.bEncryptionType = 1;
  }
  // Cards 4, 15, 26 and so on.
  d.fBroadcastOnly = i % 11 == 4;
  if (i % 13 == 6) d.silent = {0x000041, 0x010041};  // never answers the 0041 reads
  // Half of the cards change their physical type: remainder 1 gets wireless word 0x01 and
  // remainder 2 gets 0x03. Remainders 0 and 3 keep the defaults of the description.
  if (i % 4 == 1 || i % 4 == 2) {
    d.bPhysicalType = 2;
    d.wWireless = i % 4 == 1 ? 0x01 : 0x03;
  }
  // Dividing by 3 first changes the cipher only every third card: cards 0 to 2 use clear, 3 to 5
  // base64, 6 to 8 none, and card 9 clear again.
  d.wCipherType = kCiphers[(i / 3) % 3];
  d.nRebootMs = 3000;
  return d;
}

void CSimFleetConfig::AddVaried(SIM_FLEET_CONFIG* c, size_t nCount) {
  // The size is read anew for each card and grows with every push, so the numbering carries on:
  // with two cards present, three more get the indexes 2, 3 and 4.
  for (size_t k = 0; k < nCount; ++k) c->cards.push_back(Varied(c->cards.size(), c->nSeed));
}

}  // namespace ZEVOSDK
