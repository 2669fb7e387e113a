// The UDP endpoint over real loopback sockets on Windows: Winsock sockets
// play the cards, and the thread's message queue delivers what the endpoint
// receives (WSAAsyncSelect to its hidden window), as an application's
// message loop would.
//
// Everything here sends only to 127.0.0.0/8.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "UdpTestShared.h"
#include "WinsockTestPeer.h"
#include "transports/udp/UDPNetSub.h"

using namespace ZEVOSDK;
using ZevoTest::kCardAddress;
using ZevoTest::RecordingEngine;
using ZevoTest::UDPNetSubFixture;
using ZevoTest::WinsockPeer;

namespace {

class UDPNetSubWinsock : public UDPNetSubFixture<RecordingEngine> {};

TEST_F(UDPNetSubWinsock, UnicastRequestAndReply) {
  WinsockPeer card;
  ASSERT_TRUE(card.Bind(kCardAddress, 0));
  Open(kCardAddress);
  EXPECT_GT(m_NetSub.GetReceiveBufferSize(), 0);
  EXPECT_NE(m_NetSub.GetLocalPort(), 0);

  _NODEADDR to = Address(card.Address().c_str(), card.Port());
  EXPECT_EQ(Send(to, "request"), 7);
  EXPECT_EQ(card.Answer(std::string("re\0ply", 6)), "request");

  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  RecordingEngine::Reply& reply = m_Engine.m_Replies[0];
  EXPECT_EQ(reply.pSource, static_cast<INetSub*>(&m_NetSub));
  EXPECT_EQ(reply.strData, std::string("re\0ply", 6));
  EXPECT_EQ(Text(&reply.from), card.Address());
  EXPECT_EQ(Port(reply.from), card.Port());

  // The sender's address reaches the card again, and the largest datagram
  // goes both ways whole.
  const std::string strLargest(CUDPNetSub::kMaxDatagram, 'L');
  EXPECT_EQ(Send(reply.from, strLargest), CUDPNetSub::kMaxDatagram);
  EXPECT_EQ(card.Answer(strLargest), strLargest);
  ASSERT_TRUE(m_Engine.WaitForReplies(2));
  EXPECT_EQ(m_Engine.m_Replies[1].strData, strLargest);
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 2u);
  EXPECT_EQ(m_NetSub.GetCounters().dwReceived, 2u);
}

// A frame to no host goes to the broadcast list (here one loopback address).
TEST_F(UDPNetSubWinsock, BroadcastGoesToTheListAddress) {
  WinsockPeer card;
  ASSERT_TRUE(card.Bind(kCardAddress, 0));
  Open(kCardAddress);
  ASSERT_EQ(m_NetSub.GetBroadcastList().size(), 1u);

  EXPECT_EQ(Send(Address(nullptr, card.Port()), "probe"), 5);
  EXPECT_EQ(card.Answer("card"), "probe");
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(m_Engine.m_Replies[0].strData, "card");
  EXPECT_EQ(Text(&m_Engine.m_Replies[0].from), kCardAddress);
  EXPECT_FALSE(card.HasPending());
}

// Notifications already queued for the closed socket are dropped; the
// endpoint can be created again and works.
TEST_F(UDPNetSubWinsock, CloseInsideOnReceiveStopsDelivery) {
  WinsockPeer card;
  ASSERT_TRUE(card.Bind(kCardAddress, 0));
  Open(kCardAddress);
  ASSERT_EQ(Send(Address(card.Address().c_str(), card.Port()), "q"), 1);
  SOCKADDR_IN from;
  ASSERT_TRUE(card.Receive(nullptr, &from));
  for (const char* psz : {"1", "2", "3"}) ASSERT_TRUE(card.SendTo(from, psz));
  m_Engine.m_fnOnReceive = [this] { m_NetSub.Close(); };
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_FALSE(m_NetSub.IsCreated());
  // Whatever was still queued for the old socket reaches nobody.
  m_Engine.ServeQueued();
  EXPECT_EQ(m_Engine.m_Replies.size(), 1u);

  ASSERT_TRUE(m_NetSub.Create(0));
  m_Engine.m_fnOnReceive = nullptr;
  ASSERT_EQ(Send(Address(card.Address().c_str(), card.Port()), "q"), 1);
  EXPECT_EQ(card.Answer("again"), "q");
  ASSERT_TRUE(m_Engine.WaitForReplies(2));
  EXPECT_EQ(m_Engine.m_Replies[1].strData, "again");
}

}  // namespace
