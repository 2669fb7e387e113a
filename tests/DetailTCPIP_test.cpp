// Decoding of the TCP/IP groups from stored LANX replies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "DetailTestCards.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Builds stored LANX replies for the TCP/IP groups, decodes them and compares the resulting
// DETAIL_TCPIP with the values put in. The small builders make one reply each, and the table cases
// cut, relabel or combine them. For each case the parameterized test makes a card of the given
// revision, stores the replies with their flags, runs the TCP/IP decoder once and passes the
// decoded structure to the case's check. Replies have to be stored before decoding, because the
// decoder works on what the card already holds. Two separate tests at the end cover the limits of
// the printer records.
struct TCPIPCase {
  const char* pszName;
  char cRevision;
  // The BOOL goes to DetailCard::Add as the packet's bReply. FALSE stores the frame but marks it
  // as unanswered, which differs from leaving the reply out.
  std::vector<std::pair<ReplyData, BOOL>> replies;  // reply, bReply
  std::function<void(const DETAIL_TCPIP&)> check;
};

ReplyData AddressReply() {
  return ReplyData(0, 0x0010)
      .Num(0x00001008, 0x0001)
      .Set(0x00001009, IPv4(192, 168, 0, 10))
      .Set(0x0000100A, IPv4(255, 255, 255, 0))
      .Set(0x0000100B, IPv4(192, 168, 0, 1))
      .Num(0x0000100C, 0x807F);
}

ReplyData HostReply() {
  return ReplyData(0, 0x0011)
      .Num(0x00001104, 1)
      .Num(0x00001105, 1)
      .Text(0x00001106, "printer7")
      .Text(0x00001107, "example.test");
}

ReplyData ServerReply(DWORD dwSupported, const std::vector<Bytes>& servers) {
  // The constructor sizes the data for the full server array, so slots that are not set stay zero
  // and a short reply has to be cut with Length.
  ReplyData r(0, 0x0012);
  // dwSupported is written independently of servers.size(), so a case can announce more or fewer
  // servers than it supplies.
  r.Num(0x00001204, 1).Num(0x00001205, 2).Num(0x00001206, dwSupported);
  for (size_t i = 0; i < servers.size(); ++i) {
    r.Set(0x00001207, servers[i], static_cast<int>(i));
  }
  return r;
}

// dwCodeType decides whether the name and printer replies are used: the cases expect them read
// with 0 and ignored with 1.
ReplyData RendezvousReply(DWORD dwMaxPrinter, DWORD dwCodeType) {
  return ReplyData(0, 0x0013)
      .Num(0x00001303, 1)
      .Num(0x00001304, dwMaxPrinter)
      .Num(0x00001305, 0x0102)
      .Num(0x00001306, dwCodeType);
}

ReplyData RendezvousNameReply() { return ReplyData(0, 0x0014).Text(0x00001403, "Front Desk"); }

ReplyData RendezvousPrinterReply() {
  return ReplyData(0, 0x0015)
      .Num(0x00001504, 2)
      .Set(0x00001505, Bytes{0x01, 'L', 'a', 's', 'e', 'r'}, 0)
      .Set(0x00001505, Bytes{0x02, 'I', 'n', 'k'}, 1);
}

const DWORD k10_0_0_1 = 0x0A000001;
const DWORD k10_0_0_2 = 0x0A000002;

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the object's bytes.
void PrintTo(const TCPIPCase& c, std::ostream* os) { *os << c.pszName; }

class DetailTCPIP : public ::testing::TestWithParam<TCPIPCase> {};

TEST_P(DetailTCPIP, Decodes) {
  const TCPIPCase& c = GetParam();
  DetailCard card(c.cRevision);
  for (const auto& r : c.replies) {
    // The frame overload is used because the ReplyData overload would set bReply to TRUE for every
    // reply.
    card.Add(r.first.Frame(), r.second);
  }
  card.Detail().PacketToParamTCPIP();
  c.check(card.Param().TCPIP);
}

