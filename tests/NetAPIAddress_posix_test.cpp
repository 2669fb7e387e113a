// Address resolution through the facade (GetAddress, CancelGetAddress) on
// the fake LAN (tests/FakeCardLAN.h) under the manual clock: each request's
// own discovery, the first matching card, a match without the address
// asked, the time-out, the refused combinations, and requests that end
// (time-out, cancel, the facade's destruction) leaving nothing that could
// still call back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <zevo/records/AddrInfo.h>
#include "FakeCardLAN.h"
#include "FakeLANFacadeFixture.h"
#include "NetAPIDetailFixture.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::FakeLANSub;

namespace {

// What one address callback brought: the result and the record's texts
// at that moment.
struct Answer {
  ZEVO_RESULT result;
  CAddrInfo* pAddrInfo;
  std::string strIP, strNICName, strMAC, strName;
};

// The MAC text of a card of the fake LAN.
std::string MACText(const FakeCard& card) {
  char sz[13];
  std::snprintf(sz, sizeof(sz), "%02X%02X%02X%02X%02X%02X", card.reply.mac[0], card.reply.mac[1],
                card.reply.mac[2], card.reply.mac[3], card.reply.mac[4], card.reply.mac[5]);
  return sz;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class NetAPIAddressTest : public zevotest::FakeLANFacadeFixture<::testing::Test> {
 protected:
  void Init() { ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option)); }

  ZEVO_RESULT Start(CAddrInfo* pQuery) {
    return m_pAPI->GetAddress(OnAddress, reinterpret_cast<LONG_PTR>(this), pQuery);
  }

  static void Query(CAddrInfo* pQuery, AI_RESOLUTIONTYPE eResolution, AI_ADDRTYPE eType,
                    const std::string& strAddress) {
    pQuery->SetResolutionType(eResolution);
    ASSERT_TRUE(pQuery->SetResolutionAddress(eType, strAddress.c_str()));
  }

  static void __stdcall OnAddress(ZEVO_RESULT result, LONG_PTR lParam, CAddrInfo* p) {
    auto* self = reinterpret_cast<NetAPIAddressTest*>(lParam);
    self->m_answers.push_back(
        {result, p, p->GetIPAddress(), p->GetNICName(), p->GetMACAddress(), p->GetName()});
    if (self->m_fnInCallback) self->m_fnInCallback(p);
  }

  std::vector<Answer> m_answers;
  std::function<void(CAddrInfo*)> m_fnInCallback;
};

