// Decoding of the wireless information and the network groups from stored
// LANX replies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DetailTestCards.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// ---- Replies of a wired card and of 802.11b/g cards ------------------------

ReplyData WiredReply(DWORD dwSetup) {
  // The setup value decides whether the 802.3 group counts as supported: 0x03 does and 0x01 does
  // not. The remaining fields are decoded in both cases.
  return ReplyData(0, 0x0006)
      .Set(0x00000603, Bytes(kMAC, kMAC + 6))
      .Num(0x00000604, dwSetup)
      .Num(0x00000605, 1)
      .Num(0x00000606, 0x00000064)
      .Num(0x00000607, 3)
      .Num(0x00000608, 10, 0)
      .Num(0x00000608, 100, 1)
      .Num(0x00000608, 1000, 2)
      .Num(0x00000608, 0xDEAD, 3);  // beyond the count
}

// Older cards: physical type from 00-0050, state from 00-0053.
ReplyData OlderPhysicalReply(WORD wType) { return ReplyData(0, 0x0050).Num(0x00005001, wType); }
// Nearly all these numbers differ from one another, so two fields read in each other's place would
// show up in the Older80211b checks.
ReplyData OlderStateReply() {
  return ReplyData(0, 0x0053)
      .Num(0x00005301, 2)
      .Num(0x00005302, 11)
      .Num(0x00005303, 6)
      .Num(0x00005304, 20)
      .Num(0x00005305, 70)
      .Set(0x00005306, Bytes{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC})
      .Text(0x00005307, "old-net");
}

// From revision 'I': everything in 00-0061.
ReplyData StateReply(BYTE bPhysical) {
  // The physical type travels in this same reply, under 0x00006108, instead of in one of its own.
  // The data rate 540 does not fit in a byte, so it also checks that the field is read as a wider
  // number.
  return ReplyData(0, 0x0061)
      .Num(0x00006101, 1)
      .Num(0x00006102, 540)
      .Num(0x00006103, 11)
      .Num(0x00006104, 15)
      .Num(0x00006105, 80)
      .Set(0x00006106, Bytes{0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E})
      .Text(0x00006107, "office")
      .Num(0x00006108, bPhysical);
}

ReplyData BReply() {
  // This reply feeds three groups: the 802.11b settings, the fine settings in Network.Detail and,
  // for the older card only, Network.Security.
  return ReplyData(0, 0x0051)
      .Num(0x00005112, 2)
      .Num(0x00005113, 6)
      .Text(0x00005114, "office-b")
      .Num(0x00005115, 1)
      .Num(0x00005116, 11)
      .Num(0x00005118, 0)
      .Num(0x00005119, 2347)
      .Num(0x0000511A, 1)
      .Num(0x0000511B, 1024)
      .Num(0x0000511C, 1)
      .Num(0x0000511D, 3)
      .Num(0x0000511E, 1)
      .Num(0x0000511F, 1)
      .Num(0x00005120, 2)
      .Num(0x00005121, 3)
      .Num(0x00005122, 0x1FFF)
      .Num(0x00005123, 7)
      .Set(0x00005124, Bytes{0, 0, 0, 0, 0, 0, 4, 4});
}

// A record is 33 bytes: 32 for the name, padded with zeros, then the channel at offset 32. The
// name must not be longer than 32 characters, or the copy reaches into the channel byte and
// beyond. At exactly 32 there is no terminator in the record.
Bytes SSIDRecord(const std::string& name, BYTE bChannel) {
  Bytes r(33, 0);
  std::copy(name.begin(), name.end(), r.begin());
  r[32] = bChannel;
  return r;
}

// The stated count and the number of records are separate, so a reply can claim more entries than
// it carries. Record i is named "ess" plus i and has channel i + 1, which makes a shift by one
// visible.
ReplyData ESSIDReply(DWORD dwCount, int nRecords) {
  ReplyData r(0, 0x0054);
  r.Num(0x00005401, dwCount);
  for (int i = 0; i < nRecords; ++i) {
    r.Set(0x00005402, SSIDRecord("ess" + std::to_string(i), static_cast<BYTE>(i + 1)), i);
  }
  return r;
}

