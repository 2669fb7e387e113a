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

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "UdpTestShared.h"
#include "transports/udp/UDPNetSub.h"

using namespace ZEVOSDK;
using ZevoTest::AnsweringPeer;
using ZevoTest::Datagram;
using ZevoTest::DatagramOf;
using ZevoTest::UDPNetSubFixture;

namespace {

// A bound against a hang only: on loopback everything arrives at once.
const DWORD kWaitMs = 5000;

// The cards' address. Wine binds a socket bound to one loopback address to
// every address of the loopback interface (as for an interface's broadcasts),
// and the system answers from 127.0.0.1: so the cards use 127.0.0.1 itself,
// on ports of the system's choice, which Windows and Wine treat alike.
const char kCardAddress[] = "127.0.0.1";

SOCKADDR_IN MakeSockaddr(const std::string& strAddress, WORD wPort) {
  SOCKADDR_IN sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(wPort);
  inet_pton(AF_INET, strAddress.c_str(), &sin.sin_addr);
  return sin;
}

std::string Text(const SOCKADDR_IN& sin) {
  char sz[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &sin.sin_addr, sz, sizeof sz);
  return sz;
}

// A blocking Winsock UDP socket bound to one address, standing in for a card.
class WinsockPeer : public AnsweringPeer<WinsockPeer, SOCKADDR_IN> {
 public:
  WinsockPeer() {
    WSADATA wsaData;
    m_fStarted = WSAStartup(MAKEWORD(2, 2), &wsaData) == 0;
  }
  ~WinsockPeer() {
    if (m_s != INVALID_SOCKET) closesocket(m_s);
    if (m_fStarted) WSACleanup();
  }
  WinsockPeer(const WinsockPeer&) = delete;
  WinsockPeer& operator=(const WinsockPeer&) = delete;

  // Binds to strAddress:wPort (0: a port of the system's choice).
  bool Bind(const std::string& strAddress, WORD wPort) {
    if (!m_fStarted) return false;
    m_s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_s == INVALID_SOCKET) return false;
    m_addr = MakeSockaddr(strAddress, wPort);
    int nLen = sizeof m_addr;
    return bind(m_s, reinterpret_cast<SOCKADDR*>(&m_addr), sizeof m_addr) == 0 &&
           getsockname(m_s, reinterpret_cast<SOCKADDR*>(&m_addr), &nLen) == 0;
  }
  WORD Port() const { return ntohs(m_addr.sin_port); }
  std::string Address() const { return Text(m_addr); }

  // Waits (bounded) for one datagram; false when none came.
  bool Receive(std::string* pData, SOCKADDR_IN* pFrom = nullptr, DWORD dwWaitMs = kWaitMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_s, &readable);
    timeval tv = {static_cast<long>(dwWaitMs / 1000), static_cast<long>(dwWaitMs % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &tv) != 1) return false;
    char buf[65536];
    SOCKADDR_IN from;
    int nLen = sizeof from;
    int n = recvfrom(m_s, buf, sizeof buf, 0, reinterpret_cast<SOCKADDR*>(&from), &nLen);
    if (n == SOCKET_ERROR) return false;
    if (pData != nullptr) pData->assign(buf, static_cast<size_t>(n));
    if (pFrom != nullptr) *pFrom = from;
    return true;
  }
  bool HasPending() { return Receive(nullptr, nullptr, 0); }
  bool SendTo(const SOCKADDR_IN& to, const std::string& strData) {
    return sendto(m_s, strData.data(), static_cast<int>(strData.size()), 0,
                  reinterpret_cast<const SOCKADDR*>(&to),
                  sizeof to) == static_cast<int>(strData.size());
  }

 private:
  bool m_fStarted = false;
  SOCKET m_s = INVALID_SOCKET;
  SOCKADDR_IN m_addr{};
};

// An engine that records every datagram the endpoint hands it.
class RecordingEngine : public CWinSockSuper {
 public:
  using Reply = Datagram;

  void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) override {
    m_Replies.push_back(DatagramOf(pSource, pFrom, pData, nLen));
    if (m_fnOnReceive) m_fnOnReceive();
  }

  // Serves the thread's messages until n datagrams in all have come
  // (bounded).
  bool WaitForReplies(size_t n) {
    const DWORD dwStart = GetTickCount();
    while (m_Replies.size() < n) {
      DWORD dwSpent = GetTickCount() - dwStart;
      if (dwSpent >= kWaitMs) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitMs - dwSpent, QS_ALLINPUT);
      MSG msg;
      while (m_Replies.size() < n && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    return true;
  }

  // Serves the messages queued now, without waiting for more.
  void ServeQueued() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  std::vector<Reply> m_Replies;
  // Called inside OnReceive after the datagram was recorded.
  std::function<void()> m_fnOnReceive;
};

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
