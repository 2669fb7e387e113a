/*
 * Fills a settings store with a plausible set of replies for a virtual card, derived from its
 * description and IP address. Build goes through the requests in key order and lets protocol bits,
 * device bits, radio type and LANX revision decide which the card gets. Each value passes through
 * CFiller, which looks up the field's row, encodes the value and writes the bytes to the store.
 * Errors do not stop the run: the filler keeps the first one, and Build reports it when it
 * returns. On failure the store is therefore left partly filled.
 */
#include "sim/SimDefaults.h"

#include <cstdio>

#include "sim/SimValue.h"

namespace ZEVOSDK {

namespace {

using nlohmann::json;

// Sets reply fields through their fleet-file form; remembers the first error.
class CFiller {
 public:
  // The store is borrowed, not owned, so it must outlive the filler.
  CFiller(CSimStore* pStore) : m_pStore(pStore) {}
  // Encoding runs before storing, and the || stops at the first failure, so a value that does not
  // encode never reaches the store. An unknown field name is recorded as an error too, which
  // catches a mistyped name in the calls below.
  void Set(DWORD key, const char* name, const json& v) {
    BYTE cat = SimKeyCategory(key);
    WORD code = SimKeyCode(key);
    const SIM_FIELD_ROW* row = CSimParams::Find(cat, code, true, name);
    std::vector<BYTE> bytes;
    std::string err;
    if (!row) {
      Fail(CSimParams::RequestName(cat, code) + " has no reply field " + name);
    } else if (!CSimValue::Encode(*row, v, &bytes, &err) ||
               !m_pStore->SetField(cat, code, name, bytes, &err)) {
      Fail(CSimParams::RequestName(cat, code) + ": " + err);
    }
  }
  // Adds a request without giving a value for any of its fields.
  void Add(DWORD key) { m_pStore->Add(SimKeyCategory(key), SimKeyCode(key)); }
  const std::string& Error() const { return m_strError; }

