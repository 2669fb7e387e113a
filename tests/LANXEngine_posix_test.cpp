// The LANX request engine: time-outs and resends on the manual clock,
// matching and checking replies, results, the end of an operation, and the
// simple packet.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/util/CryptMode0.h>
#include "LANXEngineTest.h"
#include "TestPlatform.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

// A card with three list requests (00-0005, 00-0010, 00-0040) when unicast:
// revision '1' (F), TCP/IP and MS network.
CardReply ThreeRequestCard() {
  CardReply c;
  c.lanxVersion = '1';
  c.protocol = 0x9;
  c.supportDevice = 0x1;
  return c;
}

}  // namespace

// ---- Time-out arithmetic ------------------------------------------------------

TEST(LANXTimeout, Table) {
  struct Case {
    const char* pszName;
    _LANX_TIMEOUT_INPUT in;
    int nExpected;
    BOOL fUSB;
  };
  const Case cases[] = {
      {"5 s over 3 attempts",
       {LANX_CALL_GETLIST, 'Q', 0, 0x0010, -1, 5, 2, 0x3, PROTOCOL_UDP},
       1666,
       FALSE},
      {"no resends", {LANX_CALL_GETLIST, 'Q', 0, 0x0010, -1, 3, 0, 0x3, PROTOCOL_UDP}, 3000, FALSE},
      {"00-0041 of GetDetail, 5 s",
       {LANX_CALL_GETDETAIL, 'P', 0, 0x0041, -1, 5, 2, 0x3, PROTOCOL_UDP},
       1000,
       FALSE},
      {"00-0041 of GetDetail, 10 s",
       {LANX_CALL_GETDETAIL, 'P', 0, 0x0041, -1, 10, 1, 0x3, PROTOCOL_UDP},
       3500,
       FALSE},
      {"01-0041 of GetDetail is not shortened",
       {LANX_CALL_GETDETAIL, 'P', 1, 0x0041, -1, 5, 2, 0x3, PROTOCOL_UDP},
       1666,
       FALSE},
      {"00-0041 of GetList is not shortened",
       {LANX_CALL_GETLIST, 'P', 0, 0x0041, -1, 5, 2, 0x3, PROTOCOL_UDP},
       1666,
       FALSE},
      {"USB at least 10 s",
       {LANX_CALL_GETLIST, 'Q', 0, 0x0010, -1, 5, 2, 0x3, PROTOCOL_USB},
       10000,
       TRUE},
      {"USB beyond 10 s",
       {LANX_CALL_GETLIST, 'Q', 0, 0x0010, -1, 40, 1, 0x3, PROTOCOL_USB},
       20000,
       FALSE},
      {"SetDetail lock 01, long-lock device",
       {LANX_CALL_SETDETAIL, 'S', 0, 0x0100, 0x01, 5, 2, 0x8, PROTOCOL_UDP},
       9000,
       FALSE},
      {"SetDetail lock 81, long-lock device",
       {LANX_CALL_SETDETAIL, 'S', 0, 0x0100, 0x81, 5, 2, 0xB, PROTOCOL_UDP},
       9000,
       FALSE},
      {"SetDetail lock 01, other device",
       {LANX_CALL_SETDETAIL, 'S', 0, 0x0100, 0x01, 5, 2, 0x3, PROTOCOL_UDP},
       1666,
       FALSE},
      {"SetDetail unlock, long-lock device",
       {LANX_CALL_SETDETAIL, 'S', 0, 0x0100, 0x00, 5, 2, 0x8, PROTOCOL_UDP},
       1666,
       FALSE},
      {"factory reset FE, long-lock device",
       {LANX_CALL_FACTRESET, 'S', 0, 0x0100, 0xFE, 5, 2, 0x8, PROTOCOL_UDP},
       25000,
       FALSE},
      {"factory reset FE in the unlock stage",
       {LANX_CALL_FACTRESET_UNLOCK, 'S', 0, 0x0100, 0xFE, 5, 2, 0x8, PROTOCOL_UDP},
       1666,
       FALSE},
      {"simple packet of 7 s",
       {LANX_CALL_SIMPLE, 'Q', 0, 0x0041, -1, 7, 1, 0, PROTOCOL_UDP},
       3500,
       FALSE},
      {"simple packet on USB",
       {LANX_CALL_SIMPLE, 'Q', 0, 0x0000, -1, 1, 1, 0, PROTOCOL_USB},
       10000,
       TRUE},
      {"an hour over 101 attempts",
       {LANX_CALL_GETLIST, 'Q', 0, 0x0010, -1, 3600, 100, 0x3, PROTOCOL_UDP},
       35643,
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    BOOL fUSB = 2;
    EXPECT_EQ(CLANX::CalcTimeout(c.in, &fUSB), c.nExpected);
    EXPECT_EQ(fUSB, c.fUSB);
  }
  _LANX_TIMEOUT_INPUT huge = {LANX_CALL_SIMPLE, 'Q', 0, 0, -1, 0x7FFFFFFF, 0, 0, PROTOCOL_UDP};
  EXPECT_EQ(CLANX::CalcTimeout(huge, nullptr), 0x7FFFFFFF);
}

// The engine waits exactly the computed time before it resends, and the
// resends of one request go out unchanged.
TEST_F(LANXEngineTest, ResendsAfterTheTimeout) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 7, card.get()), ZEVO_RESULT_START);
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0005 Q"}));
  EXPECT_EQ(Wire().sent[0].to, "127.0.0.5:3289");
  EXPECT_EQ(Wire().sent[0].pTarget, m_pLANX.get());
  Advance(1665);
  EXPECT_EQ(Wire().sent.size(), 1u);
  Advance(1);
  ASSERT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(Wire().sent[1].frame, Wire().sent[0].frame);
  Advance(1666);
  EXPECT_EQ(Wire().sent.size(), 3u);
  EXPECT_TRUE(Outcomes().empty());
  Advance(1666);  // the third time-out: two resends were allowed
  EXPECT_EQ(Wire().sent.size(), 3u);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  EXPECT_EQ(Outcomes()[0].lParam, 7);
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
  EXPECT_EQ(Wire().nClosed, 1);
}

