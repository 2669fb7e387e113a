// CNetAPI's requests on one card's details, GetDetail and GetWirelessInfo,
// against the fake LAN (tests/FakeCardLAN.h) and the manual clock: who owns
// which record, the SNMP stage, failures, and requests still running when
// the facade goes. POSIX only, as the manual clock is.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <zevo/records/DetailInfo.h>
#include <zevo/records/PacketList.h>
#include "FakeCardLAN.h"
#include "NetAPIDetailFixture.h"
#include "ProbeInfoView.h"
#include "TestPlatform.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::FakeLANSub;

namespace {

using zevotest::Card;
using zevotest::Delivered;
using zevotest::kSNMPPort;
using zevotest::MACOf;
using zevotest::NumberOf;

class NetAPIDetailTest : public zevotest::NetAPIDetailFixture<::testing::Test> {
 protected:
  // Discovers one wireless card (revision 4) and reads its details: *ppDetail
  // is the record delivered, now the test's (m_delivered is emptied).
  void ReadWirelessCard(CDetailInfo** ppDetail) {
    FakeCard wireless = Card(1, '4');
    wireless.reply.physicalType = 2;
    ReadCardDetail(wireless, ppDetail);
  }
};

}  // namespace

TEST_F(NetAPIDetailTest, RequestsRefusedBeforeTheyStart) {
  FakeLAN::Get().AddCard(Card(1));
  CProbeInfo card(nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  CDetailInfo detail(&card);
  // Before Initialize, a null callback is still reported first.
  EXPECT_EQ(m_pAPI->GetDetail(nullptr, 0, &card), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->GetDetail(OnDetail, 0, &card), ZEVO_RESULT_NOT_INIT);
  EXPECT_EQ(m_pAPI->GetWirelessInfo(OnDetail, 0, &detail), ZEVO_RESULT_NOT_INIT);
  Discover();
  const size_t nSent = FakeLAN::Get().sent.size();
  struct Case {
    const char* pszWhat;
    ZEVO_RESULT result;
  } cases[] = {
      {"GetDetail, no callback", m_pAPI->GetDetail(nullptr, 0, m_cards.at(0))},
      {"GetDetail, no card", m_pAPI->GetDetail(OnDetail, 0, nullptr)},
      {"GetWirelessInfo, no callback", m_pAPI->GetWirelessInfo(nullptr, 0, &detail)},
      {"GetWirelessInfo, no record", m_pAPI->GetWirelessInfo(OnDetail, 0, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, ZEVO_RESULT_PARAM_ERROR) << c.pszWhat;
  EXPECT_EQ(FakeLAN::Get().sent.size(), nSent);
}

// The application gets a record of its own; the card it passed in stays
// its own and unchanged.
TEST_F(NetAPIDetailTest, GetDetailHandsOverANewDecodedRecord) {
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  CProbeInfo* pCard = m_cards[0];
  const int nPacketsBefore =
      static_cast<int>(zevotest::ProbeInfoView(pCard).m_PacketList.GetCount());
  ASSERT_EQ(StartGetDetail(pCard), ZEVO_RESULT_START);
  EXPECT_TRUE(m_delivered.empty());
  AnswerAll();
  EXPECT_EQ(FakeLAN::Get().CountSent(1, 0, 0x0010), 2);  // list retrieval, then detail
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_DONE);
  CDetailInfo* pDetail = m_delivered[0].pDetail;
  ASSERT_NE(pDetail, nullptr);
  EXPECT_NE(static_cast<CProbeInfo*>(pDetail), pCard);
  EXPECT_STREQ(pDetail->GetMACAddress(), "0000481A2B01");
  // Decoded: the TCP/IP reply was stored, and the untouched copy matches.
  EXPECT_TRUE(pDetail->m_Param.TCPIP.Basic.IsSupportGroup);
  EXPECT_EQ(std::memcmp(&pDetail->m_Param, &pDetail->m_OrgParam, sizeof(DETAIL_PARAM)), 0);
  EXPECT_EQ(static_cast<int>(zevotest::ProbeInfoView(pCard).m_PacketList.GetCount()),
            nPacketsBefore);
  // Nothing was asked over SNMP of a card without the MIB.
  EXPECT_EQ(FakeLAN::Get().CountSentToPort(1, kSNMPPort), 0);
}

TEST_F(NetAPIDetailTest, AFailedLANXStageDeliversNoRecord) {
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  FakeLAN::Get().cards[0].fAnswerUnicast = false;
  ASSERT_EQ(StartGetDetail(m_cards[0]), ZEVO_RESULT_START);
  AnswerAll();  // lost
  AdvanceUntilDelivered();
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_TIMEOUT);
  EXPECT_EQ(m_delivered[0].pDetail, nullptr);  // the copy was deleted (the leak check sees it)
}

// SNMP follows LANX only for a card with the MIB that was reached by
// unicast; its failure is the request's result.
TEST_F(NetAPIDetailTest, SNMPStageOnlyForMIBCardsReachedByUnicast) {
  struct Case {
    const char* pszWhat;
    bool fMIB;
    bool fUnicast;
    bool fSNMP;
  } cases[] = {
      {"MIB, unicast", true, true, true},
      {"MIB, reached by broadcast only", true, false, false},
      {"no MIB", false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    FakeCard card = Card(n, 'E', c.fMIB);
    card.fAnswerUnicast = c.fUnicast;
    FakeLAN::Get().AddCard(card);
  }
  Discover();
  ASSERT_EQ(m_cards.size(), 3u);
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    ++n;
    CProbeInfo* pCard = nullptr;
    for (CProbeInfo* p : m_cards) {
      if (NumberOf(p) == n) pCard = p;
    }
    ASSERT_NE(pCard, nullptr);
    m_delivered.clear();
    ASSERT_EQ(StartGetDetail(pCard), ZEVO_RESULT_START);
    AnswerAll();
    if (c.fSNMP) {
      // The fake LAN never answers SNMP: the request waits, then times out.
      EXPECT_TRUE(m_delivered.empty());
      EXPECT_GT(FakeLAN::Get().CountSentToPort(n, kSNMPPort), 0);
      AdvanceUntilDelivered();
      ASSERT_EQ(m_delivered.size(), 1u);
      EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_TIMEOUT);
      EXPECT_EQ(m_delivered[0].pDetail, nullptr);
    } else {
      ASSERT_EQ(m_delivered.size(), 1u);
      EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_DONE);
      EXPECT_EQ(FakeLAN::Get().CountSentToPort(n, kSNMPPort), 0);
      delete m_delivered[0].pDetail;
      m_delivered.clear();
    }
  }
}