const TCPIPCase kTCPIPCases[] = {
    {"NoReply",
     '4',
     {},
     [](const DETAIL_TCPIP& t) {
       DETAIL_TCPIP zero;
       // memset also clears padding, which memcmp compares below; member-wise initialization might
       // leave it undefined.
       std::memset(&zero, 0, sizeof(zero));
       EXPECT_EQ(std::memcmp(&t, &zero, sizeof(zero)), 0);
     }},
    {"Address",
     '4',
     {{AddressReply(), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.Basic.IsSupportGroup);
       EXPECT_FALSE(t.Basic.IsSetupGroup);
       EXPECT_EQ(t.Basic.wNICAutoIP, 0x0001);
       EXPECT_EQ(t.Basic.dwIPAddress, 0xC0A8000Au);
       EXPECT_EQ(t.Basic.dwSubnetMask, 0xFFFFFF00u);
       EXPECT_EQ(t.Basic.dwGateway, 0xC0A80001u);
       EXPECT_EQ(t.Basic.wNICSupportIP, 0x807F);
     }},
    {"ReplyEndingBeforeSupportIP",
     '4',
     {{AddressReply().Length(21), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.Basic.IsSupportGroup);
       EXPECT_EQ(t.Basic.dwGateway, 0xC0A80001u);
       // The 21 bytes reach past the gateway but not the support word. With result word 0, the
       // decoder supplies 0x800F instead of leaving 0.
       EXPECT_EQ(t.Basic.wNICSupportIP, 0x800F);
     }},
    {"ShortReplyWithOtherResultWord",
     '4',
     {{AddressReply().Length(21).Result(0x0001), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.Basic.IsSupportGroup);
       // The data is cut at the same place as in the case before, but result word 0x0001
       // suppresses the 0x800F default, so the field stays 0.
       EXPECT_EQ(t.Basic.wNICSupportIP, 0);
     }},
    {"UnsupportedReplyIsNoReply",
     '4',
     {{AddressReply().Result(0xFF80), FALSE}},
     [](const DETAIL_TCPIP& t) {
       // The frame carries a full set of addresses, yet with bReply FALSE none of them may reach
       // the structure.
       EXPECT_FALSE(t.Basic.IsSupportGroup);
       EXPECT_EQ(t.Basic.dwIPAddress, 0u);
     }},
    {"HostAndRepeatedServer",
     '4',
     {{HostReply(), TRUE},
      {ServerReply(3, {IPv4(10, 0, 0, 1), IPv4(10, 0, 0, 1), IPv4(10, 0, 0, 2)}), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.DNS.IsSupportGroup);
       EXPECT_EQ(t.DNS.bDNSRequest, 1);
       EXPECT_EQ(t.DNS.bDomainType, 1);
       EXPECT_STREQ(t.DNS.cHostName, "printer7");
       EXPECT_STREQ(t.DNS.cDomainName, "example.test");
       EXPECT_TRUE(t.DNS.DNSServer.IsSupport);
       EXPECT_TRUE(t.DNS.DNSServer.bUpdateServer);
       EXPECT_EQ(t.DNS.DNSServer.bGetDNSServer, 2);
       EXPECT_EQ(t.DNS.DNSServer.bSupportDNSSeverList, 3);
       EXPECT_EQ(t.DNS.DNSServer.bSetupDNSServerList, 0);
       const DWORD expected[8] = {k10_0_0_1, 0, k10_0_0_2, 0, 0, 0, 0, 0};
       for (int i = 0; i < 8; ++i) {
         EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[i], expected[i]) << i;
       }
     }},
    {"NoServerListSupported",
     '4',
     {{HostReply(), TRUE}, {ServerReply(0, {IPv4(10, 0, 0, 1)}), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.DNS.IsSupportGroup);
       // A supported count of 0 turns the list off even though the reply holds an address in its
       // first slot.
       EXPECT_FALSE(t.DNS.DNSServer.IsSupport);
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[0], 0u);
     }},
    {"ServerCountAboveEight",
     '4',
     {{HostReply(), TRUE},
      {ServerReply(12,
                   {IPv4(10, 0, 0, 1), IPv4(10, 0, 0, 2), IPv4(10, 0, 0, 3), IPv4(10, 0, 0, 4),
                    IPv4(10, 0, 0, 5), IPv4(10, 0, 0, 6), IPv4(10, 0, 0, 7), IPv4(10, 0, 0, 8)}),
       TRUE}},
     [](const DETAIL_TCPIP& t) {
       // The announced 12 is limited to 8, and the eighth address is still read.
       EXPECT_EQ(t.DNS.DNSServer.bSupportDNSSeverList, 8);
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[7], 0x0A000008u);
     }},
    {"ServerListCutByReplyLength",
     '4',
     {{HostReply(), TRUE},
      {ServerReply(5, {IPv4(10, 0, 0, 1), IPv4(10, 0, 0, 2), IPv4(10, 0, 0, 3)})
           .Length(3 + 2 * 4 + 3),
       TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.DNS.DNSServer.IsSupport);
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[0], k10_0_0_1);
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[1], k10_0_0_2);
       // The incomplete third address is dropped rather than decoded from its three bytes,
       // although the reply announces five servers.
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[2], 0u);
     }},
    {"ServersWithoutHostReply",
     '4',
     {{ServerReply(2, {IPv4(10, 0, 0, 1)}), TRUE}},
     [](const DETAIL_TCPIP& t) {
       // The server reply alone is not enough: without the host reply the whole DNS group, server
       // list included, stays empty.
       EXPECT_FALSE(t.DNS.IsSupportGroup);
       EXPECT_FALSE(t.DNS.DNSServer.IsSupport);
       EXPECT_EQ(t.DNS.DNSServer.dwDNSServer[0], 0u);
     }},
    {"Rendezvous",
     '4',
     {{RendezvousReply(5, 0), TRUE},
      {RendezvousNameReply(), TRUE},
      {RendezvousPrinterReply(), TRUE}},
     [](const DETAIL_TCPIP& t) {
       const DETAIL_TCPIP_RENDEZVOUS& v = t.Rendezvous;
       EXPECT_TRUE(v.IsSupportGroup);
       EXPECT_TRUE(v.bKalRendezvousEnable);
       EXPECT_TRUE(v.Detail.IsSupport);
       // The reply says 5 but 2 is expected, so this field is not a plain copy of the reply.
       EXPECT_EQ(v.Detail.bMaxPrinter, 2);
       EXPECT_EQ(v.Detail.wSupportPrinterType, 0x0102);
       EXPECT_STREQ(v.Detail.cRendezvousName, "Front Desk");
       EXPECT_EQ(v.Detail.bPrinterNum, 2);
       EXPECT_EQ(v.Detail.PrinterName[0].bPrinterType, 1);
       EXPECT_STREQ(v.Detail.PrinterName[0].cPrinterName, "Laser");
       EXPECT_EQ(v.Detail.PrinterName[1].bPrinterType, 2);
       EXPECT_STREQ(v.Detail.PrinterName[1].cPrinterName, "Ink");
       EXPECT_EQ(v.Detail.PrinterName[2].bPrinterType, 0);
     }},
    {"RendezvousNameCodeNotSupported",
     '4',
     {{RendezvousReply(1, 1), TRUE},
      {RendezvousNameReply(), TRUE},
      {RendezvousPrinterReply(), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.Rendezvous.IsSupportGroup);
       // Code type 1 keeps the group supported but switches off its detail part, so the stored
       // name and printer replies leave no trace.
       EXPECT_FALSE(t.Rendezvous.Detail.IsSupport);
       EXPECT_EQ(t.Rendezvous.Detail.bNameCodeType, 1);
       EXPECT_STREQ(t.Rendezvous.Detail.cRendezvousName, "");
       EXPECT_EQ(t.Rendezvous.Detail.bPrinterNum, 0);
     }},
    // A 00-0013 reply that ends before NameCodeType: the code type stays
    // 0, so the name and the printers are read.
    {"RendezvousReplyWithoutCodeType",
     '4',
     {{RendezvousReply(2, 0).Length(10), TRUE},
      {RendezvousNameReply(), TRUE},
      {RendezvousPrinterReply(), TRUE}},
     [](const DETAIL_TCPIP& t) {
       EXPECT_TRUE(t.Rendezvous.IsSupportGroup);
       EXPECT_EQ(t.Rendezvous.Detail.bMaxPrinter, 2);
       EXPECT_EQ(t.Rendezvous.Detail.wSupportPrinterType, 0x0102);
       EXPECT_EQ(t.Rendezvous.Detail.bNameCodeType, 0);
       EXPECT_STREQ(t.Rendezvous.Detail.cRendezvousName, "Front Desk");
       EXPECT_EQ(t.Rendezvous.Detail.bPrinterNum, 2);
       EXPECT_STREQ(t.Rendezvous.Detail.PrinterName[1].cPrinterName, "Ink");
       EXPECT_TRUE(t.Rendezvous.Detail.IsSupport);
     }},
    {"RendezvousRepliesOfAnOlderCard",
     '3',
     {{RendezvousReply(1, 0), TRUE}, {RendezvousNameReply(), TRUE}},
     [](const DETAIL_TCPIP& t) {
       // The replies are well formed and marked as answered; revision '3' alone makes the decoder
       // pass over them, where '4' accepts them.
       EXPECT_FALSE(t.Rendezvous.IsSupportGroup);
       EXPECT_FALSE(t.Rendezvous.bKalRendezvousEnable);
       EXPECT_STREQ(t.Rendezvous.Detail.cRendezvousName, "");
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, DetailTCPIP, ::testing::ValuesIn(kTCPIPCases),
                         [](const ::testing::TestParamInfo<TCPIPCase>& info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // or underscores, so pszName has to follow that too.
                           return std::string(info.param.pszName);
                         });

// A printer-name record that fills all 49 name bytes keeps its terminator.
TEST(DetailTCPIPRecords, FullPrinterNameIsTerminated) {
  DetailCard card('4');
  // The record is one type byte plus 49 name bytes, leaving no zero inside it to end the name.
  Bytes record(50, 'n');
  record[0] = 3;
  card.Add(RendezvousReply(2, 0))
      .Add(ReplyData(0, 0x0015).Num(0x00001504, 1).Set(0x00001505, record, 0));
  card.Detail().PacketToParamTCPIP();
  const DETAIL_RENDEZVOUS_PRINTER& p = card.Param().TCPIP.Rendezvous.Detail.PrinterName[0];
  EXPECT_EQ(p.bPrinterType, 3);
  // Building the string from the pointer depends on a terminator after the 49th character, so the
  // decoded buffer needs room for 50.
  EXPECT_EQ(std::string(p.cPrinterName), std::string(49, 'n'));
}

// A printer count beyond what the reply holds reads only the records there.
TEST(DetailTCPIPRecords, PrinterCountBeyondTheReply) {
  DetailCard card('4');
  card.Add(RendezvousReply(2, 0))
      .Add(ReplyData(0, 0x0015)
               .Num(0x00001504, 200)
               .Set(0x00001505, Bytes{0x01, 'A'}, 0)
               .Set(0x00001505, Bytes{0x02, 'B'}, 1)
               .Length(7 + 2 * 50));
  card.Detail().PacketToParamTCPIP();
  const DETAIL_TCPIP_RENDEZVOUS_DETAIL& d = card.Param().TCPIP.Rendezvous.Detail;
  // The count is kept as reported, so bPrinterNum can exceed the number of filled entries and is
  // no proof that an entry was read.
  EXPECT_EQ(d.bPrinterNum, 200);
  EXPECT_STREQ(d.PrinterName[1].cPrinterName, "B");
  EXPECT_EQ(d.PrinterName[2].bPrinterType, 0);
}

}  // namespace