TEST_F(LANXEngineTest, USBWaitsAtLeastTenSeconds) {
  ZevoTest::ScopedTransport<WireNetSub> usb(PROTOCOL_USB);
  ASSERT_TRUE(usb.IsRegistered());
  const _OPTION_LOADINFO row = usb.LoadInfo();
  ASSERT_TRUE(m_option.AddLoadInfo(&row));
  auto card = MakeCard(ThreeRequestCard(), 1, "usb:1", PROTOCOL_USB);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Advance(9999);
  EXPECT_EQ(Wire().sent.size(), 1u);
  Advance(1);
  EXPECT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(Wire().sent[0].to, "usb:1");
}

// Resends are counted for the whole operation: with one resend allowed, a
// resend of the first request leaves none for the second.
TEST_F(LANXEngineTest, ResendsAreSharedAcrossTheOperation) {
  m_option.SetMaxRetry(1);
  auto card = MakeCard(ThreeRequestCard(), 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Advance(2500);  // 5 s over 2 attempts
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0005 Q", "00-0005 Q"}));
  Receive(Reply(0, 0x0005, kCardMAC));
  ASSERT_EQ(SentNames(2), std::vector<std::string>({"00-0010 Q"}));
  Advance(2500);
  EXPECT_EQ(Wire().sent.size(), 3u);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  EXPECT_EQ(m_pLANX->m_nRetryCount, 2);
}

// A reply to an earlier attempt counts: there is nothing to tell attempts
// apart, and the request is not sent again after it.
TEST_F(LANXEngineTest, LateReplyIsAccepted) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Advance(1666);
  Advance(1000);
  Receive(Reply(0, 0x0005, kCardMAC));
  Receive(Reply(0, 0x0005, kCardMAC));  // the answer to the resend: no longer outstanding
  Receive(Reply(0, 0x0010, kCardMAC));
  Receive(Reply(0, 0x0040, kCardMAC));
  EXPECT_EQ(SentNames(),
            std::vector<std::string>({"00-0005 Q", "00-0005 Q", "00-0010 Q", "00-0040 Q"}));
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  // Nothing is pending any more.
  Advance(60000);
  EXPECT_EQ(Wire().sent.size(), 4u);
}

// Frames that are not the outstanding request's reply are dropped without a
// callback; the request waits for its own reply.
TEST_F(LANXEngineTest, MismatchedRepliesAreIgnored) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Receive(Reply(0, 0x0005, kCardMAC));
  ASSERT_EQ(SentNames(1), std::vector<std::string>({"00-0010 Q"}));
  Bytes badMagic = Reply(0, 0x0010, kCardMAC);
  badMagic[0] = 'X';
  Bytes shortLength = Reply(0, 0x0010, kCardMAC);
  shortLength[13] -= 1;
  const Bytes ignored[] = {
      Reply(0, 0x0040, kCardMAC),    // the next request's reply, too early
      Reply(0, 0x0005, kCardMAC),    // the last one's, once more
      Reply(1, 0x0010, kCardMAC),    // other category
      Reply(0, 0x0010, kOtherMAC),   // other card, the right request
      badMagic,                      // not LANX
      shortLength,                   // length field does not fit
      Frame('Q', 0, 0x0010, 0, {}),  // a request, not a reply
      Bytes(10, 'K'),                // shorter than a header
      Bytes(600, 'K'),               // longer than any frame
  };
  for (const Bytes& f : ignored) {
    Receive(f);
  }
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(m_pLANX->m_RequestList.GetAt(1)->bReply, 0);
  Receive(Reply(0, 0x0010, kCardMAC));
  EXPECT_EQ(SentNames(2), std::vector<std::string>({"00-0040 Q"}));
}

