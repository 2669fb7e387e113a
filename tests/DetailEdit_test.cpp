// CDetailEdit: the values `zevo set` takes by path, the set-up flags they
// mark, the limits refused before anything is sent, and the groups of a
// saved tree (identity, masked secrets, unsupported groups).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DetailEdit.h"
#include "DetailJson.h"

using namespace ZEVOSDK;
using zevotool::CDetailEdit;
using zevotool::CDetailJson;
using json = nlohmann::json;

namespace {

// A tree as a card with every writable group reports it.
DETAIL_PARAM SupportedTree() {
  // Groups not named here stay unsupported. TCPIP.UPnP is one of them, and the tests of refused
  // and skipped groups rely on that.
  DETAIL_PARAM t;
  // Zeroing leaves the set-up flags FALSE, so a flag found set later was marked by the edit.
  std::memset(&t, 0, sizeof t);
  t.Information.Basic.Location.IsSupport = TRUE;
  t.Network.Basic802_3.IsSupportGroup = TRUE;
  t.Network.Security.IsSupportGroup = TRUE;
  t.TCPIP.Basic.IsSupportGroup = TRUE;
  t.TCPIP.DNS.IsSupportGroup = TRUE;
  t.TCPIP.DNS.DNSServer.IsSupport = TRUE;
  t.TCPIP.Rendezvous.IsSupportGroup = TRUE;
  t.TCPIP.Rendezvous.Detail.IsSupport = TRUE;
  t.NetWare.IsSupportGroup = TRUE;
  t.AppleTalk.IsSupportGroup = TRUE;
  t.MSNetwork.IsSupportGroup = TRUE;
  t.MSNetwork.PrinterDevice.IsSupport = TRUE;
  t.MSNetwork.Shared.IsSupport = TRUE;
  t.SNMP.IsSupportGroup = TRUE;
  // Only the entry at index 1 is supported; the tests pass an empty object for index 0 to reach
  // it.
  t.SNMP.IPTrap.Table[1].IsSupport = TRUE;
  // The target card's own name, by which the saved tree test tells a name kept from one
  // overwritten with card-b.
  std::strcpy(t.TCPIP.DNS.cHostName, "card-a");
  return t;
}

}  // namespace