ReplyData IBSSIDReply() {
  return ReplyData(0, 0x0055).Num(0x00005501, 1).Set(0x00005502, SSIDRecord("adhoc", 3), 0);
}

// The seven flags from 0x00006002 on are 1, 0, 0, 0, 0, 1, 0, the exact opposite of the defaults
// used without this reply. A flag that was not taken from here would therefore be noticed.
ReplyData SupportReply() {
  return ReplyData(0, 0x0060)
      .Num(0x00006001, 3)
      .Num(0x00006002, 1)
      .Num(0x00006003, 0)
      .Num(0x00006004, 0)
      .Num(0x00006005, 0)
      .Num(0x00006006, 0)
      .Num(0x00006007, 1)
      .Num(0x00006008, 0);
}

// A mode record is 39 bytes: the number at 0, up to 32 name bytes from 1, the speed at 33 to 36
// and the channel mask at 37 and 38.
Bytes ModeRecord(BYTE bNumber, const std::string& name, DWORD dwSpeed, WORD wChannels) {
  Bytes r(39, 0);
  r[0] = bNumber;
  std::copy(name.begin(), name.end(), r.begin() + 1);
  // The highest byte goes first: 54000000 is 0x0337F980 and is stored as 03 37 F9 80.
  for (int i = 0; i < 4; ++i) r[33 + i] = static_cast<BYTE>(dwSpeed >> (24 - 8 * i));
  r[37] = static_cast<BYTE>(wChannels >> 8);
  r[38] = static_cast<BYTE>(wChannels);
  return r;
}

ReplyData GModeReply() {
  return ReplyData(0, 0x0062)
      .Num(0x00006205, 2)
      .Num(0x00006206, 54)
      .Num(0x00006207, 9)
      .Num(0x00006208, 2)
      .Set(0x00006209, ModeRecord(1, "802.11b", 11000000, 0x07FF), 0)
      .Set(0x00006209, ModeRecord(2, "802.11g", 54000000, 0x1FFF), 1);
}

// The fine settings differ from those in BReply, for example 500 against 2347 for the RTS
// threshold, so a test holding both replies can tell which one was used.
ReplyData GReply() {
  return ReplyData(0, 0x0063)
      .Num(0x0000630C, 1)
      .Text(0x0000630D, "office-g")
      .Num(0x0000630E, 0)
      .Num(0x00006310, 1)
      .Num(0x00006311, 500)
      .Num(0x00006312, 0)
      .Num(0x00006313, 256)
      .Num(0x00006314, 0)
      .Num(0x00006315, 2);
}

ReplyData SecurityReply() {
  // The last two bytes under 0x00006406 differ on purpose of order: 3 at the very end is the count
  // for 64-bit keys, and the 2 before it the count for 128-bit keys. BReply has 4 in both places
  // and could not reveal a swap.
  return ReplyData(0, 0x0064)
      .Num(0x00006405, 0x000F)
      .Set(0x00006406, Bytes{0, 0, 0, 0, 0, 0, 2, 3})
      .Num(0x00006407, 1)
      .Num(0x00006408, 2)
      .Num(0x00006409, 3)
      .Num(0x00006410, 1);
}

// The seven support flags of Network.Detail, in table order.
void ExpectSupportFlags(const DETAIL_NETWORK_SUPPORT_FLAGS& f, const std::vector<BOOL>& expected) {
  // The expected list has to hold seven entries, as it is indexed without a check. On a failure
  // the index printed is the position in this array.
  const BOOL got[7] = {
      f.bPowerManagement,   f.bHiddenStationMode, f.bRTSThreshold, f.bFragmentThresholdMode,
      f.bFragmentThreshold, f.bRoamingMode,       f.bAPDensity};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], expected[static_cast<size_t>(i)]) << i;
}

