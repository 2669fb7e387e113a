// Fleet files and generated fleets of the virtual cards.
#include "sim/SimFleetConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/SimCard.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using nlohmann::json;

// Checks the way from JSON to a card in its stages. FromFile and FromJson turn a fleet description
// into a SIM_FLEET_CONFIG and refuse bad keys and values there. A card's own settings are checked
// only later, when CSimCard::Build fits them to the fields of its requests, so those errors need a
// card to show. AddVaried and Varied generate descriptions without a file, and CSimValue::Encode
// turns one JSON value into the bytes of one field.
TEST(SimFleetConfig, ExampleFileLoadsAndEveryCardBuilds) {
  SIM_FLEET_CONFIG cfg;
  std::string err;
  ASSERT_TRUE(CSimFleetConfig::FromFile(ZEVO_SIM_EXAMPLES "/fleet.json", &cfg, &err)) << err;
  ASSERT_EQ(cfg.cards.size(), 7u);  // 4 generated, then 3 described
  EXPECT_EQ(cfg.nSeed, 7u);
  // Generated cards fill indexes 0 to 3, so index 4 is the first one described in the file.
  const SIM_CARD_DESC& office = cfg.cards[4];
  EXPECT_EQ(CSimValue::MACText(office.bMAC), "000048AA0001");
  EXPECT_EQ(office.wCipherType, SIM_CIPHER_BASE64);
  EXPECT_EQ(cfg.cards[5].strLockHolder, "127.0.0.9");
  EXPECT_EQ(cfg.cards[5].faults.results.at(0x000040), 0xF000);
  EXPECT_EQ(cfg.cards[6].wCipherType, SIM_CIPHER_NONE);

  for (size_t i = 0; i < cfg.cards.size(); ++i) {
    CSimCard card(cfg.cards[i], 0x7F010101 + (DWORD)i, 1);
    ASSERT_TRUE(card.Build(0, &err)) << i << ": " << err;
  }
  // Built again because the loop's cards are gone. The address is the one card 4 had there,
  // 0x7F010101 + 4, or 127.1.1.5.
  CSimCard office4(office, 0x7F010105, 1);
  ASSERT_TRUE(office4.Build(0, &err));
  std::vector<BYTE> host, factoryHost;
  // The file's host name must reach the current settings and leave the factory ones alone. Only
  // the first 14 and 10 bytes are compared, the lengths of the two names, so what follows in the
  // field is not checked.
  ASSERT_TRUE(office4.Settings().GetField(0, 0x11, "HostName", &host));
  ASSERT_TRUE(office4.FactorySettings().GetField(0, 0x11, "HostName", &factoryHost));
  EXPECT_EQ(std::string(host.begin(), host.begin() + 14), "office-printer");
  EXPECT_EQ(std::string(factoryHost.begin(), factoryHost.begin() + 10), "zn-printer");
  std::vector<BYTE> dns;
  ASSERT_TRUE(office4.Settings().GetField(0, 0x12, "DNSServerList", &dns));
  // Two addresses take four bytes each, in the order of the list, with nothing added for unused
  // places.
  EXPECT_EQ(dns, (std::vector<BYTE>{192, 0, 2, 53, 192, 0, 2, 54}));
}

// A setting that is misspelt or out of range is reported, never ignored.
TEST(SimFleetConfig, BadFilesAreRefusedWithTheReason) {
  struct Case {
    const char* pszJson;
    const char* pszReason;
  };
  // Each text must be valid JSON, since json::parse would throw before FromJson could refuse it.
  // The request names fail on their form: "00-10" has too few digits after the dash and "0010" has
  // no category. The nic_name has 33 characters, one over the limit.
  const Case cases[] = {
      {R"({"subnets": 1})", "unknown key \"subnets\""},
      {R"({"subnet": 256})", "subnet out of range"},
      {R"({"cards": {}})", "cards must be a list"},
      {R"({"cards": [{"macc": "00"}]})", "cards[0]: unknown key \"macc\""},
      {R"({"cards": [{"mac": "00:00:48"}]})", "mac must be six hex octets"},
      {R"({"cards": [{"lanx_revision": "I"}]})", "lanx_revision must be one of"},
      {R"({"cards": [{"password_cipher": "rot13"}]})", "password_cipher must be \"clear\""},
      {R"({"cards": [{"faults": {"loss": 2}}]})", "loss must be a number from 0 to 1"},
      {R"({"cards": [{"faults": {"results": {"00-10": 1}}}]})", "bad request name"},
      {R"({"cards": [{"unsupported": ["0010"]}]})", "bad request name in unsupported"},
      {R"({"cards": [{"silent": "00-0041"}]})", "silent must be a list of request names"},
      {R"({"cards": [{"nic_name": "123456789012345678901234567890123"}]})", "longer than 32"},
  };
  // cfg and err are new for each case, so a reason left by an earlier one cannot satisfy the
  // search.
  for (const Case& c : cases) {
    SIM_FLEET_CONFIG cfg;
    std::string err;
    EXPECT_FALSE(CSimFleetConfig::FromJson(json::parse(c.pszJson), &cfg, &err)) << c.pszJson;
    EXPECT_NE(err.find(c.pszReason), std::string::npos) << c.pszJson << " -> " << err;
  }
}