TEST_F(NetAPIAddressTest, RefusesWhatTheTableDoesNotName) {
  CAddrInfo query;
  EXPECT_EQ(m_pAPI->GetAddress(nullptr, 0, &query), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_pAPI->GetAddress(OnAddress, 0, nullptr), ZEVO_RESULT_PARAM_ERROR);

  // On a facade that is not initialised: the six combinations pass the
  // check (and meet ZEVO_RESULT_NOT_INIT), every other is refused first.
  struct Case {
    AI_RESOLUTIONTYPE eResolution;
    AI_ADDRTYPE eType;
    bool fAccepted;
  } cases[] = {
      {AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_NICNAME, true},
      {AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_IPADDRESS, true},
      {AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, true},
      {AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_IPADDRESS, true},
      {AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_NAME, true},
      {AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_IPADDRESS, true},
      {AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_MACADDRESS, false},
      {AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_MACADDRESS, false},
      {AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_NAME, false},
      {AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_NICNAME, false},
      {AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_NAME, false},
      {AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_NICNAME, false},
      {AI_RESOLUTIONTYPE_NONE, AI_ADDRTYPE_IPADDRESS, false},
      {static_cast<AI_RESOLUTIONTYPE>(4), AI_ADDRTYPE_IPADDRESS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "resolution " << c.eResolution << ", type " << c.eType);
    CAddrInfo q;
    Query(&q, c.eResolution, c.eType, "1");
    EXPECT_EQ(Start(&q), c.fAccepted ? ZEVO_RESULT_NOT_INIT : ZEVO_RESULT_PARAM_ERROR);
  }
  // A record without an address type.
  CAddrInfo empty;
  empty.SetResolutionType(AI_RESOLUTIONTYPE_MACADDRESS);
  EXPECT_EQ(Start(&empty), ZEVO_RESULT_PARAM_ERROR);

  // Initialised, the refusal stays and nothing is sent.
  Init();
  CAddrInfo q;
  Query(&q, AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_MACADDRESS, "0000481A2B01");
  EXPECT_EQ(Start(&q), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_TRUE(FakeLAN::Get().sent.empty());
  Advance(10000);
  EXPECT_TRUE(m_answers.empty());
}

TEST_F(NetAPIAddressTest, MACToIPTakesTheFirstMatchingCard) {
  FakeLAN& lan = FakeLAN::Get();
  FakeCard twin = zevotest::Card(3);
  twin.reply.mac[5] = 2;  // the same MAC address as card 2, answering later
  lan.AddCard(zevotest::Card(1));
  lan.AddCard(zevotest::Card(2));
  lan.AddCard(twin);
  Init();
  CAddrInfo query;
  Query(&query, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS,
        Lower(MACText(zevotest::Card(2))));
  ASSERT_EQ(Start(&query), ZEVO_RESULT_START);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0000), 1);

  lan.AnswerDiscovery();
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_answers[0].pAddrInfo, &query);
  EXPECT_EQ(m_answers[0].strIP, "127.0.99.2");
  EXPECT_EQ(query.GetResolutionAddressType(), AI_ADDRTYPE_MACADDRESS);
  EXPECT_STREQ(query.GetMACAddress(), Lower(MACText(zevotest::Card(2))).c_str())
      << "the address given is kept as given";

  // The request is over: nothing of it is left to hear cards or time out.
  EXPECT_TRUE(FakeLANSub::Live().empty());
  lan.AnswerDiscovery();
  Advance(10000);
  EXPECT_EQ(m_answers.size(), 1u);
}

TEST_F(NetAPIAddressTest, InterfaceNamesBothWays) {
  struct Case {
    const char* pszCardName;
    ZEVO_RESULT want;
    const char* pszNICName;
  } cases[] = {
      {"KA12AB34LANX5", ZEVO_RESULT_DONE, "KA12AB34"},  // the part that identifies the card
      {"KA-PRINTER", ZEVO_RESULT_DONE, "KA-PRINTER"},
      {"NIC-10", ZEVO_RESULT_NO_ADDRESS, ""},  // no interface name of the KA form
      {"", ZEVO_RESULT_NO_ADDRESS, ""},
  };
  Init();
  FakeLAN& lan = FakeLAN::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszCardName);
    lan.cards.clear();
    lan.sent.clear();
    m_answers.clear();
    FakeCard card = zevotest::Card(7);
    card.reply.name = c.pszCardName;
    lan.AddCard(zevotest::Card(1));
    lan.AddCard(card);
    CAddrInfo query;
    Query(&query, AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_IPADDRESS, "127.0.99.7");
    query.SetNICName("KA-OLD");
    ASSERT_EQ(Start(&query), ZEVO_RESULT_START);
    lan.AnswerDiscovery();
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0].result, c.want);
    EXPECT_EQ(m_answers[0].strNICName, c.pszNICName);
  }

  // From the name: the query in another case and with the other marker.
  lan.cards.clear();
  m_answers.clear();
  FakeCard named = zevotest::Card(5);
  named.reply.name = "KA12AB34LANX5";
  lan.AddCard(zevotest::Card(1));
  lan.AddCard(named);
  CAddrInfo query;
  Query(&query, AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_NICNAME, "ka12ab34VOSK9");
  ASSERT_EQ(Start(&query), ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_answers[0].strIP, "127.0.99.5");
}

