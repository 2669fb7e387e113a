// The detail record: construction from a probe record, progress, the
// decoding pass as a whole and its trace lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>
#include "DetailTestCards.h"
#include "TraceTestConfig.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// A card that reports something in every group.
void FillCard(DetailCard& card) {
  // Some of these values come back in the trace test in another form: 0x807F as 32895 (0x80 * 256
  // + 0x7F), and the second DNS address, stored with index 1, as dwDNSServer[1]. The password and
  // the three community texts all contain "pw-bind" or "community", so two substring searches are
  // enough to find a leak of any of them.
  card.Add(ReplyData(0, 0x0006).Num(0x00000604, 0x02).Num(0x00000607, 1).Num(0x00000608, 100, 0))
      .Add(ReplyData(0, 0x0010).Set(0x00001009, IPv4(192, 168, 0, 10)).Num(0x0000100C, 0x807F))
      .Add(ReplyData(0, 0x0011).Num(0x00001104, 1).Text(0x00001106, "host"))
      .Add(ReplyData(0, 0x0012)
               .Num(0x00001204, 1)
               .Num(0x00001206, 2)
               .Set(0x00001207, IPv4(10, 0, 0, 1), 0)
               .Set(0x00001207, IPv4(10, 0, 0, 2), 1))
      .Add(ReplyData(0, 0x0013).Num(0x00001303, 1).Num(0x00001304, 1))
      .Add(ReplyData(0, 0x0020).Num(0x00002002, 1))
      .Add(ReplyData(1, 0x0021)
               .Num(0x01002106, 0x40)
               .Num(0x0100210B, 6)
               .Text(0x0100210C, "pw-bindery"))
      .Add(ReplyData(0, 0x0030).Num(0x00003004, 1).Text(0x00003007, "Zone"))
      .Add(ReplyData(0, 0x0040).Num(0x00004003, 1).Text(0x00004005, "NODE"))
      .Add(ReplyData(0, 0x0061).Num(0x00006108, 0x02).Text(0x00006107, "ssid"))
      .Add(ReplyData(0, 0x0062).Num(0x00006205, 2))
      .Add(ReplyData(0, 0x0064).Num(0x00006405, 0x000F).Num(0x00006409, 3))
      .Add(ReplyData(1, 0x0001).Num(0x01000103, 1))
      .Object(SNMP_DETAIL_COMMUNITY_NAME1, "community-one")
      .Object(SNMP_DETAIL_COMMUNITY_NAME2, "community-two")
      .Object(SNMP_DETAIL_TRAP_IP_ENABLE, Bytes{1}, 0)
      .Object(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME, "community-trap", 0)
      .Object(SNMP_DETAIL_TRAP_IP_ADDRESS, IPv4(127, 0, 0, 5), 0)
      .Object(SNMP_DETAIL_ENABLE_SSDP, Bytes{1})
      .Object(SNMP_DETAIL_TIME_SETUP_SUPPORT, Bytes{1})
      .Object(SNMP_DETAIL_TIME_DATE_AND_TIME, Bytes{0x07, 0xD5, 3, 1, 10, 0, 0, 0, '+', 0, 0})
      .Object(SNMP_DETAIL_SYS_LOCATION, "Room 5");
}

TEST(DetailInfo, TwoPassesGiveIdenticalTrees) {
  DetailCard card;
  FillCard(card);
  card.Decode();
  DETAIL_PARAM first;
  // A byte copy, because the memcmp calls below also compare padding, which a plain struct
  // assignment need not carry over.
  std::memcpy(&first, &card.Param(), sizeof(first));
  // A finished pass leaves m_OrgParam as a byte-for-byte twin of the working tree.
  EXPECT_EQ(std::memcmp(&card.Detail().m_OrgParam, &first, sizeof(first)), 0);

  // What the application changed in between does not survive a new pass.
  card.Param().TCPIP.Basic.IsSetupGroup = TRUE;
  card.Param().TCPIP.Basic.dwIPAddress = 1;
  card.Decode();
  EXPECT_EQ(std::memcmp(&card.Param(), &first, sizeof(first)), 0);
  EXPECT_EQ(std::memcmp(&card.Detail().m_OrgParam, &first, sizeof(first)), 0);
  // Two empty trees would compare equal as well. These flags prove that the passes really decoded
  // something.
  EXPECT_TRUE(first.TCPIP.Basic.IsSupportGroup);
  EXPECT_TRUE(first.SNMP.IPTrap.IsSupport);
  EXPECT_TRUE(first.Network.Basic802_11g.IsSupportGroup);
}

