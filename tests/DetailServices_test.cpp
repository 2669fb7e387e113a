// Decoding of the NetWare, MS network, AppleTalk and printer-service groups
// from stored LANX replies.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DetailTestCards.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// ---- NetWare ---------------------------------------------------------------

ReplyData IPXReply() { return ReplyData(0, 0x0020).Num(0x00002002, 1).Num(0x00002003, 2); }

// Builds the reply with a nine-character password but a password length of 5, so a decoder that
// ignores the length is caught. The ids repeat the constructor's two numbers: 1 and 0x0021 give
// 0x010021xx.
ReplyData PrintServerReply(BYTE bPrintMode) {
  return ReplyData(1, 0x0021)
      .Num(0x01002106, bPrintMode)
      .Text(0x01002107, "PSERV1")
      .Text(0x01002108, "FS1")
      .Num(0x01002109, 30)
      .Num(0x0100210A, 1)
      .Num(0x0100210B, 5)
      .Text(0x0100210C, "secretXYZ");
}

ReplyData RemotePrinterReply() {
  return ReplyData(1, 0x0022).Text(0x01002204, "PRIMARY").Num(0x01002205, 4);
}

// UTF-16LE bytes of a text.
Bytes Utf16(const std::u16string& s) {
  // The low byte goes first: U+0141 becomes 0x41, 0x01. No terminator is added, which the test of
  // the context across both values depends on.
  Bytes b;
  for (char16_t c : s) {
    b.push_back(static_cast<BYTE>(c & 0xFF));
    b.push_back(static_cast<BYTE>(c >> 8));
  }
  return b;
}

// Shares 0x0021 with PrintServerReply and differs in the first number, so both can be stored on
// one card. context1 is the first of the two values that make up the context.
ReplyData NDSReply(const std::u16string& context1) {
  return ReplyData(0, 0x0021).Text(0x00002104, "TREE").Set(0x00002105, Utf16(context1));
}

struct RunModeCase {
  BYTE bPrintMode;
  NETWARE_RUNMODE eRunMode;
};

void PrintTo(const RunModeCase& c, std::ostream* os) {
  *os << "PrintMode " << static_cast<int>(c.bPrintMode);
}

class DetailRunMode : public ::testing::TestWithParam<RunModeCase> {};

// The IPX reply is needed even though only the mode is checked, because without it the whole
// NetWare group stays empty.
TEST_P(DetailRunMode, FromPrintMode) {
  DetailCard card;
  card.Add(IPXReply()).Add(PrintServerReply(GetParam().bPrintMode));
  card.Detail().PacketToParamNetWare();
  EXPECT_EQ(card.Param().NetWare.Basic.eRunMode, GetParam().eRunMode);
}

// In these rows the mode is standby unless 0x40 is set. With it, 0x01 selects the remote printer
// and wins over 0x80, as 0xC1 shows. Otherwise 0x80 separates NDS (0xC0) from bindery (0x40).
INSTANTIATE_TEST_SUITE_P(PrintModes, DetailRunMode,
                         ::testing::Values(RunModeCase{0xC0, NETWARE_RUNMODE_PSERVER_NDS},
                                           RunModeCase{0x41, NETWARE_RUNMODE_REMOTE_PRINTER},
                                           RunModeCase{0x40, NETWARE_RUNMODE_PSERVER_BINDERY},
                                           RunModeCase{0x80, NETWARE_RUNMODE_STANDBY},
                                           RunModeCase{0xC1, NETWARE_RUNMODE_REMOTE_PRINTER},
                                           RunModeCase{0x00, NETWARE_RUNMODE_STANDBY}));

