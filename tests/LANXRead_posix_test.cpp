// The read operations of the LANX engine: which requests each card is
// asked, the follow-up requests of GetDetail, and GetDetail end to end with
// the 0041 rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/PrinterInfo.h>
#include "LANXEngineTest.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

using Names = std::vector<std::string>;

// Same bytes as the MAC of a default CardReply, so replies built with it name the card that
// ReplyOf describes.
const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

// A card as its discovery reply describes it.
struct Card {
  const char* pszName;
  char cRevision;  // the LANXVersion character: 'E', or '1' (F) .. '9'
  // Bits, as the tables below show for unicast cards: 0x1 draws the 00-0010 request, 0x2 the
  // 01-0021 one, 0x4 the 00-0030 group and 0x8 00-0040.
  DWORD dwProtocol;
  DWORD dwDevice;  // 0: the card reports none (read as 3)
  BYTE bPhysicalType;
  int fUnicast;
  int fSupport0041;
};

// The unicast and 0041 flags are left out, because they are not part of a reply; Make passes them
// to the record separately.
CardReply ReplyOf(const Card& card) {
  CardReply c;
  c.lanxVersion = static_cast<BYTE>(card.cRevision);
  c.protocol = card.dwProtocol;
  c.supportDevice = card.dwDevice;
  c.physicalType = card.bPhysicalType;
  return c;
}

std::unique_ptr<ProbeInfoView> Make(const Card& card) {
  return MakeCard(ReplyOf(card), card.fUnicast, "127.0.0.5:3289", PROTOCOL_UDP, card.fSupport0041);
}

// Runs one builder of an engine that works on record pRecord and returns
// the requests it made (from index nFrom of the list).
template <typename Build>
Names Built(TestLANX& lanx, CProbeInfo* pRecord, Build build, ZEVO_RESULT* pResult = nullptr) {
  lanx.m_pProbeInfo = pRecord;
  lanx.m_RequestList.DeleteAllItems();
  ZEVO_RESULT result = build(lanx);
  if (pResult != nullptr) *pResult = result;
  return RequestNames(lanx.m_RequestList);
}

const Card kUnicastEverything = {"unicast, every bit, revision I", '4', 0xF, 0x1F, 0, 1, 1};
// Device word 0 is read as 3, which sets the printer bit; that is why 01-0001 appears in its
// detail requests.
const Card kBroadcastWireless = {"broadcast, revision E, wireless, 0041", 'E', 0x9, 0, 2, 0, 1};
const Card kBroadcastNo0041 = {"broadcast, revision E, no 0041", 'E', 0x9, 0, 2, 0, 0};
const Card kBroadcastDevice = {"broadcast, revision F, attached device", '1', 0x1, 0x2, 1, 0, 1};
const Card kNothing = {"broadcast, revision E, nothing", 'E', 0x0, 0, 1, 0, 1};
const Card kUnicastScanner = {"unicast, revision G, category-4 device", '2', 0x1, 0x8, 0, 1, 1};
const Card kUnicastAppleTalk = {"unicast, revision 9, AppleTalk", '9', 0x4, 0x1, 0, 1, 1};
const Card kUnicastNetWare = {"unicast, revision E, NetWare", 'E', 0x3, 0x1, 1, 1, 1};
const Card kBroadcastNetWare = {"broadcast, revision E, NetWare", 'E', 0x3, 0x1, 1, 0, 1};
// Below revision E: neither the wireless request 00-0050 nor 01-0001 is made, although the
// physical type and the device word would allow both.
const Card kOldWireless = {"broadcast, revision D, wireless", 'D', 0x1, 0x1, 2, 0, 1};
// This card and the next share devices 0x8 and 0x10 across revisions F and G, which shows where
// 04-0000 begins: it is asked at G and not at F.
const Card kUnicastFDevices = {"unicast, revision F, category-4 and shared devices",
                               '1', 0x1, 0x18, 0, 1, 1};
const Card kUnicastGDevices = {"unicast, revision G, POS, category-4 and shared devices",
                               '2', 0x1, 0x1C, 1, 1, 1};