// A probe record with a packet store the test can fill.
class TestProbeInfo : public CProbeInfo {
 public:
  using CProbeInfo::AddPacket;
  using CProbeInfo::CProbeInfo;
};

// The detail record holds its own copies: the probe record may go first.
TEST(DetailInfo, BuiltFromAProbeRecord) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  BYTE mac[6];
  std::memcpy(mac, kMAC, 6);
  auto* pProbe = new TestProbeInfo(nullptr, &udp, nullptr, mac, TRUE, 1, 0);
  Bytes frame = ReplyData(0, 0x0010).Set(0x00001009, IPv4(192, 168, 0, 10)).Frame();
  // The packet comes from the heap and is handed over through AddPacket; this test does not delete
  // it itself.
  auto* pPacket = new _PACKET;
  std::memset(pPacket, 0, sizeof(*pPacket));
  std::memcpy(pPacket->bData, frame.data(), frame.size());
  pPacket->dwLength = static_cast<DWORD>(frame.size());
  pPacket->bReply = TRUE;
  ASSERT_TRUE(pProbe->AddPacket(pPacket));

  auto* pDetail = new CDetailInfo(pProbe);
  // From here on, any pointer the detail record had kept into the probe record would dangle, so
  // the checks below, and above all the PacketToParam call, depend on real copies.
  delete pProbe;
  EXPECT_STREQ(pDetail->GetMACAddress(), "0000481A2B3C");
  EXPECT_TRUE(pDetail->IsUnicast());
  EXPECT_EQ(pDetail->GetProgress(), 0);
  EXPECT_EQ(pDetail->GetNIFTime(), 0);
  EXPECT_EQ(pDetail->GetTimeSpan(), 0);
  // Taking over the packet does not decode it. Both trees stay zero in every byte until
  // PacketToParam runs.
  DETAIL_PARAM zero;
  std::memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(std::memcmp(&pDetail->m_Param, &zero, sizeof(zero)), 0);
  EXPECT_EQ(std::memcmp(&pDetail->m_OrgParam, &zero, sizeof(zero)), 0);
  EXPECT_TRUE(pDetail->m_SNMPObjList.empty());

  pDetail->PacketToParam();
  // Addresses are held with the first octet in the highest byte: 192 is C0, 168 is A8, 0 is 00 and
  // 10 is 0A.
  EXPECT_EQ(pDetail->m_Param.TCPIP.Basic.dwIPAddress, 0xC0A8000Au);
  delete pDetail;
}

// ---- Progress ----------------------------------------------------------------

struct ProgressCase {
  // A phase covers the range from nStart to nEnd in nCount steps. The tick list may be shorter
  // than nCount, in which case only the first steps are checked.
  int nStart, nEnd, nCount;
  std::vector<int> ticks;  // progress after each TickProgress
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in failure
// messages, so it has to stay in the namespace of ProgressCase.
void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << c.nStart << "->" << c.nEnd << " in " << c.nCount;
}

class DetailProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(DetailProgress, Ticks) {
  const ProgressCase& c = GetParam();
  DetailCard card;
  card.Detail().SetProgressInfo(c.nStart, c.nEnd, c.nCount);
  // Setting up a phase already moves the progress to its start, before the first tick.
  EXPECT_EQ(card.Detail().GetProgress(), c.nStart);
  for (size_t i = 0; i < c.ticks.size(); ++i) {
    card.Detail().TickProgress();
    EXPECT_EQ(card.Detail().GetProgress(), c.ticks[i]) << "tick " << i + 1;
  }
}

// The expected values are nStart + (nEnd - nStart) * tick / nCount, rounded down. For 0 to 10 in 3
// steps that gives 3, 6 and 10; adding a rounded step of 3 each time would stop at 9. For 50 to
// 100 in 7 steps the first three ticks give 57, 64 and 71.
INSTANTIATE_TEST_SUITE_P(Phases, DetailProgress,
                         ::testing::Values(ProgressCase{0, 10, 3, {3, 6, 10}},
                                           ProgressCase{30, 50, 4, {35}},
                                           ProgressCase{50, 100, 7, {57, 64, 71}},
                                           // A phase without steps counts as one.
                                           ProgressCase{20, 30, 0, {30}},
                                           ProgressCase{20, 30, -5, {30}}));

