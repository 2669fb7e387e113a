// The password operations of the LANX engine (CheckPasswd, Lock, Unlock,
// FactReset): the frames they send byte for byte, the password in each
// cipher type a card asks for, time-outs, progress and the results.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include "LANXEngineTest.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

class LANXPasswordTest : public LANXEngineTest {
 protected:
  // The card's answer to the lock-status read, asking for wCipherType.
  void AnswerStatus(WORD wCipherType) {
    Receive(Reply(
        0, 0x0100, kCardMAC, 0,
        {{0x00010007, {static_cast<BYTE>(wCipherType >> 8), static_cast<BYTE>(wCipherType)}}}));
  }
  // The card's echo of a setup frame, with its result word.
  void AnswerSetup(WORD wResult = 0) { Receive(Reply(0, 0x0100, kCardMAC, wResult, {}, 's')); }
};

// The data of a 00-0100 setup frame as the card must see it.
Bytes PasswordData(BYTE bLockMode, WORD wTimeout, const std::string& encoded) {
  Bytes d(kCardMAC, kCardMAC + 6);
  d.push_back(bLockMode);
  d.push_back(static_cast<BYTE>(wTimeout >> 8));
  d.push_back(static_cast<BYTE>(wTimeout));
  d.push_back(static_cast<BYTE>(encoded.size() >> 8));
  d.push_back(static_cast<BYTE>(encoded.size()));
  d.insert(d.end(), encoded.begin(), encoded.end());
  return d;
}

Bytes SetupFrame(BYTE bLockMode, WORD wTimeout, const std::string& encoded, char cType = 'S') {
  return Frame(cType, 0, 0x0100, 0, PasswordData(bLockMode, wTimeout, encoded));
}

Bytes StatusRead(char cType = 'Q') { return Frame(cType, 0, 0x0100, 0, {}); }

CardReply ScannerCard() {
  CardReply c;
  c.supportDevice = 0x9;
  return c;
}

}  // namespace

// A password check: the status read, the unlock for twice the time-out
// (5 s: 00 0A) and, unless told not to, the lock; the password in the form
// the card's status reply asks for.
TEST_F(LANXPasswordTest, CheckPasswdFramesInEveryCipherType) {
  struct Case {
    const char* pszName;
    WORD wCipherType;
    BOOL fNoLock;
    std::string encoded;  // of "secret"
  } cases[] = {
      {"clear text, no lock", 0x0000, TRUE, "secret"},
      {"clear text, lock", 0x0000, FALSE, "secret"},
      {"Base64", 0x0001, TRUE, "c2VjcmV0"},
      {"no password", 0xFFFF, FALSE, ""},
      {"unknown type: as it is", 0x0007, TRUE, "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Wire().sent.clear();
    Outcomes().clear();
    auto card = MakeCard(CardReply(), 1);
    ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 4, card.get(), "secret", c.fNoLock),
              ZEVO_RESULT_START);
    ASSERT_EQ(Wire().sent.size(), 1u);
    EXPECT_EQ(Wire().sent[0].frame, StatusRead());
    AnswerStatus(c.wCipherType);
    ASSERT_EQ(Wire().sent.size(), 2u);
    EXPECT_EQ(Wire().sent[1].frame, SetupFrame(0xF0, 10, c.encoded));
    AnswerSetup();
    if (!c.fNoLock) {
      ASSERT_EQ(Wire().sent.size(), 3u);
      EXPECT_EQ(Wire().sent[2].frame, SetupFrame(0x00, 0, c.encoded));
      AnswerSetup();
    }
    EXPECT_EQ(Wire().sent.size(), c.fNoLock ? 2u : 3u);
    ASSERT_EQ(Outcomes().size(), 1u);
    EXPECT_EQ(Outcomes()[0].result, ZEVO_RESULT_DONE);
    EXPECT_EQ(Outcomes()[0].lParam, 4);
  }
}

// With no password form at all the frame carries the 11 fixed bytes only.
TEST_F(LANXPasswordTest, NoPasswordFrameHasElevenDataBytes) {
  auto card = MakeCard(CardReply(), 0);
  ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), "ignored", TRUE), ZEVO_RESULT_START);
  EXPECT_EQ(Wire().sent[0].frame, StatusRead('P'));
  AnswerStatus(0xFFFF);
  ASSERT_EQ(Wire().sent.size(), 2u);
  const Bytes& f = Wire().sent[1].frame;
  EXPECT_EQ(f, SetupFrame(0xF0, 10, "", 'I'));
  EXPECT_EQ(f.size(), 14u + 11u);
}