TEST_F(NetAPIAddressTest, IPToMACAndACardWithoutTCPIP) {
  FakeLAN& lan = FakeLAN::Get();
  FakeCard noTCPIP = zevotest::Card(4);
  noTCPIP.reply.enableProtocol = 0x8;  // TCP/IP off: it shows no IP address
  lan.AddCard(noTCPIP);
  lan.AddCard(zevotest::Card(6));
  Init();
  CAddrInfo toMAC;
  Query(&toMAC, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_IPADDRESS, "127.0.99.6");
  CAddrInfo toIP;
  Query(&toIP, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, MACText(noTCPIP));
  ASSERT_EQ(Start(&toMAC), ZEVO_RESULT_START);
  ASSERT_EQ(Start(&toIP), ZEVO_RESULT_START);
  EXPECT_EQ(lan.CountSent(fakelan::kBroadcastCard, 0, 0x0000), 2) << "a discovery per request";
  lan.AnswerDiscovery();
  ASSERT_EQ(m_answers.size(), 2u);
  EXPECT_EQ(m_answers[0].pAddrInfo, &toMAC);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(m_answers[0].strMAC, MACText(zevotest::Card(6)));
  EXPECT_EQ(m_answers[1].pAddrInfo, &toIP);
  EXPECT_EQ(m_answers[1].result, ZEVO_RESULT_NO_ADDRESS);
  EXPECT_EQ(m_answers[1].strIP, "");
}

TEST_F(NetAPIAddressTest, NoMatchTimesOutAndALateCardIsDiscarded) {
  FakeLAN& lan = FakeLAN::Get();
  lan.AddCard(zevotest::Card(1));
  Init();
  CAddrInfo query;
  Query(&query, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, "0000481A2BFF");
  ASSERT_EQ(Start(&query), ZEVO_RESULT_START);
  lan.AnswerDiscovery();  // card 1 does not match
  EXPECT_TRUE(m_answers.empty());
  Advance(2900);
  EXPECT_TRUE(m_answers.empty()) << "one time-out of the options for the whole request";
  Advance(200);
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_TIMEOUT);
  EXPECT_STREQ(query.GetIPAddress(), "");

  // A card that answers the request's discovery after it ended reaches
  // nobody.
  CAddrInfo late;
  Query(&late, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, MACText(zevotest::Card(1)));
  ASSERT_EQ(Start(&late), ZEVO_RESULT_START);
  Advance(3100);
  ASSERT_EQ(m_answers.size(), 2u);
  EXPECT_EQ(m_answers[1].result, ZEVO_RESULT_TIMEOUT);
  lan.AnswerDiscovery();
  Advance(10000);
  EXPECT_EQ(m_answers.size(), 2u);
  EXPECT_STREQ(late.GetIPAddress(), "");
  EXPECT_TRUE(FakeLANSub::Live().empty());
}

TEST_F(NetAPIAddressTest, CancelLeavesNoCallbackNotEvenFromATimer) {
  FakeLAN& lan = FakeLAN::Get();
  lan.AddCard(zevotest::Card(1));
  Init();
  CAddrInfo a;
  Query(&a, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, "0000481A2BFE");
  CAddrInfo b;
  Query(&b, AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_IPADDRESS, "127.0.99.1");
  ASSERT_EQ(Start(&a), ZEVO_RESULT_START);
  ASSERT_EQ(Start(&b), ZEVO_RESULT_START);
  m_pAPI->CancelGetAddress();
  EXPECT_TRUE(FakeLANSub::Live().empty());
  lan.AnswerDiscovery();  // b's card would have matched
  Advance(10000);
  EXPECT_TRUE(m_answers.empty());
  m_pAPI->CancelGetAddress();  // nothing left: nothing happens

  // The facade goes on serving new requests.
  ASSERT_EQ(Start(&b), ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_NO_ADDRESS);  // "NIC-10": not of the KA form
}

