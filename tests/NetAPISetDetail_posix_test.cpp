// CNetAPI's requests that change a card, SetDetail and FactReset, and its
// password checks, against the fake LAN (tests/FakeCardLAN.h) under the
// manual clock: the callback sequences, the stages a write runs, refusals
// and the encryption flag afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/records/DetailInfo.h>
#include "FakeCardLAN.h"
#include "NetAPIDetailFixture.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::SentFrame;

namespace {

using zevotest::Bytes;
using zevotest::Card;
using zevotest::kSNMPPort;

// What one callback brought, with the record's progress at that moment.
struct Step {
  ZEVO_RESULT result;
  int nProgress;
};

class NetAPISetDetailTest : public zevotest::NetAPIDetailFixture<::testing::Test> {
 protected:
  void TearDown() override {
    // A request still running when the facade goes takes its record along.
    if (m_fRecordGone) m_pDetail.release();
    zevotest::NetAPIDetailFixture<::testing::Test>::TearDown();
  }

  // Discovers card and reads its details into m_pDetail, the test's own.
  void ReadCard(const FakeCard& card) {
    CDetailInfo* pDetail = nullptr;
    ReadCardDetail(card, &pDetail);
    m_pDetail.reset(pDetail);
  }

  static void __stdcall OnStep(ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    auto* self = reinterpret_cast<NetAPISetDetailTest*>(lParam);
    EXPECT_EQ(pDetail, self->m_pDetail.get());
    self->m_steps.push_back({result, pDetail != nullptr ? pDetail->GetProgress() : -1});
    if (result == ZEVO_RESULT_NETWARE_CALL && self->m_fCancelNetWare) {
      pDetail->m_Param.NetWare.IsCancel = TRUE;
    }
  }

  ZEVO_RESULT StartSetDetail(const char* pszPassword = "old", const char* pszNew = "new") {
    return m_pAPI->SetDetail(OnStep, reinterpret_cast<LONG_PTR>(this), m_pDetail.get(), pszPassword,
                             pszNew);
  }

  // The LANX setup frames sent so far, by request and lock mode.
  static std::vector<std::string> SetupFramesSent() {
    std::vector<std::string> v;
    for (const SentFrame& s : FakeLAN::Get().sent) {
      if (s.wPort != fakelan::kLANXPort || (s.frame[5] != 'S' && s.frame[5] != 'I')) continue;
      char sz[24];
      const WORD wCode = static_cast<WORD>((s.frame[8] << 8) | s.frame[9]);
      if (s.frame[6] == 0 && wCode == 0x0100) {
        std::snprintf(sz, sizeof(sz), "00-0100 %02X", s.frame[14 + 6]);
      } else {
        std::snprintf(sz, sizeof(sz), "%02X-%04X", s.frame[6], wCode);
      }
      v.push_back(sz);
    }
    return v;
  }

  // The card answers the oldest LANX frame not yet answered, and only that,
  // with a result word.
  static void AnswerNextWith(WORD wResult) {
    for (SentFrame& s : FakeLAN::Get().sent) {
      if (s.fAnswered || s.wPort != fakelan::kLANXPort || FakeLAN::IsDiscovery(s.frame)) continue;
      s.fAnswered = true;
      Bytes reply = FakeLAN::ReadReply(s.frame, FakeLAN::Get().cards[0].reply.mac);
      reply[10] = static_cast<BYTE>(wResult >> 8);
      reply[11] = static_cast<BYTE>(wResult);
      ZEVOSDK::_NODEADDR from;
      fakelan::PutNodeAddress(&from, s.nDest, s.wPort);
      const SentFrame copy = s;  // the answer may make the engine send more
      copy.pTarget->OnReceive(copy.pSub, &from, reply.data(), static_cast<int>(reply.size()));
      return;
    }
    ADD_FAILURE() << "no frame to answer";
  }

  std::vector<ZEVO_RESULT> Results() const {
    std::vector<ZEVO_RESULT> v;
    for (const Step& s : m_steps) v.push_back(s.result);
    return v;
  }
  std::vector<int> Progress() const {
    std::vector<int> v;
    for (const Step& s : m_steps) v.push_back(s.nProgress);
    return v;
  }