// Each path marks the flag of the structure it belongs to, and nothing
// else.
TEST(DetailEdit, PathsMarkTheirGroupsFlag) {
  // The flag can lie above the structure that holds the member: dwDNSServer is in DNSServer but
  // marks TCPIP.DNS. It can also be narrower than the group: cPassword marks IsSetupPassword,
  // while bWEPKey beside it marks IsSetupGroup. The path in small letters shows that member names
  // match without regard to case.
  const struct {
    const char* pszSet;
    // Where the expected flag lies in DETAIL_PARAM, in bytes; as an offset, flags at different
    // depths of the tree fit one table.
    size_t nFlagOffset;
  } cases[] = {
      {"TCPIP.Basic.dwIPAddress=192.168.0.10", offsetof(DETAIL_PARAM, TCPIP.Basic.IsSetupGroup)},
      {"tcpip.dns.dnsserver.dwDNSServer=10.0.0.1,10.0.0.2",
       offsetof(DETAIL_PARAM, TCPIP.DNS.IsSetupGroup)},
      {"TCPIP.Rendezvous.Detail.cRendezvousName=Office",
       offsetof(DETAIL_PARAM, TCPIP.Rendezvous.IsSetupGroup)},
      {"NetWare.Basic.eRunMode=2", offsetof(DETAIL_PARAM, NetWare.IsSetupGroup)},
      {"MSNetwork.PrinterDevice.cPrinterDeviceName=LPT1",
       offsetof(DETAIL_PARAM, MSNetwork.PrinterDevice.IsSetup)},
      {"MSNetwork.Shared.cSharedName=PRN", offsetof(DETAIL_PARAM, MSNetwork.Shared.IsSetup)},
      {"MSNetwork.cNodeName=NODE", offsetof(DETAIL_PARAM, MSNetwork.IsSetupGroup)},
      {"Network.Security.cPassword=phrase",
       offsetof(DETAIL_PARAM, Network.Security.IsSetupPassword)},
      {"Network.Security.bWEPKey=[\"0102030405\"]",
       offsetof(DETAIL_PARAM, Network.Security.IsSetupGroup)},
      {"Information.Basic.Location.cSysLocation=Lab",
       offsetof(DETAIL_PARAM, Information.Basic.Location.IsSetup)},
      {"SNMP.IPTrap.Table=[{}, {\"dwEnable\": 1, \"bIPAddress\": \"10.1.1.1\"}]",
       offsetof(DETAIL_PARAM, SNMP.IPTrap.Table[1].IsSetup)},
  };
  for (const auto& c : cases) {
    DETAIL_PARAM t = SupportedTree();
    // The edit works on t itself through the pointer, so values and flags are read straight from t
    // afterwards.
    CDetailEdit edit(&t);
    std::string err;
    ASSERT_TRUE(edit.Set(c.pszSet, &err)) << c.pszSet << ": " << err;
    EXPECT_TRUE(edit.IsMarked());
    BOOL f = FALSE;
    // The offset leads to a plain byte address, so the flag is copied out rather than read through
    // a member.
    std::memcpy(&f, reinterpret_cast<const BYTE*>(&t) + c.nFlagOffset, sizeof f);
    EXPECT_TRUE(f) << c.pszSet;
    // No other flag set: clear the one expected and add up the others.
    std::memset(reinterpret_cast<BYTE*>(&t) + c.nFlagOffset, 0, sizeof f);
    // The flags add up as numbers: one stray mark among them makes the sum other than 0.
    EXPECT_EQ(t.TCPIP.Basic.IsSetupGroup + t.TCPIP.DNS.IsSetupGroup + t.NetWare.IsSetupGroup +
                  t.MSNetwork.IsSetupGroup + t.MSNetwork.PrinterDevice.IsSetup +
                  t.Network.Security.IsSetupGroup + t.Network.Security.IsSetupPassword +
                  t.TCPIP.Rendezvous.IsSetupGroup + t.SNMP.IPTrap.Table[1].IsSetup +
                  t.MSNetwork.Shared.IsSetup + t.Information.Basic.Location.IsSetup,
              0)
        << c.pszSet;
  }
}

TEST(DetailEdit, ValuesTakeTheFormsDetailPrints) {
  DETAIL_PARAM t = SupportedTree();
  // An old sixth server, which the list of two set below has to clear.
  t.TCPIP.DNS.DNSServer.dwDNSServer[5] = 0x0A000009;
  CDetailEdit edit(&t);
  std::string err;
  // The values go into one tree through one edit, so the checks below also show that a later Set
  // keeps what an earlier one wrote, as with the two members of TCPIP.Basic.
  for (const char* psz :
       {"TCPIP.Basic.dwIPAddress=192.168.0.10", "TCPIP.Basic.wNICAutoIP=0x10",
        "TCPIP.DNS.cHostName=printer-2", "TCPIP.DNS.DNSServer.dwDNSServer=10.0.0.1,10.0.0.2",
        "MSNetwork.bEnableNetBEUI=true", "Network.Security.bWEPKey=[\"0102030405\",\"aabb\"]",
        "SNMP.IPTrap.Table=[{}, {\"bIPAddress\": \"10.1.1.1\"}]"}) {
    ASSERT_TRUE(edit.Set(psz, &err)) << psz << ": " << err;
  }
  EXPECT_EQ(t.TCPIP.Basic.dwIPAddress, 0xC0A8000Au);
  EXPECT_EQ(t.TCPIP.Basic.wNICAutoIP, 0x10);
  EXPECT_STREQ(t.TCPIP.DNS.cHostName, "printer-2");
  EXPECT_EQ(t.TCPIP.DNS.DNSServer.dwDNSServer[1], 0x0A000002u);
  EXPECT_EQ(t.TCPIP.DNS.DNSServer.dwDNSServer[5], 0u);  // a list is the whole list
  EXPECT_EQ(t.MSNetwork.bEnableNetBEUI, TRUE);
  // Two digits make one byte: 0102030405 fills indexes 0 to 4 of the first key, and aabb fills 0
  // and 1 of the second, with zero after them.
  EXPECT_EQ(t.Network.Security.bWEPKey[0][4], 0x05);
  EXPECT_EQ(t.Network.Security.bWEPKey[1][1], 0xBB);
  EXPECT_EQ(t.Network.Security.bWEPKey[1][2], 0x00);
  const BYTE bTrap[4] = {10, 1, 1, 1};
  EXPECT_EQ(std::memcmp(t.SNMP.IPTrap.Table[1].bIPAddress, bTrap, 4), 0);
}

