// The UDP endpoint over real loopback sockets: plain UDP sockets play the
// cards (tests/UdpTestSupport.h).
#include "transports/udp/UDPNetSub.h"

#include <poll.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "UdpTestSupport.h"

using namespace ZEVOSDK;
using namespace ZevoTest;

namespace {

// Drives a CUDPNetSub through real loopback sockets: peers bound to 127.x addresses receive what
// it sends and answer, and a recording engine keeps the replies it delivers. The usual path is to
// open the endpoint with a broadcast list, send a frame with the engine as receiver, let a peer
// answer, then wait and compare data, sender and counters. The send must come first, since it is
// what gives the endpoint an engine to deliver to. The namespace tests run their checks in a child
// with a network of its own and hand back a status: 0 for success, 1 for a failed check.
class UDPNetSubTest : public UDPNetSubFixture<RecordingEngine> {
 protected:
  // Serves the loop once something is due (bounded wait).
  void PumpOnce() {
    // The wait on the loop's descriptor bounds the test when nothing comes. A failed ASSERT here
    // leaves only PumpOnce, so a caller that loops has to look at HasFatalFailure itself.
    pollfd p = {CMessageLoop::Instance().GetDescriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, kWaitMs), 1);
    CMessageLoop::Instance().Dispatch();
  }
  // Replies record their source as a plain pointer. The cast to INetSub comes first because a base
  // part may lie at another address than the whole object, and the comparison would then fail.
  void* Source() { return static_cast<INetSub*>(&m_NetSub); }
};

TEST_F(UDPNetSubTest, UnicastRequestAndReply) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({1}));
  Open(TestAddress(250));
  EXPECT_GT(m_NetSub.GetReceiveBufferSize(), 0);

  _NODEADDR to = Address(card[0].Address().c_str(), card.Port());
  // The create value holds the first address byte on top, so shifting 127.x.y.z right by 24 bits
  // leaves 127.
  EXPECT_EQ(m_NetSub.GetCreateParam(&to) >> 24, 127u);
  EXPECT_EQ(Send(to, "request"), 7);
  // The explicit length 6 keeps the zero byte and what follows it; built from the bare literal,
  // the string would end after "re". The reply must arrive whole, not as C text.
  EXPECT_EQ(card[0].Answer(std::string("re\0ply", 6)), "request");

  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  RecordingEngine::Reply& reply = m_Engine.m_Replies[0];
  EXPECT_EQ(reply.pSource, Source());
  EXPECT_EQ(reply.strData, std::string("re\0ply", 6));
  EXPECT_EQ(Text(&reply.from), card[0].Address());
  EXPECT_EQ(Port(reply.from), card.Port());

  // The sender's address reaches the card again.
  EXPECT_EQ(Send(reply.from, "again"), 5);
  std::string strData;
  ASSERT_TRUE(card[0].Receive(&strData));
  EXPECT_EQ(strData, "again");
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 2u);
  EXPECT_EQ(m_NetSub.GetCounters().dwReceived, 1u);
}

TEST_F(UDPNetSubTest, ReplyFromTheSocketsOwnPortArrives) {
  // Replies come to the ephemeral port the endpoint is bound to, whoever
  // sends them.
  PeerGroup card;
  ASSERT_TRUE(card.Bind({2}));
  Open(TestAddress(250));
  ASSERT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), "q"), 1);
  EXPECT_EQ(card[0].Answer("a"), "q");
  // The endpoint has never sent anything to this socket, so its datagram arrives only if replies
  // are not limited to addresses that were asked.
  LoopbackPeer other;
  ASSERT_TRUE(other.Bind(TestAddress(3), 0));
  // This works only after the send above: before a first send the endpoint has no engine and drops
  // what it receives.
  ASSERT_TRUE(other.SendTo(MakeSockaddr("127.0.0.1", m_NetSub.GetLocalPort()), "b"));
  ASSERT_TRUE(m_Engine.WaitForReplies(2));
  std::set<std::string> from;
  // Two sockets sent these, so the check uses a set of "address=data" pairs and does not depend on
  // which came in first.
  for (auto& r : m_Engine.m_Replies) from.insert(Text(&r.from) + "=" + r.strData);
  EXPECT_EQ(from, (std::set<std::string>{card[0].Address() + "=a", other.Address() + "=b"}));
}

