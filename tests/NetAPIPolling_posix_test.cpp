// CNetAPI's reboot polling under the manual clock: the intervals, the time
// limit, a card that answers arriving through the probe callback, StopPolling,
// replies that must be ignored, and a USB card's direct transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/util/CryptMode0.h>
#include "DiscoveryTransport.h"
#include "FakeCardLAN.h"
#include "NetAPIDetailFixture.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::SentFrame;

namespace {

using zevotest::Bytes;
using zevotest::Card;

struct Reported {
  ZEVO_RESULT result;
  std::string mac;  // of the record, while it was valid
  CProbeInfo* pCard;
};

class NetAPIPollingTest : public zevotest::NetAPIDetailFixture<::testing::Test> {
 protected:
  void TearDown() override {
    for (Reported& r : m_reported) {
      if (r.result == ZEVO_RESULT_DONE) delete r.pCard;
    }
    zevotest::NetAPIDetailFixture<::testing::Test>::TearDown();
  }

  static void __stdcall OnReported(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    auto* self = reinterpret_cast<NetAPIPollingTest*>(lParam);
    self->m_reported.push_back({result, pCard != nullptr ? zevotest::MACOf(pCard) : "", pCard});
  }

  // Discovers the LAN's cards; the probe callback then reports to m_reported.
  void DiscoverAndListen() {
    Discover();
    m_pAPI->SetProbeCallbackInfo(OnReported, reinterpret_cast<LONG_PTR>(this));
  }

  // Seconds (since the polling began) at which a poll frame went out, over
  // nSeconds of the clock; the cards answer whatever they are willing to.
  std::vector<int> PollTimes(int nSeconds) {
    std::vector<int> times;
    for (int t = 1; t <= nSeconds; ++t) {
      const size_t nBefore = FakeLAN::Get().sent.size();
      Advance(1000);
      for (size_t i = nBefore; i < FakeLAN::Get().sent.size(); ++i) {
        if (IsPoll(FakeLAN::Get().sent[i].frame)) times.push_back(t);
      }
      AnswerAll();
    }
    return times;
  }

  static bool IsPoll(const Bytes& f) {
    return f.size() >= 14 && f[5] == 'I' && f[6] == 0 && f[8] == 0x01 && f[9] == 0x00;
  }

  // Hands the discovery engine a poll reply naming mac, as it arrives.
  static void DeliverPollReply(const Bytes& reply, int nFromCard) {
    for (const SentFrame& s : FakeLAN::Get().sent) {
      if (!IsPoll(s.frame)) continue;
      _NODEADDR from;
      fakelan::PutNodeAddress(&from, nFromCard, fakelan::kLANXPort);
      Bytes copy = reply;
      s.pTarget->OnReceive(s.pSub, &from, copy.data(), static_cast<int>(copy.size()));
      return;
    }
    ADD_FAILURE() << "no poll sent";
  }

  std::vector<Reported> m_reported;
};

// An 'i' reply to the poll, carrying mac in its MACAddress field.
Bytes PollReply(const BYTE* mac, int nLengthField = -1) {
  Bytes data(11, 0);
  std::memcpy(data.data(), mac, 6);
  return zevotest::Frame('i', 0, 0x0100, 0, data, nLengthField);
}

std::vector<int> Range(int nFrom, int nTo, int nStep = 1) {
  std::vector<int> v;
  for (int t = nFrom; t <= nTo; t += nStep) v.push_back(t);
  return v;
}

}  // namespace

TEST_F(NetAPIPollingTest, RefusedWithoutAProbeCallback) {
  CProbeInfo card(nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(m_pAPI->RebootPolling(&card, 10), ZEVO_RESULT_NOT_INIT);
  ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
  ASSERT_EQ(m_pAPI->CreateProbeSocket(), PROTOCOL_UDP);
  EXPECT_EQ(m_pAPI->RebootPolling(&card, 10), ZEVO_RESULT_NOT_INIT);
  m_pAPI->SetProbeCallbackInfo(OnReported, reinterpret_cast<LONG_PTR>(this));
  EXPECT_EQ(m_pAPI->RebootPolling(nullptr, 10), ZEVO_RESULT_PARAM_ERROR);
}

// A card that never answers, 20 s: polls every second up to 16 s, then every
// 2 s, and ZEVO_RESULT_TIMEOUT with the card at the first tick after 20 s.
TEST_F(NetAPIPollingTest, IntervalsAndTheTimeLimit) {
  FakeLAN::Get().AddCard(Card(1));
  DiscoverAndListen();
  FakeLAN::Get().cards[0].fAnswerBroadcast = false;
  FakeLAN::Get().cards[0].fAnswerUnicast = false;
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[0], 20), ZEVO_RESULT_START);
  std::vector<int> expected = Range(1, 16);
  expected.push_back(18);
  expected.push_back(20);
  EXPECT_EQ(PollTimes(21), expected);
  EXPECT_TRUE(m_reported.empty());
  EXPECT_TRUE(PollTimes(1).empty());  // t = 22: the limit has passed
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_TIMEOUT);
  EXPECT_EQ(m_reported[0].mac, "0000481A2B01");
  EXPECT_TRUE(PollTimes(30).empty());
  EXPECT_EQ(m_reported.size(), 1u);
}

