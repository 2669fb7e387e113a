// `zevo set`, `zevo reset`, `zevo check-password` and `zevo lock` end to
// end: the tool as a process, the library and its UDP transport module, and
// virtual cards on loopback. Every write is read back with `zevo detail
// --json`. Each case has a fleet of its own, so that the cases run in
// parallel (a write takes about ten seconds: the card's restart is waited
// for at 5 % a second).
//
// Every run names the fleet's own broadcast address, and the tests'
// environment holds the transport to loopback destinations
// (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ToolFleet.h"
#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimParams.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using json = nlohmann::json;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

// A plain card of the fleet file's form: revision I, every protocol, the
// password "pw", a short restart.
const char* const kPlainCard =
    R"({"password": "pw", "reboot_ms": 300, "protocol": 15, "enable_protocol": 15,
        "support_device": 17})";

class ZevoSetTest : public zevotest::ToolFleetTest {
 protected:
  // Starts a fleet of the cards given (fleet-file card objects on top of
  // kPlainCard).
  void Start(const std::vector<std::string>& cards) { StartFleet(kPlainCard, cards); }

  json Detail(size_t i) {
    const ToolRun r = Tool("detail " + Mac(i) + " --json --show-secrets" + Options());
    EXPECT_EQ(r.nStatus, 0);
    return json::parse(r.strOut, nullptr, false);
  }
  int Count(size_t i, const std::string& strNote) {
    int n = 0;
    for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries()) {
      if (e.nCard == static_cast<int>(i) && e.strNote.find(strNote) != std::string::npos) ++n;
    }
    return n;
  }
};

// The member at a dotted path of a printed tree ("TCPIP.DNS.cHostName",
// array elements by index: "TCPIP.DNS.DNSServer.dwDNSServer.1").
json At(const json& tree, const std::string& strPath) {
  std::string s = "/";
  for (char c : strPath) s += c == '.' ? '/' : c;
  return tree.value(json::json_pointer(s), json());
}

struct WriteCase {
  const char* pszName;
  const char* pszCard;  // on top of kPlainCard
  std::vector<const char*> sets;
  // Paths and the values read back, as JSON texts.
  std::vector<std::pair<const char*, const char*>> want;
};