// The parameter is the host text given to SetAddress. It is a plain pointer, not a std::string,
// because null is one of the values tested.
class UDPNetSubBroadcastTest : public UDPNetSubTest,
                               public testing::WithParamInterface<const char*> {};

TEST_P(UDPNetSubBroadcastTest, ReachesEveryListAddressOnce) {
  PeerGroup cards;
  // The four cards share one port, as a destination address carries a single port for the whole
  // list.
  ASSERT_TRUE(cards.Bind({11, 12, 13, 14}));
  // One address twice, and spaces: each destination still gets one datagram.
  Open(TestAddress(11) + "," + TestAddress(12) + " , " + TestAddress(13) + "," + TestAddress(14) +
       "," + TestAddress(12));
  // Five entries were given and the one ending in 12 stands twice, which leaves four.
  ASSERT_EQ(m_NetSub.GetBroadcastList().size(), 4u);

  // The result is the length of the frame, 5, and not the 20 bytes of four datagrams; the number
  // of datagrams shows in dwSent.
  EXPECT_EQ(Send(Address(GetParam(), cards.Port()), "probe"), 5);
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 4u);
  std::set<std::string> expected;
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i].Answer("card " + cards[i].Address()), "probe");
    expected.insert(cards[i].Address());
  }
  ASSERT_TRUE(m_Engine.WaitForReplies(4));
  std::set<std::string> answered;
  for (auto& r : m_Engine.m_Replies) {
    // Each card puts its own address in its answer, so this ties the data of a reply to the sender
    // reported with it.
    EXPECT_EQ(r.strData, "card " + Text(&r.from));
    answered.insert(Text(&r.from));
  }
  EXPECT_EQ(answered, expected);
  // Answer took one datagram from each card, so a second copy would still be waiting here.
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_FALSE(cards[i].HasPending()) << cards[i].Address() << " got the frame twice";
  }
}

// A null host and the limited broadcast both mean the list.
INSTANTIATE_TEST_SUITE_P(Hosts, UDPNetSubBroadcastTest,
                         testing::Values(static_cast<const char*>(nullptr), "255.255.255.255"));

TEST_F(UDPNetSubTest, DirectedSendGoesOnlyToItsAddress) {
  PeerGroup cards;
  // All three cards listen on the same port, so a send that went to the list instead would show up
  // at the first two.
  ASSERT_TRUE(cards.Bind({21, 22, 255}));
  Open(TestAddress(21) + "," + TestAddress(22));
  // A probe network's broadcast address is sent to as it is, not as the list.
  EXPECT_EQ(Send(Address(TestAddress(255).c_str(), cards.Port()), "directed"), 8);
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 1u);
  EXPECT_EQ(cards[2].Answer("ok"), "directed");
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(Text(&m_Engine.m_Replies[0].from), TestAddress(255));
  EXPECT_FALSE(cards[0].HasPending());
  EXPECT_FALSE(cards[1].HasPending());
}

TEST_F(UDPNetSubTest, ASendToABroadcastRouteGoesOut) {
  // 127.255.255.255 is the loopback network's broadcast route: the system
  // refuses a send there until the socket allows broadcasts, which the
  // endpoint does on that first refusal, so the datagram still goes out,
  // and so do the next ones.
  LoopbackPeer hearer;
  ASSERT_TRUE(hearer.Bind("127.255.255.255", 0));
  Open(TestAddress(21));
  _NODEADDR to = Address("127.255.255.255", hearer.Port());
  for (const char* pszData : {"first", "second"}) {
    EXPECT_EQ(Send(to, pszData), static_cast<int>(std::strlen(pszData)));
    std::string strData;
    ASSERT_TRUE(hearer.Receive(&strData));
    EXPECT_EQ(strData, pszData);
  }
  // The refused first attempt is not counted as a send of its own: two frames give 2.
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 2u);
}