// Has the AppleTalk bit but is reached by broadcast, and AppleTalk requests go to unicast cards,
// so none appear.
const Card kBroadcastIDevices = {"broadcast, revision I, AppleTalk, wireless, devices 4, 8, 16",
                                 '4', 0x4, 0x1C, 2, 0, 1};

}  // namespace

// ---- Request tables against card descriptions ---------------------------------

// What each builder asks each card, in order.
TEST(LANXReadTables, RequestsByCard) {
  enum Builder { kList, kDetail, kPrinter };
  struct Case {
    Builder builder;
    const Card* pCard;
    Names expected;
  };
  const Case cases[] = {
      {kList,
       &kUnicastEverything,
       {"00-0005 Q", "00-0010 Q", "00-0040 Q", "01-0021 Q", "02-0000 Q", "03-0001 Q", "04-0000 Q",
        "05-0000 Q"}},
      {kList, &kBroadcastWireless, {"00-0010 P"}},
      {kList, &kBroadcastDevice, {"00-0010 P", "02-0001 P"}},
      {kList, &kNothing, {}},
      {kList, &kUnicastScanner, {"00-0005 Q", "00-0010 Q", "04-0000 Q"}},
      {kList, &kUnicastAppleTalk, {"00-0005 Q"}},
      {kList, &kUnicastNetWare, {"00-0010 Q", "01-0021 Q"}},
      {kList, &kBroadcastNetWare, {"00-0010 P"}},
      {kList, &kOldWireless, {"00-0010 P"}},
      {kList, &kUnicastFDevices, {"00-0005 Q", "00-0010 Q"}},
      {kList, &kUnicastGDevices, {"00-0005 Q", "00-0010 Q", "04-0000 Q"}},
      {kList, &kBroadcastIDevices, {"03-0001 P", "04-0000 P", "05-0000 P"}},

      {kDetail,
       &kUnicastEverything,
       {"00-0000 Q", "00-0006 Q", "00-0010 Q", "00-0020 Q", "00-0021 Q", "00-0022 Q", "00-0030 Q",
        "00-0040 Q", "01-0000 Q", "01-0001 Q", "01-0021 Q", "01-0022 Q", "01-0030 Q", "01-0031 Q",
        "01-0032 Q", "01-0040 Q", "05-0000 Q", "05-0010 Q"}},
      {kDetail,
       &kBroadcastWireless,
       {"00-0000 P", "00-0010 P", "00-0041 P", "00-0050 P", "01-0001 P"}},
      {kDetail, &kBroadcastNo0041, {"00-0000 P", "00-0010 P", "00-0050 P", "01-0001 P"}},
      {kDetail, &kBroadcastDevice, {"00-0000 P", "00-0010 P"}},
      {kDetail, &kNothing, {"00-0000 P", "01-0001 P"}},
      {kDetail, &kUnicastScanner, {"00-0000 Q", "00-0006 Q", "00-0010 Q"}},
      {kDetail,
       &kUnicastAppleTalk,
       {"00-0000 Q", "00-0006 Q", "00-0030 Q", "01-0000 Q", "01-0001 Q", "01-0030 Q", "01-0031 Q",
        "01-0032 Q"}},
      {kDetail,
       &kUnicastNetWare,
       {"00-0000 Q", "00-0010 Q", "00-0020 Q", "00-0021 Q", "00-0022 Q", "01-0000 Q", "01-0001 Q",
        "01-0021 Q", "01-0022 Q"}},
      {kDetail, &kBroadcastNetWare, {"00-0000 P", "00-0010 P", "01-0001 P"}},
      {kDetail, &kOldWireless, {"00-0000 P", "00-0010 P"}},
      {kDetail, &kUnicastFDevices, {"00-0000 Q", "00-0010 Q", "05-0000 Q", "05-0010 Q"}},
      {kDetail, &kUnicastGDevices, {"00-0000 Q", "00-0010 Q", "05-0000 Q", "05-0010 Q"}},
      {kDetail, &kBroadcastIDevices, {"00-0000 P", "00-0050 P", "05-0000 P"}},

      {kPrinter, &kUnicastEverything, {"00-0010 Q", "00-0011 Q", "00-0040 Q"}},
      {kPrinter, &kBroadcastWireless, {"00-0010 P"}},
      {kPrinter, &kNothing, {}},
      {kPrinter, &kUnicastAppleTalk, {"00-0011 Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.builder << ": " << c.pCard->pszName);
    TestLANX lanx;
    auto card = Make(*c.pCard);
    ZEVO_RESULT result;
    Names built = Built(
        lanx, card.get(),
        [&c](TestLANX& l) {
          return c.builder == kList     ? l.MakeGetListPacket()
                 : c.builder == kDetail ? l.MakeGetDetailPacket()
                                        : l.MakeGetPrinterInfoPacket();
        },
        &result);
    EXPECT_EQ(built, c.expected);
    // A card with nothing to ask is not an error: the list stays empty and the builder still
    // reports ZEVO_RESULT_DONE.
    EXPECT_EQ(result, ZEVO_RESULT_DONE);
  }
}

// Every request carries the card's device number and no data.
TEST(LANXReadTables, RequestFrames) {
  CardReply c;
  c.deviceNumber = 0x42;
  c.protocol = 0x1;
  auto card = MakeCard(c, 1);
  TestLANX lanx;
  Built(lanx, card.get(), [](TestLANX& l) { return l.MakeGetListPacket(); });
  // Without this an empty list would pass the loop below unchecked.
  ASSERT_GE(lanx.m_RequestList.GetCount(), 1);
  for (_PACKET* p : lanx.m_RequestList) {
    // Category and code are copied from the packet itself, since the tables above check them. What
    // is compared here is the letters, device number 42 at index 7, and zero result and length.
    EXPECT_EQ(Bytes(p->bData, p->bData + p->dwLength),
              Bytes({'K', 'A', 'L', 'D', 'O', 'Q', p->bData[6], 0x42, p->bData[8], p->bData[9], 0,
                     0, 0, 0}));
    EXPECT_EQ(p->bReply, 0);
  }
}

TEST(LANXReadTables, GetAddressInfoAsksOnlyForTheName) {
  struct Case {
    const Card* pCard;
    AI_RESOLUTIONTYPE eType;
    Names expected;
  };
  const Card msUnicast = {"unicast, MS network", 'E', 0x8, 0x1, 1, 1, 1};
  const Card msBroadcast = {"broadcast, MS network", 'E', 0x8, 0x1, 1, 0, 1};
  // Just one of the rows leads to a request: it takes a name query, a unicast card and the MS
  // network bit together, and each other row fails one of these.
  const Case cases[] = {
      {&msUnicast, AI_RESOLUTIONTYPE_NAME, {"00-0040 Q"}},
      {&msUnicast, AI_RESOLUTIONTYPE_MACADDRESS, {}},
      {&msUnicast, AI_RESOLUTIONTYPE_NICNAME, {}},
      {&msBroadcast, AI_RESOLUTIONTYPE_NAME, {}},
      {&kUnicastScanner, AI_RESOLUTIONTYPE_NAME, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pCard->pszName);
    TestLANX lanx;
    auto card = Make(*c.pCard);
    CAddrInfo query;
    query.SetResolutionType(c.eType);
    lanx.m_pAddrInfo = &query;
    EXPECT_EQ(Built(lanx, card.get(), [](TestLANX& l) { return l.MakeGetAddressInfoPacket(); }),
              c.expected);
  }
  TestLANX lanx;
  auto card = Make(msUnicast);
  ZEVO_RESULT result;
  lanx.m_pAddrInfo = nullptr;
  Built(
      lanx, card.get(), [](TestLANX& l) { return l.MakeGetAddressInfoPacket(); }, &result);
  EXPECT_EQ(result, ZEVO_RESULT_PARAM_ERROR);
}

TEST(LANXReadTables, GetWirelessInfo) {
  struct Case {
    char cRevision;
    bool fStored;  // the card's 00-0050 reply is in the record
    ZEVO_RESULT result;
    Names expected;
  };
  const Case cases[] = {
      {'E', true, ZEVO_RESULT_DONE, {}},
      {'1', true, ZEVO_RESULT_DONE, {"00-0053 Q"}},
      {'3', true, ZEVO_RESULT_DONE, {"00-0053 Q"}},
      {'4', true, ZEVO_RESULT_DONE, {"00-0061 Q"}},
      {'4', false, ZEVO_RESULT_FAILED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cRevision);
    CardReply reply;
    reply.lanxVersion = static_cast<BYTE>(c.cRevision);
    reply.physicalType = 2;
    auto card = MakeCard(reply, 1);
    if (c.fStored) {
      // The wireless word is stored high byte first, so {0, 1} is 1. The packet goes in before the
      // detail record is made from the card, so that record starts out with it.
      card->AddPacket(ReplyPacket(Reply(0, 0x0050, kCardMAC, 0, {{0x00005001, {0, 1}}})));
    }
    CDetailInfo detail(card.get());
    TestLANX lanx;
    ZEVO_RESULT result;
    EXPECT_EQ(
        Built(
            lanx, &detail, [](TestLANX& l) { return l.MakeGetWirelessInfoPacket(); }, &result),
        c.expected);
    EXPECT_EQ(result, c.result);
  }
}

// ---- Follow-up requests of GetDetail -------------------------------------------

namespace {

// The requests AddGetDetailPacket appends after reply f of a card.
Names FollowUps(const Card& card, const Bytes& f, ZEVO_RESULT* pResult = nullptr,
                BOOL fReply = TRUE) {
  auto record = Make(card);
  TestLANX lanx;
  lanx.m_pProbeInfo = record.get();
  EXPECT_TRUE(lanx.m_RequestList.AddPacket(f.data(), static_cast<int>(f.size())));
  // Set by hand, since nothing was received: the flag tells whether the packet at this index is an
  // answer or a request left unanswered.
  lanx.m_RequestList.GetAt(0)->bReply = fReply;
  lanx.m_nCurrentIndex = 0;
  ZEVO_RESULT result = lanx.AddGetDetailPacket();
  if (pResult != nullptr) *pResult = result;
  return RequestNames(lanx.m_RequestList, 1);
}

Bytes SupportIP(WORD w) {
  return Reply(0, 0x0010, kCardMAC, 0, {{0x0000100C, {BYTE(w >> 8), BYTE(w)}}});
}

}  // namespace

TEST(LANXDetailFollowUps, AfterTheTCPIPReply) {
  const Card unicastG = {"unicast, revision G", '2', 0x1, 0x1, 0, 1, 1};
  const Card unicastF = {"unicast, revision F", '1', 0x1, 0x1, 0, 1, 1};
  const Card unicastI = {"unicast, revision I", '4', 0x1, 0x1, 0, 1, 1};
  const Card broadcastI = {"broadcast, revision I", '4', 0x1, 0x1, 0, 0, 1};
  Bytes noSupportIP = SupportIP(0x0060);
  noSupportIP.resize(noSupportIP.size() - 2);  // data end before NICSupportIP
  // The length field is lowered to match, otherwise the frame would be inconsistent and the
  // missing word would not be the only difference.
  noSupportIP[13] -= 2;
  struct Case {
    const char* pszName;
    const Card* pCard;
    Bytes reply;
    BOOL fReply;
    Names expected;
  };
  const Case cases[] = {
      {"DDNS, revision G", &unicastG, SupportIP(0x0020), TRUE, {"00-0011 Q", "00-0012 Q"}},
      {"DDNS, revision F", &unicastF, SupportIP(0x0020), TRUE, {"00-0011 Q"}},
      {"DDNS needs unicast", &broadcastI, SupportIP(0x0020), TRUE, {}},
      {"DDNS and Rendezvous",
       &unicastI,
       SupportIP(0x0060),
       TRUE,
       {"00-0011 Q", "00-0012 Q", "00-0013 Q", "00-0014 Q", "00-0015 Q"}},
      {"Rendezvous by broadcast",
       &broadcastI,
       SupportIP(0x0040),
       TRUE,
       {"00-0013 P", "00-0014 P", "00-0015 P"}},
      {"Rendezvous needs revision I", &unicastG, SupportIP(0x0040), TRUE, {}},
      {"support-IP word missing", &unicastI, noSupportIP, TRUE, {}},
      {"unsupported reply", &unicastI, SupportIP(0x0060), FALSE, {}},
      {"neither bit", &unicastI, SupportIP(0x800F), TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ZEVO_RESULT result;
    EXPECT_EQ(FollowUps(*c.pCard, c.reply, &result, c.fReply), c.expected);
    // No row is a failure: a missing word or an unanswered request just adds nothing, unlike the
    // wireless reply, where a missing word fails.
    EXPECT_EQ(result, ZEVO_RESULT_DONE);
  }
}

TEST(LANXDetailFollowUps, AfterTheNetBEUIReply) {
  const Card broadcast = {"broadcast, MS network, printer", 'E', 0x8, 0x1, 1, 0, 1};
  const Card unicast = {"unicast, MS network, printer", 'E', 0x8, 0x1, 1, 1, 1};
  const Card noPrinter = {"broadcast, MS network, no printer", 'E', 0x8, 0x2, 1, 0, 1};
  const Bytes reply = Reply(0, 0x0041, kCardMAC, 0, {}, 'p');
  // The extra request takes broadcast and the printer bit together; the unicast card differs in
  // the first and the other card in the second.
  EXPECT_EQ(FollowUps(broadcast, reply), Names({"01-0041 P"}));
  EXPECT_EQ(FollowUps(unicast, reply), Names({}));
  EXPECT_EQ(FollowUps(noPrinter, reply), Names({}));
}

TEST(LANXDetailFollowUps, AfterTheWirelessReply) {
  struct Case {
    char cRevision;
    WORD wWireless;
    Names expected;
  };
  const Case cases[] = {
      {'E', 1, {"00-0051 Q"}},
      {'E', 2, {}},
      {'1', 1, {"00-0051 Q", "00-0053 Q", "00-0054 Q", "00-0055 Q"}},
      {'1', 2, {"00-0054 Q", "00-0055 Q"}},
      {'4', 0, {}},
      {'4', 1, {"00-0051 Q", "00-0054 Q", "00-0055 Q", "00-0060 Q", "00-0061 Q", "00-0064 Q"}},
      {'4',
       2,
       {"00-0054 Q", "00-0055 Q", "00-0060 Q", "00-0061 Q", "00-0062 Q", "00-0063 Q", "00-0064 Q"}},
      {'4',
       3,
       {"00-0051 Q", "00-0054 Q", "00-0055 Q", "00-0060 Q", "00-0061 Q", "00-0062 Q", "00-0063 Q",
        "00-0064 Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cRevision << " " << c.wWireless);
    const Card card = {"wireless", c.cRevision, 0x1, 0x1, 2, 1, 1};
    const Bytes reply =
        Reply(0, 0x0050, kCardMAC, 0, {{0x00005001, {BYTE(c.wWireless >> 8), BYTE(c.wWireless)}}});
    EXPECT_EQ(FollowUps(card, reply), c.expected);
  }
}

TEST(LANXDetailFollowUps, MissingReplies) {
  const Card card = {"wireless", '4', 0x1, 0x1, 2, 1, 1};
  ZEVO_RESULT result;
  Bytes shortReply = Frame('q', 0, 0x0050, 0, Bytes(kCardMAC, kCardMAC + 6));
  EXPECT_EQ(FollowUps(card, shortReply, &result), Names({}));
  EXPECT_EQ(result, ZEVO_RESULT_FAILED);
  // Replies of other categories ask nothing more.
  EXPECT_EQ(FollowUps(card, Reply(1, 0x0010, kCardMAC), &result), Names({}));
  // Category 1 with code 0010: the same code in category 0 is the TCP/IP reply, so the category
  // has to be looked at too.
  EXPECT_EQ(result, ZEVO_RESULT_DONE);
  // Nothing stored where the reply should be.
  auto record = Make(card);
  TestLANX lanx;
  lanx.m_pProbeInfo = record.get();
  lanx.m_nCurrentIndex = 0;
  // The index points past the end of an empty list; this is reported as a failure and not read.
  EXPECT_EQ(lanx.AddGetDetailPacket(), ZEVO_RESULT_FAILED);
}

// ---- GetDetail end to end ------------------------------------------------------

// A broadcast card with MS network that never answers 00-0041: the request
// waits (5 - 6, at least 0, + 3) s over the attempts, is then skipped, the
// card is marked, and a later GetDetail no longer asks it.
TEST_F(LANXEngineTest, GetDetailSkipsAnUnanswered0041) {
  auto card = Make(kBroadcastWireless);
  DetailView detail(card.get());
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 9, &detail), ZEVO_RESULT_START);
  Receive(ProbeReply(ReplyOf(kBroadcastWireless)), "127.0.0.50:3289");
  Receive(SupportIP(0x0000), "127.0.0.51:3289");
  ASSERT_EQ(SentNames(), Names({"00-0000 P", "00-0010 P", "00-0041 P"}));
  // Three seconds over three attempts make 1000 ms each, so nothing may be sent at 999.
  Advance(999);
  EXPECT_EQ(Wire().sent.size(), 3u);
  Advance(1);
  Advance(1000);
  EXPECT_EQ(SentNames(3), Names({"00-0041 P", "00-0041 P"}));
  // The third wait ends with no resends left, and the operation goes on with 00-0050 instead of
  // reporting a time-out.
  Advance(1000);
  ASSERT_EQ(SentNames(5), Names({"00-0050 P"}));
  EXPECT_FALSE(detail.Supports0041());
  // Wireless word 1 at revision E adds 00-0051, which goes to the end of the list, behind 01-0001.
  Receive(Reply(0, 0x0050, kCardMAC, 0, {{0x00005001, {0, 1}}}, 'p'));
  Receive(Reply(1, 0x0001, kCardMAC, 0, {}, 'p'));
  Receive(Reply(0, 0x0051, kCardMAC, 0, {}, 'p'));
  EXPECT_EQ(SentNames(5), Names({"00-0050 P", "01-0001 P", "00-0051 P"}));
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_EQ(Outcomes()[0].lParam, 9);
  // The skipped request is stored as it went out: nothing to read from it.
  _PACKET* pSkipped = detail.Find(0, 0x0041);
  ASSERT_NE(pSkipped, nullptr);
  EXPECT_EQ(pSkipped->bReply, 0);
  EXPECT_EQ(pSkipped->bData[5], 'P');

  Wire().sent.clear();
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 0, &detail), ZEVO_RESULT_START);
  // The list is read before any reply, so the follow-up 00-0051 is not in it yet; 00-0041 is
  // missing because the record was marked.
  EXPECT_EQ(RequestNames(m_pLANX->m_RequestList),
            Names({"00-0000 P", "00-0010 P", "00-0050 P", "01-0001 P"}));
}

TEST_F(LANXEngineTest, GetDetailEndsWithASkipped0041) {
  const Card msOnly = {"broadcast, MS network only", 'E', 0x8, 0x2, 1, 0, 1};
  auto card = Make(msOnly);
  DetailView detail(card.get());
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 0, &detail), ZEVO_RESULT_START);
  Receive(ProbeReply(ReplyOf(msOnly)));
  ASSERT_EQ(SentNames(), Names({"00-0000 P", "00-0041 P"}));
  // Covers all three waits of 1000 ms. The skipped request is the last one, so the operation ends
  // as done and lets go of its transport.
  Advance(3000);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_FALSE(detail.Supports0041());
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
}