// The record is detached before the callback runs, so the callback may
// start the next request on the same card.
TEST_F(NetAPIDetailTest, ACallbackMayStartTheNextRequest) {
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  struct Chain {
    NetAPIDetailTest* pTest;
    int nCalls = 0;
    ZEVO_RESULT again = ZEVO_RESULT_UNKNOWN;
  } chain{this};
  auto onDetail = [](ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    Chain* p = reinterpret_cast<Chain*>(lParam);
    ++p->nCalls;
    if (p->nCalls == 1) {
      p->again = p->pTest->m_pAPI->GetDetail(
          +[](ZEVO_RESULT r, LONG_PTR l, CDetailInfo* d) {
            reinterpret_cast<NetAPIDetailTest*>(l)->m_delivered.push_back({r, d});
          },
          reinterpret_cast<LONG_PTR>(p->pTest), pDetail);
    }
    delete pDetail;  // the second request works on a copy of its own
  };
  ASSERT_EQ(m_pAPI->GetDetail(+onDetail, reinterpret_cast<LONG_PTR>(&chain), m_cards[0]),
            ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(chain.nCalls, 1);
  EXPECT_EQ(chain.again, ZEVO_RESULT_START);
  AnswerAll();
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_DONE);
}

// The wireless request works on the application's record and always hands
// it back.
TEST_F(NetAPIDetailTest, GetWirelessInfoHandsBackTheApplicationsRecord) {
  ASSERT_NO_FATAL_FAILURE(ReadWirelessCard(&m_pOwnDetail));
  std::unique_ptr<CDetailInfo> own(m_pOwnDetail);

  const int nAsked = FakeLAN::Get().CountSent(1, 0, 0x0061);
  ASSERT_EQ(m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), own.get()),
            ZEVO_RESULT_START);
  EXPECT_EQ(FakeLAN::Get().CountSent(1, 0, 0x0061), nAsked + 1);
  AnswerAll();
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_delivered[0].pDetail, own.get());

  // Unanswered, it still comes back, with the time-out.
  m_delivered.clear();
  FakeLAN::Get().cards[0].fAnswerUnicast = false;
  ASSERT_EQ(m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), own.get()),
            ZEVO_RESULT_START);
  AnswerAll();
  AdvanceUntilDelivered();
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_TIMEOUT);
  EXPECT_EQ(m_delivered[0].pDetail, own.get());
}

