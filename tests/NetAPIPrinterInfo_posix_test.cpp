// The printer information record and the two requests that read a known
// card: its decoding rules (address-assignment tests, a broadcast-only card,
// empty names), and GetPrinterInfo and CheckUDPUnicast through the facade on
// the fake LAN (tests/FakeCardLAN.h) under the manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/records/PrinterInfo.h>
#include "FakeCardLAN.h"
#include "LANXEngineTest.h"
#include "NetAPIDetailFixture.h"

using namespace ZEVOSDK;
using fakelan::FakeLAN;

namespace {

using zevotest::Bytes;
using zevotest::Card;
using zevotest::CardReply;

const BYTE kMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

// Raw characters without a terminating zero, the form in which the name fields below are given.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A printer record of a card with these replies stored.
std::unique_ptr<CPrinterInfo> Printer(int fUnicast, const std::vector<Bytes>& replies) {
  // The card is destroyed when this function returns, while the tests decode the record
  // afterwards, so the record must hold the replies itself. fUnicast decides whether PacketToParam
  // decodes anything: the tests pass 1 for a decoded card and 0 for one reached by broadcast only.
  auto card = zevotest::MakeCard(CardReply(), fUnicast);
  for (const Bytes& r : replies) card->AddPacket(zevotest::ReplyPacket(r));
  return std::unique_ptr<CPrinterInfo>(new CPrinterInfo(card.get()));
}

// Builds a 00-0010 reply with fixed addresses. With pSupportIP null the support word is missing
// altogether rather than zero; the two cases decode differently, to 0x800F and to 0.
Bytes TCPIPReply(const Bytes& autoIP, const Bytes* pSupportIP) {
  std::vector<std::pair<DWORD, Bytes>> fields = {
      {0x00001008, autoIP},
      {0x00001009, {192, 168, 0, 10}},
      {0x0000100A, {255, 255, 255, 0}},
      {0x0000100B, {192, 168, 0, 1}},
  };
  Bytes reply = zevotest::Reply(0, 0x0010, kMAC, 0, fields);
  if (pSupportIP != nullptr) {
    fields.push_back({0x0000100C, *pSupportIP});
    return zevotest::Reply(0, 0x0010, kMAC, 0, fields);
  }
  // Cut before NICSupportIP (offset 21): an older card's shorter reply.
  Bytes cut(reply.begin(), reply.begin() + 14 + 21);
  // Bytes 12 and 13 of the header hold the data length, high byte first. They must agree with the
  // cut: 14 header bytes and 21 of data make 35 in all.
  cut[12] = 0;
  cut[13] = 21;
  return cut;
}

}  // namespace