// The resends belong to the whole operation: once an earlier request has
// spent them, an unanswered 00-0041 is skipped at its first time-out, and
// the next request that times out ends the operation.
TEST_F(LANXEngineTest, GetDetailSkips0041AtOnceWhenTheResendsAreSpent) {
  m_option.SetMaxRetry(1);
  auto card = Make(kBroadcastWireless);
  DetailView detail(card.get());
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 0, &detail), ZEVO_RESULT_START);
  Advance(2500);  // 00-0000: 5 s over 2 attempts; the one resend
  ASSERT_EQ(SentNames(), Names({"00-0000 P", "00-0000 P"}));
  Receive(ProbeReply(ReplyOf(kBroadcastWireless)));
  Receive(SupportIP(0x0000));
  ASSERT_EQ(SentNames(2), Names({"00-0010 P", "00-0041 P"}));
  Advance(1499);  // 00-0041: (max(5 - 6, 0) + 3) s over 2 attempts
  EXPECT_EQ(Wire().sent.size(), 4u);
  Advance(1);
  ASSERT_EQ(SentNames(4), Names({"00-0050 P"}));  // skipped, not sent again
  EXPECT_FALSE(detail.Supports0041());
  EXPECT_TRUE(Outcomes().empty());
  // 00-0050 has the same 5 s over 2 attempts, but the one resend was already used by 00-0000, so
  // the first time-out is final.
  Advance(2500);
  EXPECT_EQ(Wire().sent.size(), 5u);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
}

