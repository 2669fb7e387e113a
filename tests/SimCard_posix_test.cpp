// A virtual card's password and lock rules and its settings, through real
// frames over loopback. Lock time-outs and restarts run on a manual clock.
#include "sim/SimCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SimTestClient.h"

using namespace ZEVOSDK;
using namespace simtest;

namespace {

class SimCardTest : public ::testing::Test {
 protected:
  // Card 0: clear-text password; 1: Base64; 2: no password; 3: busy with
  // its scanner; 4: enciphers its frames; 5: wireless 802.11b/g, revision 9,
  // every protocol and device; 6: revision 1 (F), 802.11b; 7: wired
  // revision 4 (I) of a POS printer.
  void SetUp() override {
    for (BYTE i = 0; i < 8; ++i) {
      SIM_CARD_DESC d;
      d.bMAC[5] = (BYTE)(0x10 + i);
      d.strNICName = "ZN-CARD" + std::to_string(i);
      d.strPassword = "secret";
      d.strFactoryPassword = "factory";
      d.nRebootMs = 2000;
      m_cfg.cards.push_back(d);
    }
    m_cfg.cards[1].wCipherType = SIM_CIPHER_BASE64;
    m_cfg.cards[2].wCipherType = SIM_CIPHER_NONE;
    m_cfg.cards[3].fTwainBusy = true;
    m_cfg.cards[4].bEncryptionMode = 1;
    m_cfg.cards[4].bEncryptionType = 1;
    SIM_CARD_DESC& full = m_cfg.cards[5];
    full.cLANXRev = '9';
    full.bPhysicalType = 2;
    full.wWireless = 3;
    full.dwProtocol = full.dwEnableProtocol = 0x0F;
    full.dwSupportDevice = 0x1B;
    SIM_CARD_DESC& old = m_cfg.cards[6];
    old.cLANXRev = '1';
    old.bPhysicalType = 2;
    old.wWireless = 1;
    m_cfg.cards[7].cLANXRev = '4';
    m_cfg.cards[7].dwSupportDevice = 0x05;
    m_cfg.cards[7].silent = {0x000041};
    m_fleet.reset(new CSimFleet(m_cfg));
    m_fleet->SetClock(m_clock);
    std::string err;
    ASSERT_TRUE(m_fleet->Start(&err)) << err;
    ASSERT_TRUE(m_a.IsBound());
    ASSERT_TRUE(m_b.IsBound());
  }

  const BYTE* Mac(size_t i) const { return m_cfg.cards[i].bMAC; }
  std::string To(size_t i) const { return m_fleet->CardAddress(i); }

  // A 00-0100 setup frame to card i from client c; the reply frame.
  Bytes Lock(Client& c, size_t i, BYTE bMode, WORD wTimeout, const std::string& password) {
    Bytes pw = EncodePassword(password, m_cfg.cards[i].wCipherType);
    return c.Ask(To(i), m_fleet->Port(),
                 Frame('S', 0, 0x100, LockData(Mac(i), bMode, wTimeout, pw)));
  }
  WORD LockResult(Client& c, size_t i, BYTE bMode, WORD wTimeout, const std::string& password) {
    return Result(Lock(c, i, bMode, wTimeout, password));
  }
  Bytes Read(Client& c, size_t i, BYTE bCategory, WORD wCode, int nTimeoutMs = 2000) {
    return c.Ask(To(i), m_fleet->Port(), Frame('Q', bCategory, wCode), nTimeoutMs);
  }
  // 00-0010 setup data that sets the card's IPv4 address.
  Bytes IPSetup(size_t i, const Bytes& ip) {
    return SetupData()
        .Field(0x00001000, PARAM_BOOL, {1})
        .Octets(0x00001001, Bytes(Mac(i), Mac(i) + 6))
        .Octets(0x00001002, {0, 0})
        .Octets(0x00001003, ip)
        .Octets(0x00001004, {255, 255, 255, 0})
        .Octets(0x00001005, {0, 0, 0, 0})
        .Data(0, 0x10);
  }
  Bytes IPOf(size_t i) { return ReplyField(Read(m_a, i, 0, 0x10), 0x00001009); }