// In each case the expected flags are the bits set in both the autoIP word and the support word.
// 0x8000 against 0x000F leaves nothing, so manual is false; against 0x800F it leaves 0x8000, so
// manual is true. 0x0012 against 0x001F keeps two bits, hence two flags at once.
TEST(PrinterInfo, AddressAssignmentTests) {
  struct Case {
    const char* pszName;
    Bytes autoIP;
    bool fSupport;
    Bytes supportIP;
    bool fManual, fAPIPA, fDHCP, fBOOTP, fRARP;
  } cases[] = {
      {"no support word: 0x800F", {0x00, 0x04}, false, {}, false, false, true, false, false},
      {"manual not supported", {0x80, 0x00}, true, {0x00, 0x0F}, false, false, false, false, false},
      {"manual supported", {0x80, 0x00}, true, {0x80, 0x0F}, true, false, false, false, false},
      {"APIPA and BOOTP", {0x00, 0x12}, true, {0x00, 0x1F}, false, true, false, true, false},
      {"RARP", {0x00, 0x01}, true, {0x00, 0x01}, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    auto p = Printer(1, {TCPIPReply(c.autoIP, c.fSupport ? &c.supportIP : nullptr)});
    p->PacketToParam();
    EXPECT_EQ(p->IsManual() != 0, c.fManual);
    EXPECT_EQ(p->IsAPIPA() != 0, c.fAPIPA);
    EXPECT_EQ(p->IsDHCP() != 0, c.fDHCP);
    EXPECT_EQ(p->IsBOOTP() != 0, c.fBOOTP);
    EXPECT_EQ(p->IsRARP() != 0, c.fRARP);
    EXPECT_EQ(p->m_dwIPAddress, 0xC0A8000Au);
    EXPECT_EQ(p->m_dwSubnetMask, 0xFFFFFF00u);
    EXPECT_EQ(p->m_dwGateway, 0xC0A80001u);
    if (!c.fSupport) {
      // A reply too short to hold the word yields this default, under which DHCP, 0x0004, still
      // counts as supported.
      EXPECT_EQ(p->m_wNICSupportIP, 0x800F);
    }
  }
}

TEST(PrinterInfo, NamesAndTheirAbsence) {
  const Bytes dns = zevotest::Reply(
      0, 0x0011, kMAC, 0,
      {{0x00001104, {1}}, {0x00001106, Text("office")}, {0x00001107, Text("example.net")}});
  const Bytes ms =
      zevotest::Reply(0, 0x0040, kMAC, 0,
                      {{0x00004003, {1}}, {0x00004004, Text("WORK")}, {0x00004005, Text("PRN7")}});
  // The node name is present and only the 0x4003 flag differs from a usable reply, so a null name
  // can only come from the flag.
  const Bytes msOff =
      zevotest::Reply(0, 0x0040, kMAC, 0, {{0x00004003, {0}}, {0x00004005, Text("PRN7")}});
  // Keeps the 0x1104 value of the dns reply and leaves out the host name, so the missing name
  // alone decides the result.
  const Bytes noHost = zevotest::Reply(0, 0x0011, kMAC, 0, {{0x00001104, {1}}});

  auto p = Printer(1, {dns, ms});
  p->PacketToParam();
  EXPECT_STREQ(p->GetHostName(), "office");
  EXPECT_STREQ(p->m_szDomainName, "example.net");
  EXPECT_STREQ(p->GetNodeName(), "PRN7");
  EXPECT_STREQ(p->m_szMSDomainName, "WORK");

  auto off = Printer(1, {noHost, msOff});
  off->PacketToParam();
  EXPECT_EQ(off->GetHostName(), nullptr) << "an empty host name is no name";
  EXPECT_EQ(off->GetNodeName(), nullptr) << "NetBEUI off: the node name is not read";

  // A card reached by broadcast only decodes nothing.
  auto bcast = Printer(0, {dns, ms, TCPIPReply({0x00, 0x04}, nullptr)});
  // These are the same dns and ms replies that gave names above; only the unicast flag differs.
  bcast->PacketToParam();
  EXPECT_EQ(bcast->GetHostName(), nullptr);
  EXPECT_EQ(bcast->GetNodeName(), nullptr);
  // Not even the 0x800F default for a short reply is filled in.
  EXPECT_EQ(bcast->m_wNICSupportIP, 0);
  EXPECT_EQ(bcast->m_dwIPAddress, 0u);
}

class NetAPIPrinterInfoTest : public zevotest::NetAPIDetailFixture<::testing::Test> {
 protected:
  // Delivered records belong to the receiver, so the fixture frees them. A null entry from a
  // failed request is harmless to delete.
  void TearDown() override {
    for (CPrinterInfo* p : m_printers) delete p;
    for (CProbeInfo* p : m_checked) delete p;
    zevotest::NetAPIDetailFixture<::testing::Test>::TearDown();
  }
  // Null records are stored too, so that m_printers[i] always belongs to m_results[i].
  static void __stdcall OnPrinter(ZEVO_RESULT result, LONG_PTR lParam, CPrinterInfo* p) {
    auto* self = reinterpret_cast<NetAPIPrinterInfoTest*>(lParam);
    self->m_results.push_back(result);
    self->m_printers.push_back(p);
  }
  // Shares m_results with OnPrinter. The indexes match m_checked only because no test uses both
  // callbacks.
  static void __stdcall OnChecked(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* p) {
    auto* self = reinterpret_cast<NetAPIPrinterInfoTest*>(lParam);
    self->m_results.push_back(result);
    self->m_checked.push_back(p);
  }
  // The callbacks are static and turn this value back into the fixture, so every request that
  // starts must pass it.
  LONG_PTR Self() { return reinterpret_cast<LONG_PTR>(this); }

  std::vector<ZEVO_RESULT> m_results;
  std::vector<CPrinterInfo*> m_printers;
  std::vector<CProbeInfo*> m_checked;
};

TEST_F(NetAPIPrinterInfoTest, GetPrinterInfoDeliversARecordOrNull) {
  // A refused request must not call back: OnPrinter would dereference the 0 passed here as its
  // fixture.
  EXPECT_EQ(m_pAPI->GetPrinterInfo(OnPrinter, 0, nullptr), ZEVO_RESULT_PARAM_ERROR);
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  EXPECT_EQ(m_pAPI->GetPrinterInfo(nullptr, 0, m_cards[0]), ZEVO_RESULT_PARAM_ERROR);
  ASSERT_EQ(m_pAPI->GetPrinterInfo(OnPrinter, Self(), m_cards[0]), ZEVO_RESULT_START);
  AnswerAll();
  ASSERT_EQ(m_results, std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  ASSERT_NE(m_printers[0], nullptr);
  EXPECT_NE(static_cast<CProbeInfo*>(m_printers[0]), m_cards[0]);
  // Zero here means the word was present and read; a missing word would give 0x800F.
  EXPECT_EQ(m_printers[0]->m_wNICSupportIP, 0) << "the fake card's reply holds zeros";

  FakeLAN::Get().cards[0].fAnswerUnicast = false;
  // The silent card does not make the call itself fail. It still returns START, and the timeout
  // arrives later through the callback with a null record.
  ASSERT_EQ(m_pAPI->GetPrinterInfo(OnPrinter, Self(), m_cards[0]), ZEVO_RESULT_START);
  AnswerAll();
  AdvanceUntilDelivered();
  // Steps one attempt at a time until the second result is in, at most five times, so a lost
  // callback fails the test instead of hanging it.
  for (int i = 0; i < 5 && m_results.size() < 2; ++i) Advance(kAttemptMs);
  ASSERT_EQ(m_results.size(), 2u);
  EXPECT_EQ(m_results[1], ZEVO_RESULT_TIMEOUT);
  EXPECT_EQ(m_printers[1], nullptr);
}

TEST_F(NetAPIPrinterInfoTest, CheckUDPUnicastAtTheAddressTheCardAnsweredFrom) {
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  ASSERT_EQ(m_pAPI->CheckUDPUnicast(OnChecked, Self(), m_cards[0]), ZEVO_RESULT_START);
  AnswerAll();
  ASSERT_EQ(m_results, std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  ASSERT_NE(m_checked[0], nullptr);
  EXPECT_NE(m_checked[0], m_cards[0]) << "a copy, the application's now";
  EXPECT_TRUE(zevotest::ProbeInfoView(m_checked[0]).IsUDPUnicast());

  // A card that does not answer directed UDP: the copy says so.
  FakeLAN::Get().cards.clear();
  // The record outlives the removed fake card and still holds its address, so the request starts
  // and then goes unanswered.
  ASSERT_EQ(m_pAPI->CheckUDPUnicast(OnChecked, Self(), m_cards[0]), ZEVO_RESULT_START);
  AnswerAll();
  for (int i = 0; i < 5 && m_results.size() < 2; ++i) Advance(kAttemptMs);
  ASSERT_EQ(m_results.size(), 2u);
  EXPECT_EQ(m_results[1], ZEVO_RESULT_TIMEOUT);
  // Unlike GetPrinterInfo, a timeout here still delivers a record, which the receiver must free.
  ASSERT_NE(m_checked[1], nullptr);
  EXPECT_FALSE(zevotest::ProbeInfoView(m_checked[1]).IsUDPUnicast());
}

// A card found over another protocol is asked at the address it reported;
// a card whose address is not known at all is not asked.
TEST_F(NetAPIPrinterInfoTest, CheckUDPUnicastOfACardOfAnotherProtocol) {
  FakeLAN::Get().AddCard(Card(3));
  // There is no discovery in this test, so the facade is set up by hand before the request.
  ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
  ASSERT_EQ(m_pAPI->CreateProbeSocket(), PROTOCOL_UDP);
  CardReply reply = Card(3).reply;
  auto other = zevotest::MakeCard(reply, 1, "usb:1", 0x10);
  other->AddPacket(zevotest::ReplyPacket(
      zevotest::Reply(0, 0x0010, reply.mac, 0, {{0x00001009, {127, 0, 99, 3}}})));
  ASSERT_EQ(m_pAPI->CheckUDPUnicast(OnChecked, Self(), other.get()), ZEVO_RESULT_START);
  // Counted before any answer or clock step: the request goes out within the call itself.
  EXPECT_EQ(FakeLAN::Get().CountSent(3, 0, 0x0000), 1) << "asked at 127.0.99.3";
  AnswerAll();
  ASSERT_EQ(m_results, std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));

  // The same card without the stored 00-0010 reply, which leaves no IP address to ask.
  auto unknown = zevotest::MakeCard(reply, 1, "usb:2", 0x10);
  EXPECT_EQ(m_pAPI->CheckUDPUnicast(OnChecked, Self(), unknown.get()), ZEVO_RESULT_NO_ADDRESS);
  // The refusal is the return value alone; the count stays at the one earlier result.
  EXPECT_EQ(m_results.size(), 1u);
}
