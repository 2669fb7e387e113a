// CNetAPI: set-up, discovery and the list retrieval of the cards found,
// against the fake LAN (tests/FakeCardLAN.h) and the manual clock (POSIX
// only; the result texts are in NetAPIResult_test.cpp).
#include <zevo/api/NetAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/records/PacketList.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>
#include "FakeCardLAN.h"
#include "FakeLANFacadeFixture.h"
#include "ProbeInfoView.h"
#include "TestPlatform.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::FakeLANSub;

namespace {

// What one probe callback brought.
struct Reported {
  ZEVO_RESULT result;
  std::string strMAC;  // "" for a null card
  BOOL fUnicast;
  BOOL fUDPUnicast;
};

// A card whose list retrieval is one request, 00-0010 (TCP/IP only,
// revision 'E', no attached device): each answer or time-out ends it.
FakeCard Card(int n) {
  FakeCard c;
  c.nNumber = n;
  c.reply.name = "NIC-" + std::to_string(n);
  c.reply.mac[5] = static_cast<BYTE>(n);
  c.reply.protocol = 0x1;
  c.reply.enableProtocol = 0x1;
  c.reply.lanxVersion = 'E';
  c.reply.supportDevice = 0x10;
  return c;
}

std::string MACOf(int n) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "0000481A2B%02X", n);
  return sz;
}

class NetAPITest : public zevotest::FakeLANFacadeFixture<::testing::Test> {
 protected:
  // Initialise, open the fake transport and start discovery.
  void StartProbe() { FakeLANFacadeFixture::StartProbe(OnProbe, reinterpret_cast<LONG_PTR>(this)); }

  static void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    NetAPITest* pThis = reinterpret_cast<NetAPITest*>(lParam);
    Reported r = {result, "", FALSE, FALSE};
    if (pCard != nullptr) {
      zevotest::ProbeInfoView view(pCard);
      r.strMAC = view.GetMACAddress();
      r.fUnicast = view.IsUnicast();
      r.fUDPUnicast = view.IsUDPUnicast();
      delete pCard;
    }
    pThis->m_reported.push_back(r);
  }

  std::vector<std::string> ReportedMACs() const {
    std::vector<std::string> v;
    for (const Reported& r : m_reported) v.push_back(r.strMAC);
    return v;
  }

  std::vector<Reported> m_reported;
};

}  // namespace

TEST_F(NetAPITest, CallsBeforeInitializeAreRefused) {
  EXPECT_EQ(m_pAPI->Probe(OnProbe, 0, 1), ZEVO_RESULT_NOT_INIT);
  EXPECT_EQ(m_pAPI->CreateProbeSocket(), 0u);
  EXPECT_EQ(m_pAPI->GetAvailableProtocol(), 0u);
  EXPECT_EQ(m_pAPI->AbortPolling(), ZEVO_RESULT_NOT_INIT);
  EXPECT_FALSE(m_pAPI->CloseDirectSocket(nullptr));
  // The null callback is checked first.
  EXPECT_EQ(m_pAPI->Probe(nullptr, 0, 1), ZEVO_RESULT_PARAM_ERROR);
  ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
  EXPECT_EQ(m_pAPI->Probe(nullptr, 0, 1), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->AbortPolling(), ZEVO_RESULT_DONE);
}

TEST_F(NetAPITest, ANullOptionObjectLeavesTheFacadeUninitialised) {
  EXPECT_TRUE(m_pAPI->Initialize(nullptr, nullptr));
  EXPECT_EQ(m_pAPI->Probe(OnProbe, 0, 1), ZEVO_RESULT_NOT_INIT);
}

TEST_F(NetAPITest, ProbeBroadcastsTheDiscoveryRequest) {
  StartProbe();
  EXPECT_EQ(m_pAPI->GetAvailableProtocol(), PROTOCOL_UDP);
  FakeLAN& lan = FakeLAN::Get();
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0000), 1);
  EXPECT_TRUE(m_reported.empty());
}