 private:
  // Later errors often follow from an earlier one, so the first message is kept and the rest are
  // dropped.
  void Fail(const std::string& e) {
    if (m_strError.empty()) m_strError = e;
  }
  CSimStore* m_pStore;
  std::string m_strError;
};

std::string IPText(DWORD ip) {
  char sz[20];
  std::snprintf(sz, sizeof sz, "%u.%u.%u.%u", ip >> 24, ip >> 16 & 0xFF, ip >> 8 & 0xFF,
                ip & 0xFF);
  return sz;
}

}  // namespace

// Tells whether revision character c is at least the revision named by letter. Letters up to 'D'
// pass for every card. From 'F' on, the letter is turned into the digit a card reports, 'F' being
// 1, 'G' 2 and 'I' 4, and c must be a digit no smaller. So '4' passes for 'I', '3' does not, and a
// card reporting 'E' passes for 'E' but not for 'F'.
bool CSimDefaults::IsAfterRev(char c, char letter) {
  if (letter <= 'D') return true;
  if (letter == 'E') return c == 'E' || (c >= '1' && c <= '9');
  int digit = letter <= 'L' ? letter - 'F' + 1 : letter - 'M' + 7;
  return c >= '1' && c <= '9' && c - '0' >= digit;
}

bool CSimDefaults::Build(const SIM_CARD_DESC& d, DWORD ip, CSimStore* pStore,
                         std::string* pError) {
  // One filler serves the whole build, so its error covers every Set call below.
  CFiller f(pStore);
  const std::string mac = CSimValue::MACText(d.bMAC);
  // A short-probe card counts as revision 'A' whatever cLANXRev says, which shuts off every block
  // below that asks for 'E' or later.
  const char rev = d.fShortProbe ? 'A' : d.cLANXRev;
  auto after = [&](char letter) { return IsAfterRev(rev, letter); };
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%04X", (unsigned)(ip & 0xFFFF));
  const std::string host = std::string("zn") + suffix;

  // Discovery reply.
  f.Set(0x000000, "NICName", d.strNICName);
  f.Set(0x000000, "NICTYPE", d.dwNICType);
  f.Set(0x000000, "NICVersionH", d.wVersionH);
  f.Set(0x000000, "NICVersionF", d.wVersionF);
  f.Set(0x000000, "MACAddress", mac);
  f.Set(0x000000, "NICProtocol", d.dwProtocol);
  f.Set(0x000000, "NICEnableProtocol", d.dwEnableProtocol);
  if (d.fShortProbe) {
    pStore->SetLength(0, 0, 54);  // ends after NICEnableProtocol
  } else {
    // The revision travels as its character code, so '4' is stored as 52. The cast through BYTE
    // keeps the number from turning negative where char is signed.
    f.Set(0x000000, "LANXVersion", (unsigned)(BYTE)d.cLANXRev);
    f.Set(0x000000, "NICPhysicalType", d.bPhysicalType);
    f.Set(0x000000, "EncryptionMode", d.bEncryptionMode);
    f.Set(0x000000, "EncryptionType", d.bEncryptionType);
    f.Set(0x000000, "SupportDevice", d.dwSupportDevice);
  }
  // Without defaults the card still keeps its discovery reply, since that comes from the identity
  // fields and not from the invented settings.
  if (!d.fDefaults) {
    if (pError) *pError = f.Error();
    return f.Error().empty();
  }

  // The blocks below test the supported protocols, not dwEnableProtocol, so a protocol that is
  // supported but disabled still has its settings.
  const DWORD proto = d.dwProtocol, dev = d.dwSupportDevice;
  const bool wireless = d.bPhysicalType == 2;
  // The two radio bits are independent: wWireless 3 sets both flags, and both sets of requests are
  // filled. On a wired card the bits are ignored.
  const bool wb = wireless && (d.wWireless & 1), wg = wireless && (d.wWireless & 2);

  f.Set(0x000003, "NICLocation", "Lab rack " + std::string(suffix));
  f.Set(0x000004, "NICManager", "printer admin");
  if (after('F')) {
    f.Set(0x000005, "HardwareType", 0x00000102);
    f.Set(0x000005, "SoftwareType", 0x00000201);
    f.Set(0x000005, "WebAssistType", 1);
    f.Set(0x000005, "UpdateProtocol", 3);
  }
  if (after('G') && d.bPhysicalType == 0) {
    f.Set(0x000006, "MACAddress", mac);
    f.Set(0x000006, "NICPhysicalSetup", 0x03);
    f.Set(0x000006, "NICAutoPhysical", 1);
    f.Set(0x000006, "NICPhysical", 100);
    f.Set(0x000006, "NICMaxPhysical", 4);
    f.Set(0x000006, "NICSupportPhysical", json::array({10, 100, 1010, 1100}));
  }
  if (proto & 1) {
    const WORD supportIP = after('I') ? 0x007F : 0x003F;
    f.Set(0x000010, "EnableIP", 1);
    f.Set(0x000010, "MACAddress", mac);
    f.Set(0x000010, "NICAutoIP", 0x0001);
    f.Set(0x000010, "IPAddress", IPText(ip));
    f.Set(0x000010, "SubnetMask", "255.255.255.0");
    f.Set(0x000010, "Gateway", "0.0.0.0");
    f.Set(0x000010, "NICSupportIP", supportIP);
    f.Set(0x000011, "DNSRequest", 1);
    f.Set(0x000011, "DomainType", 0);
    f.Set(0x000011, "HostName", host);
    f.Set(0x000011, "DomainName", "lan.example");
    if (after('G')) {
      f.Set(0x000012, "UpdateServer", 1);
      f.Set(0x000012, "GetDNSServer", 1);
      f.Set(0x000012, "SupportDNSServerList", 2);
      f.Set(0x000012, "DNSServerList", json::array({"192.0.2.53", "192.0.2.54"}));
    }
    if (after('I')) {
      f.Set(0x000013, "MACAddress", mac);
      f.Set(0x000013, "EnableRendezvous", 1);
      f.Set(0x000013, "MaxPrinter", 2);
      f.Set(0x000013, "SupportPrinterType", 0x0003);
      f.Set(0x000013, "NameCodeType", 0);
      f.Set(0x000014, "MACAddress", mac);
      f.Set(0x000014, "RendezvousName", "ZN Printer " + std::string(suffix));
      f.Set(0x000015, "MACAddress", mac);
      // Must match the number of records put in PrinterName below, which is one.
      f.Set(0x000015, "PrinterNum", 1);
      std::string name = "ZN Printer " + std::string(suffix);
      // A 50-byte record: the first byte is 1, the name starts at the second, and zeros fill the
      // rest. The name is always 15 characters ("ZN Printer 020A"), well inside the 49 bytes left
      // for it.
      std::vector<BYTE> rec(50, 0);
      rec[0] = 1;
      std::copy(name.begin(), name.end(), rec.begin() + 1);
      char hex[101] = {0};
      // Each pass writes two digits and a NUL that the next pass overwrites, so 50 bytes need 100
      // characters plus the final NUL, the 101 of the buffer.
      for (int i = 0; i < 50; ++i) std::snprintf(hex + 2 * i, 3, "%02X", rec[i]);
      f.Set(0x000015, "PrinterName", json::array({json{{"hex", hex}}}));
    }
  }
  if (proto & 2) {
    f.Set(0x000020, "EnableIPX", 1);
    f.Set(0x000020, "FrameType", 0);
    f.Set(0x000020, "NICObjectType1", "030C");
    f.Set(0x000020, "NICObjectType2", "0000");
    f.Set(0x000021, "NDSMode", 0);
    f.Set(0x000021, "NDSTreeName", "SIMTREE");
    f.Set(0x000021, "NDSContextName1", "O=SIM");
    f.Add(0x000022);
  }
  if (proto & 4) {
    f.Set(0x000030, "EnableAppleTalk", 1);
    f.Set(0x000030, "NICATNetID", 0);
    f.Set(0x000030, "NetworkID", 0);
    f.Set(0x000030, "ZoneName", "*");
    f.Set(0x000030, "EntityType", "LaserWriter");
  }
  if (proto & 8) {
    // Both requests carry the same three fields, but MACAddress is set for 00-0041 alone, after
    // the loop.
    for (DWORD key : {0x000040u, 0x000041u}) {
      f.Set(key, "EnableNetBEUI", 1);
      f.Set(key, "DomainName", "WORKGROUP");
      f.Set(key, "NodeName", "ZN" + std::string(suffix));
    }
    f.Set(0x000041, "MACAddress", mac);
  }
  if (wireless && after('E')) {
    f.Set(0x000050, "MACAddress", mac);
    f.Set(0x000050, "PhysicalType", d.wWireless);
  }
  // No revision test here: an 802.11b card gets this request even when it counts as revision 'A'.
  if (wb) {
    f.Set(0x000051, "MACAddress", mac);
    f.Set(0x000051, "STAMode", 1);
    f.Set(0x000051, "Channel", 6);
    f.Set(0x000051, "SSID", "sim-wlan");
    f.Set(0x000051, "DataRate", 0x0B);
    f.Set(0x000051, "RTSThreshold", 2347);
    f.Set(0x000051, "FragmentThreshold", 2346);
    f.Set(0x000051, "APDensity", 1);
    f.Set(0x000051, "SupportChannel", 0x07FF);
    f.Set(0x000051, "SupportWEPKeyMode", 3);
    f.Set(0x000051, "SupportWEPKeyNum", "0000000000000404");
  }
  if ((wb || wg) && after('F')) {
    // The survey reply: 00-0053 before revision I (asked by the wireless
    // survey of any wireless card, by the detail read of an 802.11b one),
    // 00-0061 from revision I.
    for (DWORD key : {0x000053u, 0x000061u}) {
      // Skips the key that does not belong to the revision, so exactly one is filled: a card
      // reporting '3' gets 00-0053, one reporting '4' gets 00-0061.
      if (key == 0x000053 ? after('I') : !after('I')) continue;
      f.Set(key, "MACAddress", mac);
      f.Set(key, "STAMode", 1);
      f.Set(key, "DataRate", 11);
      f.Set(key, "Channel", 6);
      f.Set(key, "NoiseLevel", 12);
      f.Set(key, "SignalLevel", 70);
      f.Set(key, "ConnectAPAddress", "02:00:00:00:00:01");
      f.Set(key, "SSID", "sim-wlan");
    }
    f.Set(0x000054, "MACAddress", mac);
    // The count has to agree with the ESSID list set next, which holds one record of 33 bytes (66
    // hex digits).
    f.Set(0x000054, "ESSIDCount", 1);
    f.Set(0x000054, "ESSID", json::array({json{{"hex", "73696D2D776C616E" + std::string(48, '0') + "06"}}}));
    f.Set(0x000055, "MACAddress", mac);
    f.Set(0x000055, "IBSSIDCount", 0);
  }
  if ((wb || wg) && after('I')) {
    f.Set(0x000060, "MACAddress", mac);
    f.Set(0x000060, "STAMode", 3);
    for (const char* name : {"HiddenStationMode", "RTSThreshold", "FragmentThresholdMode",
                             "FragmentThreshold", "APDensity"})
      f.Set(0x000060, name, 1);
    f.Set(0x000061, "PhysicalType", d.wWireless);
    // A card with both radio bits is named for 802.11g.
    f.Set(0x000061, "ModeName", wg ? "802.11g" : "802.11b");
    f.Set(0x000064, "MACAddress", mac);
    f.Set(0x000064, "SupportSecurity", 0x000F);
    f.Set(0x000064, "SupportWEPKeyNum", "0000000000000404");
    f.Set(0x000064, "SupportAuthenticationAuto", 1);
    f.Set(0x000064, "AuthenticationAlgorithm", 0);
    f.Set(0x000064, "SecurityMode", 0);
    f.Set(0x000064, "DefaultWEPKey", 0);
  }
  if (wg && after('I')) {
    f.Set(0x000062, "MACAddress", mac);
    f.Set(0x000062, "802.11Mode", 2);
    f.Set(0x000062, "DataRate", 54);
    f.Set(0x000062, "Channel", 6);
    // Matches the single SetupMode record that follows. That record is 39 bytes: 1 for the mode,
    // 32 for the zero-padded name, 4 for the rate (0x36 is 54) and 2 for the channel bits, where
    // 0x07FF has the low 11 set.
    f.Set(0x000062, "SetupModeNum", 1);
    // Mode 2 "802.11g", 54 Mbit/s, channels 1-11.
    f.Set(0x000062, "SetupMode",
          json::array({json{{"hex", "02" "3830322E313167" + std::string(50, '0') + "00000036" "07FF"}}}));
    f.Set(0x000063, "MACAddress", mac);
    f.Set(0x000063, "STAMode", 1);
    f.Set(0x000063, "SSID", "sim-wlan");
    f.Set(0x000063, "RTSThreshold", 2347);
    f.Set(0x000063, "FragmentThreshold", 2346);
    f.Set(0x000063, "APDensity", 1);
  }
  if (dev & 1) {
    f.Set(0x010000, "PSVProtocol", proto);
    f.Set(0x010000, "PSVEnableProtocol", d.dwEnableProtocol);
    if (after('E')) {
      f.Set(0x010001, "MACAddress", mac);
      f.Set(0x010001, "PrinterService", 1);
    }
    // The print service requests need both the printer bit and the protocol's own bit, so a card
    // without NetWare has no 01-002x replies.
    if (proto & 2) {
      f.Set(0x010020, "PrintMode", 0x40);
      f.Set(0x010020, "PrintServerName", "ZNPS" + std::string(suffix));
      f.Set(0x010021, "PrintMode", 0x40);
      f.Set(0x010021, "PrintServerName", "ZNPS" + std::string(suffix));
      f.Set(0x010021, "PrimaryFileServerName", "FS1");
      f.Set(0x010021, "PollingInterval", 3);
      f.Set(0x010021, "CipherType", 0);
      f.Set(0x010022, "PrintMode", 0x40);
      f.Set(0x010022, "PrimaryPrintServerName", "PS1");
      f.Set(0x010022, "PrimaryPrintServerPort", 0);
      f.Set(0x010022, "PrnNumber", 0);
    }
    if (proto & 4) {
      f.Set(0x010030, "PrinterObjectName", "ZN Printer " + std::string(suffix));
      f.Set(0x010030, "PrnNumber", 0);
      f.Set(0x010030, "MaxEntities", 2);
      f.Set(0x010031, "EntityType", "LaserWriter");
      f.Set(0x010032, "EntityType", json::array({"LaserWriter", "ImageWriter"}));
    }
    if (proto & 8) {
      for (DWORD key : {0x010040u, 0x010041u}) {
        f.Set(key, "PrinterDeviceName", "PRN1");
        f.Set(key, "PrnNumber", 0);
      }
      f.Set(0x010041, "MACAddress", mac);
    }
  }
  // Device identification as the cards send it: "Length" counts the
  // IEEE 1284 identification string plus its own two bytes, and the model
  // name follows the identification, NUL-terminated.
  const std::string model = "ZP-" + std::string(suffix);
  // Built outside the device blocks because the category-2 and the shared device replies both use
  // it.
  const std::string deviceID = "MFG:Zevo;CMD:PCL,ESC;MDL:" + model + ";CLS:PRINTER;";
  if (dev & 2) {
    for (DWORD key : {0x020000u, 0x020001u}) {
      f.Set(key, "ConnectType", 1);
      f.Set(key, "ChannelInfo", "0001");
      // With suffix "020A" the identification is 45 characters, so Length is 47, while String
      // holds 52 because the 7-character model name follows. Length leaves the model name out.
      f.Set(key, "Length", deviceID.size() + 2);
      f.Set(key, "String", deviceID + model);
    }
    f.Set(0x020001, "MACAddress", mac);
  }
  if (dev & 4) {
    f.Set(0x030000, "InterfaceType", 1);
    f.Set(0x030000, "ConnectType", 1);
    f.Set(0x030000, "ModelName", "ZR-" + std::string(suffix));
    f.Set(0x030001, "MACAddress", mac);
    f.Set(0x030001, "InterfaceName", d.strNICName);
    f.Set(0x030001, "ConnectType", 1);
    f.Set(0x030001, "ModelName", "ZR-" + std::string(suffix));
  }
  if (dev & 8) {
    const std::string scannerModel = "ZS-" + std::string(suffix);
    const std::string scanner = "MFG:Zevo;CMD:SCAN;MDL:" + scannerModel + ";CLS:SCANNER;";
    f.Set(0x040000, "MACAddress", mac);
    f.Set(0x040000, "ConnectType", 1);
    f.Set(0x040000, "ChannelInfo", "0001");
    // Same rule as for the printer identification: 42 characters here, so Length is 44.
    f.Set(0x040000, "Length", scanner.size() + 2);
    f.Set(0x040000, "String", scanner + scannerModel);
  }
  if (dev & 16) {
    f.Set(0x050000, "MACAddress", mac);
    f.Set(0x050000, "ConnectType", 1);
    f.Set(0x050000, "SupportVersion", 1);
    f.Set(0x050000, "Length", deviceID.size() + 2);
    f.Set(0x050000, "String", deviceID + model);
    f.Set(0x050010, "EnableShared", 1);
    f.Set(0x050010, "SharedName", "ZNSHARE");
  }
  // On success this clears the caller's message; a null pError is allowed, and the result still
  // tells success from failure.
  if (pError) *pError = f.Error();
  return f.Error().empty();
}

}  // namespace ZEVOSDK
