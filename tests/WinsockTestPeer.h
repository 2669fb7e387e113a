// Winsock stand-ins of the UDP transport tests on Windows: a blocking
// Winsock socket playing a card, and an engine that records what the
// endpoint hands it while serving the thread's message queue, as an
// application's message loop would.
//
// Everything here sends only to 127.0.0.0/8.
#ifndef ZEVO_TESTS_WINSOCKTESTPEER_H
#define ZEVO_TESTS_WINSOCKTESTPEER_H

#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zevo/runtime/WinSockSuper.h>
#include "UdpTestShared.h"

namespace ZevoTest {

// A bound against a hang only: on loopback everything arrives at once.
inline const DWORD kWaitMs = 5000;

// The cards' address. Wine binds a socket bound to one loopback address to
// every address of the loopback interface (as for an interface's broadcasts),
// and the system answers from 127.0.0.1: so the cards use 127.0.0.1 itself,
// on ports of the system's choice, which Windows and Wine treat alike.
inline const char kCardAddress[] = "127.0.0.1";

inline SOCKADDR_IN MakeSockaddr(const std::string& strAddress, WORD wPort) {
  SOCKADDR_IN sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(wPort);
  inet_pton(AF_INET, strAddress.c_str(), &sin.sin_addr);
  return sin;
}

inline std::string Text(const SOCKADDR_IN& sin) {
  char sz[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &sin.sin_addr, sz, sizeof sz);
  return sz;
}

// A blocking Winsock UDP socket bound to one address, standing in for a card.
class WinsockPeer : public ZevoTest::AnsweringPeer<WinsockPeer, SOCKADDR_IN> {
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
class RecordingEngine : public ZEVOSDK::CWinSockSuper {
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

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_WINSOCKTESTPEER_H
