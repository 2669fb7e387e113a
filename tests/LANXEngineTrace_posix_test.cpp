// The trace lines of the LANX request engine, read back from a temporary
// log file: what an operation writes as it starts, sends, drops, accepts
// and ends.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include "LANXEngineTest.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Must equal the MAC a default CardReply carries, since MakeCard copies that one into the record;
// the trace prints it as the expected 0000481A2B3C.
const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

// The base's SetUp runs before the engine is initialised and its TearDown after the engine is
// gone, so what TraceCaseFixture prepares covers the engine's whole life.
class LANXEngineTrace : public LANXEngineFixture<TraceCaseFixture> {};

// One list request, 00-0010, by unicast.
CardReply TCPIPCard() {
  CardReply c;
  c.protocol = 0x1;
  c.supportDevice = 0x1;
  return c;
}

}  // namespace

// The steps share one engine and depend on their order. The three wrong replies are dropped and
// leave 00-0010 outstanding, so the error result still finds its request and ends the operation.
// The last frame comes after the second operation is done and must be dropped too.
TEST_F(LANXEngineTrace, Operation) {
  // Unicast matters here: a broadcast card's reply may come from any address, and the unexpected
  // sender line would not appear.
  auto card = MakeCard(TCPIPCard(), 1);
  // The result word is traced twice, in hex as 2000 and in decimal as 8192.
  Bytes errorReply = Reply(0, 0x0010, kCardMAC, 0x2000);
  ExpectInOrder({
      {"start",
       [&] { m_pLANX->GetList(RecordOutcome, 0, card.get()); },
       {"CLANX::GetList", "CLANX::MakeGetListPacket", "CLANX::MakeGetListPacket\trequest 00-0010",
        "CLANX::CreateSocket\tUSE_OPTION_LOADINFO"}},
      {"another card's reply",
       [&] { Receive(Reply(0, 0x0010, kOtherMAC)); },
       {"CLANX::CheckReplyPacket\t0000481A2B3D : 0000481A2B3C",
        "CLANX::OnReceive\tillegal header"}},
      {"reply from another address",
       [&] { Receive(Reply(0, 0x0010, kCardMAC), "127.0.0.6:3289"); },
       {"CLANX::OnReceive\tunexpected sender [127.0.0.6:3289] for [127.0.0.5:3289]",
        "CLANX::OnReceive\tillegal header"}},
      {"reply to another request",
       [&] { Receive(Reply(0, 0x0011, kCardMAC)); },
       {"CLANX::OnReceive\tillegal function"}},
      {"error result",
       [&] { Receive(errorReply); },
       {"CLANX::OnReceive\tresult 2000", "CLANX::OnReceive\tresult error 8192"}},
      {"again, accepted",
       [&] {
         // The error result ended the first operation, so a new one has to be outstanding before a
         // good reply can be accepted.
         m_pLANX->GetList(RecordOutcome, 0, card.get());
         Receive(Reply(0, 0x0010, kCardMAC));
       },
       {"CLANX::OnReceive\tresult 0000", "CLANX::OnReceive\tall request done",
        "CLANX::CopyReplyPacket"}},
      {"late frame",
       [&] { Receive(Reply(0, 0x0010, kCardMAC)); },
       {"CLANX::OnReceive\tillegal function"}},
  });
}

TEST_F(LANXEngineTrace, StartsThatEndAtOnce) {
  CardReply nothing;
  // With no protocol bit set and a broadcast card, the list builder finds nothing to request.
  nothing.protocol = 0;
  auto empty = MakeCard(nothing, 0);
  auto card = MakeCard(TCPIPCard(), 1);
  // Built from a card that has only its probe reply, so the wireless builder lacks the parameter
  // it needs and fails.
  CDetailInfo detail(card.get());
  TestLANX uninitialised;
  ExpectInOrder({
      {"nothing to ask",
       [&] { m_pLANX->GetList(RecordOutcome, 0, empty.get()); },
       {"CLANX::GetList\tno request"}},
      {"no callback",
       [&] { m_pLANX->GetDetail(nullptr, 0, &detail); },
       {"CLANX::GetDetail\tinvalid param"}},
      {"not initialised",
       [&] { uninitialised.GetList(RecordOutcome, 0, card.get()); },
       {"CLANX::GetList\tnot initialize(loader=00000000, option=00000000)"}},
      {"builder fails",
       [&] { m_pLANX->GetWirelessInfo(RecordOutcome, 0, &detail); },
       {"CLANX::MakeGetWirelessInfoPacket\tcan't get reply param",
        "CLANX::GetWirelessInfo\tcan't make packet failed"}},
  });
}