  SIM_FLEET_CONFIG m_cfg;
  std::shared_ptr<CSimManualClock> m_clock = std::make_shared<CSimManualClock>();
  std::unique_ptr<CSimFleet> m_fleet;
  Client m_a{"127.0.0.2"};
  Client m_b{"127.0.0.3"};
};

}  // namespace

// The lock-status read tells the cipher type the card wants; a password in
// that form unlocks, anything else is refused with 0x1000.
TEST_F(SimCardTest, PasswordInTheCardsCipherType) {
  struct Case {
    size_t nCard;
    WORD wCipher;
  };
  for (const Case& c :
       {Case{0, SIM_CIPHER_CLEAR}, Case{1, SIM_CIPHER_BASE64}, Case{2, SIM_CIPHER_NONE}}) {
    SCOPED_TRACE(c.nCard);
    Bytes status = Read(m_a, c.nCard, 0, 0x100);
    ASSERT_TRUE(CLANX::CheckReplyPacket(status.data(), (int)status.size(), Mac(c.nCard), 1));
    EXPECT_EQ(Word(ReplyField(status, 0x00010007), 0), c.wCipher);
    EXPECT_EQ(ReplyField(status, 0x00010006), Bytes{0}) << "locked";

    if (c.wCipher != SIM_CIPHER_NONE) {
      EXPECT_EQ(LockResult(m_a, c.nCard, 0xF0, 10, "wrong"), 0x1000);
      // The clear text sent to a Base64 card is not its password either.
      Bytes clear = {'s', 'e', 'c', 'r', 'e', 't'};
      Bytes r = m_a.Ask(To(c.nCard), m_fleet->Port(),
                        Frame('S', 0, 0x100, LockData(Mac(c.nCard), 0xF0, 10, clear)));
      EXPECT_EQ(Result(r), c.wCipher == SIM_CIPHER_BASE64 ? 0x1000 : 0);
    }
    Bytes ok = Lock(m_a, c.nCard, 0xF0, 10, "secret");
    EXPECT_EQ(Result(ok), 0);
    // The echo of a setup frame carries the MAC the library checks.
    EXPECT_TRUE(CLANX::CheckReplyPacket(ok.data(), (int)ok.size(), Mac(c.nCard), 1));
    EXPECT_EQ(ReplyField(Read(m_a, c.nCard, 0, 0x100), 0x00010006), Bytes{1}) << "unlocked";
    EXPECT_EQ(LockResult(m_a, c.nCard, 0x00, 0, "secret"), 0);
  }
}

// One client holds the unlock until it locks again or its time-out runs
// out; meanwhile another client is refused with 0x2000.
TEST_F(SimCardTest, LockBelongsToOneClientUntilItsTimeOut) {
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  EXPECT_EQ(LockResult(m_b, 0, 0xF0, 10, "secret"), 0x2000);
  EXPECT_EQ(LockResult(m_b, 0, 0x00, 0, "secret"), 0x2000);
  EXPECT_EQ(LockResult(m_b, 0, 0x01, 0, "secret"), 0x2000);
  // Another socket of the same client is the same client.
  Client a2{"127.0.0.2"};
  EXPECT_EQ(LockResult(a2, 0, 0xF0, 10, "secret"), 0);  // renewed for 10 s from now

  m_clock->Advance(9999);
  EXPECT_EQ(LockResult(m_b, 0, 0xF0, 10, "secret"), 0x2000);
  m_clock->Advance(1);
  EXPECT_EQ(LockResult(m_b, 0, 0xF0, 10, "secret"), 0) << "time-out over";
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0x2000);
  EXPECT_EQ(LockResult(m_b, 0, 0x00, 0, "secret"), 0);
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0) << "locked again, free for anyone";
}