TEST_F(UDPNetSubTest, SetPortRedirectsASend) {
  PeerGroup first, second;
  ASSERT_TRUE(first.Bind({31}));
  ASSERT_TRUE(second.Bind({31 + 1}));
  Open(TestAddress(250));
  // The block joins the second card's host with the first card's port, so it is SetPort that makes
  // it the second card's address.
  _NODEADDR to = Address(TestAddress(32).c_str(), first.Port());
  m_NetSub.SetPort(&to, second.Port());
  EXPECT_EQ(Send(to, "snmp"), 4);
  std::string strData;
  ASSERT_TRUE(second[0].Receive(&strData));
  EXPECT_EQ(strData, "snmp");
}

TEST_F(UDPNetSubTest, DatagramsBeforeAnySendAreDropped) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({41}));
  Open(TestAddress(250));
  ASSERT_TRUE(card[0].SendTo(MakeSockaddr("127.0.0.1", m_NetSub.GetLocalPort()), "early"));
  // The datagram is dropped only when the loop reads it, so the counter is polled, one served
  // event at a time.
  while (m_NetSub.GetCounters().dwDropped == 0) {
    PumpOnce();
    // Without this check a timed-out PumpOnce would be repeated for as long as the counter stays
    // 0.
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(m_Engine.m_Replies.empty());

  // From this send on the endpoint has an engine. The early datagram was discarded, not kept, so
  // only "late" may be delivered.
  ASSERT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), "q"), 1);
  card[0].Answer("late");
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(m_Engine.m_Replies.size(), 1u);
  EXPECT_EQ(m_Engine.m_Replies[0].strData, "late");
}

TEST_F(UDPNetSubTest, SendErrorsAreTracedNotFatal) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({51}));
  Open(TestAddress(250));
  // Port 0 is refused by the system.
  EXPECT_EQ(Send(Address(card[0].Address().c_str(), 0), "x"), -1);
  // A refusal by the system counts as failed. The guard's refusals have a counter of their own,
  // dwRefused.
  EXPECT_EQ(m_NetSub.GetCounters().dwFailed, 1u);
  // Not an address of this transport, an empty frame, an oversized frame.
  _NODEADDR zeros = {};
  EXPECT_EQ(Send(zeros, "x"), -1);
  EXPECT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), ""), -1);
  EXPECT_EQ(Send(Address(card[0].Address().c_str(), card.Port()),
                 std::string(CUDPNetSub::kMaxDatagram + 1, 'x')),
            -1);
  // The card was a valid destination for the empty and the oversized frame, so an empty queue
  // shows that neither was sent, not even cut short.
  EXPECT_FALSE(card[0].HasPending());

  // The endpoint still works, up to the largest datagram.
  std::string strLargest(CUDPNetSub::kMaxDatagram, 'L');
  // Together with the refused kMaxDatagram + 1 above, this pins the limit: exactly kMaxDatagram
  // bytes still pass, in both directions.
  EXPECT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), strLargest),
            CUDPNetSub::kMaxDatagram);
  EXPECT_EQ(card[0].Answer(strLargest), strLargest);
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(m_Engine.m_Replies[0].strData, strLargest);
}

