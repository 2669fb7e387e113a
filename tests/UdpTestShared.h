// Helpers of the UDP transport tests that POSIX and Windows share: the
// endpoint fixture, what a recording engine keeps of a datagram, and the
// answer of a peer standing in for a card. The sockets themselves are each
// platform's (tests/UdpTestSupport.h, UDPNetSub_win32_test.cpp).
#ifndef ZEVO_TESTS_UDPTESTSHARED_H
#define ZEVO_TESTS_UDPTESTSHARED_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zevo/runtime/NetSub.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include "transports/udp/UDPNetSub.h"
#include "transports/udp/UDPNodeAddress.h"

namespace ZevoTest {

// One datagram the transport handed an engine.
struct Datagram {
  void* pSource;
  ZEVOSDK::_NODEADDR from;
  std::string strData;
};

// The datagram of an OnReceive call, copied.
inline Datagram DatagramOf(void* pSource, void* pFrom, unsigned char* pData, int nLen) {
  Datagram datagram;
  datagram.pSource = pSource;
  std::memcpy(&datagram.from, pFrom, sizeof datagram.from);
  datagram.strData.assign(reinterpret_cast<char*>(pData), static_cast<size_t>(nLen));
  return datagram;
}

// Answer for a peer class Peer with Receive(std::string*, SockAddr*),
// SendTo(const SockAddr&, const std::string&) and Address().
template <class Peer, class SockAddr>
class AnsweringPeer {
 public:
  // Answers the next datagram with strReply; returns what it received.
  std::string Answer(const std::string& strReply) {
    Peer& peer = static_cast<Peer&>(*this);
    std::string strData;
    SockAddr from;
    if (!peer.Receive(&strData, &from)) {
      ADD_FAILURE() << "peer " << peer.Address() << " got nothing";
      return "";
    }
    EXPECT_TRUE(peer.SendTo(from, strReply));
    return strData;
  }
};

// A test of one UDP endpoint whose datagrams go to an Engine (a recording
// engine of the platform's).
template <class Engine>
class UDPNetSubFixture : public testing::Test {
 protected:
  // Initializes and creates the endpoint with strList as broadcast list.
  void Open(const std::string& strList) {
    ASSERT_TRUE(ZEVOSDK::CUDPBroadcastConfig::SetList(strList.c_str()));
    ASSERT_TRUE(m_NetSub.Initialize(nullptr));
    ASSERT_TRUE(m_NetSub.Create(0));
  }
  ZEVOSDK::_NODEADDR Address(const char* pszHost, WORD wPort) {
    ZEVOSDK::_NODEADDR addr = {};
    m_NetSub.SetAddress(pszHost, wPort, &addr, sizeof addr);
    return addr;
  }
  int Send(ZEVOSDK::_NODEADDR addr, const std::string& strFrame) {
    return m_NetSub.SendTo(&m_Engine, &addr, reinterpret_cast<const BYTE*>(strFrame.data()),
                           static_cast<int>(strFrame.size()));
  }
  std::string Text(ZEVOSDK::_NODEADDR* pAddr) { return m_NetSub.AddressToString(pAddr); }
  WORD Port(const ZEVOSDK::_NODEADDR& addr) {
    WORD wPort = 0;
    EXPECT_TRUE(ZEVOSDK::CUDPNodeAddress::Read(&addr, nullptr, &wPort));
    return wPort;
  }

  Engine m_Engine;
  ZEVOSDK::CUDPNetSub m_NetSub;
};

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_UDPTESTSHARED_H
