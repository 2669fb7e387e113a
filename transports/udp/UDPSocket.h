// CUDPSocket: one non-blocking IPv4 UDP socket of the UDP transport, and how
// the system tells it that datagrams wait.
//
// Open makes the socket, asks for a large receive buffer (SO_RCVBUF), binds
// it to any local address and an ephemeral port, and arranges that
// fnReadable is called on the message-loop thread while datagrams wait.
// Broadcasts are allowed (SO_BROADCAST): on Win32 at Open, on POSIX by the
// first send that the system refuses without it, so that an endpoint that
// only talks to one card makes one system call less.
// Readiness:
//   - POSIX (UDPSocket_posix.cpp): a socket watch on the process's
//     CMessageLoop (util/MessageLoop.h);
//   - Win32 (UDPSocket_win32.cpp): a hidden message-only window that
//     WSAAsyncSelect notifies (FD_READ); the application's message loop
//     dispatches it. Winsock is started per socket and stopped at Close, and
//     the ICMP "port unreachable" reset that Windows reports on a UDP
//     socket is switched off (SIO_UDP_CONNRESET).
// fnReadable may close or destroy this object; nothing of the object is
// touched after it returns.
//
// Addresses are four octets, most significant first, and a port in host
// order. Errors are the system's codes (errno, WSAGetLastError()). One
// thread: the message-loop thread.
#ifndef ZEVO_TRANSPORTS_UDP_UDPSOCKET_H
#define ZEVO_TRANSPORTS_UDP_UDPSOCKET_H

#include <functional>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class CUDPSocket {
 public:
  // ReceiveFrom results besides a length.
  static constexpr int kWouldBlock = -1;  // no datagram waits
  static constexpr int kError = -2;       // *pnError tells

  CUDPSocket();
  ~CUDPSocket();  // closes
  CUDPSocket(const CUDPSocket&) = delete;
  CUDPSocket& operator=(const CUDPSocket&) = delete;

  // FALSE, with the failing call's error in *pnError and nothing left open,
  // when the socket cannot be made, bound or watched. A failing SO_RCVBUF is
  // not a failure: GetReceiveBufferSize tells what was granted.
  BOOL Open(int nReceiveBuffer, std::function<void()> fnReadable, int* pnError);
  // Stops the notifications and closes the socket; no call follows. Safe to
  // repeat, and inside fnReadable.
  void Close();
  BOOL IsOpen() const { return m_fOpen; }

  // The receive buffer the system granted, in its own accounting (Linux
  // reports twice the payload it allows), or 0 when unknown or closed.
  // Asked of the system when first wanted (POSIX).
  int GetReceiveBufferSize() const;
  // The local port the socket is bound to (host order), 0 when closed.
  // Asked of the system when first wanted (POSIX).
  WORD GetLocalPort() const;

  // Sends one datagram: nLen on success, -1 with *pnError on failure.
  int SendTo(const BYTE* pbAddress, WORD wPort, const BYTE* pData, int nLen, int* pnError);
  // Takes one waiting datagram into pBuffer (nSize bytes; a longer datagram
  // is cut to nSize): its length with the sender, kWouldBlock, or kError
  // with *pnError.
  int ReceiveFrom(BYTE* pBuffer, int nSize, BYTE* pbAddress, WORD* pwPort, int* pnError);

 private:
  // Called by the platform's notification with the socket's own object.
  void NotifyReadable();

  UINT_PTR m_hSocket;  // the descriptor (POSIX) or SOCKET (Win32)
  BOOL m_fOpen;
  HWND m_hWnd;  // Win32: the notification window; unused on POSIX
  // Filled at Open (Win32) or at the first Get (POSIX: -1 and 0 until then).
  mutable int m_nReceiveBuffer;
  mutable WORD m_wLocalPort;
  BOOL m_fBroadcast;  // POSIX: SO_BROADCAST is set (Win32 sets it at Open)
  std::function<void()> m_fnReadable;

  friend struct UDPSocketPlatform;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_TRANSPORTS_UDP_UDPSOCKET_H