// An answered 00-0041 asks the printer's name by broadcast, at the end.
TEST_F(LANXEngineTest, GetDetailAsksThePrintersNameAfter0041) {
  auto card = Make(kBroadcastWireless);
  DetailView detail(card.get());
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 0, &detail), ZEVO_RESULT_START);
  Receive(ProbeReply(ReplyOf(kBroadcastWireless)));
  Receive(SupportIP(0x0000));
  Receive(Reply(0, 0x0041, kCardMAC, 0, {}, 'p'));
  // Small letters are replies that took the place of their requests. 00-0010 was answered with q
  // to a P request and is accepted all the same. 01-0041 is appended because device word 0 counts
  // as 3, printer included.
  EXPECT_EQ(RequestNames(m_pLANX->m_RequestList),
            Names({"00-0000 p", "00-0010 q", "00-0041 p", "00-0050 P", "01-0001 P", "01-0041 P"}));
  EXPECT_TRUE(detail.Supports0041());
}

// A follow-up that cannot be built ends the operation.
TEST_F(LANXEngineTest, GetDetailEndsWhenAFollowUpFails) {
  auto card = Make(kBroadcastNo0041);
  DetailView detail(card.get());
  ASSERT_EQ(m_pLANX->GetDetail(RecordOutcome, 0, &detail), ZEVO_RESULT_START);
  Receive(ProbeReply(ReplyOf(kBroadcastNo0041)));
  Receive(SupportIP(0x0000));
  Receive(Frame('p', 0, 0x0050, 0, Bytes(kCardMAC, kCardMAC + 6)));  // no wireless word
  // AddGetDetailPacket itself reports ZEVO_RESULT_FAILED for such a reply, as MissingReplies
  // shows; the callback gets ZEVO_RESULT_RESOURCE_ERROR.
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_RESOURCE_ERROR}));
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
}