const WriteCase kWrites[] = {
    {"TCPIPAndDNS",
     "{}",
     {"TCPIP.Basic.dwIPAddress=10.9.8.7", "TCPIP.Basic.dwSubnetMask=255.255.0.0",
      "TCPIP.Basic.dwGateway=10.9.0.1", "TCPIP.DNS.cHostName=printer-9",
      "TCPIP.DNS.cDomainName=office.example", "TCPIP.DNS.bDNSRequest=0",
      "TCPIP.DNS.DNSServer.dwDNSServer=10.9.0.53"},
     {{"TCPIP.Basic.dwIPAddress", "\"10.9.8.7\""},
      {"TCPIP.Basic.dwSubnetMask", "\"255.255.0.0\""},
      {"TCPIP.Basic.dwGateway", "\"10.9.0.1\""},
      {"TCPIP.DNS.cHostName", "\"printer-9\""},
      {"TCPIP.DNS.cDomainName", "\"office.example\""},
      {"TCPIP.DNS.bDNSRequest", "0"},
      {"TCPIP.DNS.DNSServer.dwDNSServer.0", "\"10.9.0.53\""},
      {"TCPIP.DNS.DNSServer.dwDNSServer.1", "\"0.0.0.0\""}}},
    {"Rendezvous",
     "{}",
     {"TCPIP.Rendezvous.bKalRendezvousEnable=false",
      "TCPIP.Rendezvous.Detail.cRendezvousName=Front Desk", "TCPIP.Rendezvous.Detail.bPrinterNum=2",
      R"(TCPIP.Rendezvous.Detail.PrinterName=[{"bPrinterType": 1, "cPrinterName": "Desk PS"},
          {"bPrinterType": 2, "cPrinterName": "Desk PCL"}])"},
     {{"TCPIP.Rendezvous.bKalRendezvousEnable", "false"},
      {"TCPIP.Rendezvous.Detail.cRendezvousName", "\"Front Desk\""},
      {"TCPIP.Rendezvous.Detail.bPrinterNum", "2"},
      {"TCPIP.Rendezvous.Detail.PrinterName.1.cPrinterName", "\"Desk PCL\""},
      {"TCPIP.Rendezvous.Detail.PrinterName.1.bPrinterType", "2"}}},
    {"NetWareStandby",
     "{}",
     {"NetWare.Basic.eRunMode=0", "NetWare.bEnableIPX=false", "NetWare.Basic.bFrameType=2"},
     {{"NetWare.Basic.eRunMode", "0"},
      {"NetWare.bEnableIPX", "false"},
      {"NetWare.Basic.bFrameType", "2"}}},
    {"NetWareBindery",
     "{}",
     {"NetWare.Basic.eRunMode=1", "NetWare.BinderyPrintServer.cPrintServerName=PS-BIND",
      "NetWare.BinderyPrintServer.cPrimaryFileServerName=FS1",
      "NetWare.BinderyPrintServer.wPollingInterval=7",
      "NetWare.BinderyPrintServer.cServerPassword=nwpass"},
     {{"NetWare.Basic.eRunMode", "1"},
      {"NetWare.BinderyPrintServer.cPrintServerName", "\"PS-BIND\""},
      {"NetWare.BinderyPrintServer.cPrimaryFileServerName", "\"FS1\""},
      {"NetWare.BinderyPrintServer.wPollingInterval", "7"},
      {"NetWare.BinderyPrintServer.wPasswordLength", "6"},
      {"NetWare.BinderyPrintServer.cServerPassword", "\"nwpass\""}}},
    {"NetWareNDS",
     "{}",
     {"NetWare.Basic.eRunMode=2", "NetWare.NDSPrintServer.cNDSTreeName=TREE2",
      "NetWare.NDSPrintServer.cNDSContext=OU=P.O=CORP",
      "NetWare.NDSPrintServer.cPrintServerName=PS-NDS"},
     {{"NetWare.Basic.eRunMode", "2"},
      {"NetWare.NDSPrintServer.cNDSTreeName", "\"TREE2\""},
      {"NetWare.NDSPrintServer.cNDSContext", "\"OU=P.O=CORP\""},
      {"NetWare.NDSPrintServer.cPrintServerName", "\"PS-NDS\""}}},
    {"NetWareRemotePrinter",
     "{}",
     {"NetWare.Basic.eRunMode=3", "NetWare.RemotePrinter.cPrimaryPrintServerName=PSERV",
      "NetWare.RemotePrinter.bPrimaryPrintServerPort=4"},
     {{"NetWare.Basic.eRunMode", "3"},
      {"NetWare.RemotePrinter.cPrimaryPrintServerName", "\"PSERV\""},
      {"NetWare.RemotePrinter.bPrimaryPrintServerPort", "4"}}},
    {"AppleTalkAndMSNetwork",
     "{}",
     {"AppleTalk.cZoneName=Zone 9", "AppleTalk.cPrinterObjectName=Desk",
      "AppleTalk.cEntityType=ImageWriter", "AppleTalk.bEnableAppleTalk=false",
      "MSNetwork.cNodeName=NODE9", "MSNetwork.cDomainName=WORKGRP",
      "MSNetwork.PrinterDevice.cPrinterDeviceName=PRN9", "MSNetwork.Shared.cSharedName=SHARE9"},
     {{"AppleTalk.cZoneName", "\"Zone 9\""},
      {"AppleTalk.cPrinterObjectName", "\"Desk\""},
      {"AppleTalk.cEntityType", "\"ImageWriter\""},
      {"AppleTalk.bEnableAppleTalk", "false"},
      {"MSNetwork.cNodeName", "\"NODE9\""},
      {"MSNetwork.cDomainName", "\"WORKGRP\""},
      {"MSNetwork.PrinterDevice.cPrinterDeviceName", "\"PRN9\""},
      {"MSNetwork.Shared.cSharedName", "\"SHARE9\""}}},
    {"WirelessAndWEP",
     R"({"physical_type": 2, "wireless": 3})",
     {"Network.Basic802_11b.cSSID=lab-b", "Network.Basic802_11b.bChannel=11",
      "Network.Basic802_11g.cSSID=lab-g", "Network.Basic802_11g.bChannel=3",
      "Network.Detail.wRTSThreshold=1200", "Network.Detail.bRoamingMode=true",
      "Network.Security.bSecurityMode=1", "Network.Security.bAuthenticationAlgorithm=1",
      "Network.Security.bDefaultWEPKey=2", "Network.Security.bSetupCount=2",
      "Network.Security.bWEPKeyLength=5", "Network.Security.wSetupWEPKey=3",
      R"(Network.Security.bWEPKey=["0102030405","A1A2A3A4A5"])"},
     {{"Network.Basic802_11b.cSSID", "\"lab-b\""},
      {"Network.Basic802_11b.bChannel", "11"},
      {"Network.Basic802_11g.cSSID", "\"lab-g\""},
      {"Network.Basic802_11g.bChannel", "3"},
      {"Network.Detail.wRTSThreshold", "1200"},
      {"Network.Detail.bRoamingMode", "true"},
      {"Network.Security.bSecurityMode", "1"},
      {"Network.Security.bAuthenticationAlgorithm", "1"},
      {"Network.Security.bDefaultWEPKey", "2"}}},
};