TEST(DetailNetWare, BinderyModeFillsTheBinderyServerOnly) {
  DetailCard card;
  // The NDS reply is stored on purpose: its tree and context must be ignored in bindery mode.
  card.Add(IPXReply()).Add(PrintServerReply(0x40)).Add(RemotePrinterReply()).Add(NDSReply(u"ctx"));
  card.Detail().PacketToParamNetWare();
  const DETAIL_NETWARE& w = card.Param().NetWare;
  EXPECT_TRUE(w.IsSupportGroup);
  EXPECT_FALSE(w.IsCancel);
  EXPECT_TRUE(w.bEnableIPX);
  EXPECT_EQ(w.Basic.bFrameType, 2);
  EXPECT_STREQ(w.BinderyPrintServer.cPrintServerName, "PSERV1");
  EXPECT_STREQ(w.BinderyPrintServer.cPrimaryFileServerName, "FS1");
  EXPECT_EQ(w.BinderyPrintServer.wPollingInterval, 30);
  EXPECT_EQ(w.BinderyPrintServer.wCipherType, 1);
  EXPECT_EQ(w.BinderyPrintServer.wPasswordLength, 5);
  // Exactly the first five password bytes.
  EXPECT_STREQ(w.BinderyPrintServer.cServerPassword, "secre");
  // The bytes "tXYZ" beyond the given length must not be left behind in the field, so everything
  // after the fifth byte is checked, not just the terminator.
  for (size_t i = 5; i < sizeof(w.BinderyPrintServer.cServerPassword); ++i) {
    ASSERT_EQ(w.BinderyPrintServer.cServerPassword[i], 0) << i;
  }
  // The NDS block stays empty but for the polling interval.
  EXPECT_STREQ(w.NDSPrintServer.cNDSTreeName, "");
  EXPECT_STREQ(w.NDSPrintServer.cNDSContext, "");
  EXPECT_STREQ(w.NDSPrintServer.cPrintServerName, "");
  // The polling interval is written to both server blocks in either mode, so a non-zero value does
  // not tell which block is in use.
  EXPECT_EQ(w.NDSPrintServer.wPollingInterval, 30);
  EXPECT_EQ(w.NDSPrintServer.wPasswordLength, 0);
  // The remote printer block follows its own reply and is filled although the run mode is bindery.
  EXPECT_STREQ(w.RemotePrinter.cPrimaryPrintServerName, "PRIMARY");
  EXPECT_EQ(w.RemotePrinter.bPrimaryPrintServerPort, 4);
}

TEST(DetailNetWare, NDSModeFillsTheNDSServerOnly) {
  DetailCard card;
  // Same print server reply as in the bindery test except for the mode 0xC0, which sends the name,
  // cipher type and password to the NDS block.
  card.Add(IPXReply()).Add(PrintServerReply(0xC0)).Add(NDSReply(u"OU=Sales.O=Acme"));
  card.Detail().PacketToParamNetWare();
  const DETAIL_NETWARE& w = card.Param().NetWare;
  EXPECT_STREQ(w.NDSPrintServer.cNDSTreeName, "TREE");
  EXPECT_STREQ(w.NDSPrintServer.cNDSContext, "OU=Sales.O=Acme");
  EXPECT_STREQ(w.NDSPrintServer.cPrintServerName, "PSERV1");
  EXPECT_EQ(w.NDSPrintServer.wCipherType, 1);
  EXPECT_STREQ(w.NDSPrintServer.cServerPassword, "secre");
  EXPECT_STREQ(w.BinderyPrintServer.cPrintServerName, "");
  EXPECT_STREQ(w.BinderyPrintServer.cServerPassword, "");
  EXPECT_EQ(w.BinderyPrintServer.wPollingInterval, 30);
}

// The context spans both values when the first fills its 128 characters:
// the second one's bytes follow in the wide buffer. A shorter first value
// ends the text.
TEST(DetailNetWare, NDSContextAcrossBothValues) {
  // 128 characters fill the first value exactly, so no zero character separates it from the
  // second. With 127, the character at index 127 stays zero and ends the text before "bcd".
  for (size_t nFirst : {size_t(128), size_t(127)}) {
    DetailCard card;
    card.Add(IPXReply())
        .Add(PrintServerReply(0xC0))
        .Add(NDSReply(std::u16string(nFirst, u'a')))
        .Add(ReplyData(0, 0x0022).Set(0x00002201, Utf16(u"bcd")));
    card.Detail().PacketToParamNetWare();
    std::string expected(nFirst, 'a');
    // The full case gives 128 + 3 = 131 characters.
    if (nFirst == 128) expected += "bcd";
    EXPECT_EQ(std::string(card.Param().NetWare.NDSPrintServer.cNDSContext), expected) << nFirst;
  }
}

// Characters outside ASCII follow the process's locale. The character is
// outside Latin-1 as well, which the C locale of the Windows run-time passes
// through unchanged (that of POSIX passes only ASCII).
TEST(DetailNetWare, NDSContextInTheProcessEncoding) {
  DetailCard card;
  card.Add(IPXReply()).Add(PrintServerReply(0xC0)).Add(NDSReply(u"K\u0141ln"));
  // setlocale changes the whole process, so the locale is set explicitly here and put back below;
  // tests that run later would otherwise depend on this one.
  std::setlocale(LC_ALL, "C");
  card.Detail().PacketToParamNetWare();
  // A character that the locale cannot express becomes a single '?', and the text after it is
  // kept.
  EXPECT_STREQ(card.Param().NetWare.NDSPrintServer.cNDSContext, "K?ln");
  // setlocale returns null where this locale is not installed; the UTF-8 half is then skipped
  // rather than failed.
  if (std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
    // Decoding the same card again must replace the earlier result, as the stored replies have not
    // changed.
    card.Detail().PacketToParamNetWare();
    // U+0141 is the two bytes C5 81 in UTF-8, so the converted text can be longer in bytes than in
    // characters.
    EXPECT_STREQ(card.Param().NetWare.NDSPrintServer.cNDSContext, "K\xC5\x81ln");
    std::setlocale(LC_ALL, "C");
  }
}