// Refused before anything is sent, naming the path and its limit.
TEST(DetailEdit, ValuesBeyondTheirFieldAreRefusedNamingThePath) {
  // Several rows go just one past a limit: 65536 where 65535 is the highest, 16 characters for 15,
  // nine servers for eight, 14 key bytes for 13. A negative number is refused and not wrapped
  // round to 65535, and a boolean takes true or false but not 1. Support flags, set-up flags and
  // the masked form of a secret cannot be written by path.
  const struct {
    const char* pszSet;
    // A part of the message and not the whole of it; it is searched for in the error text.
    const char* pszSays;
  } cases[] = {
      {"TCPIP.Bogus=1", "no member TCPIP.Bogus"},
      {"TCPIP.Basic.dwIPAddress", "not PATH=VALUE"},
      {"TCPIP.Basic.dwIPAddress=300.1.1.1", "TCPIP.Basic.dwIPAddress: an IPv4 address"},
      {"TCPIP.Basic.wNICAutoIP=65536", "TCPIP.Basic.wNICAutoIP: a number from 0 to 65535"},
      {"TCPIP.Basic.wNICAutoIP=-1", "a number from 0 to 65535"},
      {"TCPIP.Basic.wNICAutoIP=ten", "TCPIP.Basic.wNICAutoIP: a number"},
      {"NetWare.Basic.eRunMode=4", "NetWare.Basic.eRunMode: a number from 0 to 3"},
      {"MSNetwork.bEnableNetBEUI=1", "MSNetwork.bEnableNetBEUI: true or false"},
      {"MSNetwork.cNodeName=SIXTEEN-CHARS-XX", "MSNetwork.cNodeName: at most 15 characters"},
      {"TCPIP.Rendezvous.Detail.PrinterName=[{\"cPrinterName\": "
       "\"0123456789012345678901234567890123456789012345678901\"}]",
       "TCPIP.Rendezvous.Detail.PrinterName.cPrinterName: at most 49 characters"},
      {"TCPIP.DNS.DNSServer.dwDNSServer=1.1.1.1,1.1.1.2,1.1.1.3,1.1.1.4,1.1.1.5,1.1.1.6,1.1.1.7,"
       "1.1.1.8,1.1.1.9",
       "TCPIP.DNS.DNSServer.dwDNSServer: at most 8 elements"},
      {"Network.Security.bWEPKey=[\"0102030405060708090A0B0C0D0E\"]",
       "Network.Security.bWEPKey: at most 13 bytes"},
      {"Network.Security.bWEPKey=[\"0G\"]", "hexadecimal digits"},
      {"TCPIP.Basic.wNICSupportIP=1", "TCPIP.Basic.wNICSupportIP is not a setting"},
      {"TCPIP.Basic.IsSetupGroup=true", "is not a setting"},
      {"SNMP.cCommunityName2=********", "stands for a hidden value"},
      {"TCPIP.UPnP.bEnableSSDP=true", "the card does not support TCPIP.UPnP"},
  };
  for (const auto& c : cases) {
    // A fresh tree and edit for each row, so that IsUnsupported speaks of this row's refusal
    // alone.
    DETAIL_PARAM t = SupportedTree();
    CDetailEdit edit(&t);
    std::string err;
    EXPECT_FALSE(edit.Set(c.pszSet, &err)) << c.pszSet;
    EXPECT_NE(err.find(c.pszSays), std::string::npos) << c.pszSet << ": " << err;
    // Only the card's own limit is a refusal of the card.
    EXPECT_EQ(edit.IsUnsupported(),
              std::string(c.pszSays).find("does not support") != std::string::npos)
        << c.pszSet;
  }
}