// The first two requests are answered, which leaves 00-0041 last. Its wait in GetDetail is 1000 ms
// at a 5 s time-out, so 3000 ms covers the first send and both resends. Running out ends the
// operation as done, not as a time-out.
TEST_F(LANXEngineTrace, TimeoutsAndFollowUps) {
  CardReply ms;
  ms.protocol = 0x9;
  ms.supportDevice = 0x2;
  auto card = MakeCard(ms, 0);
  DetailView detail(card.get());
  Bytes tcpip = Reply(0, 0x0010, kCardMAC);
  tcpip.resize(tcpip.size() - 2);  // no NICSupportIP
  // Byte 13 is the low byte of the length field. It must shrink with the data, or the frame is
  // dropped for its length before the follow-up builders look for the missing word.
  tcpip[13] -= 2;
  ExpectInOrder({
      {"detail",
       [&] { m_pLANX->GetDetail(RecordOutcome, 0, &detail); },
       {"CLANX::MakeGetDetailPacket\trequest 00-0000",
        "CLANX::MakeGetDetailPacket\trequest 00-0010",
        "CLANX::MakeGetDetailPacket\trequest 00-0041"}},
      {"probe reply",
       [&] { Receive(ProbeReply(ms)); },
       {"CLANX::OnReceive\tcall method = GetDetail"}},
      {"TCP/IP reply without the support-IP word",
       [&] { Receive(tcpip); },
       {"CLANX::OnReceive\tcall method = GetDetail",
        "CLANX::AddGetDetailDDNSPacket\tcan't get support IP",
        "CLANX::AddGetDetailRendezvousPacket\tcan't get support IP"}},
      {"00-0041 never answered",
       [&] { Advance(3000); },
       {"CLANX::OnTimer\tnot support 0041", "CLANX::OnTimer\tall request done",
        "CLANX::CopyReplyPacket"}},
  });
}

TEST_F(LANXEngineTrace, SimplePacketAndUSB) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = Addr("127.0.0.5:3289");
  Bytes request = Frame('Q', 0, 0x0010, 0, {});
  ZevoTest::ScopedTransport<WireNetSub> usb(PROTOCOL_USB);
  const _OPTION_LOADINFO row = usb.LoadInfo();
  // Without this row a USB operation fails to start. It can be added after Initialize.
  ASSERT_TRUE(m_option.AddLoadInfo(&row));
  auto usbCard = MakeCard(TCPIPCard(), 1, "usb:1", PROTOCOL_USB);
  ExpectInOrder({
      {"simple packet",
       [&] {
         // 5 s over 3 attempts gives the traced 1666 ms. The null MAC leaves the reply's MAC
         // unchecked, and the 0 after it asks for unicast.
         m_pLANX->SendSimplePacket(RecordOutcome, 0, &udp, &to, nullptr, 0, request.data(),
                                   static_cast<int>(request.size()), 5);
       },
       {"CLANX::SendSimplePacket",
        "CLANX::SendNextRequest\tnTimeout=1666 nMaxRetry=2 "
        "nProtocolType=00000004",
        "CLANX::SendNextRequest\tbIsUnicast=1"}},
      {"its reply",
       [&] { Receive(Reply(0, 0x0010, kCardMAC)); },
       {"CLANX::OnReceive\tsimple packet receive done"}},
      {"USB",
       [&] { m_pLANX->GetList(RecordOutcome, 0, usbCard.get()); },
       {"CLANX::SendNextRequest\tchange timeout (USB)"}},
  });
}

// The first engine starts the trace's LANX banner, the last one to go ends
// it; an engine counts once however often it is initialised.
TEST_F(LANXEngineTrace, Banners) {
  // SetUp has already initialised one engine, so its lines are skipped.
  size_t nSeen = ReadLog().size();
  // Returns only what was logged since the last call and moves the mark, so each call uses up its
  // text.
  auto written = [&] {
    std::string log = ReadLog();
    std::string text = log.substr(nSeen);
    nSeen = log.size();
    return text;
  };
  const std::string kStart = "----- Starting Vantrel Network API(LANX) -----";
  const std::string kDone = "----- Vantrel Network API(LANX) done -----";

  std::unique_ptr<TestLANX> pSecond(new TestLANX);
  ASSERT_TRUE(pSecond->Initialize(nullptr, &m_option));
  // Kept in a variable because two checks need it; a second call would return nothing new.
  std::string text = written();
  EXPECT_EQ(text.find(kStart), std::string::npos);
  EXPECT_NE(text.find("[] CLANX::Initialize\tTimeout=5\r\n"), std::string::npos);

  // If this counted again, one count would remain after both engines are gone and the closing
  // banner expected below would never be written.
  ASSERT_TRUE(m_pLANX->Initialize("default", &m_option));  // counted once
  m_pLANX.reset();
  EXPECT_EQ(written().find(kDone), std::string::npos);
  pSecond.reset();
  EXPECT_NE(written().find(kDone), std::string::npos);

  // The count is back at zero, so the next engine initialised writes the starting banner again.
  m_pLANX.reset(new TestLANX);
  ASSERT_TRUE(m_pLANX->Initialize("default", &m_option));
  EXPECT_NE(written().find(kStart), std::string::npos);
}