// Limit 2, five cards found at once: two retrievals run, three wait, and
// every completion starts the next waiting card in the order found, even
// when the running ones end out of order.
TEST_F(NetAPITest, ListPassKeepsTheLimitAndTheOrderFound) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 2;
  for (int n = 1; n <= 5; ++n) lan.AddCard(Card(n));
  StartProbe();
  lan.AnswerDiscovery();
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 5);
  EXPECT_EQ(lan.Outstanding(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(m_reported.empty());

  lan.Answer({2});
  EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(2)}));
  EXPECT_EQ(lan.Outstanding(), (std::vector<int>{1, 3}));

  lan.Answer({1});
  EXPECT_EQ(lan.Outstanding(), (std::vector<int>{3, 4}));
  lan.Answer({4});
  EXPECT_EQ(lan.Outstanding(), (std::vector<int>{3, 5}));
  lan.Answer();
  EXPECT_EQ(ReportedMACs(),
            (std::vector<std::string>{MACOf(2), MACOf(1), MACOf(4), MACOf(3), MACOf(5)}));
  for (const Reported& r : m_reported) {
    EXPECT_EQ(r.result, ZEVO_RESULT_DONE);
    // Fetched by unicast: marked as reachable by UDP unicast.
    EXPECT_TRUE(r.fUnicast);
    EXPECT_TRUE(r.fUDPUnicast);
  }
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  // Every card was asked once, by unicast.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(lan.CountSent(n, 0, 0x0010), 1) << n;
}

// A card with nothing to ask is handed over at once, and the pass goes on
// with the next card.
TEST_F(NetAPITest, ACardWithoutListRequestsIsReportedAtOnce) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 1;
  FakeCard bare = Card(1);
  bare.reply.protocol = 0;
  lan.AddCard(bare);
  lan.AddCard(Card(2));
  StartProbe();
  lan.AnswerDiscovery();
  ASSERT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(1)}));
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(lan.Outstanding(), (std::vector<int>{2}));
  lan.Answer();
  EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(1), MACOf(2)}));
}

// A list retrieval that cannot time its first request ends inside its
// start: the engine says so by its result, so the pass ends discovery with
// that error once, and no engine calls back into the records freed.
TEST_F(NetAPITest, ARetrievalThatCannotStartEndsDiscoveryWithItsError) {
  FakeLAN& lan = FakeLAN::Get();
  lan.AddCard(Card(1));
  lan.AddCard(Card(2));
  StartProbe();
  ASSERT_TRUE(zevotest::RefuseTimers(true));
  lan.AnswerDiscovery();
  ASSERT_TRUE(zevotest::RefuseTimers(false));
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_RESOURCE_ERROR);
  EXPECT_EQ(m_reported[0].strMAC, "");
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  EXPECT_TRUE(lan.Outstanding().empty());
  lan.Answer();
  Advance(10 * kAttemptMs);
  EXPECT_EQ(m_reported.size(), 1u);
}

// Cards that finish while the probe callback is null have nobody to go
// to: each is deleted (the leak check sees one that is not), those ended by
// a reply and one that had nothing to ask alike.
TEST_F(NetAPITest, CardsFinishedWithoutAProbeCallbackAreDeleted) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 1;
  FakeCard bare = Card(3);
  bare.reply.protocol = 0;  // nothing to ask
  lan.AddCard(Card(1));
  lan.AddCard(Card(2));
  lan.AddCard(bare);
  StartProbe();
  lan.AnswerDiscovery();
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 3);
  m_pAPI->SetProbeCallbackInfo(nullptr, 0);
  for (int n = 0; n < 3 && m_pAPI->GetPendingProbeCount() > 0; ++n) lan.Answer();
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  EXPECT_TRUE(m_reported.empty());
}