class ZevoSetWriteTest : public ZevoSetTest, public ::testing::WithParamInterface<size_t> {};

}  // namespace

// Each group written with one `zevo set`, read back by `zevo detail`.
TEST_P(ZevoSetWriteTest, GroupsWrittenAreReadBack) {
  const WriteCase& c = kWrites[GetParam()];
  Start({c.pszCard});
  std::string strSets;
  for (const char* psz : c.sets) strSets += " '" + std::string(psz) + "'";
  const ToolRun r = On("set", 0, strSets + " --json");
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  EXPECT_EQ(json::parse(r.strOut, nullptr, false), json({{"mac", Mac(0)}, {"result", "done"}}));
  EXPECT_EQ(Count(0, "committed"), 1);

  const json tree = Detail(0);
  for (const auto& w : c.want) {
    EXPECT_EQ(At(tree, w.first), json::parse(w.second)) << w.first;
  }
  if (std::string(c.pszName) != "WirelessAndWEP") return;
  // The keys are never sent back: the card's copy of the 00-0052 frame.
  std::vector<BYTE> data;
  ASSERT_TRUE(m_pFleet->WithCard(
      0, [&](CSimCard& card) { return card.Settings().GetWritten(0x00, 0x0052, &data); }));
  const SIM_FIELD_ROW* pKey = CSimParams::Find(0x00, 0x0052, false, "WEPKey");
  const SIM_FIELD_ROW* pCount = CSimParams::Find(0x00, 0x0052, false, "SetupCount");
  ASSERT_TRUE(pKey != nullptr && pCount != nullptr);
  ASSERT_EQ(data.size(), pKey->dwOffset + 10);
  EXPECT_EQ(data[pCount->dwOffset], 2);
  const std::vector<BYTE> keys(data.begin() + pKey->dwOffset, data.end());
  EXPECT_EQ(keys, (std::vector<BYTE>{1, 2, 3, 4, 5, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
}

INSTANTIATE_TEST_SUITE_P(Groups, ZevoSetWriteTest,
                         ::testing::Range<size_t>(0, sizeof(kWrites) / sizeof(kWrites[0])),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(kWrites[info.param].pszName);
                         });

// A wrong password, a card another client holds unlocked and a busy scanner
// end with exit status 1 and the result named; nothing is written. Values
// that do not fit are refused before anything is sent (exit 2).
TEST_F(ZevoSetTest, RefusalsWriteNothing) {
  Start({"{}", R"({"lock": {"holder": "127.0.0.9", "seconds": 600}})", R"({"twain_busy": true})"});
  const std::string strWrong = WriteFile("not-pw\n");
  const json before = Detail(0);
  const ToolRun wrong = On("set", 0, "TCPIP.DNS.cHostName=changed", strWrong);
  EXPECT_EQ(wrong.nStatus, 1);
  EXPECT_EQ(Count(0, "wrong password"), 1);
  EXPECT_EQ(Count(0, "committed"), 0);
  EXPECT_EQ(Detail(0), before);

  EXPECT_EQ(On("set", 1, "TCPIP.DNS.cHostName=changed").nStatus, 1);
  EXPECT_EQ(On("set", 2, "TCPIP.DNS.cHostName=changed").nStatus, 1);
  for (size_t i : {1, 2}) EXPECT_EQ(Count(i, "committed"), 0) << i;

  const size_t nLogged = m_pFleet->Log().Entries().size();
  for (const char* psz : {"TCPIP.DNS.cHostName="
                          "0123456789012345678901234567890123456789012345678901234567890123",
                          "TCPIP.Bogus=1", "TCPIP.Basic.dwIPAddress=1.2.3"}) {
    const ToolRun r = On("set", 0, std::string("'") + psz + "'");
    EXPECT_EQ(r.nStatus, 2) << psz;
  }
  // Each refusal read the card, and sent no setup frame.
  const std::vector<SIM_LOG_ENTRY> entries = m_pFleet->Log().Entries();
  ASSERT_GT(entries.size(), nLogged);
  for (size_t k = nLogged; k < entries.size(); ++k) {
    EXPECT_NE(entries[k].cType, 'S') << entries[k].strRequest;
  }
  EXPECT_EQ(On("set", 0, "").nStatus, 2);  // nothing to set
}

// A factory reset brings back the factory settings (and password).
TEST_F(ZevoSetTest, ResetBringsBackTheFactorySettings) {
  Start({R"({"factory_password": "", "factory": {"00-0011": {"HostName": "factory-host"}},
             "settings": {"00-0011": {"HostName": "site-host"}}})"});
  EXPECT_EQ(At(Detail(0), "TCPIP.DNS.cHostName"), "site-host");
  const ToolRun r = On("reset", 0);
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  EXPECT_EQ(Count(0, "factory reset"), 1);
  EXPECT_EQ(At(Detail(0), "TCPIP.DNS.cHostName"), "factory-host");
  EXPECT_EQ(m_pFleet->WithCard(0, [](CSimCard& card) { return card.Password(); }), "");
}

// A backup of one card (`zevo detail --json --show-secrets`) restored onto
// another: its settings read back equal, except those that identify a card,
// which stay the target's; with --with-identity they are copied too.
TEST_F(ZevoSetTest, BackupRestoredOntoAnotherCard) {
  Start({R"({"settings": {"00-0011": {"HostName": "source-host", "DomainName": "src.example"},
                          "00-0030": {"ZoneName": "SrcZone"},
                          "00-0040": {"DomainName": "SRCGRP", "NodeName": "SRCNODE"},
                          "01-0021": {"PrintMode": 64, "PrintServerName": "SRC-PS",
                                      "PasswordLength": 3, "ServerPassword": "abc"}}})",
         "{}"});
  const ToolRun backup = Tool("detail " + Mac(0) + " --json --show-secrets" + Options());
  ASSERT_EQ(backup.nStatus, 0);
  const json source = json::parse(backup.strOut);
  const std::string strFile = WriteFile(backup.strOut);
  const json target = Detail(1);

  const ToolRun r = On("set", 1, "--from " + strFile);
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  const json got = Detail(1);
  for (const char* psz :
       {"TCPIP.DNS.cDomainName", "TCPIP.Basic.dwSubnetMask", "AppleTalk.cZoneName",
        "MSNetwork.cDomainName", "NetWare.Basic.eRunMode",
        "NetWare.BinderyPrintServer.cServerPassword", "TCPIP.DNS.DNSServer.dwDNSServer"}) {
    EXPECT_EQ(At(got, psz), At(source, psz)) << psz;
  }
  for (const char* psz : {"TCPIP.Basic.dwIPAddress", "TCPIP.DNS.cHostName", "MSNetwork.cNodeName",
                          "TCPIP.Rendezvous.Detail.cRendezvousName", "AppleTalk.cPrinterObjectName",
                          "NetWare.BinderyPrintServer.cPrintServerName"}) {
    EXPECT_EQ(At(got, psz), At(target, psz)) << psz;
    EXPECT_NE(At(got, psz), At(source, psz)) << psz;
  }
  // The trees are equal but for what names the card and what the card
  // only reports of itself.
  ASSERT_EQ(On("set", 1, "--from " + strFile + " --with-identity").nStatus, 0);
  EXPECT_EQ(At(Detail(1), "TCPIP.DNS.cHostName"), "source-host");
}