TEST_F(NetAPIPollingTest, LongerWaitsPollLessOften) {
  FakeLAN::Get().AddCard(Card(1));
  DiscoverAndListen();
  FakeLAN::Get().cards[0].fAnswerBroadcast = false;
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[0], 100), ZEVO_RESULT_START);
  const std::vector<int> times = PollTimes(100);
  // ... 16, 18, ..., 30, 32, then 5 s (37, ..., 62), then 10 s.
  std::vector<int> expected = Range(1, 16);
  for (int t : Range(18, 32, 2)) expected.push_back(t);
  for (int t : Range(37, 62, 5)) expected.push_back(t);
  for (int t : Range(72, 92, 10)) expected.push_back(t);
  EXPECT_EQ(times, expected);
}

TEST_F(NetAPIPollingTest, ALimitOfZeroEndsBeforeAnyPoll) {
  FakeLAN::Get().AddCard(Card(1));
  DiscoverAndListen();
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[0], 0), ZEVO_RESULT_START);
  EXPECT_TRUE(PollTimes(3).empty());
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_TIMEOUT);
}

// The card answers the poll: its list is fetched and it arrives through the
// probe callback as a new record, reached by unicast at the address it
// answered from.
TEST_F(NetAPIPollingTest, ACardThatAnswersIsDeliveredLikeADiscoveredOne) {
  FakeLAN::Get().AddCard(Card(1));
  FakeLAN::Get().AddCard(Card(2));
  DiscoverAndListen();
  ASSERT_EQ(m_cards.size(), 2u);
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[1], 60), ZEVO_RESULT_START);
  PollTimes(1);
  ASSERT_EQ(m_reported.size(), 1u);
  EXPECT_EQ(m_reported[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_reported[0].mac, "0000481A2B02");
  EXPECT_NE(m_reported[0].pCard, m_cards[1]);
  EXPECT_EQ(zevotest::NumberOf(m_reported[0].pCard), 2);
  EXPECT_EQ(FakeLAN::Get().CountSent(2, 0, 0x0010), 2) << "the list retrieval ran again";
  EXPECT_TRUE(PollTimes(10).empty()) << "the polling ended with the answer";
}

TEST_F(NetAPIPollingTest, StopPollingLeavesNoCallback) {
  FakeLAN::Get().AddCard(Card(1));
  DiscoverAndListen();
  FakeLAN::Get().cards[0].fAnswerBroadcast = false;
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[0], 5), ZEVO_RESULT_START);
  PollTimes(2);
  m_pAPI->StopPolling(m_cards[0]);
  EXPECT_TRUE(PollTimes(20).empty());
  EXPECT_TRUE(m_reported.empty());
  // AbortPolling ends every polling the same way.
  ASSERT_EQ(m_pAPI->RebootPolling(m_cards[0], 5), ZEVO_RESULT_START);
  EXPECT_EQ(m_pAPI->AbortPolling(), ZEVO_RESULT_DONE);
  EXPECT_TRUE(PollTimes(20).empty());
  EXPECT_TRUE(m_reported.empty());
}

// Two enciphering cards polled at once that both answer are both found (each
// reads the reply from the bytes as they arrived); a reply whose header
// claims more than arrived is ignored, and the card is found by its next one.
TEST_F(NetAPIPollingTest, EncipheredRepliesAndLyingLengths) {
  FakeLAN::Get().AddCard(Card(1));
  DiscoverAndListen();
  std::vector<std::unique_ptr<zevotest::ProbeInfoView>> cards;
  for (BYTE n : {1, 2}) {
    zevotest::CardReply reply;
    reply.mac[5] = n;
    reply.encryptionMode = 1;
    reply.encryptionType = LANX_ENCRYPTION_MODE0;
    cards.push_back(zevotest::MakeCard(reply, 1, "FLAN", PROTOCOL_UDP, 1, 1));
    ASSERT_EQ(m_pAPI->RebootPolling(cards.back().get(), 60), ZEVO_RESULT_START);
  }
  FakeLAN::Get().cards[0].fAnswerBroadcast = false;
  EXPECT_EQ(PollTimes(1), std::vector<int>({1, 1}));
  auto enciphered = [](const BYTE* mac, int nLengthField = -1) {
    Bytes plain = PollReply(mac, nLengthField);
    Bytes f(plain.begin(), plain.begin() + 14);
    Bytes cipher(12, 0);
    const int n = CryptMode0(mac, plain.data() + 14, 11, cipher.data(), 1);
    f.insert(f.end(), cipher.begin(), cipher.begin() + n);
    return f;
  };
  DeliverPollReply(enciphered(cards[0]->GetMACAddressOctet(), 400), 1);  // claims 400 bytes
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  DeliverPollReply(enciphered(cards[1]->GetMACAddressOctet()), 2);  // the second record's card
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 1);
  DeliverPollReply(enciphered(cards[0]->GetMACAddressOctet()), 1);
  EXPECT_EQ(m_pAPI->GetPendingProbeCount(), 2) << "both cards found, their lists being fetched";
  EXPECT_TRUE(m_reported.empty());
}