TEST(DetailNetWare, PasswordLengthBeyondTheField) {
  DetailCard card;
  Bytes password(395, 'p');
  // The length and password set here take the place of the 5 and "secretXYZ" from
  // PrintServerReply.
  card.Add(IPXReply()).Add(PrintServerReply(0x40).Num(0x0100210B, 1000).Set(0x0100210C, password));
  card.Detail().PacketToParamNetWare();
  const DETAIL_NETWARE_BINDERY& b = card.Param().NetWare.BinderyPrintServer;
  // The length is passed on as the card reported it, without clamping. Code that reads the
  // password must not use it as a bound on the field.
  EXPECT_EQ(b.wPasswordLength, 1000);
  // The copy stops after the 395 bytes. Building the string from the char array also relies on a
  // terminator right behind them.
  EXPECT_EQ(std::string(b.cServerPassword), std::string(395, 'p'));
}

// The IPX reply gates the group: print server and remote printer replies alone must leave every
// byte zero.
TEST(DetailNetWare, NoIPXReplyLeavesTheGroupEmpty) {
  DetailCard card;
  card.Add(PrintServerReply(0x40)).Add(RemotePrinterReply());
  card.Detail().PacketToParamNetWare();
  DETAIL_NETWARE zero;
  std::memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(std::memcmp(&card.Param().NetWare, &zero, sizeof(zero)), 0);
}

// ---- MSNetwork -------------------------------------------------------------

struct MSNetworkCase {
  const char* pszName;
  // Passed to the DetailCard constructor; it decides which of the two sets of replies the decoder
  // reads.
  BOOL bUnicast;
  std::vector<ReplyData> replies;
  std::function<void(const DETAIL_MSNETWORK&)> check;
};

void PrintTo(const MSNetworkCase& c, std::ostream* os) { *os << c.pszName; }

class DetailMSNetwork : public ::testing::TestWithParam<MSNetworkCase> {};

// Stores the replies of the case, decodes this one group and leaves all expectations to the case's
// check function.
TEST_P(DetailMSNetwork, Decodes) {
  const MSNetworkCase& c = GetParam();
  DetailCard card('4', c.bUnicast);
  for (const ReplyData& r : c.replies) {
    card.Add(r);
  }
  card.Detail().PacketToParamMSNetwork();
  c.check(card.Param().MSNetwork);
}

// Carries the same kind of values as BroadcastNetBEUI but with different texts, so a test can tell
// from the names which reply was used.
ReplyData UnicastNetBEUI() {
  return ReplyData(0, 0x0040)
      .Num(0x00004003, 1)
      .Text(0x00004004, "WORKGROUP")
      .Text(0x00004005, "NODE40");
}
ReplyData BroadcastNetBEUI() {
  return ReplyData(0, 0x0041)
      .Num(0x00004105, 1)
      .Text(0x00004106, "BCASTDOM")
      .Text(0x00004107, "NODE41");
}