// Settings that do not fit the card's requests fail when the card is built.
TEST(SimFleetConfig, BadSettingsFailTheCard) {
  struct Case {
    const char* pszSettings;
    const char* pszReason;
  };
  // The numeric cases sit just past a limit: 256 needs a second byte where EnableIP has one, and
  // nine DNS servers exceed the eight places.
  const Case cases[] = {
      {R"({"0010": {}})", "bad request name"},
      {R"({"00-0052": {"WEPKey": "00"}})", "not a request with reply fields"},
      {R"({"00-0010": {"IPAdress": "10.0.0.1"}})", "has no reply field IPAdress"},
      {R"({"00-0010": {"IPAddress": "10.0.0.256"}})", "hex digits or an IPv4 address"},
      {R"({"00-0010": {"EnableIP": 256}})", "does not fit 1 bytes"},
      {R"({"00-0011": {"HostName": 5}})", "a text field takes a string"},
      {R"({"00-0012": {"DNSServerList": ["1.1.1.1","1.1.1.2","1.1.1.3","1.1.1.4","1.1.1.5",
          "1.1.1.6","1.1.1.7","1.1.1.8","1.1.1.9"]}})", "more than 8 elements"},
  };
  // Everything but the settings keeps its default, so the reason found in err comes from the
  // settings under test.
  for (const Case& c : cases) {
    SIM_CARD_DESC d;
    d.settings = json::parse(c.pszSettings);
    CSimCard card(d, 0x7F010101, 1);
    std::string err;
    EXPECT_FALSE(card.Build(0, &err)) << c.pszSettings;
    EXPECT_NE(err.find(c.pszReason), std::string::npos) << c.pszSettings << " -> " << err;
  }
}