  std::unique_ptr<CDetailInfo> m_pDetail;
  std::vector<Step> m_steps;
  bool m_fCancelNetWare = false;
  bool m_fRecordGone = false;
};

// Progress 10, 20, ... as the after-setting phase adds 5 a second from p.
std::vector<int> Restart(int nFrom) {
  std::vector<int> v;
  for (int p = nFrom + 5; p <= 100; p += 5) v.push_back(p);
  return v;
}

}  // namespace

TEST_F(NetAPISetDetailTest, RequestsRefusedBeforeTheyStart) {
  CProbeInfo card(nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  CDetailInfo detail(&card);
  EXPECT_EQ(m_pAPI->SetDetail(OnStep, 0, &detail, "", ""), ZEVO_RESULT_NOT_INIT);
  EXPECT_EQ(m_pAPI->FactReset(OnStep, 0, &detail, ""), ZEVO_RESULT_NOT_INIT);
  EXPECT_EQ(m_pAPI->CheckPasswd(&card, "", OnProbe, 0, FALSE), ZEVO_RESULT_NOT_INIT);
  ReadCard(Card(1));
  const std::string tooLong(512, 'p');
  EXPECT_EQ(m_pAPI->SetDetail(nullptr, 0, m_pDetail.get(), "", ""), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->SetDetail(OnStep, 0, nullptr, "", ""), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->SetDetail(OnStep, 0, m_pDetail.get(), tooLong.c_str(), ""),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->SetDetail(OnStep, 0, m_pDetail.get(), "", tooLong.c_str()),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->FactReset(nullptr, 0, m_pDetail.get(), ""), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->CheckPasswd(m_cards[0], tooLong.c_str(), OnProbe, 0, FALSE),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_TRUE(SetupFramesSent().empty());
  EXPECT_TRUE(m_steps.empty());
}

// A card without the MIB: unlock (3, 6, 10), the LANX write to 50, then 5 a
// second while the card restarts, and one final ZEVO_RESULT_DONE.
TEST_F(NetAPISetDetailTest, WriteWithoutTheMIB) {
  ReadCard(Card(1));
  m_pDetail->m_Param.TCPIP.Basic.IsSetupGroup = TRUE;
  m_pDetail->m_Param.TCPIP.Basic.dwIPAddress = 0xC0A8000A;
  ASSERT_EQ(StartSetDetail(), ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(SetupFramesSent(), std::vector<std::string>({"00-0100 F0", "00-0100 00", "00-0100 F0",
                                                         "00-0010", "00-0100 01"}));
  std::vector<int> expected = {3, 6, 10, 23, 36, 50};
  EXPECT_EQ(Progress(), expected);
  Advance(10000);
  for (int p : Restart(50)) expected.push_back(p);
  expected.push_back(100);
  EXPECT_EQ(Progress(), expected);
  std::vector<ZEVO_RESULT> results(expected.size() - 1, ZEVO_RESULT_PROGRESS);
  results.push_back(ZEVO_RESULT_DONE);
  EXPECT_EQ(Results(), results);
  EXPECT_EQ(FakeLAN::Get().CountSentToPort(1, kSNMPPort), 0);
  Advance(10000);
  EXPECT_EQ(m_steps.size(), results.size());
}

// A wrong password ends the write in the unlock: nothing is written.
TEST_F(NetAPISetDetailTest, WrongPasswordWritesNothing) {
  ReadCard(Card(1));
  m_pDetail->m_Param.TCPIP.Basic.IsSetupGroup = TRUE;
  ASSERT_EQ(StartSetDetail("wrong"), ZEVO_RESULT_START);
  AnswerNextWith(0);       // the status read
  AnswerNextWith(0x1000);  // the unlock
  EXPECT_EQ(Results(),
            std::vector<ZEVO_RESULT>({ZEVO_RESULT_PROGRESS, ZEVO_RESULT_PASSWORD_ERROR}));
  EXPECT_EQ(SetupFramesSent(), std::vector<std::string>({"00-0100 F0"}));
  Advance(60000);
  EXPECT_EQ(m_steps.size(), 2u);
}

// NetWare marked: the application is asked once before the write; setting
// IsCancel then ends it with ZEVO_RESULT_FAILED.
TEST_F(NetAPISetDetailTest, NetWareCall) {
  for (bool fCancel : {true, false}) {
    SCOPED_TRACE(fCancel);
    FakeLAN::Get().sent.clear();
    FakeLAN::Get().cards.clear();
    m_cards.clear();
    m_steps.clear();
    FakeCard c = Card(1);
    c.reply.protocol = 0x3;
    ReadCard(c);
    m_fCancelNetWare = fCancel;
    m_pDetail->m_Param.NetWare.IsSetupGroup = TRUE;
    ASSERT_EQ(StartSetDetail(), ZEVO_RESULT_START);
    AnswerAll();
    Advance(10000);
    const std::vector<ZEVO_RESULT> results = Results();
    ASSERT_GE(results.size(), 5u);
    EXPECT_EQ(std::count(results.begin(), results.end(), ZEVO_RESULT_NETWARE_CALL), 1);
    EXPECT_EQ(results[3], ZEVO_RESULT_NETWARE_CALL);
    if (fCancel) {
      EXPECT_EQ(results, std::vector<ZEVO_RESULT>({ZEVO_RESULT_PROGRESS, ZEVO_RESULT_PROGRESS,
                                                   ZEVO_RESULT_PROGRESS, ZEVO_RESULT_NETWARE_CALL,
                                                   ZEVO_RESULT_FAILED}));
      EXPECT_EQ(SetupFramesSent().size(), 2u) << "unlock and lock only";
    } else {
      EXPECT_EQ(results.back(), ZEVO_RESULT_DONE);
      const std::vector<std::string> frames = SetupFramesSent();
      EXPECT_NE(std::find(frames.begin(), frames.end(), "00-0020"), frames.end());
    }
    for (CProbeInfo* p : m_cards) delete p;
    m_cards.clear();
    m_pDetail.reset();
  }
}

// A card with the MIB reached by unicast whose record holds no SNMP object
// to write: the SNMP write has nothing to send and the LANX write follows
// the unlock at once.
TEST_F(NetAPISetDetailTest, MIBCardWithNothingForSNMPGoesOnToLANX) {
  // The record is made from the card's list information, which holds the
  // 00-0010 reply the write reads, and no SNMP detail object.
  FakeLAN::Get().AddCard(Card(1, 'E', true));
  Discover();
  ASSERT_EQ(m_cards.size(), 1u);
  m_pDetail.reset(new CDetailInfo(m_cards[0]));
  ASSERT_TRUE(m_pDetail->IsSupportMIB());
  ASSERT_TRUE(m_pDetail->IsUnicast());
  m_pDetail->m_Param.SNMP.IsSetupGroup = TRUE;
  m_pDetail->m_Param.TCPIP.Basic.IsSetupGroup = TRUE;
  const int nSNMPBefore = FakeLAN::Get().CountSentToPort(1, kSNMPPort);
  ASSERT_EQ(StartSetDetail(), ZEVO_RESULT_START);
  AnswerAll();
  Advance(10000);
  EXPECT_EQ(FakeLAN::Get().CountSentToPort(1, kSNMPPort), nSNMPBefore);
  ASSERT_FALSE(m_steps.empty());
  EXPECT_EQ(m_steps.back().result, ZEVO_RESULT_DONE);
  EXPECT_EQ(SetupFramesSent(), std::vector<std::string>({"00-0100 F0", "00-0100 00", "00-0100 F0",
                                                         "00-0010", "00-0100 01"}));
}

// Factory reset: 16, 33, 50, then 5 a second; the encryption flag of a card
// of revision E or later with an encryption type is set after the reset.
TEST_F(NetAPISetDetailTest, FactResetSetsTheEncryptionFlag) {
  FakeCard c = Card(1);
  c.reply.encryptionType = 2;
  ReadCard(c);
  m_pDetail->SetEncrypt(FALSE);
  ASSERT_EQ(m_pAPI->FactReset(OnStep, reinterpret_cast<LONG_PTR>(this), m_pDetail.get(), "pw"),
            ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(SetupFramesSent(), std::vector<std::string>({"00-0100 F0", "00-0100 FE"}));
  EXPECT_EQ(Progress(), std::vector<int>({16, 33, 50}));
  Advance(10000);
  ASSERT_EQ(m_steps.back().result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_steps.size(), 3u + 10u + 1u);
  EXPECT_TRUE(m_pDetail->IsEncrypt());
}

// A write still running when the facade goes ends without a callback.
TEST_F(NetAPISetDetailTest, WriteRunningWhenTheFacadeGoes) {
  ReadCard(Card(1));
  ASSERT_EQ(StartSetDetail(), ZEVO_RESULT_START);
  AnswerNextWith(0);
  const size_t nSteps = m_steps.size();
  m_pAPI.reset();
  m_fRecordGone = true;  // the facade deleted the request's record
  Advance(60000);
  EXPECT_EQ(m_steps.size(), nSteps);
}

// Password checks through the facade: a single check reports once and leaves
// nothing running; a polling reports its first answer only, and
// StopAuthPolling with the lock sends one lock frame and no callback.
class NetAPIAuthTest : public NetAPISetDetailTest {
 protected:
  static void __stdcall OnAuth(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    auto* self = reinterpret_cast<NetAPIAuthTest*>(lParam);
    self->m_auth.push_back(result);
    EXPECT_NE(pCard, nullptr);
  }
  std::vector<ZEVO_RESULT> m_auth;
};

TEST_F(NetAPIAuthTest, SingleCheck) {
  ReadCard(Card(1));
  LONG_PTR self = reinterpret_cast<LONG_PTR>(this);
  ASSERT_EQ(m_pAPI->CheckPasswd(m_cards[0], "right", OnAuth, self, FALSE), ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(m_auth, std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  EXPECT_EQ(SetupFramesSent(), std::vector<std::string>({"00-0100 F0"}));

  m_auth.clear();
  ASSERT_EQ(m_pAPI->CheckPasswd(m_cards[0], "wrong", OnAuth, self, FALSE), ZEVO_RESULT_START);
  AnswerNextWith(0);
  AnswerNextWith(0x1000);
  EXPECT_EQ(m_auth, std::vector<ZEVO_RESULT>({ZEVO_RESULT_PASSWORD_ERROR}));
  // Nothing is left to poll or to stop.
  m_pAPI->StopAuthPolling(m_cards[0], TRUE);
  Advance(60000);
  EXPECT_EQ(m_auth.size(), 1u);
  EXPECT_EQ(SetupFramesSent().size(), 2u);
}

TEST_F(NetAPIAuthTest, PollingReportsItsFirstAnswerAndLocksOnTheWayOut) {
  ReadCard(Card(1));
  LONG_PTR self = reinterpret_cast<LONG_PTR>(this);
  ASSERT_EQ(m_pAPI->CheckPasswd(m_cards[0], "pw", OnAuth, self, TRUE), ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(m_auth, std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  // Every second a new check with a lock after it; no further report.
  Advance(1000);
  AnswerAll();
  Advance(1000);
  AnswerAll();
  EXPECT_EQ(m_auth.size(), 1u);
  EXPECT_EQ(SetupFramesSent(),
            std::vector<std::string>({"00-0100 F0", "00-0100 00", "00-0100 F0", "00-0100 00",
                                      "00-0100 F0", "00-0100 00"}));
  // Polling the card again ends the first polling without a lock.
  ASSERT_EQ(m_pAPI->CheckPasswd(m_cards[0], "pw", OnAuth, self, TRUE), ZEVO_RESULT_START);
  AnswerAll();
  EXPECT_EQ(m_auth.size(), 2u);
  const size_t nFrames = SetupFramesSent().size();
  m_pAPI->StopAuthPolling(m_cards[0], TRUE);
  AnswerAll();
  std::vector<std::string> frames = SetupFramesSent();
  ASSERT_EQ(frames.size(), nFrames + 1);
  EXPECT_EQ(frames.back(), "00-0100 00");
  Advance(10000);
  AnswerAll();
  EXPECT_EQ(SetupFramesSent().size(), nFrames + 1) << "the polling has stopped";
  EXPECT_EQ(m_auth.size(), 2u);
}