TEST_F(UDPNetSubTest, CloseInsideOnReceiveStopsDelivery) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({61}));
  Open(TestAddress(250));
  ASSERT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), "q"), 1);
  sockaddr_in from;
  // Only the sender's address is wanted here: it holds the endpoint's port, to which the card then
  // sends three times.
  ASSERT_TRUE(card[0].Receive(nullptr, &from));
  // All three are sent before the loop is served, so "2" and "3" can already be waiting when the
  // callback closes the endpoint on "1".
  for (const char* psz : {"1", "2", "3"}) ASSERT_TRUE(card[0].SendTo(from, psz));
  m_Engine.m_fnOnReceive = [this](unsigned char*, int) { m_NetSub.Close(); };
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  // WaitForReplies(1) asks for one reply; the exact count shows that no further datagram was
  // delivered after Close.
  EXPECT_EQ(m_Engine.m_Replies.size(), 1u);
  EXPECT_FALSE(m_NetSub.IsCreated());
  // It can be created again, and works.
  ASSERT_TRUE(m_NetSub.Create(0));
  // The callback has to go first, or the next reply would close the new socket too.
  m_Engine.m_fnOnReceive = nullptr;
  ASSERT_EQ(Send(Address(card[0].Address().c_str(), card.Port()), "q"), 1);
  card[0].Answer("again");
  // The engine still holds the reply from before Close, so the new one is the second, at index 1.
  ASSERT_TRUE(m_Engine.WaitForReplies(2));
  EXPECT_EQ(m_Engine.m_Replies[1].strData, "again");
}

TEST_F(UDPNetSubTest, DeletionInsideOnReceiveKeepsTheDataValid) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({71}));
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(TestAddress(250).c_str()));
  // The endpoint is made on the heap, not taken from the fixture, because the callback deletes it.
  CUDPNetSub* pNetSub = new CUDPNetSub;
  ASSERT_TRUE(pNetSub->Create(0));
  _NODEADDR to = {};
  pNetSub->SetAddress(card[0].Address().c_str(), card.Port(), &to, sizeof to);
  ASSERT_EQ(pNetSub->SendTo(&m_Engine, &to, reinterpret_cast<const BYTE*>("q"), 1), 1);
  sockaddr_in from;
  ASSERT_TRUE(card[0].Receive(nullptr, &from));
  ASSERT_TRUE(card[0].SendTo(from, "first"));
  // A second datagram gives the receiving code a reason to go on after the first callback, when
  // the object no longer exists.
  ASSERT_TRUE(card[0].SendTo(from, "second"));
  std::string strAfterDelete;
  m_Engine.m_fnOnReceive = [&](unsigned char* pData, int nLen) {
    delete pNetSub;  // as a loader's DeleteInstance inside a callback would
    pNetSub = nullptr;
    // The data is read after the delete on purpose: the buffer passed to OnReceive must outlive
    // the endpoint until the callback returns.
    strAfterDelete.assign(reinterpret_cast<char*>(pData), static_cast<size_t>(nLen));
  };
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(m_Engine.m_Replies.size(), 1u);
  EXPECT_EQ(strAfterDelete, "first");
  EXPECT_EQ(pNetSub, nullptr);
}

TEST_F(UDPNetSubTest, CreateTwiceIsRefused) {
  Open(TestAddress(250));
  EXPECT_FALSE(m_NetSub.Create(0));
  // The refused call must leave the open endpoint as it was.
  EXPECT_TRUE(m_NetSub.IsCreated());
}

TEST_F(UDPNetSubTest, CreateKeepsItsValue) {
  // Open would already create the endpoint and a second Create is refused, so the list is set by
  // hand here.
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(TestAddress(250).c_str()));
  _NODEADDR card = Address(TestAddress(81).c_str(), 3289);
  ASSERT_TRUE(m_NetSub.Create(m_NetSub.GetCreateParam(&card)));
  EXPECT_EQ(m_NetSub.GetCreateValue(), m_NetSub.GetCreateParam(&card));
}

TEST_F(UDPNetSubTest, AnInvalidBroadcastListInTheEnvironmentFailsCreate) {
  // A null list removes the one set by the program, so that Create turns to the environment
  // variable.
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(nullptr));
  // The first entry is valid; the one bad entry is enough to fail the whole list, and with it
  // Create.
  setenv(CUDPBroadcastConfig::kListVariable, "127.0.5.255,bogus", 1);
  EXPECT_FALSE(m_NetSub.Create(0));
  EXPECT_FALSE(m_NetSub.IsCreated());
  // The list the tool sets wins over the environment.
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(TestAddress(90).c_str()));
  // The variable still holds the bad list, so success shows that it is not consulted once a list
  // is set.
  ASSERT_TRUE(m_NetSub.Create(0));
  ASSERT_EQ(m_NetSub.GetBroadcastList().size(), 1u);
}