TEST(DetailInfo, SetProgressOverridesThePhase) {
  DetailCard card;
  card.Detail().SetProgressInfo(0, 10, 3);
  card.Detail().SetProgress(42);
  EXPECT_EQ(card.Detail().GetProgress(), 42);
  // A tick works from the phase and its own step count, not from the progress shown at the moment:
  // the first of 3 steps from 0 to 10 gives 3, although 42 was set just before.
  card.Detail().TickProgress();
  EXPECT_EQ(card.Detail().GetProgress(), 3);
}

// ---- Trace lines ---------------------------------------------------------------

class DetailTrace : public TraceFixture {};

TEST_F(DetailTrace, OneLinePerFieldWithoutSecrets) {
  // The order matters: the trace settings are written before ZEVO_TqInit, the card is decoded
  // while tracing runs, and the log is read only after ZEVO_TqTerm has ended it.
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  {
    DetailCard card;
    FillCard(card);
    card.Decode();
  }
  ZEVO_TqTerm();
  std::string log = ReadLog();
  // Each text runs from the function name to the line end, so a value with anything appended would
  // not match. Number forms differ by member: dwIPAddress is dotted, while the trap's bIPAddress
  // and the date are plain hex digits, with the '+' of the date showing as 2B.
  for (const char* pszLine : {
           "CDetailInfo::PacketToParam\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.Basic.IsSupportGroup = TRUE\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.Basic.dwIPAddress = 192.168.0.10\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.Basic.wNICSupportIP = 32895\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.DNS.cHostName = \"host\"\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.DNS.DNSServer.dwDNSServer[1] = 10.0.0.2\r\n",
           "CDetailInfo::PacketToParamTCPIP\tTCPIP.UPnP.bEnableSSDP = TRUE\r\n",
           "CDetailInfo::PacketToParamInformation\tInformation.Basic.Location.cSysLocation = "
           "\"Room 5\"\r\n",
           "CDetailInfo::PacketToParamWireless\tInformation.Wireless.cSSID = \"ssid\"\r\n",
           "CDetailInfo::PacketToParamNetwork\tNetwork.Basic802_3.dwNICSupportPhysical[0] = "
           "100\r\n",
           "CDetailInfo::PacketToParamNetWare\tNetWare.Basic.eRunMode = PrintServer/Bindery\r\n",
           "CDetailInfo::PacketToParamNetWare\tNetWare.BinderyPrintServer.wPasswordLength = 6\r\n",
           "CDetailInfo::PacketToParamSNMP\tSNMP.IPTrap.Table[0].bIPAddress = 7F000005\r\n",
           "CDetailInfo::PacketToParamSNMP\tSNMP.IPTrap.IsSupport = TRUE\r\n",
           "CDetailInfo::PacketToParamTime\tTime.bDateAndTime = 07D503010A0000002B0000\r\n",
           "CDetailInfo::PacketToParamPrintService\tPrintService.bPrinterService = TRUE\r\n",
       }) {
    EXPECT_NE(log.find(pszLine), std::string::npos) << pszLine;
  }
  // Passwords and community names are never written.
  for (const char* pszSecret : {"pw-bind", "community", "cServerPassword", "cCommunityName"}) {
    // The last two entries are member names, so the whole line has to be missing, not just its
    // value. The search is case-sensitive: "community" does not match cCommunityName, which is why
    // that name is listed separately.
    EXPECT_EQ(log.find(pszSecret), std::string::npos) << pszSecret;
  }
}

// A card's host name that holds a line feed and a header of its own stays
// one line, its control characters escaped.
TEST_F(DetailTrace, CardTextCannotForgeALine) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  {
    DetailCard card;
    card.Add(ReplyData(0, 0x0011)
                 .Num(0x00001104, 1)
                 .Text(0x00001106, "host\r\n[] CNetAPI::Forged\tline\\x0A\x1B"));
    card.Decode();
  }
  ZEVO_TqTerm();
  std::string log = ReadLog();
  // CR, LF, tab and ESC turn into \x0D, \x0A, \x09 and \x1B. The card's text also holds a literal
  // backslash followed by x0A; its backslash is doubled, so a reader can tell it from an escaped
  // line feed.
  EXPECT_NE(log.find("CDetailInfo::PacketToParamTCPIP\tTCPIP.DNS.cHostName = "
                     "\"host\\x0D\\x0A[] CNetAPI::Forged\\x09line\\\\x0A\\x1B\"\r\n"),
            std::string::npos)
      << log;
  // A raw line break before the brackets would let the card's text begin a log line of its own.
  EXPECT_EQ(log.find("\r\n[] CNetAPI::Forged"), std::string::npos);
}

}  // namespace