TEST_F(SimCardTest, CommitAndResetNeedTheClientsUnlock) {
  EXPECT_EQ(LockResult(m_a, 0, 0x01, 0, "secret"), 0x1000);
  EXPECT_EQ(LockResult(m_a, 0, 0xFE, 10, "secret"), 0x1000);
  Bytes setup = Frame('S', 0, 0x10, IPSetup(0, {10, 1, 2, 3}));
  EXPECT_EQ(Result(m_a.Ask(To(0), m_fleet->Port(), setup)), 0x1000);
  // A broadcast setup frame names its card by MAC; a frame naming another
  // card is ignored by this one.
  Bytes other = IPSetup(1, {10, 1, 2, 3});
  m_a.Send(m_fleet->BroadcastAddress(), m_fleet->Port(), Frame('I', 0, 0x10, other));
  std::vector<Datagram> replies = m_a.ReceiveAll(10);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].strFrom, To(1));
  EXPECT_EQ(Result(replies[0].frame), 0x1000);
}

TEST_F(SimCardTest, ScannerBusyCardAnswers3000) {
  EXPECT_EQ(LockResult(m_a, 3, 0xF0, 10, "secret"), 0x3000);
  EXPECT_EQ(LockResult(m_a, 3, 0xFE, 10, "secret"), 0x3000);
  m_fleet->WithCard(3, [](CSimCard& c) { c.SetTwainBusy(false); });
  EXPECT_EQ(LockResult(m_a, 3, 0xF0, 10, "secret"), 0);
}

// Written settings are kept apart until the commit; the commit sets the
// new password and restarts the card; after the restart a read returns the
// written values.
TEST_F(SimCardTest, SettingsWrittenThenReadBack) {
  const Bytes before = IPOf(0);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  Bytes echo = m_a.Ask(To(0), m_fleet->Port(), Frame('S', 0, 0x10, IPSetup(0, {10, 1, 2, 3})));
  EXPECT_EQ(Result(echo), 0);
  EXPECT_EQ(echo[5], 's');
  EXPECT_TRUE(CLANX::CheckReplyPacket(echo.data(), (int)echo.size(), Mac(0), 1));
  Bytes names = SetupData()
                    .Field(0x00001100, PARAM_BOOL, {1})
                    .Field(0x00001101, PARAM_BOOL, {0})
                    .Text(0x00001102, "printer-7")
                    .Text(0x00001103, "example.net")
                    .Data(0, 0x11);
  EXPECT_EQ(Result(m_a.Ask(To(0), m_fleet->Port(), Frame('S', 0, 0x11, names))), 0);
  EXPECT_EQ(IPOf(0), before) << "not committed yet";

  ASSERT_EQ(LockResult(m_a, 0, 0x01, 0, "renewed"), 0);
  EXPECT_TRUE(Read(m_a, 0, 0, 0x10, 300).empty()) << "restarting";
  m_clock->Advance(2000);
  EXPECT_EQ(IPOf(0), (Bytes{10, 1, 2, 3}));
  Bytes dns = Read(m_a, 0, 0, 0x11);
  Bytes host = ReplyField(dns, 0x00001106);
  EXPECT_EQ(std::string(host.begin(), host.begin() + 9), "printer-7");
  EXPECT_EQ(host[9], 0);
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0x1000) << "old password";
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "renewed"), 0);
}

TEST_F(SimCardTest, LockingDiscardsUncommittedWrites) {
  const Bytes before = IPOf(0);
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  EXPECT_EQ(Result(m_a.Ask(To(0), m_fleet->Port(), Frame('S', 0, 0x10, IPSetup(0, {10, 9, 9, 9})))),
            0);
  ASSERT_EQ(LockResult(m_a, 0, 0x00, 0, "secret"), 0);
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  ASSERT_EQ(LockResult(m_a, 0, 0x01, 0, "secret"), 0);
  m_clock->Advance(2000);
  EXPECT_EQ(IPOf(0), before);
}

// Unlocks lapse with their time-out, and so do the writes made under them.
TEST_F(SimCardTest, UnlockTimeOutDropsWrites) {
  const Bytes before = IPOf(0);
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 5, "secret"), 0);
  EXPECT_EQ(Result(m_a.Ask(To(0), m_fleet->Port(), Frame('S', 0, 0x10, IPSetup(0, {10, 9, 9, 9})))),
            0);
  m_clock->Advance(5000);
  EXPECT_EQ(LockResult(m_a, 0, 0x01, 0, "secret"), 0x1000);
  EXPECT_EQ(IPOf(0), before);
}