TEST_F(LANXEngineTest, GetAddressInfoWithNothingToAsk) {
  auto card = Make(kUnicastScanner);
  CAddrInfo query;
  query.SetResolutionType(AI_RESOLUTIONTYPE_MACADDRESS);
  // With no request to send, the answer comes at once as the return value, and the callback stays
  // silent even after a minute.
  EXPECT_EQ(m_pLANX->GetAddressInfo(RecordOutcome, 1, card.get(), &query), ZEVO_RESULT_DONE);
  // An lParam of 0 is refused before that, although GetDetail and GetPrinterInfo accept 0.
  EXPECT_EQ(m_pLANX->GetAddressInfo(RecordOutcome, 0, card.get(), &query), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_TRUE(Wire().sent.empty());
  Advance(60000);
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(LANXEngineTest, GetPrinterInfoFillsItsRecord) {
  // This card draws a single request, 00-0011, so one reply completes the operation.
  auto card = Make(kUnicastAppleTalk);
  CPrinterInfo printer(card.get());
  ASSERT_EQ(m_pLANX->GetPrinterInfo(RecordOutcome, 0, &printer), ZEVO_RESULT_START);
  Receive(Reply(0, 0x0011, kCardMAC));
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  ProbeInfoView view(&printer);
  EXPECT_NE(view.FindPacket(0, 0x0011), nullptr);
  EXPECT_EQ(card->FindPacket(0, 0x0011), nullptr);  // the replica got it, not the original
}