TEST_F(UDPNetSubTest, TheGuardLeavesNonLoopbackAddressesOutOfTheList) {
  // Only resolved here, never sent to: the sending side of the guard is
  // tested inside a network namespace of the test's own.
  Open(TestAddress(91) + ",192.0.2.255,@IF(lo)");
  std::vector<std::string> list;
  for (auto& a : m_NetSub.GetBroadcastList()) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    list.push_back(sz);
  }
  EXPECT_EQ(list, (std::vector<std::string>{TestAddress(91), "127.255.255.255"}));
}

// Returns from a namespace child with the failing line when c is false.
#define CHILD_CHECK(c)                                                     \
  do {                                                                     \
    if (!(c)) {                                                            \
      std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #c); \
      return 1;                                                            \
    }                                                                      \
  } while (0)

TEST(UDPNetSubNamespace, TheGuardRefusesDestinationsOutsideLoopback) {
  // A namespace with only its own loopback: even a broken guard could not
  // reach a real network from here.
  int nStatus = RunInNewNetNamespace(true, []() {
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    CHILD_CHECK(CUDPBroadcastConfig::SetList("127.0.0.1"));
    CUDPNetSub netsub;
    CHILD_CHECK(netsub.Create(0));
    RecordingEngine engine;
    _NODEADDR to = {};
    netsub.SetAddress("192.0.2.1", 3289, &to, sizeof to);
    // The address itself is well formed, so it is SendTo that refuses it, not SetAddress.
    CHILD_CHECK(netsub.SendTo(&engine, &to, reinterpret_cast<const BYTE*>("x"), 1) == -1);
    CHILD_CHECK(netsub.GetCounters().dwRefused == 1);
    CHILD_CHECK(netsub.GetCounters().dwFailed == 0);  // refused before the system saw it
    CHILD_CHECK(netsub.GetCounters().dwSent == 0);
    return 0;
  });
  // A negative status means the namespace could not be had, which skips the test; a failed check
  // returns 1 and fails below.
  if (nStatus < 0) GTEST_SKIP() << "no network namespaces here";
  EXPECT_EQ(nStatus, 0);
}

// A second address on the namespace's own loopback interface plays a host
// of the LAN: under the guard its datagram is dropped, while one from
// 127.0.0.0/8 is delivered.
TEST(UDPNetSubNamespace, TheGuardDropsDatagramsFromOutsideLoopback) {
  int nStatus = RunInNewNetNamespace(true, []() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr;
    std::memset(&ifr, 0, sizeof ifr);
    // The alias label adds a second address to the interface; setting it on plain "lo" would
    // replace 127.0.0.1.
    std::strcpy(ifr.ifr_name, "lo:1");
    sockaddr_in lan = MakeSockaddr("192.0.2.1", 0);
    std::memcpy(&ifr.ifr_addr, &lan, sizeof lan);
    CHILD_CHECK(s >= 0 && ioctl(s, SIOCSIFADDR, &ifr) == 0);
    close(s);
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    CHILD_CHECK(CUDPBroadcastConfig::SetList("127.0.0.1"));
    CUDPNetSub netsub;
    CHILD_CHECK(netsub.Create(0));
    RecordingEngine engine;
    LoopbackPeer outsider;
    CHILD_CHECK(outsider.Bind("192.0.2.1", 0));
    LoopbackPeer card;
    CHILD_CHECK(card.Bind("127.0.0.2", 0));
    _NODEADDR request = {};
    netsub.SetAddress("127.0.0.2", card.Port(), &request, sizeof request);
    // This send gives the endpoint its engine; without it the card's reply would be dropped as
    // well.
    CHILD_CHECK(netsub.SendTo(&engine, &request, reinterpret_cast<const BYTE*>("q"), 1) == 1);
    const sockaddr_in to = MakeSockaddr("127.0.0.1", netsub.GetLocalPort());
    // The outsider sends first, so its datagram is ahead in the socket's queue and has been judged
    // by the time the reply is delivered.
    CHILD_CHECK(outsider.SendTo(to, "forged"));
    CHILD_CHECK(card.SendTo(to, "reply"));
    CHILD_CHECK(engine.WaitForReplies(1));
    CHILD_CHECK(engine.m_Replies.size() == 1 && engine.m_Replies[0].strData == "reply");
    // The dropped datagram counts in dwRefusedFrom alone; dwReceived stays at the one that was
    // delivered.
    CHILD_CHECK(netsub.GetCounters().dwRefusedFrom == 1);
    CHILD_CHECK(netsub.GetCounters().dwReceived == 1);
    return 0;
  });
  if (nStatus < 0) GTEST_SKIP() << "no network namespaces here";
  EXPECT_EQ(nStatus, 0);
}