// A UDP card that does not answer by unicast is asked once more by
// broadcast; the caller hears only of the second attempt.
TEST_F(NetAPITest, UnicastTimeOutIsRetriedOnceByBroadcast) {
  FakeLAN& lan = FakeLAN::Get();
  FakeCard deaf = Card(1);
  deaf.fAnswerUnicast = false;
  lan.AddCard(deaf);
  StartProbe();
  lan.AnswerDiscovery();
  lan.Answer();  // lost
  Advance(kAttemptMs);
  EXPECT_TRUE(m_reported.empty());
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010), 1);
  lan.Answer();
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_reported[0].strMAC, MACOf(1));
  // Reached by broadcast only: neither unicast nor UDP unicast.
  EXPECT_FALSE(m_reported[0].fUnicast);
  EXPECT_FALSE(m_reported[0].fUDPUnicast);
}

TEST_F(NetAPITest, ACardSilentToBothAttemptsIsReportedAsTimedOut) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 1;
  FakeCard mute = Card(1);
  mute.fAnswerUnicast = false;
  mute.fAnswerBroadcast = false;
  lan.AddCard(mute);
  lan.AddCard(Card(2));
  StartProbe();
  lan.AnswerDiscovery();
  for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
    lan.Answer({1});
    Advance(kAttemptMs);
  }
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_TIMEOUT);
  EXPECT_EQ(m_reported[0].strMAC, "");
  EXPECT_EQ(lan.CountSent(1, 0, 0x0010), 1);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010), 1);
  // The freed slot went to the next card.
  lan.Answer({2});
  ASSERT_EQ(m_reported.size(), 2u);
  EXPECT_EQ(m_reported[1].strMAC, MACOf(2));
}

// An engine that cannot start ends the discovery: one failure callback,
// and every card found later is dropped until the next Probe.
TEST_F(NetAPITest, CardsFoundAfterAFailedRetrievalAreDiscarded) {
  FakeLAN& lan = FakeLAN::Get();
  lan.fFailCardCreate = true;
  lan.AddCard(Card(1));
  lan.AddCard(Card(2));
  StartProbe();
  lan.AnswerDiscovery();
  // Card 1's engine could not open its endpoint; card 2, reported after
  // that, was deleted at once and never asked anything.
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].strMAC, "");
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_RESOURCE_ERROR);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  EXPECT_EQ(lan.CountSent(1, 0, 0x0010), 0);
  EXPECT_EQ(lan.CountSent(2, 0, 0x0010), 0);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010), 0);
  Advance(60000);
  EXPECT_EQ(m_reported.size(), 1u);

  // A new discovery takes cards again.
  lan.fFailCardCreate = false;
  m_reported.clear();
  ASSERT_EQ(m_pAPI->Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), 1), ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  lan.Answer();
  EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(1), MACOf(2)}));
}

// A second Probe drops the first one's cards, running and waiting, without
// a callback for any of them.
TEST_F(NetAPITest, ASecondProbeDiscardsTheFirstOnesCardsSilently) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 1;
  for (int n = 1; n <= 3; ++n) lan.AddCard(Card(n));
  StartProbe();
  lan.AnswerDiscovery();
  ASSERT_EQ(lan.Outstanding(), (std::vector<int>{1}));
  const int nDestroyed = lan.nEndpointsDestroyed;

  ASSERT_EQ(m_pAPI->Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), 1), ZEVO_RESULT_START);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  // The running card's engine closed its endpoint.
  EXPECT_EQ(lan.nEndpointsDestroyed, nDestroyed + 1);
  lan.Answer();  // the old request: its engine is gone
  Advance(60000);
  EXPECT_TRUE(m_reported.empty());

  // The second discovery has its own cards, counted from a fresh limit.
  lan.AnswerDiscovery();
  EXPECT_EQ(lan.Outstanding().size(), 1u);
  lan.Answer();
  EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(1), MACOf(2), MACOf(3)}));
}

TEST_F(NetAPITest, DestroyingTheFacadeDropsItsCardsWithoutCallbacks) {
  FakeLAN& lan = FakeLAN::Get();
  lan.nMaxInstance = 1;
  lan.AddCard(Card(1));
  lan.AddCard(Card(2));
  StartProbe();
  lan.AnswerDiscovery();
  m_pAPI.reset();
  lan.Answer();
  Advance(60000);
  EXPECT_TRUE(m_reported.empty());
}