TEST_F(LANXPasswordTest, RefusedPasswordEndsTheOperationAtOnce) {
  struct Case {
    WORD wResult;
    ZEVO_RESULT expected;
  } cases[] = {
      {0x1000, ZEVO_RESULT_PASSWORD_ERROR},
      {0x2000, ZEVO_RESULT_OTHER_LOCKED},
      {0x3000, ZEVO_RESULT_TWAIN_ERROR},
  };
  for (const Case& c : cases) {
    Wire().sent.clear();
    Outcomes().clear();
    auto card = MakeCard(CardReply(), 1);
    ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), "wrong", FALSE),
              ZEVO_RESULT_START);
    AnswerStatus(0);
    AnswerSetup(c.wResult);
    EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({c.expected}));
    EXPECT_EQ(Wire().sent.size(), 2u) << "no lock frame after a refusal";
    EXPECT_EQ(m_pLANX->m_pNetSub, nullptr);
    Advance(60000);
    EXPECT_EQ(Wire().sent.size(), 2u);
  }
}

// Lock keeps the cipher type the engine holds: clear text in a new engine,
// that of its last password check otherwise.
TEST_F(LANXPasswordTest, LockUsesTheEnginesCipherType) {
  auto card = MakeCard(CardReply(), 1);
  ASSERT_EQ(m_pLANX->Lock(RecordOutcome, 0, card.get(), "secret"), ZEVO_RESULT_START);
  AnswerStatus(0x0001);
  ASSERT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(Wire().sent[1].frame, SetupFrame(0x00, 0, "secret"));
  AnswerSetup();
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));

  ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), "secret", TRUE), ZEVO_RESULT_START);
  AnswerStatus(0x0001);
  AnswerSetup();
  Wire().sent.clear();
  ASSERT_EQ(m_pLANX->Lock(RecordOutcome, 0, card.get(), "secret"), ZEVO_RESULT_START);
  AnswerStatus(0x0000);  // not read by Lock
  ASSERT_EQ(Wire().sent.size(), 2u);
  EXPECT_EQ(Wire().sent[1].frame, SetupFrame(0x00, 0, "c2VjcmV0"));
}

// Unlock: three replies take the progress to 3, 6 and 10, each reported.
TEST_F(LANXPasswordTest, UnlockReportsItsProgress) {
  auto card = MakeCard(CardReply(), 1);
  DetailView detail(card.get());
  std::vector<int> progress;
  ASSERT_EQ(m_pLANX->Unlock(RecordOutcome, 0, &detail, "pw"), ZEVO_RESULT_START);
  AnswerStatus(0);
  progress.push_back(detail.GetProgress());
  AnswerSetup();
  progress.push_back(detail.GetProgress());
  ASSERT_EQ(Wire().sent.size(), 3u);
  EXPECT_EQ(Wire().sent[1].frame, SetupFrame(0xF0, 10, "pw"));
  EXPECT_EQ(Wire().sent[2].frame, SetupFrame(0x00, 0, "pw"));
  AnswerSetup();
  progress.push_back(detail.GetProgress());
  EXPECT_EQ(progress, std::vector<int>({3, 6, 10}));
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_PROGRESS, ZEVO_RESULT_PROGRESS,
                                                 ZEVO_RESULT_PROGRESS, ZEVO_RESULT_DONE}));
}

// FactReset: unlock and reset frames with the reset time-out (15 s for a
// card with a scanner, else 10 s), progress 16, 33, 50, then 5 a second to
// 100 and ZEVO_RESULT_DONE.
TEST_F(LANXPasswordTest, FactResetFramesTimeoutsAndProgress) {
  struct Case {
    CardReply card;
    WORD wTimeout;
  } cases[] = {{CardReply(), 10}, {ScannerCard(), 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wTimeout);
    Wire().sent.clear();
    Outcomes().clear();
    auto card = MakeCard(c.card, 1);
    DetailView detail(card.get());
    std::vector<int> progress;
    ASSERT_EQ(m_pLANX->FactReset(RecordOutcome, 0, &detail, "pw"), ZEVO_RESULT_START);
    AnswerStatus(0);
    progress.push_back(detail.GetProgress());
    AnswerSetup();
    progress.push_back(detail.GetProgress());
    ASSERT_EQ(Wire().sent.size(), 3u);
    EXPECT_EQ(Wire().sent[1].frame, SetupFrame(0xF0, c.wTimeout, "pw"));
    EXPECT_EQ(Wire().sent[2].frame, SetupFrame(0xFE, c.wTimeout, "pw"));
    AnswerSetup();
    progress.push_back(detail.GetProgress());
    EXPECT_EQ(progress, std::vector<int>({16, 33, 50}));
    EXPECT_EQ(Outcomes().size(), 3u);
    for (int i = 0; i < 10; ++i) {
      Advance(1000);
      progress.push_back(detail.GetProgress());
    }
    EXPECT_EQ(progress, std::vector<int>({16, 33, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}));
    std::vector<ZEVO_RESULT> expected(13, ZEVO_RESULT_PROGRESS);
    expected.push_back(ZEVO_RESULT_DONE);
    EXPECT_EQ(Results(), expected);
    Advance(5000);
    EXPECT_EQ(Outcomes().size(), 14u);
  }
}

