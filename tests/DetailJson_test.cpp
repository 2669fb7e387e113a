// The detail tree as `zevo detail` prints it: value forms, secrets, group
// selection and the text lines.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include <zevo/records/DetailParam.h>
#include "DetailJson.h"

using namespace ZEVOSDK;
using json = nlohmann::ordered_json;
using zevotool::CDetailJson;

namespace {

// A tree with something of every value form.
DETAIL_PARAM SampleTree() {
  DETAIL_PARAM p;
  std::memset(&p, 0, sizeof p);
  p.TCPIP.Basic.IsSupportGroup = TRUE;
  p.TCPIP.Basic.dwIPAddress = 0xC0A8000A;
  p.TCPIP.Basic.dwSubnetMask = 0xFFFFFF00;
  p.TCPIP.Basic.wNICSupportIP = 0x800F;
  p.TCPIP.DNS.IsSupportGroup = TRUE;
  std::strcpy(p.TCPIP.DNS.cHostName, "zn0001");
  p.TCPIP.DNS.DNSServer.IsSupport = TRUE;
  p.TCPIP.DNS.DNSServer.dwDNSServer[0] = 0x0A000001;
  p.TCPIP.DNS.DNSServer.dwDNSServer[2] = 0x0A000002;
  p.Information.Basic.IsSupportGroup = TRUE;
  p.Information.Wireless.IsSupportGroup = TRUE;
  const BYTE ap[6] = {0x02, 0x00, 0x00, 0x00, 0xAB, 0x01};
  std::memcpy(p.Information.Wireless.bConnectAPAddress, ap, 6);
  p.Network.Basic802_11g.IsSupportGroup = 7;  // any non-zero BOOL is true
  // Entry 0 stays empty, so the text form has to leave it out and still number this one 1.
  std::strcpy(p.Network.Basic802_11g.ESSIDTable[1].ESSID, "sim-wlan");
  p.Network.Basic802_11g.ESSIDTable[1].bChannel = 6;
  p.NetWare.IsSupportGroup = TRUE;
  p.NetWare.Basic.eRunMode = NETWARE_RUNMODE_PSERVER_NDS;
  std::strcpy(p.NetWare.BinderyPrintServer.cServerPassword, "s3cret");
  p.SNMP.IsSupportGroup = TRUE;
  std::strcpy(p.SNMP.cCommunityName1, "quill");
  p.SNMP.IPTrap.Table[0].IsSupport = TRUE;
  // This address is a byte array, unlike the DWORD addresses above, yet it is expected in dotted
  // form too.
  const BYTE trap[4] = {192, 0, 2, 1};
  std::memcpy(p.SNMP.IPTrap.Table[0].bIPAddress, trap, 4);
  std::strcpy(p.SNMP.IPTrap.Table[0].cCommunityName, "traps");
  p.Time.IsSupportGroup = TRUE;
  p.Time.nTimeDifference = -540;
  // The highest DWORD value has to come out as 4294967295 and not as -1, whereas nTimeDifference
  // is signed and keeps its minus.
  p.Time.dwTimeServerInterval = 0xFFFFFFFF;
  // One non-zero byte is enough for a key to count as set; the other keys stay all zero and count
  // as empty.
  p.Network.Security.bWEPKey[3][0] = 0x11;
  // A text that fills its array with no terminator shows its whole size.
  std::memset(p.MSNetwork.cNodeName, 'N', sizeof p.MSNetwork.cNodeName);
  return p;
}

// An empty group list selects the whole tree. The check is an EXPECT because GoogleTest's ASSERT
// macros cannot be used in a function that returns a value; after a failure the caller goes on
// with whatever j holds.
json TreeJson(const DETAIL_PARAM& p, bool fShowSecrets = false) {
  json j;
  std::string err;
  EXPECT_TRUE(CDetailJson::ToJson(p, {}, fShowSecrets, &j, &err)) << err;
  return j;
}

}  // namespace