TEST_F(SimCardTest, FactoryResetRestoresDefaultsAndPassword) {
  const Bytes before = IPOf(0);
  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  m_a.Ask(To(0), m_fleet->Port(), Frame('S', 0, 0x10, IPSetup(0, {10, 9, 9, 9})));
  ASSERT_EQ(LockResult(m_a, 0, 0x01, 0, "secret"), 0);
  m_clock->Advance(2000);
  ASSERT_EQ(IPOf(0), (Bytes{10, 9, 9, 9}));

  ASSERT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0);
  ASSERT_EQ(LockResult(m_a, 0, 0xFE, 10, "secret"), 0);
  EXPECT_TRUE(Read(m_a, 0, 0, 0x10, 300).empty()) << "restarting";
  m_clock->Advance(2000);
  EXPECT_EQ(IPOf(0), before);
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "secret"), 0x1000);
  EXPECT_EQ(LockResult(m_a, 0, 0xF0, 10, "factory"), 0);
}

// A card of encryption mode 1 (type 1) deciphers requests and enciphers its
// replies with its MAC as key; the discovery reply stays plain.
TEST_F(SimCardTest, EncipheringCard) {
  Bytes probe = m_a.Ask(To(4), m_fleet->Port(), Discovery());
  ASSERT_TRUE(CLANX::CheckReplyPacket(probe.data(), (int)probe.size(), Mac(4), 0));
  EXPECT_EQ(ReplyField(probe, 0x00000009), Bytes{1});

  Bytes pw = {'s', 'e', 'c', 'r', 'e', 't'};
  Bytes data = LockData(Mac(4), 0xF0, 10, pw);
  ASSERT_EQ(data.size(), 17u);
  Bytes reply = m_a.Ask(To(4), m_fleet->Port(), Frame('S', 0, 0x100, data, 1, Mac(4)));
  ASSERT_EQ(reply.size(), 14u + 18) << "odd data sent rounded up to even";
  EXPECT_EQ(Word(reply, 12), 17);
  EXPECT_EQ(Result(reply), 0);
  Bytes plain(19);
  CryptMode0(Mac(4), reply.data() + 14, 18, plain.data(), 0);
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 17), data);

  // The same frame in the clear is not understood.
  Bytes clear = m_a.Ask(To(4), m_fleet->Port(), Frame('S', 0, 0x100, data), 300);
  EXPECT_TRUE(clear.empty());
}

// The reboot poll (a broadcast 00-0100 setup frame naming one MAC, lock mode
// 0x00, no password): a restarting card is silent; afterwards only the card
// named answers, enciphered when it enciphers, and a plain poll does not
// reach an enciphering card.
TEST_F(SimCardTest, RebootPollAnsweredByTheCardNamedAfterItsRestart) {
  auto poll = [&](const BYTE* pMAC, const BYTE* pKey) {
    EXPECT_TRUE(m_a.Send(m_fleet->BroadcastAddress(), m_fleet->Port(),
                         Frame('I', 0, 0x100, LockData(pMAC, 0x00, 0, {}), 0xFF, pKey)));
    return m_a.ReceiveAll(8);
  };
  for (size_t i : {size_t(0), size_t(4)}) {
    const BYTE* pKey = i == 4 ? Mac(i) : nullptr;
    Bytes pw = {'s', 'e', 'c', 'r', 'e', 't'};
    ASSERT_EQ(Result(m_a.Ask(To(i), m_fleet->Port(),
                             Frame('S', 0, 0x100, LockData(Mac(i), 0xF0, 10, pw), 1, pKey))),
              0);
    ASSERT_EQ(Result(m_a.Ask(To(i), m_fleet->Port(),
                             Frame('S', 0, 0x100, LockData(Mac(i), 0x01, 0, pw), 1, pKey))),
              0);
  }
  EXPECT_TRUE(poll(Mac(0), nullptr).empty()) << "restarting";
  EXPECT_TRUE(poll(Mac(4), Mac(4)).empty()) << "restarting";
  m_clock->Advance(2000);

  const BYTE other[6] = {0x00, 0x00, 0x4C, 0x7F, 0x7F, 0x7F};
  EXPECT_TRUE(poll(other, nullptr).empty()) << "no card has that MAC";
  EXPECT_TRUE(poll(Mac(4), nullptr).empty()) << "a plain poll to an enciphering card";

  std::vector<Datagram> replies = poll(Mac(0), nullptr);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].strFrom, To(0));
  EXPECT_EQ(Result(replies[0].frame), 0);
  ZEVOSDK::_PARAMETER mac;
  ASSERT_TRUE(CLANX::GetSetupParam(replies[0].frame.data(), (int)replies[0].frame.size(),
                                   0x00010000, &mac));
  EXPECT_EQ(Bytes(mac.pValue, mac.pValue + mac.dwLength), Bytes(Mac(0), Mac(0) + 6));

  replies = poll(Mac(4), Mac(4));
  ASSERT_EQ(replies.size(), 1u);
  Bytes reply = replies[0].frame;
  EXPECT_EQ(replies[0].strFrom, To(4));
  ASSERT_EQ(Word(reply, 12), 11);
  ASSERT_EQ(reply.size(), 14u + 12) << "enciphered, rounded up to even";
  Bytes plain(13);
  CryptMode0(Mac(4), reply.data() + 14, 12, plain.data(), 0);
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 6), Bytes(Mac(4), Mac(4) + 6));
  EXPECT_NE(Bytes(reply.begin() + 14, reply.begin() + 20), Bytes(Mac(4), Mac(4) + 6));

  int nOther = 0;
  for (const SIM_LOG_ENTRY& e : m_fleet->Log().Entries()) {
    if (e.strNote == "for another card") ++nOther;
  }
  EXPECT_GE(nOther, 7) << "every card heard the poll naming no card of the fleet";
}