// A unicast card that does not support a request answers 0xFF80 without its
// MAC: the reply passes, is kept for the record as an unparsable packet, and
// the operation goes on.
TEST_F(LANXEngineTest, UnsupportedReplyIsStoredAsNotParsable) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Receive(Frame('q', 0, 0x0005, 0xFF80, {}));
  ASSERT_EQ(SentNames(1), std::vector<std::string>({"00-0010 Q"}));
  Receive(Reply(0, 0x0010, kCardMAC));
  Receive(Reply(0, 0x0040, kCardMAC));
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  _PACKET* pStored = card->FindPacket(0, 0x0005);
  ASSERT_NE(pStored, nullptr);
  EXPECT_EQ(pStored->bReply, 0);
  EXPECT_EQ(pStored->dwLength, static_cast<DWORD>(LANX_HEADER_SIZE));
  _PARAMETER param;
  EXPECT_FALSE(card->GetReplyParam(0x00000500, &param));
  EXPECT_EQ(card->FindPacket(0, 0x0010)->bReply, 1);
}

// A broadcast card is not trusted with 0xFF00 and above without its MAC.
TEST_F(LANXEngineTest, BroadcastCardMustCarryItsMACEvenWhenUnsupported) {
  CardReply c;
  c.lanxVersion = '1';
  c.protocol = 0x1;
  auto card = MakeCard(c, 0);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0010 P"}));
  ASSERT_EQ(RequestNames(m_pLANX->m_RequestList),
            std::vector<std::string>({"00-0010 P", "02-0001 P"}));
  Receive(Frame('p', 0, 0x0010, 0xFF80, {}));
  EXPECT_EQ(Wire().sent.size(), 1u);
  Receive(Reply(0, 0x0010, kCardMAC, 0xFF80, {}, 'p'));
  EXPECT_EQ(SentNames(1), std::vector<std::string>({"02-0001 P"}));
}

// Result words of a reply.
TEST_F(LANXEngineTest, ResultWords) {
  struct Case {
    BYTE bCategory;
    WORD wCode;
    WORD wResult;
    ZEVO_RESULT expected;
  };
  const Case cases[] = {
      {0, 0x0100, 0x1000, ZEVO_RESULT_PASSWORD_ERROR},
      {0, 0x0100, 0x2000, ZEVO_RESULT_OTHER_LOCKED},
      {0, 0x0100, 0x3000, ZEVO_RESULT_TWAIN_ERROR},
      {0, 0x0100, 0x4000, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0x1000, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0x2000, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0xDFFF, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0xF000, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0xFEFF, ZEVO_RESULT_REPLY_ERROR},
      {0, 0x0010, 0x0FFF, ZEVO_RESULT_DONE},
      {0, 0x0010, 0xE000, ZEVO_RESULT_DONE},
      {0, 0x0010, 0xEFFF, ZEVO_RESULT_DONE},
      {0, 0x0010, 0xFF00, ZEVO_RESULT_DONE},
      {1, 0x0031, 0x1000, ZEVO_RESULT_DONE},
      {1, 0x0031, 0x1001, ZEVO_RESULT_REPLY_ERROR},
      {1, 0x0030, 0x1000, ZEVO_RESULT_REPLY_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.bCategory) << "-" << c.wCode << " " << c.wResult);
    Outcomes().clear();
    CProtocolType udp;
    udp.SetProtocolType(PROTOCOL_UDP);
    _NODEADDR to = Addr("127.0.0.5:3289");
    Bytes request = Frame('Q', c.bCategory, c.wCode, 0, {});
    ASSERT_EQ(m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 0, request.data(),
                                        static_cast<int>(request.size()), 5),
              ZEVO_RESULT_START);
    Receive(Frame('q', c.bCategory, c.wCode, c.wResult, {}));
    EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({c.expected}));
    EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
  }
}

// ---- Who may answer -----------------------------------------------------------