// A generated fleet shows every revision from E to 9, every capability bit,
// "SN" names, POS printers, every password cipher type and both kinds of
// enciphering card, each card with its own MAC.
TEST(SimFleetConfig, VariedFleetCoversTheCapabilities) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 100);
  std::set<char> revs;
  std::set<std::string> macs;
  std::set<WORD> ciphers;
  DWORD protocols = 0, devices = 0;
  int sn = 0, pos = 0, encrypting = 0, type1Only = 0, wireless = 0, broadcastOnly = 0,
      silent0041 = 0;
  for (const SIM_CARD_DESC& d : cfg.cards) {
    revs.insert(d.cLANXRev);
    macs.insert(CSimValue::MACText(d.bMAC));
    ciphers.insert(d.wCipherType);
    // The words are ORed over the fleet, so the totals 0x0F and 0x1F below mean that each of those
    // bits is set on at least one card and that no higher bit is set on any.
    protocols |= d.dwProtocol;
    devices |= d.dwSupportDevice;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "SN%X", (unsigned)d.dwSupportDevice);
    const std::string& n = d.strNICName;
    // The name must be longer than the suffix, so a bare "SN1" would not count. This also keeps
    // the start position passed to compare within the name.
    if (n.size() > std::strlen(suffix) &&
        n.compare(n.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
      ++sn;
    if (d.dwSupportDevice & 4) ++pos;
    // Both kinds have encryption type 1; the mode tells them apart, 1 here and 0 in the next
    // count.
    if (d.bEncryptionMode == 1 && d.bEncryptionType == 1) ++encrypting;
    if (d.bEncryptionMode == 0 && d.bEncryptionType == 1) ++type1Only;
    if (d.bPhysicalType == 2) ++wireless;
    if (d.fBroadcastOnly) ++broadcastOnly;
    // Counts a card with any silent request; the code of the request is not looked at.
    if (!d.silent.empty()) ++silent0041;
  }
  EXPECT_EQ(revs, (std::set<char>{'E', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
  EXPECT_EQ(macs.size(), cfg.cards.size());
  EXPECT_EQ(ciphers, (std::set<WORD>{SIM_CIPHER_CLEAR, SIM_CIPHER_BASE64, SIM_CIPHER_NONE}));
  EXPECT_EQ(protocols, 0x0Fu);
  EXPECT_EQ(devices, 0x1Fu);
  for (int n : {sn, pos, encrypting, type1Only, wireless, broadcastOnly, silent0041})
    EXPECT_GT(n, 0);

  // Generated cards are the same for the same seed and index.
  SIM_CARD_DESC again = CSimFleetConfig::Varied(42, cfg.nSeed);
  // AddVaried started from an empty list, so position 42 in cfg.cards is also generated index 42.
  EXPECT_EQ(CSimValue::MACText(again.bMAC), CSimValue::MACText(cfg.cards[42].bMAC));
  EXPECT_EQ(again.strNICName, cfg.cards[42].strNICName);
}

// Feeds Encode each accepted way of writing a value and compares the exact bytes, then values it
// has to refuse.
TEST(SimValue, FieldForms) {
  auto row = [](BYTE bCategory, WORD wCode, const char* pszName) {
    const SIM_FIELD_ROW* r = CSimParams::Find(bCategory, wCode, true, pszName);
    EXPECT_NE(r, nullptr) << pszName;
    return *r;
  };
  struct Case {
    SIM_FIELD_ROW row;
    const char* pszValue;
    std::vector<BYTE> bytes;  // empty: refused
  };
  // The field's row decides the form. The number 96 in a two-byte field becomes 00 60, high byte
  // first. "ab" as a NICName is filled with zeros to 32 bytes, while String and DNSServerList keep
  // just the length of their value. The last four are refused: an address of three octets, a
  // negative number, an odd count of hex digits, and a single string where a list is needed.
  const Case cases[] = {
      {row(0, 0x10, "IPAddress"), R"("10.1.2.3")", {10, 1, 2, 3}},
      {row(0, 0x10, "IPAddress"), R"("0A:01:02:03")", {10, 1, 2, 3}},
      {row(0, 0x10, "IPAddress"), R"({"hex": "0a010203"})", {10, 1, 2, 3}},
      {row(0, 0x10, "NICSupportIP"), "96", {0x00, 0x60}},
      {row(0, 0x10, "EnableIP"), "true", {1}},
      {row(0, 0x00, "NICName"), R"("ab")", std::vector<BYTE>{'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0,
                                                               0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                                               0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                                               0,   0}},
      {row(0, 0x21, "NDSContextName1"), R"("O")", [] {
         // The field is 256 bytes long, so a one-letter name leaves 255 zeros after it.
         std::vector<BYTE> b(256, 0);
         b[0] = 'O';
         return b;
       }()},
      {row(0, 0x12, "DNSServerList"), R"(["1.2.3.4", "5.6.7.8"])", {1, 2, 3, 4, 5, 6, 7, 8}},
      {row(2, 0x00, "String"), R"("MFG:Z;")", {'M', 'F', 'G', ':', 'Z', ';'}},
      {row(0, 0x10, "IPAddress"), R"("10.1.2")", {}},
      {row(0, 0x10, "EnableIP"), "-1", {}},
      {row(0, 0x00, "NICName"), R"({"hex": "0"})", {}},
      {row(0, 0x12, "DNSServerList"), R"("1.2.3.4")", {}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    std::string err;
    bool ok = CSimValue::Encode(c.row, json::parse(c.pszValue), &out, &err);
    // An empty expectation stands for refusal, so this table cannot hold a value that is accepted
    // and encodes to no bytes.
    EXPECT_EQ(ok, !c.bytes.empty()) << c.row.strName << " " << c.pszValue << ": " << err;
    if (ok) {
      EXPECT_EQ(out, c.bytes) << c.row.strName << " " << c.pszValue;
    }
  }
}