TEST(DetailJson, ValueForms) {
  DETAIL_PARAM p = SampleTree();
  json j = TreeJson(p);
  // Expected values are JSON values, so the type is compared along with the content: a flag has to
  // be true, and 1 would not match.
  struct Case {
    const char* pszPointer;
    json expected;
  } cases[] = {
      {"/TCPIP/Basic/IsSupportGroup", true},
      {"/TCPIP/Basic/IsSetupGroup", false},
      {"/TCPIP/Basic/dwIPAddress", "192.168.0.10"},
      {"/TCPIP/Basic/dwSubnetMask", "255.255.255.0"},
      {"/TCPIP/Basic/dwGateway", "0.0.0.0"},
      {"/TCPIP/Basic/wNICSupportIP", 0x800F},
      {"/TCPIP/DNS/cHostName", "zn0001"},
      {"/TCPIP/DNS/cDomainName", ""},
      {"/TCPIP/DNS/DNSServer/dwDNSServer/0", "10.0.0.1"},
      {"/TCPIP/DNS/DNSServer/dwDNSServer/1", "0.0.0.0"},
      {"/TCPIP/DNS/DNSServer/dwDNSServer/2", "10.0.0.2"},
      {"/Information/Wireless/bConnectAPAddress", "02000000AB01"},
      {"/Network/Basic802_11g/IsSupportGroup", true},
      {"/Network/Basic802_11g/ESSIDTable/1", json{{"ESSID", "sim-wlan"}, {"bChannel", 6}}},
      {"/NetWare/Basic/eRunMode", 2},
      {"/SNMP/IPTrap/Table/0/bIPAddress", "192.0.2.1"},
      {"/SNMP/IPXTrap/Table/0/bIPXAddress", "00000000000000000000"},
      {"/Time/nTimeDifference", -540},
      {"/Time/dwTimeServerInterval", 0xFFFFFFFFu},
      {"/Time/bDateAndTime", "0000000000000000000000"},
      {"/MSNetwork/cNodeName", std::string(16, 'N')},
      {"/PrintService/bPrinterService", false},
  };
  // For a path that does not exist, at() throws and the test fails, where operator[] could add a
  // null member instead.
  for (const Case& c : cases) {
    EXPECT_EQ(j.at(json::json_pointer(c.pszPointer)), c.expected) << c.pszPointer;
  }
  // Arrays hold all their elements.
  EXPECT_EQ(j["Network"]["Basic802_11b"]["ESSIDTable"].size(), 14u);
  // Unused entries are not trimmed in the JSON form, so an index there is the index in the C
  // array.
  EXPECT_EQ(j["Network"]["Basic802_11g"]["SetupMode"].size(), 8u);
  EXPECT_EQ(j["AppleTalk"]["cEntityTypeTable"].size(), 15u);
  EXPECT_EQ(j["Network"]["Basic802_3"]["dwNICSupportPhysical"].size(), 16u);
  // Every group, in tree order.
  std::string order;
  // ordered_json keeps members in the order they were inserted, where the default json type would
  // sort them by name. Joining the keys into one string makes a missing, extra or misplaced group
  // fail the comparison.
  for (auto& [key, value] : j.items()) order += key + " ";
  EXPECT_EQ(order, "Information Network TCPIP NetWare AppleTalk MSNetwork SNMP Time PrintService ");
}