// A request sent to the card's own address is answered only from there.
TEST_F(LANXEngineTest, UnicastReplyMustComeFromTheCardsAddress) {
  auto card = MakeCard(ThreeRequestCard(), 1, "127.0.0.5:3289");
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Receive(Reply(0, 0x0005, kCardMAC), "127.0.0.6:3289");
  Receive(Reply(0, 0x0005, kCardMAC), "127.0.0.5:3290");
  EXPECT_EQ(Wire().sent.size(), 1u);
  m_pLANX->OnReceive(m_pLANX->m_pNetSub, nullptr, Reply(0, 0x0005, kCardMAC).data(),
                     static_cast<int>(Reply(0, 0x0005, kCardMAC).size()));
  EXPECT_EQ(Wire().sent.size(), 1u);
  Receive(Reply(0, 0x0005, kCardMAC), "127.0.0.5:3289");
  EXPECT_EQ(SentNames(1), std::vector<std::string>({"00-0010 Q"}));
  EXPECT_TRUE(Outcomes().empty());
}

// A broadcast request goes to the broadcast destination and to every probe
// network; any sender may answer, the MAC tells the card.
TEST_F(LANXEngineTest, BroadcastReplyIsKnownByItsMACAlone) {
  const BYTE net[4] = {127, 0, 9, 255};
  const BYTE mask[4] = {255, 255, 255, 0};
  ASSERT_TRUE(m_option.AddUDPProbeNet(net, mask));
  m_option.SetUseUDPProbeNet(TRUE);
  CardReply c;
  c.protocol = 0x1;  // one list request, 00-0010
  auto card = MakeCard(c, 0, "127.0.0.5:3289");
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  ASSERT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(Wire().sent[0].to, "255.255.255.255:3289");
  EXPECT_EQ(Wire().sent[1].to, "127.0.9.255:3289");
  EXPECT_EQ(SentNames(), std::vector<std::string>({"00-0010 P", "00-0010 P"}));
  Receive(Reply(0, 0x0010, kOtherMAC, 0, {}, 'p'), "127.0.0.5:3289");
  EXPECT_TRUE(Outcomes().empty());
  Receive(Reply(0, 0x0010, kCardMAC, 0, {}, 'p'), "127.0.0.77:3289");
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
}

TEST_F(LANXEngineTest, CheckUDPUnicastWantsTheAnswerFromTheAskedAddress) {
  CardReply c;
  auto card = MakeCard(c, 1, "127.0.0.5:3289");
  card->SetUDPUnicast(1);
  const BYTE ip[4] = {127, 0, 0, 8};
  ASSERT_EQ(m_pLANX->CheckUDPUnicast(RecordOutcome, 0, card.get(), ip), ZEVO_RESULT_START);
  EXPECT_FALSE(card->IsUDPUnicast());
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0000 Q"}));
  EXPECT_EQ(Wire().sent[0].to, "127.0.0.8:3289");
  Bytes probe = ProbeReply(c);
  probe[5] = 'q';
  Receive(probe, "127.0.0.5:3289");
  EXPECT_TRUE(Outcomes().empty());
  Receive(probe, "127.0.0.8:3289");
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_TRUE(card->IsUDPUnicast());
}

TEST_F(LANXEngineTest, CheckUDPUnicastTimesOutWithoutMarking) {
  auto card = MakeCard(CardReply(), 1);
  const BYTE ip[4] = {127, 0, 0, 8};
  ASSERT_EQ(m_pLANX->CheckUDPUnicast(RecordOutcome, 0, card.get(), ip), ZEVO_RESULT_START);
  Advance(5000);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  EXPECT_FALSE(card->IsUDPUnicast());
  EXPECT_EQ(m_pLANX->CheckUDPUnicast(RecordOutcome, 0, card.get(), nullptr),
            ZEVO_RESULT_PARAM_ERROR);
}

// ---- Replies of an enciphering card -----------------------------------------

TEST_F(LANXEngineTest, EncipheredRepliesAreReadPlain) {
  CardReply c;
  c.protocol = 0x1;
  c.supportDevice = 0x1;  // one list request, 00-0010
  // The record's encryption values: its flag and the type of its probe reply.
  c.encryptionType = LANX_ENCRYPTION_MODE0;
  auto card = MakeCard(c, 1, "127.0.0.5:3289", PROTOCOL_UDP, 1, 1);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0010 Q"}));
  Bytes plain = Reply(0, 0x0010, kCardMAC, 0, {{0x00001009, {127, 0, 0, 5}}});
  const int nData = static_cast<int>(plain.size()) - LANX_HEADER_SIZE;
  Bytes cipher(plain.begin(), plain.begin() + LANX_HEADER_SIZE);
  cipher.resize(LANX_HEADER_SIZE + ((nData + 1) & ~1));
  CryptMode0(kCardMAC, plain.data() + LANX_HEADER_SIZE, nData, cipher.data() + LANX_HEADER_SIZE, 1);
  Receive(cipher);
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  _PACKET* pStored = card->FindPacket(0, 0x0010);
  ASSERT_NE(pStored, nullptr);
  EXPECT_EQ(Bytes(pStored->bData, pStored->bData + pStored->dwLength), plain);
  // A plain reply does not pass for this card: deciphered, its MAC is wrong.
  Outcomes().clear();
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Receive(plain);
  EXPECT_TRUE(Outcomes().empty());
}