// Results that mean no callback: the record is the application's, as it was.
TEST_F(NetAPIDetailTest, GetWirelessInfoWithNothingToAsk) {
  FakeCard old = Card(1, 'E');
  old.reply.physicalType = 2;  // its survey needs revision F or later
  FakeLAN::Get().AddCard(old);
  FakeLAN::Get().AddCard(Card(2, '4'));  // wired: no wireless reply stored
  Discover();
  ASSERT_EQ(m_cards.size(), 2u);
  for (CProbeInfo* pCard : m_cards) {
    const bool fOld = NumberOf(pCard) == 1;
    SCOPED_TRACE(fOld ? "revision E" : "wired");
    m_delivered.clear();
    ASSERT_EQ(StartGetDetail(pCard), ZEVO_RESULT_START);
    AnswerAll();
    ASSERT_EQ(m_delivered.size(), 1u);
    std::unique_ptr<CDetailInfo> own(m_delivered[0].pDetail);
    m_delivered.clear();
    const size_t nSent = FakeLAN::Get().sent.size();
    EXPECT_EQ(m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), own.get()),
              fOld ? ZEVO_RESULT_DONE : ZEVO_RESULT_FAILED);
    EXPECT_EQ(FakeLAN::Get().sent.size(), nSent);
    Advance(10 * kAttemptMs);
    EXPECT_TRUE(m_delivered.empty());
    EXPECT_EQ(own->GetMACAddress(), MACOf(pCard));
  }
}

// Destroying the facade ends what still runs without callbacks and deletes
// the requests' detail records, the application's one included.
TEST_F(NetAPIDetailTest, RequestsRunningWhenTheFacadeGoes) {
  CDetailInfo* pOwn = nullptr;
  ASSERT_NO_FATAL_FAILURE(ReadWirelessCard(&pOwn));
  ASSERT_EQ(StartGetDetail(m_cards[0]), ZEVO_RESULT_START);
  ASSERT_EQ(m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), pOwn),
            ZEVO_RESULT_START);
  m_pAPI.reset();  // pOwn goes with it
  AnswerAll();
  Advance(10 * kAttemptMs);
  EXPECT_TRUE(m_delivered.empty());
}

// A detail read whose first request cannot get its timer: the facade
// returns the engine's error and no callback follows.
TEST_F(NetAPIDetailTest, ADetailReadThatCannotTimeItsFirstRequestReturnsTheError) {
  FakeLAN::Get().AddCard(Card(1));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  const size_t nSent = FakeLAN::Get().sent.size();
  ASSERT_TRUE(zevotest::RefuseTimers(true));
  const ZEVO_RESULT result = StartGetDetail(m_cards[0]);
  ASSERT_TRUE(zevotest::RefuseTimers(false));
  EXPECT_EQ(result, ZEVO_RESULT_RESOURCE_ERROR);
  EXPECT_TRUE(m_delivered.empty());
  AnswerAll();
  Advance(10 * kAttemptMs);
  EXPECT_TRUE(m_delivered.empty());
  EXPECT_EQ(FakeLAN::Get().sent.size(), nSent);
}

// An engine that cannot start: its error comes back at once, no callback
// follows, the copy is freed (the leak check sees it) and the
// application's record stays as it was.
TEST_F(NetAPIDetailTest, AnEngineThatCannotStartEndsTheRequestAtOnce) {
  CDetailInfo* pOwn = nullptr;
  ASSERT_NO_FATAL_FAILURE(ReadWirelessCard(&pOwn));
  std::unique_ptr<CDetailInfo> own(pOwn);
  m_pOwnDetail = own.get();

  const DETAIL_PARAM before = own->m_Param;
  const int nPackets = static_cast<int>(zevotest::ProbeInfoView(own.get()).m_PacketList.GetCount());
  FakeLAN::Get().fFailCardCreate = true;
  const size_t nSent = FakeLAN::Get().sent.size();
  const ZEVO_RESULT detail = StartGetDetail(m_cards[0]);
  const ZEVO_RESULT survey =
      m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), own.get());
  for (ZEVO_RESULT result : {detail, survey}) {
    EXPECT_NE(result, ZEVO_RESULT_START);
    EXPECT_NE(result, ZEVO_RESULT_DONE);
  }
  Advance(10 * kAttemptMs);
  EXPECT_TRUE(m_delivered.empty());
  EXPECT_EQ(FakeLAN::Get().sent.size(), nSent);
  EXPECT_EQ(std::memcmp(&own->m_Param, &before, sizeof(before)), 0);
  EXPECT_EQ(static_cast<int>(zevotest::ProbeInfoView(own.get()).m_PacketList.GetCount()), nPackets);
}