// The application may start a new discovery from within its callback, here
// while the list pass is handing over a card.
TEST_F(NetAPITest, ProbeFromWithinTheCallback) {
  FakeLAN& lan = FakeLAN::Get();
  FakeCard bare = Card(1);
  bare.reply.protocol = 0;  // reported at once, inside the list pass
  lan.AddCard(bare);
  lan.AddCard(Card(2));
  static int s_nCalls;
  s_nCalls = 0;
  struct Reprobe {
    static void __stdcall OnProbe(ZEVO_RESULT, LONG_PTR lParam, CProbeInfo* pCard) {
      delete pCard;
      if (++s_nCalls == 1) reinterpret_cast<CNetAPI*>(lParam)->Probe(OnProbe, lParam, 1);
    }
  };
  ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
  ASSERT_EQ(m_pAPI->CreateProbeSocket(), PROTOCOL_UDP);
  ASSERT_EQ(m_pAPI->Probe(Reprobe::OnProbe, reinterpret_cast<LONG_PTR>(m_pAPI.get()), 1),
            ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  EXPECT_EQ(s_nCalls, 1);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0000), 2);
  // Card 2 answered after the new discovery began and belongs to it.
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 1);
  lan.Answer();
  EXPECT_EQ(s_nCalls, 2);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
}

namespace {

// A card whose interface name marks the SNMP list objects: "SN" before the
// support-device suffix ("10" for 0x10).
FakeCard MIBCard(int n) {
  FakeCard c = Card(n);
  c.reply.name = "NIC" + std::to_string(n) + "SN10";
  return c;
}

constexpr WORD kSNMPPort = 161;

}  // namespace

// With SNMP list retrieval on, a card that carries the MIB is asked by SNMP
// after LANX; a card without the MIB is asked nothing by SNMP. An SNMP
// time-out is a time-out of the card's retrieval: a card reached by
// unicast is fetched once more by broadcast (LANX only, since the SNMP
// stage needs unicast), and the caller hears only of that.
TEST_F(NetAPITest, SNMPStageFollowsLANXForCardsWithTheMIB) {
  m_option.SetUseSNMPGetList(1);
  FakeLAN& lan = FakeLAN::Get();
  lan.AddCard(MIBCard(1));
  lan.AddCard(Card(2));
  StartProbe();
  lan.AnswerDiscovery();
  lan.Answer();
  // Card 2 is done; card 1 waits for its SNMP replies, which never come.
  EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(2)}));
  const int nSNMP = lan.CountSentToPort(1, kSNMPPort);
  EXPECT_GE(nSNMP, 1);
  EXPECT_EQ(lan.CountSentToPort(2, kSNMPPort), 0);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010), 0);

  // Until the SNMP engine gives up (its own time-outs and resends).
  for (int n = 0; n < 600 && lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010) == 0; ++n) {
    Advance(100);
  }
  EXPECT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0010), 1);
  lan.Answer();
  ASSERT_EQ(m_reported.size(), 2u);
  EXPECT_EQ(m_reported[1].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_reported[1].strMAC, MACOf(1));
  EXPECT_FALSE(m_reported[1].fUnicast);
  EXPECT_EQ(lan.CountSentToPort(1, kSNMPPort), nSNMP);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
}

// Only the value 1 turns SNMP list retrieval on.
TEST_F(NetAPITest, SNMPStageOnlyWhenTheOptionIsOne) {
  for (int nUse : {0, 2, -1}) {
    SCOPED_TRACE(nUse);
    m_option.SetUseSNMPGetList(nUse);
    FakeLAN& lan = FakeLAN::Get();
    lan.cards.clear();
    lan.AddCard(MIBCard(1));
    m_reported.clear();
    m_pAPI.reset(new CNetAPI);
    StartProbe();
    lan.AnswerDiscovery();
    lan.Answer();
    EXPECT_EQ(ReportedMACs(), (std::vector<std::string>{MACOf(1)}));
    EXPECT_EQ(lan.CountSentToPort(1, kSNMPPort), 0);
  }
}
