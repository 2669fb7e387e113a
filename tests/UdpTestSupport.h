// Helpers of the UDP transport tests (POSIX): plain loopback UDP sockets that
// play the cards, an engine that records what the transport hands it, a
// loopback subnet of the test process's own, and a child process in a new
// network namespace.
//
// Everything here sends only to 127.0.0.0/8, or inside a network namespace
// the test made itself.
#ifndef ZEVO_TESTS_UDPTESTSUPPORT_H
#define ZEVO_TESTS_UDPTESTSUPPORT_H

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/MessageLoop.h>
#include "UdpTestShared.h"

namespace ZevoTest {

// How long a test waits for a datagram before it gives up. Only a bound
// against a hang: on loopback everything arrives at once.
const int kWaitMs = 5000;

// "127.77.S.<host>" with S the test process's own third octet, so that tests
// running side by side use different addresses.
inline std::string TestAddress(int nHost) {
  static const int nSubnet = static_cast<int>(getpid() % 250) + 1;
  char sz[32];
  std::snprintf(sz, sizeof sz, "127.77.%d.%d", nSubnet, nHost);
  return sz;
}

inline sockaddr_in MakeSockaddr(const std::string& strAddress, uint16_t wPort) {
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(wPort);
  inet_pton(AF_INET, strAddress.c_str(), &sin.sin_addr);
  return sin;
}

inline std::string Text(const sockaddr_in& sin) {
  char sz[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &sin.sin_addr, sz, sizeof sz);
  return sz;
}

// A plain UDP socket bound to one address, standing in for a card.
class LoopbackPeer : public AnsweringPeer<LoopbackPeer, sockaddr_in> {
 public:
  LoopbackPeer() = default;
  ~LoopbackPeer() {
    if (m_fd >= 0) close(m_fd);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  // Binds to strAddress:wPort (0: a port of the system's choice).
  bool Bind(const std::string& strAddress, uint16_t wPort) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    m_addr = MakeSockaddr(strAddress, wPort);
    socklen_t nLen = sizeof m_addr;
    return bind(m_fd, reinterpret_cast<sockaddr*>(&m_addr), sizeof m_addr) == 0 &&
           getsockname(m_fd, reinterpret_cast<sockaddr*>(&m_addr), &nLen) == 0;
  }
  uint16_t Port() const { return ntohs(m_addr.sin_port); }
  std::string Address() const { return Text(m_addr); }

  // Waits (bounded) for one datagram; false when none came.
  bool Receive(std::string* pData, sockaddr_in* pFrom = nullptr, int nWaitMs = kWaitMs) {
    pollfd p = {m_fd, POLLIN, 0};
    if (poll(&p, 1, nWaitMs) != 1) return false;
    char buf[65536];
    sockaddr_in from;
    socklen_t nLen = sizeof from;
    ssize_t n = recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &nLen);
    if (n < 0) return false;
    if (pData != nullptr) pData->assign(buf, static_cast<size_t>(n));
    if (pFrom != nullptr) *pFrom = from;
    return true;
  }
  // True when a datagram waits now.
  bool HasPending() {
    pollfd p = {m_fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  }
  bool SendTo(const sockaddr_in& to, const std::string& strData) {
    return sendto(m_fd, strData.data(), strData.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(strData.size());
  }

 private:
  int m_fd = -1;
  sockaddr_in m_addr{};
};

// Peers on the hosts given of the test subnet, all on one port.
class PeerGroup {
 public:
  bool Bind(const std::vector<int>& hosts) {
    for (int nTry = 0; nTry < 20; ++nTry) {
      m_peers.clear();
      uint16_t wPort = 0;
      bool fAll = true;
      for (int nHost : hosts) {
        m_peers.emplace_back(new LoopbackPeer);
        if (!m_peers.back()->Bind(TestAddress(nHost), wPort)) {
          fAll = false;
          break;
        }
        wPort = m_peers.back()->Port();
      }
      if (fAll) {
        m_wPort = wPort;
        return true;
      }
    }
    return false;
  }
  uint16_t Port() const { return m_wPort; }
  LoopbackPeer& operator[](size_t i) { return *m_peers[i]; }
  size_t size() const { return m_peers.size(); }

 private:
  std::vector<std::unique_ptr<LoopbackPeer>> m_peers;
  uint16_t m_wPort = 0;
};

// An engine that records every datagram the transport hands it.
class RecordingEngine : public ZEVOSDK::CWinSockSuper {
 public:
  using Reply = Datagram;

  void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) override {
    m_Replies.push_back(DatagramOf(pSource, pFrom, pData, nLen));
    if (m_fnOnReceive) m_fnOnReceive(pData, nLen);
    if (m_nWaitFor != 0 && m_Replies.size() >= m_nWaitFor) {
      m_nWaitFor = 0;
      ZEVOSDK::CMessageLoop::Instance().Quit();
    }
  }

  // Runs the message loop until n datagrams in all have come (bounded).
  bool WaitForReplies(size_t n) {
    if (m_Replies.size() < n) {
      m_nWaitFor = n;
      ZEVOSDK::CMessageLoop::Instance().RunFor(kWaitMs);
      m_nWaitFor = 0;
    }
    return m_Replies.size() >= n;
  }

  std::vector<Reply> m_Replies;
  // Called inside OnReceive after the datagram was recorded.
  std::function<void(unsigned char*, int)> m_fnOnReceive;

 private:
  size_t m_nWaitFor = 0;
};

// Runs fnBody in a child process inside a new network namespace (only a
// loopback interface, brought up when fLoopbackUp). Returns the child's exit
// status, or -1 when this system cannot make one (the caller skips).
inline int RunInNewNetNamespace(bool fLoopbackUp, const std::function<int()>& fnBody) {
  fflush(nullptr);
  int anReady[2];
  if (pipe(anReady) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(anReady[0]);
    char cReady = 1;
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) cReady = 0;
    if (cReady && fLoopbackUp) {
      int s = socket(AF_INET, SOCK_DGRAM, 0);
      ifreq ifr;
      std::memset(&ifr, 0, sizeof ifr);
      std::strcpy(ifr.ifr_name, "lo");
      if (s < 0 || ioctl(s, SIOCGIFFLAGS, &ifr) != 0) cReady = 0;
      ifr.ifr_flags |= IFF_UP;
      if (cReady && ioctl(s, SIOCSIFFLAGS, &ifr) != 0) cReady = 0;
      if (s >= 0) close(s);
    }
    if (write(anReady[1], &cReady, 1) != 1 || !cReady) _exit(0);
    close(anReady[1]);
    int nStatus = fnBody();
    fflush(nullptr);
    _exit(nStatus);
  }
  close(anReady[1]);
  char cReady = 0;
  ssize_t nRead = read(anReady[0], &cReady, 1);
  close(anReady[0]);
  int nStatus = 0;
  if (waitpid(pid, &nStatus, 0) != pid) return -1;
  if (nRead != 1 || !cReady) return -1;
  if (!WIFEXITED(nStatus)) return 128 + (WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
  return WEXITSTATUS(nStatus);
}

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_UDPTESTSUPPORT_H