// One card and what its decoded tree must hold. The name becomes part of the test name, so it has
// to be unique and made of letters, digits and underscores. Revision '3' stands for the older
// replies in these cases, '4' and '5' for the newer ones.
struct NetworkCase {
  const char* pszName;
  char cRevision;
  std::vector<ReplyData> replies;
  std::function<void(const DETAIL_PARAM&)> check;
};

void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.pszName; }

class DetailNetwork : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(DetailNetwork, Decodes) {
  const NetworkCase& c = GetParam();
  DetailCard card(c.cRevision);
  // All replies are stored first, then one decoding pass runs over the complete set.
  for (const ReplyData& r : c.replies) {
    card.Add(r);
  }
  c.check(card.Decode());
}

const NetworkCase kNetworkCases[] = {
    {"WiredOnly",
     '4',
     {WiredReply(0x03)},
     [](const DETAIL_PARAM& p) {
       const DETAIL_NETWORK_802_3& e = p.Network.Basic802_3;
       EXPECT_TRUE(e.IsSupportGroup);
       EXPECT_EQ(e.bNICPhysicalSetup, 0x03);
       EXPECT_EQ(e.bNICAutoPhysical, 1);
       EXPECT_EQ(e.dwNICPhysical, 100u);
       EXPECT_EQ(e.bNICMaxPhysical, 3);
       EXPECT_EQ(e.dwNICSupportPhysical[0], 10u);
       EXPECT_EQ(e.dwNICSupportPhysical[2], 1000u);
       // The reply does carry a fourth value, 0xDEAD, but its count is 3, so this entry has to
       // stay zero.
       EXPECT_EQ(e.dwNICSupportPhysical[3], 0u);
       EXPECT_FALSE(p.Information.Wireless.IsSupportGroup);
       EXPECT_EQ(p.Information.Wireless.wPhysicalType, 0);
       EXPECT_FALSE(p.Network.Detail.IsSupportGroup);
       // With no wireless interface not even the default support flags are filled in; compare
       // Older80211b, where they are.
       DETAIL_NETWORK_SUPPORT_FLAGS zero;
       std::memset(&zero, 0, sizeof(zero));
       EXPECT_EQ(std::memcmp(&p.Network.Detail.SupportFlags, &zero, sizeof(zero)), 0);
       EXPECT_FALSE(p.Network.Basic802_11b.IsSupportGroup);
       EXPECT_FALSE(p.Network.Security.IsSupportGroup);
     }},
    {"WiredLinkThatCannotBeSetUp",
     '4',
     {WiredReply(0x01)},
     [](const DETAIL_PARAM& p) {
       // The unsupported flag does not mean that the block is empty: the link values are still
       // filled in and can be read.
       EXPECT_FALSE(p.Network.Basic802_3.IsSupportGroup);
       EXPECT_EQ(p.Network.Basic802_3.bNICPhysicalSetup, 0x01);
       EXPECT_EQ(p.Network.Basic802_3.dwNICPhysical, 100u);
       EXPECT_EQ(p.Network.Basic802_3.dwNICSupportPhysical[1], 100u);
     }},
    {"Older80211b",
     '3',
     {OlderPhysicalReply(0x0001), OlderStateReply(), BReply(), ESSIDReply(2, 2), IBSSIDReply()},
     [](const DETAIL_PARAM& p) {
       const DETAIL_INFORMATION_WIRELESS& w = p.Information.Wireless;
       EXPECT_TRUE(w.IsSupportGroup);
       EXPECT_EQ(w.wPhysicalType, 0x0001);
       EXPECT_EQ(w.bSTAMode, 2);
       EXPECT_EQ(w.wbDataRate, 11);
       EXPECT_EQ(w.bChannel, 6);
       EXPECT_EQ(w.bNoiseLevel, 20);
       EXPECT_EQ(w.bSignalLevel, 70);
       const BYTE ap[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
       EXPECT_EQ(std::memcmp(w.bConnectAPAddress, ap, 6), 0);
       // The current state and the stored settings are separate sources: "old-net" comes from the
       // state reply, "office-b" below from the settings reply.
       EXPECT_STREQ(w.cSSID, "old-net");

       const DETAIL_NETWORK_802_11B& b = p.Network.Basic802_11b;
       EXPECT_TRUE(b.IsSupportGroup);
       EXPECT_EQ(b.bSTAMode, 2);
       EXPECT_EQ(b.bChannel, 6);
       EXPECT_STREQ(b.cSSID, "office-b");
       EXPECT_EQ(b.bDataRate, 11);
       EXPECT_EQ(b.wSupportChannel, 0x1FFF);
       EXPECT_EQ(b.bESSIDCount, 2);
       EXPECT_STREQ(b.ESSIDTable[1].ESSID, "ess1");
       EXPECT_EQ(b.ESSIDTable[1].bChannel, 2);
       EXPECT_EQ(b.bIBSSIDCount, 1);
       EXPECT_STREQ(b.IBSSIDTable[0].IBSSID, "adhoc");
       EXPECT_EQ(b.IBSSIDTable[0].bChannel, 3);
       EXPECT_EQ(b.bSupportSTAMode, 7);
       EXPECT_FALSE(p.Network.Basic802_11g.IsSupportGroup);

       const DETAIL_NETWORK_DETAIL& d = p.Network.Detail;
       EXPECT_TRUE(d.IsSupportGroup);
       EXPECT_TRUE(d.bPowerManagement);
       EXPECT_FALSE(d.bHiddenStationMode);
       EXPECT_EQ(d.wRTSThreshold, 2347);
       EXPECT_TRUE(d.bFragmentThresholdMode);
       EXPECT_EQ(d.wFragmentThreshold, 1024);
       EXPECT_TRUE(d.bRoamingMode);
       EXPECT_EQ(d.bAPDensity, 3);
       // No 00-0060 reply: the defaults.
       ExpectSupportFlags(d.SupportFlags, {0, 1, 1, 1, 1, 0, 1});

       const DETAIL_NETWORK_SECURITY& s = p.Network.Security;
       EXPECT_TRUE(s.IsSupportGroup);
       EXPECT_TRUE(s.bEncryption);
       EXPECT_EQ(s.bWEPKeyMode, 2);
       EXPECT_EQ(s.bSupportWEPKeyMode, 7);
       EXPECT_EQ(s.bAuthenticationAlgorithm, 1);
       EXPECT_EQ(s.bDefaultWEPKey, 3);
       EXPECT_EQ(s.bSupportWEPKeyNum64, 4);
       EXPECT_EQ(s.bSupportWEPKeyNum128, 4);
       // These two come from reply 00-0064, which this card does not have, so they keep their
       // zeros.
       EXPECT_EQ(s.wSupportSecurity, 0);
       EXPECT_EQ(s.bSecurityMode, 0);
     }},
    {"NewerBAndGWithoutSupportFlags",
     '5',
     {StateReply(0x03), BReply(), ESSIDReply(1, 1), GModeReply(), GReply(), SecurityReply()},
     [](const DETAIL_PARAM& p) {
       const DETAIL_INFORMATION_WIRELESS& w = p.Information.Wireless;
       EXPECT_TRUE(w.IsSupportGroup);
       // Physical type 0x03 brings up both the 802.11b and the 802.11g group below.
       EXPECT_EQ(w.wPhysicalType, 0x0003);
       EXPECT_EQ(w.wbDataRate, 540);
       EXPECT_STREQ(w.cSSID, "office");

       EXPECT_TRUE(p.Network.Basic802_11b.IsSupportGroup);
       EXPECT_EQ(p.Network.Basic802_11b.bSupportSTAMode, 0);  // no 00-0060 reply

       const DETAIL_NETWORK_802_11G& g = p.Network.Basic802_11g;
       EXPECT_TRUE(g.IsSupportGroup);
       // The single 00-0054 list also fills the table of the 802.11g group; there is no separate
       // list for it.
       EXPECT_EQ(g.bESSIDCount, 1);
       EXPECT_STREQ(g.ESSIDTable[0].ESSID, "ess0");
       EXPECT_EQ(g.b802_11Mode, 2);
       EXPECT_EQ(g.bDataRate, 54);
       EXPECT_EQ(g.bChannel, 9);
       EXPECT_EQ(g.bSupportModeNum, 2);
       EXPECT_EQ(g.SetupMode[1].bModeNumber, 2);
       EXPECT_STREQ(g.SetupMode[1].cModeName, "802.11g");
       EXPECT_EQ(g.SetupMode[1].dwSupportSpeed, 54000000u);
       EXPECT_EQ(g.SetupMode[1].wSupportChannel, 0x1FFF);
       // The reply announces two modes, so the third entry stays zero.
       EXPECT_EQ(g.SetupMode[2].bModeNumber, 0);
       EXPECT_EQ(g.bSTAMode, 1);
       EXPECT_STREQ(g.cSSID, "office-g");

       // An 802.11g interface: the fine settings of 00-0063.
       const DETAIL_NETWORK_DETAIL& d = p.Network.Detail;
       EXPECT_FALSE(d.bPowerManagement);
       EXPECT_TRUE(d.bHiddenStationMode);
       EXPECT_EQ(d.wRTSThreshold, 500);
       EXPECT_EQ(d.wFragmentThreshold, 256);
       EXPECT_EQ(d.bAPDensity, 2);
       ExpectSupportFlags(d.SupportFlags, {0, 1, 1, 1, 1, 0, 1});

       // From revision 'I' security comes from 00-0064 only.
       const DETAIL_NETWORK_SECURITY& s = p.Network.Security;
       EXPECT_TRUE(s.IsSupportGroup);
       // BReply is stored too and has encryption on and key mode 2. The zeros here show that its
       // security fields were passed over.
       EXPECT_FALSE(s.bEncryption);
       EXPECT_EQ(s.bWEPKeyMode, 0);
       EXPECT_EQ(s.bSupportWEPKeyMode, 0);
       EXPECT_EQ(s.wSupportSecurity, 0x000F);
       EXPECT_EQ(s.bSupportWEPKeyNum64, 3);
       EXPECT_EQ(s.bSupportWEPKeyNum128, 2);
       EXPECT_TRUE(s.bSupportAuthenticationAuto);
       EXPECT_EQ(s.bAuthenticationAlgorithm, 2);
       EXPECT_EQ(s.bSecurityMode, 3);
       EXPECT_EQ(s.bDefaultWEPKey, 1);
     }},
    {"NewerSupportFlags",
     '4',
     {StateReply(0x01), BReply(), SupportReply()},
     [](const DETAIL_PARAM& p) {
       // On a newer card this mask comes from 00-0060: 3 here, and 0 in the case before, which has
       // no such reply.
       EXPECT_EQ(p.Network.Basic802_11b.bSupportSTAMode, 3);
       // An 802.11b interface: the fine settings of 00-0051.
       EXPECT_EQ(p.Network.Detail.wRTSThreshold, 2347);
       ExpectSupportFlags(p.Network.Detail.SupportFlags, {1, 0, 0, 0, 0, 1, 0});
       // 00-0051 security fields are not read from revision 'I'.
       EXPECT_FALSE(p.Network.Security.IsSupportGroup);
       EXPECT_FALSE(p.Network.Security.bEncryption);
     }},
    {"ESSIDCountAboveTheTable",
     '3',
     {OlderPhysicalReply(0x0001), BReply(), ESSIDReply(40, 14)},
     [](const DETAIL_PARAM& p) {
       const DETAIL_NETWORK_802_11B& b = p.Network.Basic802_11b;
       // The count is kept as the card reports it, even above the 14 entries of the table. Code
       // that walks the table has to limit itself to the table size and not trust this number.
       EXPECT_EQ(b.bESSIDCount, 40);
       EXPECT_STREQ(b.ESSIDTable[13].ESSID, "ess13");
       EXPECT_EQ(b.ESSIDTable[13].bChannel, 14);
     }},
    {"ESSIDCountBeyondTheReply",
     '3',
     {OlderPhysicalReply(0x0001), BReply(), ESSIDReply(5, 2).Length(7 + 2 * 33 + 10)},
     [](const DETAIL_PARAM& p) {
       const DETAIL_NETWORK_802_11B& b = p.Network.Basic802_11b;
       // The shortened length is 7 + 66 + 10 = 83, which leaves only ten bytes after the second
       // record, too few for a third of 33. That entry stays empty instead of being filled in
       // part, while the count still says 5.
       EXPECT_EQ(b.bESSIDCount, 5);
       EXPECT_STREQ(b.ESSIDTable[1].ESSID, "ess1");
       EXPECT_STREQ(b.ESSIDTable[2].ESSID, "");
     }},
};

INSTANTIATE_TEST_SUITE_P(Replies, DetailNetwork, ::testing::ValuesIn(kNetworkCases),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) {
                           // Uses the case name in place of the default running index, so a
                           // failing case can be picked out by name.
                           return std::string(info.param.pszName);
                         });