// A USB card: polled every 10 s from its second poll, its direct transport
// closed before each poll.
class NetAPIPollingUSBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMessageLoop::Instance().UseManualClock(true);
    zevotest::Log().Reset();
    ASSERT_TRUE(m_usb.IsRegistered());
    m_option.RemoveAllLoadInfo();
    ASSERT_TRUE(m_usb.AddTo(m_option, TRUE));
    ASSERT_TRUE(m_api.Initialize(nullptr, &m_option));
    ASSERT_EQ(m_api.CreateProbeSocket(), PROTOCOL_USB);
    m_api.SetProbeCallbackInfo(OnReported, 0);
  }
  static void __stdcall OnReported(ZEVO_RESULT result, LONG_PTR, CProbeInfo*) {
    s_results.push_back(result);
  }

  // The card polled, on the direct connection "usb:1".
  static std::unique_ptr<CProbeInfo> UsbCard() {
    CProtocolType usb;
    usb.SetProtocolType(PROTOCOL_USB);
    _NODEADDR addr = zevotest::AddressOf("usb:1");
    BYTE mac[6] = {0x00, 0x00, 0x48, 0x00, 0x00, 0x01};
    return std::unique_ptr<CProbeInfo>(new CProbeInfo(nullptr, &usb, &addr, mac, 1, 1, 0));
  }

  static std::vector<ZEVO_RESULT> s_results;
  zevotest::ScopedRecordingTransport m_usb{PROTOCOL_USB};
  CZEVOOption m_option;
  CNetAPI m_api;
};

std::vector<ZEVO_RESULT> NetAPIPollingUSBTest::s_results;

// A poll that cannot be sent (no direct transport can be made) ends the
// polling with one callback of its result, not silently.
TEST_F(NetAPIPollingUSBTest, APollThatCannotBeSentEndsThePollingWithItsResult) {
  s_results.clear();
  std::unique_ptr<CProbeInfo> pCard = UsbCard();
  ASSERT_EQ(m_api.RebootPolling(pCard.get(), 40), ZEVO_RESULT_START);
  zevotest::Log().fDirectSocket = false;
  for (int t = 1; t <= 45; ++t) CMessageLoop::Instance().Advance(1000);
  EXPECT_EQ(s_results, std::vector<ZEVO_RESULT>({ZEVO_RESULT_RESOURCE_ERROR}));
  EXPECT_TRUE(zevotest::Log().sent.empty());
}

TEST_F(NetAPIPollingUSBTest, PolledEveryTenSecondsOverANewDirectTransport) {
  std::unique_ptr<CProbeInfo> pCard = UsbCard();
  ASSERT_EQ(m_api.RebootPolling(pCard.get(), 40), ZEVO_RESULT_START);
  std::vector<int> polls;
  std::vector<int> closes;
  for (int t = 1; t <= 40; ++t) {
    const size_t nSent = zevotest::Log().sent.size();
    const size_t nCalls = zevotest::Log().calls.size();
    CMessageLoop::Instance().Advance(1000);
    if (zevotest::Log().sent.size() > nSent) polls.push_back(t);
    for (size_t i = nCalls; i < zevotest::Log().calls.size(); ++i) {
      if (zevotest::Log().calls[i].find("CloseDirectSocket") != std::string::npos)
        closes.push_back(t);
    }
  }
  EXPECT_EQ(polls, std::vector<int>({1, 11, 21, 31}));
  EXPECT_EQ(closes, std::vector<int>({11, 21, 31}));
  // The polling ends with the time limit; the last poll's transport with it.
  CMessageLoop::Instance().Advance(10000);
  EXPECT_EQ(std::count(zevotest::Log().calls.begin(), zevotest::Log().calls.end(),
                       "probeex CloseDirectSocket"),
            4);
}