// ---- The end of an operation -------------------------------------------------

// The replies pass to the record, each replacing an older reply to the same
// request; the engine keeps nothing.
TEST_F(LANXEngineTest, RepliesPassToTheRecord) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  Bytes old = Reply(0, 0x0010, kCardMAC, 0, {{0x00001009, {10, 0, 0, 1}}});
  card->AddPacket(ReplyPacket(old));
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  Receive(Reply(0, 0x0005, kCardMAC));
  Bytes fresh = Reply(0, 0x0010, kCardMAC, 0, {{0x00001009, {10, 0, 0, 2}}});
  Receive(fresh);
  Receive(Reply(0, 0x0040, kCardMAC));
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_EQ(m_pLANX->m_RequestList.GetCount(), 0);
  EXPECT_EQ(RequestNames(card->m_PacketList),
            std::vector<std::string>({"00-0000 p", "00-0005 q", "00-0010 q", "00-0040 q"}));
  _PACKET* pStored = card->FindPacket(0, 0x0010);
  EXPECT_EQ(Bytes(pStored->bData, pStored->bData + pStored->dwLength), fresh);
  EXPECT_EQ(pStored->bReply, 1);
}

TEST_F(LANXEngineTest, NothingToAskEndsAtOnce) {
  CardReply c;
  c.lanxVersion = 'E';
  c.protocol = 0;
  auto card = MakeCard(c, 0);
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_DONE);
  EXPECT_TRUE(Wire().sent.empty());
  Advance(60000);
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
}

// The final callback may destroy the engine, or start its next operation.
TEST_F(LANXEngineTest, FinalCallbackMayDestroyTheEngine) {
  static TestLANX* s_pLANX;
  s_pLANX = m_pLANX.release();
  auto card = MakeCard(ThreeRequestCard(), 1);
  auto destroy = [](ZEVO_RESULT result, LONG_PTR) {
    Outcomes().push_back({result, 0});
    delete s_pLANX;
  };
  ASSERT_EQ(s_pLANX->GetList(destroy, 0, card.get()), ZEVO_RESULT_START);
  Advance(5000);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  Advance(60000);
  EXPECT_EQ(Outcomes().size(), 1u);
}

TEST_F(LANXEngineTest, FinalCallbackMayStartTheNextOperation) {
  static TestLANX* s_pLANX;
  static ProbeInfoView* s_pCard;
  s_pLANX = m_pLANX.get();
  auto card = MakeCard(ThreeRequestCard(), 1);
  s_pCard = card.get();
  auto again = [](ZEVO_RESULT result, LONG_PTR lParam) {
    Outcomes().push_back({result, lParam});
    if (lParam == 1) {
      EXPECT_EQ(s_pLANX->GetList(RecordOutcome, 2, s_pCard), ZEVO_RESULT_START);
    }
  };
  ASSERT_EQ(m_pLANX->GetList(again, 1, card.get()), ZEVO_RESULT_START);
  Advance(5000);
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_TIMEOUT}));
  EXPECT_EQ(Wire().sent.size(), 4u);
  Receive(Reply(0, 0x0005, kCardMAC));
  Receive(Reply(0, 0x0010, kCardMAC));
  Receive(Reply(0, 0x0040, kCardMAC));
  ASSERT_EQ(Outcomes().size(), 2u);
  EXPECT_EQ(Outcomes()[1].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(Outcomes()[1].lParam, 2);
}

// A new operation abandons the running one without a callback.
TEST_F(LANXEngineTest, NewOperationAbandonsTheRunningOne) {
  auto first = MakeCard(ThreeRequestCard(), 1);
  CardReply c;
  c.lanxVersion = 'E';
  c.protocol = 0;
  auto empty = MakeCard(c, 0);
  ASSERT_EQ(m_pLANX->GetList(RecordOutcome, 1, first.get()), ZEVO_RESULT_START);
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 2, empty.get()), ZEVO_RESULT_DONE);
  Advance(60000);
  Receive(Reply(0, 0x0005, kCardMAC));
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(Wire().sent.size(), 1u);
}

// ---- Starting -------------------------------------------------------------------