// check-password: 0 for the right password, 1 for a wrong one or a card
// another client holds (a single check sends no lock after its unlock).
// lock: the status read, the unlock with the password and the lock frame
// (lock mode 00) reach the card.
TEST_F(ZevoSetTest, CheckPasswordAndLock) {
  Start({"{}", R"({"lock": {"holder": "127.0.0.9", "seconds": 600}})"});
  const std::string strWrong = WriteFile("not-pw\n");
  const ToolRun right = On("check-password", 0, "--json");
  EXPECT_EQ(right.nStatus, 0);
  EXPECT_EQ(json::parse(right.strOut, nullptr, false), json({{"mac", Mac(0)}, {"result", "done"}}));
  EXPECT_EQ(On("check-password", 0, "", strWrong).nStatus, 1);
  EXPECT_EQ(Count(0, "wrong password"), 1);
  EXPECT_EQ(On("check-password", 1).nStatus, 1);

  const size_t nBefore = m_pFleet->Log().Entries().size();
  ASSERT_EQ(On("lock", 0).nStatus, 0);
  std::vector<std::string> notes;
  const std::vector<SIM_LOG_ENTRY> entries = m_pFleet->Log().Entries();
  for (size_t k = nBefore; k < entries.size(); ++k) {
    if (entries[k].nCard == 0 && entries[k].strRequest == "00-0100") {
      notes.push_back(entries[k].cType + std::string(" ") + entries[k].strNote);
    }
  }
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0][0], 'Q');  // the lock-status read
  EXPECT_NE(notes[1].find("lock mode F0"), std::string::npos) << notes[1];
  EXPECT_NE(notes[2].find("lock mode 00"), std::string::npos) << notes[2];
  EXPECT_EQ(On("lock", 0, "", strWrong).nStatus, 1);
}

#endif  // ZEVO_TOOL_PROGRAM