// Every read request of the library's list, detail, wireless and printer
// requests that applies to a card is answered with its fields, MAC where
// the library checks one; a request the card does not have gets 0xFF00.
TEST_F(SimCardTest, ReadRequestsOfTheRequestBuilders) {
  struct Case {
    size_t nCard;
    std::vector<DWORD> answered;  // category << 16 | code
    std::vector<DWORD> unsupported;
  };
  const Case cases[] = {
      {5,
       {0x000000, 0x000005, 0x000010, 0x000011, 0x000012, 0x000013, 0x000014, 0x000015,
        0x000020, 0x000021, 0x000022, 0x000030, 0x000040, 0x000041, 0x000050, 0x000051,
        0x000054, 0x000055, 0x000060, 0x000061, 0x000062, 0x000063, 0x000064, 0x000100,
        0x010000, 0x010001, 0x010021, 0x010022, 0x010030, 0x010031, 0x010032, 0x010040,
        0x010041, 0x020000, 0x020001, 0x040000, 0x050000, 0x050010},
       {0x000006, 0x000053, 0x030001}},
      {6,
       {0x000000, 0x000005, 0x000010, 0x000011, 0x000050, 0x000051, 0x000053, 0x000054, 0x000055},
       {0x000012, 0x000013, 0x000061}},
      {7, {0x000006, 0x000010, 0x000013, 0x030001}, {0x000050, 0x040000}},
  };
  for (const Case& c : cases) {
    for (DWORD key : c.answered) {
      SCOPED_TRACE(testing::Message() << "card " << c.nCard << " request " << std::hex << key);
      Bytes r = Read(m_a, c.nCard, (BYTE)(key >> 16), (WORD)key);
      ASSERT_FALSE(r.empty());
      EXPECT_EQ(Result(r), 0);
      EXPECT_GT(Word(r, 12), 0);
      EXPECT_TRUE(CLANX::CheckReplyPacket(r.data(), (int)r.size(), Mac(c.nCard), 1));
    }
    for (DWORD key : c.unsupported) {
      SCOPED_TRACE(testing::Message() << "card " << c.nCard << " request " << std::hex << key);
      Bytes r = Read(m_a, c.nCard, (BYTE)(key >> 16), (WORD)key);
      EXPECT_EQ(Result(r), 0xFF00);
      EXPECT_EQ(Word(r, 12), 0);
    }
  }
  // A request the card does not know gets no answer at all.
  EXPECT_TRUE(Read(m_a, 7, 0, 0x41, 300).empty());
  EXPECT_EQ(Result(Read(m_a, 0, 0, 0x41)), 0);
}