TEST_F(LANXEngineTest, StartChecks) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  EXPECT_EQ(m_pLANX->GetList(nullptr, 0, card.get()), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, nullptr), ZEVO_RESULT_PARAM_ERROR);
  CAddrInfo* pNoQuery = nullptr;
  EXPECT_EQ(m_pLANX->GetAddressInfo(RecordOutcome, 0, card.get(), pNoQuery),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->GetAddressInfo(RecordOutcome, 1, card.get(), pNoQuery),
            ZEVO_RESULT_PARAM_ERROR);

  TestLANX uninitialised;
  EXPECT_EQ(uninitialised.GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_NOT_INIT);
  // Initialisation is checked before the arguments.
  EXPECT_EQ(uninitialised.GetAddressInfo(RecordOutcome, 0, card.get(), pNoQuery),
            ZEVO_RESULT_NOT_INIT);
  EXPECT_EQ(uninitialised.GetList(nullptr, 0, nullptr), ZEVO_RESULT_NOT_INIT);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  BYTE frame[LANX_HEADER_SIZE] = {'K', 'A', 'L', 'D', 'O', 'Q'};
  EXPECT_EQ(uninitialised.SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 0, frame, 14, 1),
            ZEVO_RESULT_NOT_INIT);
  EXPECT_TRUE(Wire().sent.empty());
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(LANXEngineTest, EndpointFailures) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  Wire().fFailInitialize = true;
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_RESOURCE_ERROR);
  Wire().fFailInitialize = false;
  Wire().fFailCreate = true;
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_RESOURCE_ERROR);
  Wire().fFailCreate = false;
  EXPECT_TRUE(m_transport.NetSubs().empty());  // both given back

  auto usbCard = MakeCard(ThreeRequestCard(), 1, "usb:1", PROTOCOL_USB);
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, usbCard.get()), ZEVO_RESULT_FAILED);  // no row
  // A row whose transport is not there.
  ZevoTest::ScopedTransport<WireNetSub> usb(PROTOCOL_USB);
  _OPTION_LOADINFO row = usb.LoadInfo();
  row.fDynamic = TRUE;
  std::strcpy(row.szLibName, "no_such_module");
  ASSERT_TRUE(m_option.AddLoadInfo(&row));
  TestLANX other;
  ASSERT_TRUE(other.Initialize("default", &m_option));
  EXPECT_EQ(other.GetList(RecordOutcome, 0, usbCard.get()), ZEVO_RESULT_PARAM_ERROR);

  EXPECT_TRUE(Wire().sent.empty());
  EXPECT_TRUE(Outcomes().empty());
  // The engine still works.
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  EXPECT_EQ(m_transport.NetSubs().size(), 1u);
}

// An operation whose first request cannot get its timer ends before it
// runs: it returns the failure, with the endpoint closed, and never calls
// back (the caller may already have freed what the callback would reach).
TEST_F(LANXEngineTest, AnOperationThatCannotTimeItsFirstRequestReturnsTheFailure) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  DetailView detail(card.get());
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  const Bytes simple = Frame('Q', 0, 0x0010, 0, {});
  struct Case {
    const char* pszName;
    std::function<ZEVO_RESULT()> start;
  };
  const Case cases[] = {
      {"GetList", [&] { return m_pLANX->GetList(RecordOutcome, 1, card.get()); }},
      {"GetDetail", [&] { return m_pLANX->GetDetail(RecordOutcome, 2, &detail); }},
      {"SendSimplePacket",
       [&] {
         return m_pLANX->SendSimplePacket(RecordOutcome, 3, &udp, &to, nullptr, 0,
                                          const_cast<BYTE*>(simple.data()),
                                          static_cast<int>(simple.size()), 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ASSERT_TRUE(RefuseTimers(true));
    EXPECT_EQ(c.start(), ZEVO_RESULT_RESOURCE_ERROR);
    ASSERT_TRUE(RefuseTimers(false));
    EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
    EXPECT_TRUE(m_transport.NetSubs().empty());
    Receive(Reply(0, 0x0005, kCardMAC));
    Advance(60000);
    EXPECT_TRUE(Outcomes().empty());
  }
  EXPECT_TRUE(Wire().sent.empty());
  // The engine still works.
  EXPECT_EQ(m_pLANX->GetList(RecordOutcome, 0, card.get()), ZEVO_RESULT_START);
  EXPECT_EQ(Wire().sent.size(), 1u);
}

// ---- Simple packet ---------------------------------------------------------------

TEST_F(LANXEngineTest, SimplePacketKeepsItsReply) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  Bytes request = Frame('Q', 0, 0x0010, 0, {});
  ASSERT_EQ(m_pLANX->SendSimplePacket(RecordOutcome, 3, &udp, &to, kCardMAC, 0, request.data(),
                                      static_cast<int>(request.size()), 6),
            ZEVO_RESULT_START);
  ASSERT_EQ(Wire().sent.size(), 1u);
  EXPECT_EQ(Wire().sent[0].frame, request);
  EXPECT_EQ(Wire().sent[0].to, "127.0.0.5:3289");
  Advance(1999);  // 6 s over 3 attempts
  EXPECT_EQ(Wire().sent.size(), 1u);
  Advance(1);
  EXPECT_EQ(Wire().sent.size(), 2u);
  Receive(Reply(0, 0x0010, kOtherMAC));  // the MAC is checked
  EXPECT_TRUE(Outcomes().empty());
  Receive(Reply(0, 0x0010, kCardMAC, 0, {{0x00001009, {127, 0, 0, 5}}}));
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_EQ(Outcomes()[0].lParam, 3);
  _PARAMETER param;
  ASSERT_TRUE(m_pLANX->GetReplyParam(0x00001009, &param));
  EXPECT_EQ(Bytes(param.pValue, param.pValue + 4), Bytes({127, 0, 0, 5}));
}

TEST_F(LANXEngineTest, SimplePacketByBroadcastWithoutMAC) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  Bytes request = Frame('P', 0, 0x0000, 0, {});
  request[7] = 0xFF;
  ASSERT_EQ(m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 1, request.data(),
                                      static_cast<int>(request.size()), 3),
            ZEVO_RESULT_START);
  ASSERT_EQ(Wire().sent.size(), 1u);
  EXPECT_EQ(Wire().sent[0].to, "255.255.255.255:3289");
  Receive(Bytes(13, 'K'));  // no check, but a header it must have
  EXPECT_TRUE(Outcomes().empty());
  Receive(ProbeReply(CardReply()), "127.0.0.99:3289");
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
}