TEST_F(NetAPIAddressTest, ACallbackMayCancelAndStartRequests) {
  FakeLAN& lan = FakeLAN::Get();
  lan.AddCard(zevotest::Card(1));
  Init();
  CAddrInfo first, second, third;
  Query(&first, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_IPADDRESS, "127.0.99.1");
  Query(&second, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_IPADDRESS, "127.0.99.1");
  Query(&third, AI_RESOLUTIONTYPE_NICNAME, AI_ADDRTYPE_IPADDRESS, "127.0.99.1");
  ASSERT_EQ(Start(&first), ZEVO_RESULT_START);
  ASSERT_EQ(Start(&second), ZEVO_RESULT_START);
  m_fnInCallback = [&](CAddrInfo* p) {
    if (p != &first) return;
    m_pAPI->CancelGetAddress();  // the second goes without a callback
    EXPECT_EQ(Start(&third), ZEVO_RESULT_START);
  };
  lan.AnswerDiscovery();
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].pAddrInfo, &first);
  lan.AnswerDiscovery();  // the third request's discovery
  ASSERT_EQ(m_answers.size(), 2u);
  EXPECT_EQ(m_answers[1].pAddrInfo, &third);
  EXPECT_EQ(m_answers[1].result, ZEVO_RESULT_NO_ADDRESS);  // "NIC-10": not of the KA form
  Advance(10000);
  EXPECT_EQ(m_answers.size(), 2u);
}

// A name is asked of a card with MS network reached by unicast (00-0040);
// the fake LAN's reply holds an empty name.
TEST_F(NetAPIAddressTest, NamesAreAskedOfCardsWithMSNetwork) {
  FakeLAN& lan = FakeLAN::Get();
  FakeCard ms = zevotest::Card(2);
  ms.reply.protocol = 0x9;
  ms.reply.enableProtocol = 0x9;
  lan.AddCard(zevotest::Card(1));
  lan.AddCard(ms);
  Init();
  CAddrInfo toName;
  Query(&toName, AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_IPADDRESS, "127.0.99.2");
  ASSERT_EQ(Start(&toName), ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  EXPECT_EQ(lan.CountSent(1, 0, 0x0040), 0) << "card 1 has no MS network";
  EXPECT_EQ(lan.CountSent(2, 0, 0x0040), 1);
  EXPECT_TRUE(m_answers.empty());
  lan.Answer();
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_NO_ADDRESS);
  EXPECT_EQ(m_answers[0].strName, "");

  // A card that does not answer is left out; the request goes on to its
  // time-out.
  m_answers.clear();
  lan.FindCard(2)->fAnswerUnicast = false;
  CAddrInfo fromName;
  Query(&fromName, AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_NAME, "PRN7");
  ASSERT_EQ(Start(&fromName), ZEVO_RESULT_START);
  lan.AnswerDiscovery();
  lan.Answer();
  Advance(3100);
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(m_answers[0].result, ZEVO_RESULT_TIMEOUT);
}

TEST_F(NetAPIAddressTest, DestroyingTheFacadeEndsItsRequestsSilently) {
  FakeCard ms = zevotest::Card(1);
  ms.reply.protocol = 0x9;
  ms.reply.enableProtocol = 0x9;
  FakeLAN::Get().AddCard(ms);
  Init();
  CAddrInfo a;
  Query(&a, AI_RESOLUTIONTYPE_MACADDRESS, AI_ADDRTYPE_MACADDRESS, "0000481A2BFE");
  CAddrInfo b;
  Query(&b, AI_RESOLUTIONTYPE_NAME, AI_ADDRTYPE_IPADDRESS, "127.0.99.1");
  ASSERT_EQ(Start(&a), ZEVO_RESULT_START);
  ASSERT_EQ(Start(&b), ZEVO_RESULT_START);
  FakeLAN::Get().AnswerDiscovery();
  ASSERT_EQ(FakeLAN::Get().CountSent(1, 0, 0x0040), 1) << "b's card is being asked";
  m_pAPI.reset();
  EXPECT_TRUE(FakeLANSub::Live().empty());
  FakeLAN::Get().Answer();
  Advance(10000);
  EXPECT_TRUE(m_answers.empty());
}

}  // namespace