TEST(UDPNetSubNamespace, LocalMeansEveryBroadcastInterfaceWithLoopback) {
  for (bool fLoopbackUp : {true, false}) {
    SCOPED_TRACE(fLoopbackUp ? "loopback up" : "loopback down");
    int nStatus = RunInNewNetNamespace(fLoopbackUp, [fLoopbackUp]() {
      // Inside the namespace the guard may go: its only interface is lo.
      CUDPBroadcastConfig::SetLoopbackOnly(FALSE);
      // The environment can also carry the guard and a list, so both variables are cleared to
      // reach the built-in default, "@LOCAL".
      unsetenv(CUDPBroadcastConfig::kLoopbackOnlyVariable);
      unsetenv(CUDPBroadcastConfig::kListVariable);
      CHILD_CHECK(CUDPBroadcastConfig::SetList(nullptr));
      CHILD_CHECK(CUDPBroadcastConfig::GetList() == "@LOCAL");
      CUDPNetSub netsub;
      CHILD_CHECK(netsub.Create(0));
      RecordingEngine engine;
      if (!fLoopbackUp) {
        // Finding no interface is not an error for Create, unlike an invalid list. The list is
        // just empty, and a broadcast then fails with -1.
        CHILD_CHECK(netsub.GetBroadcastList().empty());
        _NODEADDR to = {};
        netsub.SetAddress(nullptr, 3289, &to, sizeof to);
        CHILD_CHECK(netsub.SendTo(&engine, &to, reinterpret_cast<const BYTE*>("x"), 1) == -1);
        return 0;
      }
      CHILD_CHECK(netsub.GetBroadcastList().size() == 1);
      const CUDPBroadcastList::Address& a = netsub.GetBroadcastList()[0];
      CHILD_CHECK(a[0] == 127 && a[1] == 255 && a[2] == 255 && a[3] == 255);
      // A card listening on every address hears the broadcast and answers.
      LoopbackPeer card;
      CHILD_CHECK(card.Bind("0.0.0.0", 0));
      _NODEADDR to = {};
      netsub.SetAddress(nullptr, card.Port(), &to, sizeof to);
      CHILD_CHECK(netsub.SendTo(&engine, &to, reinterpret_cast<const BYTE*>("probe"), 5) == 5);
      std::string strData;
      sockaddr_in from;
      CHILD_CHECK(card.Receive(&strData, &from));
      CHILD_CHECK(strData == "probe");
      CHILD_CHECK(card.SendTo(from, "here"));
      CHILD_CHECK(engine.WaitForReplies(1));
      CHILD_CHECK(engine.m_Replies[0].strData == "here");
      return 0;
    });
    // The skip returns from the whole test, so the second round is not tried either.
    if (nStatus < 0) GTEST_SKIP() << "no network namespaces here";
    EXPECT_EQ(nStatus, 0);
  }
}

}  // namespace