TEST_F(LANXEngineTest, SimplePacketChecks) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  Bytes request = Frame('Q', 0, 0x0010, 0, {});
  const int n = static_cast<int>(request.size());
  EXPECT_EQ(m_pLANX->SendSimplePacket(nullptr, 0, &udp, &to, nullptr, 0, request.data(), n, 1),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(
      m_pLANX->SendSimplePacket(RecordOutcome, 0, nullptr, &to, nullptr, 0, request.data(), n, 1),
      ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(
      m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, nullptr, nullptr, 0, request.data(), n, 1),
      ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 0, nullptr, n, 1),
            ZEVO_RESULT_PARAM_ERROR);
  Bytes big(513, 0);
  EXPECT_EQ(m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 0, big.data(), 513, 1),
            ZEVO_RESULT_RESOURCE_ERROR);
  EXPECT_TRUE(Wire().sent.empty());
}

// ---- The settings stages ---------------------------------------------------------

// After the last reply of a settings write the progress climbs by 5 every
// second while the card restarts, up to 100.
TEST_F(LANXEngineTest, ProgressAfterSetting) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  DetailView detail(card.get());
  detail.SetProgressInfo(80, 90, 1);
  const Bytes request = Frame('S', 0, 0x0010, 0, Bytes(21, 0));
  ASSERT_EQ(m_pLANX->Run(LANX_CALL_SETDETAIL, &detail, {request}, RecordOutcome, 4),
            ZEVO_RESULT_START);
  Bytes echo = Frame('s', 0, 0x0010, 0, Bytes(21, 0));
  std::memcpy(echo.data() + LANX_HEADER_SIZE + 1, kCardMAC, 6);
  Receive(echo);
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_PROGRESS}));
  EXPECT_EQ(detail.GetProgress(), 90);
  EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
  EXPECT_NE(detail.Find(0, 0x0010), nullptr);
  Advance(999);
  EXPECT_EQ(Outcomes().size(), 1u);
  Advance(1);
  EXPECT_EQ(detail.GetProgress(), 95);
  Advance(1000);
  EXPECT_EQ(detail.GetProgress(), 100);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_PROGRESS, ZEVO_RESULT_PROGRESS,
                                                 ZEVO_RESULT_PROGRESS, ZEVO_RESULT_DONE}));
  EXPECT_EQ(Outcomes().back().lParam, 4);
  Advance(10000);
  EXPECT_EQ(Outcomes().size(), 4u);
}

// The lock request of a settings write waits longer on a long-lock device;
// its lock mode is read from the request as built, enciphered or not.
TEST_F(LANXEngineTest, LockRequestOfASettingWaitsLonger) {
  for (int fEncrypt : {0, 1}) {
    SCOPED_TRACE(fEncrypt);
    Wire().sent.clear();
    CardReply c;
    c.supportDevice = 0x9;
    c.encryptionType = LANX_ENCRYPTION_MODE0;
    auto card = MakeCard(c, 1, "127.0.0.5:3289", PROTOCOL_UDP, 1, fEncrypt);
    DetailView detail(card.get());
    Bytes lock(11, 0);
    std::memcpy(lock.data(), kCardMAC, 6);
    lock[6] = 0x01;  // LockMode
    BYTE frame[PACKET_DATA_SIZE];
    m_pLANX->m_pProbeInfo = &detail;
    int n = m_pLANX->MakePacket(frame, 'S', 0, 1, 0x0100, 0, lock.data(), 11);
    ASSERT_EQ(n, fEncrypt ? 26 : 25);
    ASSERT_EQ(
        m_pLANX->Run(LANX_CALL_SETDETAIL, &detail, {Bytes(frame, frame + n)}, RecordOutcome, 0),
        ZEVO_RESULT_START);
    ASSERT_EQ(Wire().sent.size(), 1u);
    Advance(8999);  // (5 + 4) s, the same for every attempt
    EXPECT_EQ(Wire().sent.size(), 1u);
    Advance(1);
    EXPECT_EQ(Wire().sent.size(), 2u);
    m_pLANX.reset(new TestLANX);
    ASSERT_TRUE(m_pLANX->Initialize("default", &m_option));
  }
}