TEST(DetailJson, SecretsHiddenUnlessAskedFor) {
  DETAIL_PARAM p = SampleTree();
  json hidden = TreeJson(p);
  json shown = TreeJson(p, true);
  // An empty secret stays an empty text even when hidden, so a reader can tell "not set" from "set
  // but masked". A WEP key counts as empty when all its bytes are zero: hidden it is "", but with
  // secrets shown it is written as zeros.
  struct Case {
    const char* pszPointer;
    json hidden;
    json shown;
  } cases[] = {
      {"/NetWare/BinderyPrintServer/cServerPassword", "********", "s3cret"},
      {"/NetWare/NDSPrintServer/cServerPassword", "", ""},
      {"/SNMP/cCommunityName1", "********", "quill"},
      {"/SNMP/cCommunityName2", "", ""},
      {"/SNMP/IPTrap/Table/0/cCommunityName", "********", "traps"},
      {"/Network/Security/cPassword", "", ""},
      {"/Network/Security/bWEPKey/3", "********", "11000000000000000000000000"},
      {"/Network/Security/bWEPKey/0", "", "00000000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hidden.at(json::json_pointer(c.pszPointer)), c.hidden) << c.pszPointer;
    EXPECT_EQ(shown.at(json::json_pointer(c.pszPointer)), c.shown) << c.pszPointer;
  }
  // The text form masks the same members, here with the whole tree printed. No error string is
  // passed, as none is needed on success.
  std::ostringstream text;
  ASSERT_TRUE(CDetailJson::ToText(p, {}, false, text, nullptr));
  EXPECT_EQ(text.str().find("s3cret"), std::string::npos);
  EXPECT_EQ(text.str().find("quill"), std::string::npos);
}

TEST(DetailJson, GroupsSelectTheirPlaceInTheTree) {
  DETAIL_PARAM p = SampleTree();
  json all = TreeJson(p);
  // Names match without regard to case, and the result keeps the tree's own spelling and the full
  // nesting from the root: "tcpip.dns" gives TCPIP with DNS inside it. A selection can also be a
  // single member or an array. Member order counts in an ordered_json comparison, so PrintService
  // before Time means the order asked for, the reverse of tree order.
  struct Case {
    std::vector<std::string> groups;
    json expected;
  } cases[] = {
      {{"tcpip.dns"}, json{{"TCPIP", {{"DNS", all["TCPIP"]["DNS"]}}}}},
      {{"TCPIP.Basic", "TCPIP.DNS"},
       json{{"TCPIP", {{"Basic", all["TCPIP"]["Basic"]}, {"DNS", all["TCPIP"]["DNS"]}}}}},
      {{"Time.nTimeDifference"}, json{{"Time", {{"nTimeDifference", -540}}}}},
      {{"SNMP.IPTrap.Table"},
       json{{"SNMP", {{"IPTrap", {{"Table", all["SNMP"]["IPTrap"]["Table"]}}}}}}},
      {{"PrintService", "Time"},
       json{{"PrintService", all["PrintService"]}, {"Time", all["Time"]}}},
      // A group inside one already selected changes nothing.
      {{"TCPIP", "TCPIP.Basic"}, json{{"TCPIP", all["TCPIP"]}}},
  };
  for (const Case& c : cases) {
    json j;
    std::string err;
    ASSERT_TRUE(CDetailJson::ToJson(p, c.groups, false, &j, &err)) << err;
    // The first group labels the case in a failure message, so a case needs at least one; front()
    // on an empty vector is undefined.
    EXPECT_EQ(j, c.expected) << c.groups.front();
  }
}

TEST(DetailJson, UnknownGroupIsRefusedWithTheKnownOnes) {
  DETAIL_PARAM p = SampleTree();
  json j;
  std::string err;
  // One unknown name refuses the whole request, even after a valid one. The message has to name
  // the culprit and list the known groups, nested ones included.
  EXPECT_FALSE(CDetailJson::ToJson(p, {"TCPIP", "Nope"}, false, &j, &err));
  EXPECT_NE(err.find("Nope"), std::string::npos) << err;
  EXPECT_NE(err.find("TCPIP.Rendezvous.Detail"), std::string::npos) << err;
  std::ostringstream out;
  // Cleared so that the message of the first refusal cannot satisfy the check below.
  err.clear();
  // A known parent does not make up for an unknown last part, and a refused request leaves the
  // stream empty instead of half written.
  EXPECT_FALSE(CDetailJson::ToText(p, {"TCPIP.Basic.nothing"}, false, out, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(out.str().empty());
}

TEST(DetailJson, TextLines) {
  DETAIL_PARAM p = SampleTree();
  std::strcpy(p.TCPIP.DNS.cDomainName, "bad\xff");  // not UTF-8
  std::ostringstream out;
  ASSERT_TRUE(CDetailJson::ToText(p, {}, false, out, nullptr));
  const std::string s = out.str();
  // Each text ends with a line feed, so the value is checked to its end. 32783 is 0x800F in
  // decimal, and array elements are written with brackets here, not with the slashes of the JSON
  // paths.
  for (const char* pszLine : {
           "TCPIP.Basic.IsSupportGroup = true\n",
           "TCPIP.Basic.dwIPAddress = \"192.168.0.10\"\n",
           "TCPIP.Basic.wNICSupportIP = 32783\n",
           "TCPIP.DNS.cHostName = \"zn0001\"\n",
           "TCPIP.DNS.cDomainName = \"bad\\xFF\"\n",
           "TCPIP.DNS.DNSServer.dwDNSServer[0] = \"10.0.0.1\"\n",
           "TCPIP.DNS.DNSServer.dwDNSServer[2] = \"10.0.0.2\"\n",
           "Network.Basic802_11g.ESSIDTable[1].ESSID = \"sim-wlan\"\n",
           // Unsupported groups and sub-blocks that hold nothing else show
           // only their flag.
           "TCPIP.Rendezvous.IsSupportGroup = false\n",
           "Information.Basic.Location.IsSupport = false\n",
           "Network.Basic802_11b.IsSupportGroup = false\n",
           "NetWare.BinderyPrintServer.cServerPassword = \"********\"\n",
           "Time.nTimeDifference = -540\n",
           "PrintService.bPrinterService = false\n",
       }) {
    EXPECT_NE(s.find(pszLine), std::string::npos) << pszLine;
  }
  // These are names without values, so no line for them may appear, whatever it would show.
  for (const char* pszAbsent : {
           "dwDNSServer[1]",                 // zero elements are left out
           "Network.Basic802_11b.bChannel",  // inside an unsupported group
           "Network.Basic802_11g.ESSIDTable[0]",
           "TCPIP.Rendezvous.Detail",
       }) {
    EXPECT_EQ(s.find(pszAbsent), std::string::npos) << pszAbsent;
  }

  std::ostringstream one;
  ASSERT_TRUE(CDetailJson::ToText(p, {"tcpip.basic.dwipaddress"}, false, one, nullptr));
  // The comparison is exact: selecting one member prints a single line and nothing around it, with
  // the name in the tree's spelling although it was asked for in lower case.
  EXPECT_EQ(one.str(), "TCPIP.Basic.dwIPAddress = \"192.168.0.10\"\n");
}

// Members the decoders fill below a support flag that is false (the 802.3
// fields after bNICPhysicalSetup, the DNS server block's flags) are shown as
// in the JSON form; the empty rest of such a block is left out.
TEST(DetailJson, TextLinesShowFieldsBelowAFalseFlag) {
  DETAIL_PARAM p = SampleTree();
  p.Network.Basic802_3.IsSupportGroup = FALSE;
  p.Network.Basic802_3.bNICPhysicalSetup = 0x02;
  p.Network.Basic802_3.dwNICSupportPhysical[0] = 100;
  p.TCPIP.DNS.DNSServer.IsSupport = FALSE;
  p.TCPIP.DNS.DNSServer.bGetDNSServer = 1;
  // This zero is the counterpart to the 1 above: below a false flag a non-zero member is printed
  // and a zero one is dropped.
  p.TCPIP.DNS.DNSServer.bSupportDNSSeverList = 0;
  std::ostringstream out;
  ASSERT_TRUE(CDetailJson::ToText(p, {}, false, out, nullptr));
  const std::string s = out.str();
  for (const char* pszLine : {
           "Network.Basic802_3.IsSupportGroup = false\n",
           "Network.Basic802_3.bNICPhysicalSetup = 2\n",
           "Network.Basic802_3.dwNICSupportPhysical[0] = 100\n",
           "TCPIP.DNS.DNSServer.IsSupport = false\n",
           "TCPIP.DNS.DNSServer.bGetDNSServer = 1\n",
       }) {
    EXPECT_NE(s.find(pszLine), std::string::npos) << pszLine << "\n" << s;
  }
  for (const char* pszAbsent :
       {"Network.Basic802_3.bNICAutoPhysical", "TCPIP.DNS.DNSServer.bSupportDNSSeverList"}) {
    EXPECT_EQ(s.find(pszAbsent), std::string::npos) << pszAbsent;
  }
}

// Texts are bytes from the card: the JSON form is valid UTF-8 (the strict
// writer takes it), the text lines show the bytes and control characters
// escaped.
TEST(DetailJson, CardTextsThatAreNotUTF8OrHoldControls) {
  DETAIL_PARAM p = SampleTree();
  std::strcpy(p.TCPIP.DNS.cHostName, "B\xFCro\x1B]0;x\x07");
  std::strcpy(p.Information.Basic.Location.cSysLocation, "\xE6\x97\xA5\xE6\x9C");  // truncated
  p.Information.Basic.Location.IsSupport = TRUE;
  const json j = TreeJson(p);
  // The lone byte FC is no valid UTF-8 and becomes the replacement character U+FFFD (EF BF BD).
  // ESC and BEL are valid UTF-8, so they stay in the value, and it is left to the writer to escape
  // them.
  EXPECT_EQ(j["TCPIP"]["DNS"]["cHostName"], "B\xEF\xBF\xBDro\x1B]0;x\x07");
  // E6 97 A5 is one complete character and is kept. The two bytes of the cut-off second one are
  // replaced singly, which gives two replacement characters.
  EXPECT_EQ(j["Information"]["Basic"]["Location"]["cSysLocation"],
            "\xE6\x97\xA5\xEF\xBF\xBD\xEF\xBF\xBD");
  // By default dump() throws on invalid UTF-8, so getting through it proves the whole tree valid.
  EXPECT_NO_THROW((void)j.dump());

  std::ostringstream out;
  ASSERT_TRUE(CDetailJson::ToText(p, {"TCPIP.DNS.cHostName", "Information.Basic.Location"}, false,
                                  out, nullptr));
  const std::string s = out.str();
  // The text form loses nothing: invalid bytes appear as their hex codes, while the complete
  // character before the cut-off one is printed as it is.
  EXPECT_NE(s.find("TCPIP.DNS.cHostName = \"B\\xFCro\\x1B]0;x\\x07\"\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Information.Basic.Location.cSysLocation = \"\xE6\x97\xA5\\xE6\\x9C\"\n"),
            std::string::npos)
      << s;
}
