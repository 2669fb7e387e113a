/*
 * Implements the socket with BSD calls and a watch on the process's message loop. Open creates and
 * binds the descriptor and then watches it; the watch leads through NotifyReadable to the owner's
 * callback, and ReceiveFrom takes the datagrams out one at a time until it returns kWouldBlock.
 * The granted buffer size and the local port are cached until Close, which resets both.
 */
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <zevo/util/MessageLoop.h>
#include "transports/udp/UDPSocket.h"

namespace ZEVOSDK {

namespace {

const UINT_PTR kNoSocket = static_cast<UINT_PTR>(-1);

int Fd(UINT_PTR hSocket) { return static_cast<int>(hSocket); }

struct sockaddr_in MakeAddress(const BYTE* pbAddress, WORD wPort) {
  struct sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(wPort);
  // The octets are already in network order, so they are copied unchanged; only the port needs
  // htons.
  std::memcpy(&sin.sin_addr.s_addr, pbAddress, 4);
  return sin;
}

// Asks for nBytes of receive buffer: beyond the system's limit when the
// process may (SO_RCVBUFFORCE, Linux with CAP_NET_ADMIN), else up to it.
void AskReceiveBuffer(int fd, int nBytes) {
#ifdef SO_RCVBUFFORCE
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &nBytes, sizeof nBytes) == 0) return;
#endif
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nBytes, sizeof nBytes);
}

}  // namespace

CUDPSocket::CUDPSocket()
    : m_hSocket(kNoSocket),
      m_fOpen(FALSE),
      m_hWnd(nullptr),
      m_nReceiveBuffer(-1),
      m_wLocalPort(0),
      m_fBroadcast(FALSE) {}

CUDPSocket::~CUDPSocket() { Close(); }

int CUDPSocket::GetReceiveBufferSize() const {
  if (!m_fOpen) return 0;
  // -1 means not asked yet. A failed query is cached as 0, so the system is asked once per Open.
  if (m_nReceiveBuffer < 0) {
    int nGranted = 0;
    socklen_t nLen = sizeof nGranted;
    m_nReceiveBuffer =
        getsockopt(Fd(m_hSocket), SOL_SOCKET, SO_RCVBUF, &nGranted, &nLen) == 0 ? nGranted : 0;
  }
  return m_nReceiveBuffer;
}

WORD CUDPSocket::GetLocalPort() const {
  if (!m_fOpen) return 0;
  if (m_wLocalPort == 0) {
    struct sockaddr_in sin;
    socklen_t nSinLen = sizeof sin;
    if (getsockname(Fd(m_hSocket), reinterpret_cast<struct sockaddr*>(&sin), &nSinLen) == 0) {
      m_wLocalPort = ntohs(sin.sin_port);
    }
  }
  return m_wLocalPort;
}

BOOL CUDPSocket::Open(int nReceiveBuffer, std::function<void()> fnReadable, int* pnError) {
  *pnError = 0;
  if (m_fOpen) {
    *pnError = EISCONN;
    return FALSE;
  }
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *pnError = errno;
    return FALSE;
  }
  // Done before bind, so that no datagram arrives while the default buffer size is still in force.
  AskReceiveBuffer(fd, nReceiveBuffer);
  const BYTE bAny[4] = {0, 0, 0, 0};
  struct sockaddr_in sin = MakeAddress(bAny, 0);
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&sin), sizeof sin) != 0) {
    *pnError = errno;
    // errno is already saved, because close may overwrite it.
    close(fd);
    return FALSE;
  }
  m_nReceiveBuffer = -1;
  m_wLocalPort = 0;
  m_fBroadcast = FALSE;
  m_hSocket = static_cast<UINT_PTR>(fd);
  m_fnReadable = std::move(fnReadable);
  // Set before AddWatch: if the watch fails, the cleanup is left to Close, which does nothing
  // while m_fOpen is FALSE.
  m_fOpen = TRUE;
  if (!CMessageLoop::Instance().AddWatch(fd, [this]() { NotifyReadable(); })) {
    *pnError = EBADF;
    Close();
    return FALSE;
  }
  return TRUE;
}

void CUDPSocket::Close() {
  if (!m_fOpen) return;
  m_fOpen = FALSE;
  // The watch goes before the descriptor: once closed, its number may be given to another file or
  // socket, and the loop would be watching that one.
  CMessageLoop::Instance().RemoveWatch(Fd(m_hSocket));
  close(Fd(m_hSocket));
  m_hSocket = kNoSocket;
  m_nReceiveBuffer = -1;
  m_wLocalPort = 0;
  m_fBroadcast = FALSE;
  // Allowed inside the callback, since NotifyReadable runs a copy of it.
  m_fnReadable = nullptr;
}

int CUDPSocket::SendTo(const BYTE* pbAddress, WORD wPort, const BYTE* pData, int nLen,
                       int* pnError) {
  *pnError = 0;
  if (!m_fOpen) {
    *pnError = EBADF;
    return -1;
  }
  struct sockaddr_in sin = MakeAddress(pbAddress, wPort);
  for (;;) {
    ssize_t nSent = sendto(Fd(m_hSocket), pData, static_cast<size_t>(nLen), MSG_NOSIGNAL,
                           reinterpret_cast<struct sockaddr*>(&sin), sizeof sin);
    if (nSent >= 0) return static_cast<int>(nSent);
    if (errno == EINTR) continue;
    // The flag limits this to one retry: EACCES with SO_BROADCAST already set is returned to the
    // caller.
    if (errno == EACCES && !m_fBroadcast) {
      // A broadcast address: allowed from now on, and the datagram sent again.
      int nOn = 1;
      if (setsockopt(Fd(m_hSocket), SOL_SOCKET, SO_BROADCAST, &nOn, sizeof nOn) == 0) {
        m_fBroadcast = TRUE;
        continue;
      }
      // The failed setsockopt may have changed errno; the caller gets the error of the send.
      errno = EACCES;
    }
    *pnError = errno;
    return -1;
  }
}

int CUDPSocket::ReceiveFrom(BYTE* pBuffer, int nSize, BYTE* pbAddress, WORD* pwPort, int* pnError) {
  *pnError = 0;
  if (!m_fOpen) {
    *pnError = EBADF;
    return kError;
  }
  for (;;) {
    struct sockaddr_in sin;
    socklen_t nSinLen = sizeof sin;
    std::memset(&sin, 0, sizeof sin);
    ssize_t nGot = recvfrom(Fd(m_hSocket), pBuffer, static_cast<size_t>(nSize), 0,
                            reinterpret_cast<struct sockaddr*>(&sin), &nSinLen);
    // 0 is a valid empty datagram and is returned as length 0, which the negative kWouldBlock and
    // kError cannot be confused with.
    if (nGot >= 0) {
      if (sin.sin_family != AF_INET) continue;  // not an IPv4 sender: nothing to report it as
      std::memcpy(pbAddress, &sin.sin_addr.s_addr, 4);
      *pwPort = ntohs(sin.sin_port);
      return static_cast<int>(nGot);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kWouldBlock;
    *pnError = errno;
    return kError;
  }
}

}  // namespace ZEVOSDK