// The lock mode that makes a lock frame wait longer is read from the frame
// as built: deciphered when it went enciphered (type 1), as it is when a
// card of another encryption type gets it in the clear.
TEST_F(LANXEngineTest, LockModeIsReadFromTheFrameAsItGoesOut) {
  struct Case {
    int fEncrypt;
    BYTE bType;
    int nCallMethod;
    BYTE bLockMode;
    int nLength;  // of the frame built
    int nTimeout;
  };
  const Case cases[] = {
      {0, LANX_ENCRYPTION_MODE0, LANX_CALL_SETDETAIL, 0x01, 25, 9000},
      {1, LANX_ENCRYPTION_MODE0, LANX_CALL_SETDETAIL, 0x81, 26, 9000},
      {1, 2, LANX_CALL_SETDETAIL, 0x01, 25, 9000},
      {1, 2, LANX_CALL_SETDETAIL, 0x81, 25, 9000},
      {1, 2, LANX_CALL_FACTRESET, 0xFE, 25, 25000},
      {1, 0, LANX_CALL_FACTRESET, 0xFE, 25, 25000},
      {1, 2, LANX_CALL_SETDETAIL, 0x00, 25, 1666},  // an unlock frame: the normal share
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "encrypt " << c.fEncrypt << " type " << int(c.bType)
                                    << " method " << c.nCallMethod << " lock " << int(c.bLockMode));
    CardReply reply;
    reply.supportDevice = 0x9;
    reply.encryptionType = c.bType;
    auto card = MakeCard(reply, 1, "127.0.0.5:3289", PROTOCOL_UDP, 1, c.fEncrypt);
    DetailView detail(card.get());
    Bytes lock(11, 0);
    std::memcpy(lock.data(), kCardMAC, 6);
    lock[6] = c.bLockMode;  // LockMode
    m_pLANX->m_pProbeInfo = &detail;
    m_pLANX->m_nCallMethod = c.nCallMethod;
    _PACKET request = {};
    const int n = m_pLANX->MakePacket(request.bData, 'S', 0, 1, 0x0100, 0, lock.data(), 11);
    ASSERT_EQ(n, c.nLength);
    request.dwLength = static_cast<DWORD>(n);
    EXPECT_EQ(m_pLANX->RequestTimeout(request), c.nTimeout);
  }
  m_pLANX->m_pProbeInfo = nullptr;
  m_pLANX->m_nCallMethod = LANX_CALL_NONE;
}

// The password and lock stages read the card's cipher type from its 00-0100
// reply before the next stage is appended.
TEST_F(LANXEngineTest, PasswordStagesNeedTheCipherType) {
  auto card = MakeCard(ThreeRequestCard(), 1);
  DetailView detail(card.get());
  Bytes unlock(11, 0);
  std::memcpy(unlock.data(), kCardMAC, 6);
  const Bytes request = Frame('S', 0, 0x0100, 0, unlock);
  ASSERT_EQ(m_pLANX->Run(LANX_CALL_CHECKPASSWD_NOLOCK, &detail, {request}, RecordOutcome, 0),
            ZEVO_RESULT_START);
  Receive(Frame('s', 0, 0x0100, 0, Bytes(kCardMAC, kCardMAC + 6)));  // too short for it
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_REPLY_ERROR}));

  // With the cipher type read, the next stage is appended and sent.
  Outcomes().clear();
  Wire().sent.clear();
  ASSERT_EQ(m_pLANX->Run(LANX_CALL_CHECKPASSWD_NOLOCK, &detail, {request}, RecordOutcome, 0),
            ZEVO_RESULT_START);
  Receive(Reply(0, 0x0100, kCardMAC, 0, {{0x00010007, {0x00, 0x01}}}, 's'));
  EXPECT_TRUE(Outcomes().empty());
  ASSERT_EQ(SentNames(), std::vector<std::string>({"00-0100 S", "00-0100 S"}));
  EXPECT_EQ(Wire().sent[1].frame[14 + 6], 0xF0);
}