// An ESSID whose 32 name bytes are all used is 32 characters and a
// terminator; the channel byte stays apart.
TEST(DetailNetworkRecords, FullESSIDIsTerminated) {
  DetailCard card('3');
  card.Add(OlderPhysicalReply(0x0001))
      .Add(BReply())
      .Add(ReplyData(0, 0x0054)
               .Num(0x00005401, 1)
               .Set(0x00005402, SSIDRecord(std::string(32, 'x'), 9), 0));
  const DETAIL_NETWORK_802_11B& b = card.Decode().Network.Basic802_11b;
  // The byte right after the name in the record is the channel, 9, not a zero. Without a
  // terminator of its own the text would run on into whatever follows.
  EXPECT_EQ(std::string(b.ESSIDTable[0].ESSID), std::string(32, 'x'));
  EXPECT_EQ(b.ESSIDTable[0].bChannel, 9);
}

// The wireless survey decoder run alone replaces what an earlier survey left.
TEST(DetailNetworkRecords, WirelessDecoderAloneStartsAfresh) {
  DetailCard card('4');
  card.Add(StateReply(0x01));
  card.Detail().PacketToParamWireless();
  EXPECT_STREQ(card.Param().Information.Wireless.cSSID, "office");
  // The pointer is fetched before the removal, because RemovePacket only takes the packet out of
  // the record. The test then has to delete it.
  _PACKET* pOld = card.Detail().FindPacket(0, 0x0061);
  ASSERT_TRUE(card.Detail().RemovePacket(0, 0x0061));
  delete pOld;
  // Six bytes, as many as "office" has, so the new text covers the whole of the old one in the
  // frame.
  card.Add(StateReply(0x01).Set(0x00006107, Bytes{'x', 0, 0, 0, 0, 0}));
  card.Detail().PacketToParamWireless();
  EXPECT_STREQ(card.Param().Information.Wireless.cSSID, "x");
  card.Param().TCPIP.Basic.dwIPAddress = 7;  // other groups are left alone
  // A full Decode would put the address back to what the replies say. This decoder on its own
  // resets only the wireless group, so the 7 stays.
  card.Detail().PacketToParamWireless();
  EXPECT_EQ(card.Param().TCPIP.Basic.dwIPAddress, 7u);
}

}  // namespace