const MSNetworkCase kMSNetworkCases[] = {
    {"Unicast",
     TRUE,
     {UnicastNetBEUI(), BroadcastNetBEUI(), ReplyData(1, 0x0040).Text(0x01004001, "LPT1"),
      ReplyData(5, 0x0010).Num(0x05001002, 1).Text(0x05001003, "SHARE1")},
     [](const DETAIL_MSNETWORK& m) {
       // Both NetBEUI replies are stored, and the unicast card must take its names from 0x0040 and
       // ignore 0x0041.
       EXPECT_TRUE(m.IsSupportGroup);
       EXPECT_TRUE(m.bEnableNetBEUI);
       EXPECT_STREQ(m.cDomainName, "WORKGROUP");
       EXPECT_STREQ(m.cNodeName, "NODE40");
       EXPECT_TRUE(m.PrinterDevice.IsSupport);
       EXPECT_STREQ(m.PrinterDevice.cPrinterDeviceName, "LPT1");
       EXPECT_TRUE(m.Shared.IsSupport);
       EXPECT_STREQ(m.Shared.cSharedName, "SHARE1");
     }},
    {"BroadcastOnly",
     FALSE,
     {UnicastNetBEUI(), BroadcastNetBEUI(), ReplyData(1, 0x0041).Text(0x01004103, "LPT2")},
     [](const DETAIL_MSNETWORK& m) {
       // The same two NetBEUI replies as in the case above, now on a card that is not unicast, so
       // the names come from 0x0041.
       EXPECT_TRUE(m.IsSupportGroup);
       EXPECT_STREQ(m.cDomainName, "BCASTDOM");
       EXPECT_STREQ(m.cNodeName, "NODE41");
       EXPECT_STREQ(m.PrinterDevice.cPrinterDeviceName, "LPT2");
       // No reply for the share was stored in this case, so its block stays unsupported.
       EXPECT_FALSE(m.Shared.IsSupport);
     }},
    {"DeviceWithoutNetBEUI",
     TRUE,
     {ReplyData(1, 0x0040).Text(0x01004001, "LPT1")},
     [](const DETAIL_MSNETWORK& m) {
       EXPECT_FALSE(m.IsSupportGroup);
       EXPECT_STREQ(m.cDomainName, "");
       // The printer device has its own support flag and is decoded even when the group as a whole
       // is not supported. A caller that tests only the group flag would miss it.
       EXPECT_TRUE(m.PrinterDevice.IsSupport);
       EXPECT_STREQ(m.PrinterDevice.cPrinterDeviceName, "LPT1");
     }},
    {"BroadcastCardIgnoresUnicastReplies",
     FALSE,
     {UnicastNetBEUI()},
     [](const DETAIL_MSNETWORK& m) {
       // There is no fallback from the missing broadcast reply to the unicast one that is present.
       EXPECT_FALSE(m.IsSupportGroup);
       EXPECT_STREQ(m.cNodeName, "");
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, DetailMSNetwork, ::testing::ValuesIn(kMSNetworkCases),
                         [](const ::testing::TestParamInfo<MSNetworkCase>& info) {
                           return std::string(info.param.pszName);
                         });

// ---- AppleTalk and printer service -----------------------------------------

TEST(DetailAppleTalk, EntitiesUpToTheCount) {
  DetailCard card;
  ReplyData entities(1, 0x0032);
  // Stores 15 names, many more than the count of 3 in the reply below, so the decoder has to stop
  // at the count and not at the last value found.
  for (int i = 0; i < 15; ++i) {
    entities.Text(0x01003200, "Type" + std::to_string(i), i);
  }
  card.Add(ReplyData(0, 0x0030)
               .Num(0x00003004, 1)
               .Num(0x00003005, 1)
               .Num(0x00003006, 0x1234)
               .Text(0x00003007, "Zone A"))
      .Add(ReplyData(1, 0x0030).Text(0x01003002, "Printer A").Num(0x01003005, 3))
      .Add(ReplyData(1, 0x0031).Text(0x01003101, "LaserWriter"))
      .Add(entities);
  card.Detail().PacketToParamAppleTalk();
  const DETAIL_APPLETALK& a = card.Param().AppleTalk;
  EXPECT_TRUE(a.IsSupportGroup);
  EXPECT_TRUE(a.bEnableAppleTalk);
  EXPECT_EQ(a.bNICATNetID, 1);
  EXPECT_EQ(a.wNetworkID, 0x1234);
  EXPECT_STREQ(a.cZoneName, "Zone A");
  EXPECT_STREQ(a.cPrinterObjectName, "Printer A");
  EXPECT_EQ(a.bMaxEntities, 3);
  EXPECT_STREQ(a.cEntityType, "LaserWriter");
  EXPECT_STREQ(a.cEntityTypeTable[0], "Type0");
  // With a count of 3 the valid indices are 0 to 2; index 3 must stay empty although "Type3" was
  // sent.
  EXPECT_STREQ(a.cEntityTypeTable[2], "Type2");
  EXPECT_STREQ(a.cEntityTypeTable[3], "");
}

TEST(DetailAppleTalk, FullEntityNameIsTerminated) {
  DetailCard card;
  card.Add(ReplyData(0, 0x0030).Num(0x00003004, 1))
      .Add(ReplyData(1, 0x0030).Num(0x01003005, 1))
      .Add(ReplyData(1, 0x0032).Text(0x01003200, std::string(32, 'e'), 0));
  card.Detail().PacketToParamAppleTalk();
  // The name has 32 characters, and the comparison needs a terminator after them. Without it the
  // string would run on into the next table entry.
  EXPECT_EQ(std::string(card.Param().AppleTalk.cEntityTypeTable[0]), std::string(32, 'e'));
}

TEST(DetailPrintService, FromItsReply) {
  DetailCard on;
  on.Add(ReplyData(1, 0x0001).Num(0x01000103, 1));
  EXPECT_TRUE(on.Decode().PrintService.bPrinterService);
  // With no reply stored the flag must read as off.
  DetailCard off;
  EXPECT_FALSE(off.Decode().PrintService.bPrinterService);
}

}  // namespace