// A password is never cut: one that cannot fit the frame in every cipher
// type a card may ask for (its Base64 form in 487 bytes) is refused before
// anything is sent.
TEST_F(LANXPasswordTest, PasswordTooLongIsRefusedBeforeAnythingIsSent) {
  auto card = MakeCard(CardReply(), 1);
  DetailView detail(card.get());
  const std::string longest(363, 'p');
  const std::string tooLong(364, 'p');
  EXPECT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), tooLong.c_str(), TRUE),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->Lock(RecordOutcome, 0, card.get(), tooLong.c_str()), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->Unlock(RecordOutcome, 0, &detail, tooLong.c_str()), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->FactReset(RecordOutcome, 0, &detail, tooLong.c_str()),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, &detail, "", tooLong.c_str()),
            ZEVO_RESULT_PARAM_ERROR);
  EXPECT_TRUE(Wire().sent.empty());
  EXPECT_TRUE(Outcomes().empty());

  ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), longest.c_str(), TRUE),
            ZEVO_RESULT_START);
  AnswerStatus(0x0001);
  ASSERT_EQ(Wire().sent.size(), 2u);
  const Bytes& f = Wire().sent[1].frame;
  EXPECT_EQ(f.size(), 14u + 11u + 484u);
}

TEST_F(LANXPasswordTest, EncodedPasswordMustFitTheBuffer) {
  BYTE out[8];
  EXPECT_EQ(CLANX::GetEncryptedPassword("secret", 0, out, sizeof(out)), 6);
  EXPECT_EQ(CLANX::GetEncryptedPassword("secret", 1, out, sizeof(out)), 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "c2VjcmV0");
  EXPECT_EQ(CLANX::GetEncryptedPassword("secrets", 1, out, sizeof(out)), -1);
  EXPECT_EQ(CLANX::GetEncryptedPassword("secret", 0xFFFF, out, sizeof(out)), 0);
  EXPECT_EQ(CLANX::GetEncryptedPassword(nullptr, 0, out, sizeof(out)), 0);
}

// Without the card's discovery reply there is no MAC to send: the operation
// ends with ZEVO_RESULT_RESOURCE_ERROR after the status read.
TEST_F(LANXPasswordTest, MissingDiscoveryReplyEndsTheOperation) {
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR addr = Addr("127.0.0.5:3289");
  BYTE mac[6];
  std::memcpy(mac, kCardMAC, 6);
  ProbeInfoView bare(nullptr, &type, &addr, mac, 1, 1, 0);
  ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, &bare, "pw", TRUE), ZEVO_RESULT_START);
  AnswerStatus(0);
  EXPECT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_RESOURCE_ERROR}));
  EXPECT_EQ(Wire().sent.size(), 1u);
}

// The password never reaches the trace: the frame dump shows its bytes as
// 00, and no line names it.
class LANXPasswordTrace : public LANXEngineFixture<TraceLogFixture> {};

TEST_F(LANXPasswordTrace, PasswordBytesAreHiddenInTheDump) {
  auto card = MakeCard(CardReply(), 1);
  ASSERT_EQ(m_pLANX->CheckPasswd(RecordOutcome, 0, card.get(), "Qx7Zk", FALSE), ZEVO_RESULT_START);
  Receive(Reply(0, 0x0100, kCardMAC, 0, {{0x00010007, {0x00, 0x00}}}));
  Receive(Reply(0, 0x0100, kCardMAC, 0, {}, 's'));
  Receive(Reply(0, 0x0100, kCardMAC, 0, {}, 's'));
  ASSERT_EQ(Results(), std::vector<ZEVO_RESULT>({ZEVO_RESULT_DONE}));
  const std::string log = ReadLog();
  EXPECT_NE(log.find("CLANX::AddPasswordCheckPacket\trequest 00-0100"), std::string::npos);
  EXPECT_NE(log.find("CLANX::AddPasswordCheckPacket\tunlock timeout 10"), std::string::npos);
  EXPECT_EQ(log.find("Qx7Zk"), std::string::npos);
  EXPECT_EQ(log.find("51 78 37 5A 6B"), std::string::npos);
  EXPECT_EQ(log.find("51 78 37-5A 6B"), std::string::npos);
  EXPECT_NE(log.find("(30bytes)"), std::string::npos);
}