// Set judges a value by its own field; Check judges counts and lengths against the room they refer
// to. A count of 17 keys is a valid number for Set, but Check refuses it since there is room for
// 16. The first row stands exactly on both key limits, 16 keys of 13 bytes, and passes.
TEST(DetailEdit, LimitsAcrossMembersAreCheckedForWhatIsMarked) {
  const struct {
    std::vector<const char*> sets;
    const char* pszSays;  // null: accepted
  } cases[] = {
      {{"Network.Security.bSetupCount=16", "Network.Security.bWEPKeyLength=13"}, nullptr},
      {{"Network.Security.bSetupCount=17", "Network.Security.bWEPKeyLength=5"}, "at most 16 keys"},
      {{"Network.Security.bSetupCount=2", "Network.Security.bWEPKeyLength=14"}, "at most 13 bytes"},
      {{"TCPIP.DNS.DNSServer.bSetupDNSServerList=9"}, "at most 8 DNS servers"},
      {{"TCPIP.Rendezvous.Detail.bPrinterNum=9"}, "at most 8 printer names"},
      {{"NetWare.BinderyPrintServer.wPasswordLength=396"}, "at most 395 bytes"},
  };
  for (const auto& c : cases) {
    DETAIL_PARAM t = SupportedTree();
    CDetailEdit edit(&t);
    std::string err;
    // These must succeed, so that the refusal in the row comes from Check and not from Set.
    for (const char* psz : c.sets) ASSERT_TRUE(edit.Set(psz, &err)) << psz << ": " << err;
    EXPECT_EQ(edit.Check(&err), c.pszSays == nullptr) << c.sets[0];
    if (c.pszSays) {
      EXPECT_NE(err.find(c.pszSays), std::string::npos) << err;
    }
  }
  // A NetWare password given alone is sent whole.
  DETAIL_PARAM t = SupportedTree();
  CDetailEdit edit(&t);
  std::string err;
  ASSERT_TRUE(edit.Set("NetWare.BinderyPrintServer.cServerPassword=secret", &err)) << err;
  ASSERT_TRUE(edit.Check(&err)) << err;
  // No length was given by path; after Set and Check it is that of the text, six characters for
  // secret.
  EXPECT_EQ(t.NetWare.BinderyPrintServer.wPasswordLength, 6);
}

// A saved tree: what it holds is written, what identifies its card only
// onto the same card (or when asked), masked secrets never, unsupported
// groups are named and skipped, read-only members are passed over.
TEST(DetailEdit, SavedTreeWritesItsGroupsButNotAnotherCardsIdentity) {
  DETAIL_PARAM saved = SupportedTree();
  std::strcpy(saved.TCPIP.DNS.cHostName, "card-b");
  std::strcpy(saved.TCPIP.DNS.cDomainName, "office.example");
  // The address identifies a card and the mask does not, though both lie in TCPIP.Basic: the
  // choice is made by member and not by group.
  saved.TCPIP.Basic.dwIPAddress = 0x0A000005;
  saved.TCPIP.Basic.dwSubnetMask = 0xFFFF0000;
  // The text does not reach the file, where a mask takes its place; the target's name must
  // therefore stay empty below.
  std::strcpy(saved.SNMP.cCommunityName2, "private");
  // Gives the file a value in a group that the target does not support.
  saved.TCPIP.UPnP.bEnableSSDP = TRUE;
  nlohmann::ordered_json file;
  ASSERT_TRUE(CDetailJson::ToJson(saved, {"TCPIP", "SNMP"}, false, &file, nullptr));
  // Apply is given the target's address and compares it with this one to tell whether the tree
  // came from the same card.
  file["mac"] = "0000480000BB";
  // Written out and parsed again, as a tree read from a file would be; this also turns the ordered
  // JSON into the type Apply is given.
  const json j = json::parse(file.dump());

  for (const bool fSame : {false, true}) {
    DETAIL_PARAM t = SupportedTree();
    CDetailEdit edit(&t);
    std::vector<std::string> notes;
    std::string err;
    // With false, the identifying members are written only when the two MAC addresses agree: the
    // first pass has AA against BB at the end, the second BB against BB.
    ASSERT_TRUE(edit.Apply(j, fSame ? "0000480000BB" : "0000480000AA", false, &notes, &err)) << err;
    EXPECT_STREQ(t.TCPIP.DNS.cDomainName, "office.example");
    EXPECT_EQ(t.TCPIP.Basic.dwSubnetMask, 0xFFFF0000u);
    EXPECT_STREQ(t.TCPIP.DNS.cHostName, fSame ? "card-b" : "card-a");
    EXPECT_EQ(t.TCPIP.Basic.dwIPAddress, fSame ? 0x0A000005u : 0u);
    // Marked in both passes: when the host name is left out, the domain name of the same group is
    // still written.
    EXPECT_TRUE(t.TCPIP.DNS.IsSetupGroup);
    EXPECT_STREQ(t.SNMP.cCommunityName2, "");  // masked in the file
    EXPECT_FALSE(t.TCPIP.UPnP.IsSetupGroup);   // the card has no UPnP group
    std::string strNotes;
    for (const std::string& s : notes) strNotes += s + "\n";
    EXPECT_NE(strNotes.find("SNMP.cCommunityName2: hidden in the file"), std::string::npos)
        << strNotes;
    EXPECT_NE(strNotes.find("TCPIP.UPnP: not supported by the card; skipped"), std::string::npos)
        << strNotes;
    // The note about identifying members has to appear when they were left out, and must not when
    // they were written.
    EXPECT_EQ(strNotes.find("identify a card") != std::string::npos, !fSame) << strNotes;
  }
  DETAIL_PARAM t = SupportedTree();
  CDetailEdit edit(&t);
  std::vector<std::string> notes;
  std::string err;
  // True writes the identifying members as well, although the addresses differ, so the host name
  // becomes card-b.
  ASSERT_TRUE(edit.Apply(j, "0000480000AA", true, &notes, &err)) << err;
  EXPECT_STREQ(t.TCPIP.DNS.cHostName, "card-b");

  json bad = j;
  // An unknown group makes the whole call fail, where an unsupported one only leaves a note.
  bad["Bogus"] = json::object();
  EXPECT_FALSE(edit.Apply(bad, "0000480000AA", false, &notes, &err));
  EXPECT_NE(err.find("Bogus: no such group"), std::string::npos) << err;
  bad = j;
  bad["TCPIP"]["DNS"]["cHostName"] = std::string(64, 'h');
  // The host name has 64 characters, one over the limit. The saved card's own address is passed so
  // that the name is due to be written; for another card it would be left out.
  EXPECT_FALSE(edit.Apply(bad, "0000480000BB", false, &notes, &err));
  EXPECT_NE(err.find("TCPIP.DNS.cHostName: at most 63 characters"), std::string::npos) << err;
}
