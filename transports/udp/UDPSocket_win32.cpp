// Winsock before windows.h, and mswsock after both.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <mswsock.h>

#include <cstring>
#include <mutex>

#include "transports/udp/UDPSocket.h"

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace ZEVOSDK {

namespace {

const char kWindowClass[] = "ZEVO UDP socket";
// The message WSAAsyncSelect posts to a socket's window.
const UINT kSocketMessage = WM_APP + 0x0155;

std::mutex g_classMutex;
// Number of successful AddClassUser calls not yet given back, guarded by g_classMutex. The window
// class is registered when it leaves 0 and unregistered when it returns to 0.
int g_nClassUsers = 0;

SOCKADDR_IN MakeAddress(const BYTE* pbAddress, WORD wPort) {
  SOCKADDR_IN sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(wPort);
  std::memcpy(&sin.sin_addr.s_addr, pbAddress, 4);
  return sin;
}

}  // namespace

// The window procedure and the class registration; a friend of CUDPSocket.
struct UDPSocketPlatform {
  // Finds the module that contains this code from the address of WndProc, because in a DLL the
  // handle of the executable would name the wrong owner for the window class. The reference count
  // is left unchanged, so no FreeLibrary is due.
  static HINSTANCE Module() {
    HMODULE hModule = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&UDPSocketPlatform::WndProc), &hModule);
    return hModule;
  }

  static BOOL AddClassUser() {
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (g_nClassUsers == 0) {
      WNDCLASSEXA wc;
      std::memset(&wc, 0, sizeof wc);
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &UDPSocketPlatform::WndProc;
      wc.hInstance = Module();
      wc.lpszClassName = kWindowClass;
      if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return FALSE;
      }
    }
    // Counted only on success: each TRUE needs one RemoveClassUser, and a FALSE needs none.
    ++g_nClassUsers;
    return TRUE;
  }

  static void RemoveClassUser() {
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (g_nClassUsers > 0 && --g_nClassUsers == 0) UnregisterClassA(kWindowClass, Module());
  }

  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg != kSocketMessage) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    // Open stores the object here once the window exists and Close sets it back to 0. Messages
    // sent during creation do not get this far, as the test above passes them to DefWindowProcA.
    CUDPSocket* pSocket = reinterpret_cast<CUDPSocket*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    // A notification for a socket closed meanwhile is dropped.
    if (pSocket == nullptr || !pSocket->m_fOpen ||
        static_cast<UINT_PTR>(wParam) != pSocket->m_hSocket) {
      return 0;
    }
    // The callback may delete pSocket, so nothing after this call may use it. Winsock posts the
    // next FD_READ only after a recvfrom, so a callback that never calls ReceiveFrom gets no
    // further notifications.
    if (WSAGETSELECTEVENT(lParam) & FD_READ) pSocket->NotifyReadable();
    return 0;
  }
};

CUDPSocket::CUDPSocket()
    : m_hSocket(static_cast<UINT_PTR>(INVALID_SOCKET)),
      m_fOpen(FALSE),
      m_hWnd(nullptr),
      m_nReceiveBuffer(0),
      m_wLocalPort(0),
      m_fBroadcast(FALSE) {}

CUDPSocket::~CUDPSocket() { Close(); }

// Close leaves m_nReceiveBuffer as it was, so the open flag decides.
int CUDPSocket::GetReceiveBufferSize() const { return m_fOpen ? m_nReceiveBuffer : 0; }

WORD CUDPSocket::GetLocalPort() const { return m_wLocalPort; }

BOOL CUDPSocket::Open(int nReceiveBuffer, std::function<void()> fnReadable, int* pnError) {
  *pnError = 0;
  if (m_fOpen) {
    *pnError = WSAEISCONN;
    return FALSE;
  }
  WSADATA wsaData;
  // WSAStartup returns its error directly, as WSAGetLastError is not usable before it succeeds.
  // Each success needs one WSACleanup: the failure paths below make it, and Close does for an open
  // socket.
  int nStartup = WSAStartup(MAKEWORD(2, 2), &wsaData);
  if (nStartup != 0) {
    *pnError = nStartup;
    return FALSE;
  }
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) {
    *pnError = WSAGetLastError();
    WSACleanup();
    return FALSE;
  }
  // The common exit once the socket exists. The error is passed as an argument, so it is read
  // before closesocket and WSACleanup can change it.
  auto fail = [&](int nError) {
    *pnError = nError;
    closesocket(s);
    WSACleanup();
    return FALSE;
  };
  BOOL fOn = TRUE;
  // Unlike the receive buffer request, this must succeed: without SO_BROADCAST the system refuses
  // sends to a broadcast address, and SendTo has no retry here.
  if (setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&fOn), sizeof fOn) !=
      0) {
    return fail(WSAGetLastError());
  }
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nReceiveBuffer),
             sizeof nReceiveBuffer);
  int nGranted = 0;
  int nLen = sizeof nGranted;
  // Read back because the system may grant another size than the one asked for; 0 stands for
  // unknown.
  m_nReceiveBuffer =
      getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&nGranted), &nLen) == 0
          ? nGranted
          : 0;
  BOOL fReport = FALSE;
  DWORD dwReturned = 0;
  // The result is ignored: if the reports stay on, ReceiveFrom skips them as WSAECONNRESET.
  WSAIoctl(s, SIO_UDP_CONNRESET, &fReport, sizeof fReport, nullptr, 0, &dwReturned, nullptr,
           nullptr);

  const BYTE bAny[4] = {0, 0, 0, 0};
  SOCKADDR_IN sin = MakeAddress(bAny, 0);
  if (bind(s, reinterpret_cast<SOCKADDR*>(&sin), sizeof sin) != 0) return fail(WSAGetLastError());
  int nSinLen = sizeof sin;
  // Port 0 in the bind let the system choose; sin is overwritten with the address it picked.
  if (getsockname(s, reinterpret_cast<SOCKADDR*>(&sin), &nSinLen) == 0) {
    m_wLocalPort = ntohs(sin.sin_port);
  }

  if (!UDPSocketPlatform::AddClassUser()) return fail(static_cast<int>(GetLastError()));
  // The window belongs to the calling thread: that thread has to dispatch messages for
  // notifications to arrive, and only it can destroy the window, so Close must run there too.
  HWND hWnd = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              UDPSocketPlatform::Module(), nullptr);
  if (hWnd == nullptr) {
    // Saved first, because RemoveClassUser may unregister the class and change the last error.
    int nError = static_cast<int>(GetLastError());
    UDPSocketPlatform::RemoveClassUser();
    return fail(nError);
  }
  SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Also makes the socket non-blocking.
  if (WSAAsyncSelect(s, hWnd, kSocketMessage, FD_READ) != 0) {
    int nError = WSAGetLastError();
    DestroyWindow(hWnd);
    UDPSocketPlatform::RemoveClassUser();
    return fail(nError);
  }
  // The members are filled once nothing can fail any more. A notification posted since
  // WSAAsyncSelect waits in this thread's queue, so WndProc sees it with m_fOpen and m_hSocket
  // already set.
  m_hSocket = static_cast<UINT_PTR>(s);
  m_hWnd = hWnd;
  m_fnReadable = std::move(fnReadable);
  m_fOpen = TRUE;
  return TRUE;
}

void CUDPSocket::Close() {
  if (!m_fOpen) return;
  m_fOpen = FALSE;
  SOCKET s = static_cast<SOCKET>(m_hSocket);
  // Stops new notifications but does not withdraw one already posted; the cleared flag and user
  // data make WndProc ignore it.
  WSAAsyncSelect(s, m_hWnd, 0, 0);
  closesocket(s);
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
  DestroyWindow(m_hWnd);
  // Follows DestroyWindow, because a class cannot be unregistered while a window of it exists.
  UDPSocketPlatform::RemoveClassUser();
  WSACleanup();
  m_hWnd = nullptr;
  m_hSocket = static_cast<UINT_PTR>(INVALID_SOCKET);
  m_wLocalPort = 0;
  m_fnReadable = nullptr;
}

int CUDPSocket::SendTo(const BYTE* pbAddress, WORD wPort, const BYTE* pData, int nLen,
                       int* pnError) {
  *pnError = 0;
  if (!m_fOpen) {
    *pnError = WSAENOTSOCK;
    return -1;
  }
  SOCKADDR_IN sin = MakeAddress(pbAddress, wPort);
  int nSent = sendto(static_cast<SOCKET>(m_hSocket), reinterpret_cast<const char*>(pData), nLen, 0,
                     reinterpret_cast<SOCKADDR*>(&sin), sizeof sin);
  if (nSent == SOCKET_ERROR) {
    *pnError = WSAGetLastError();
    return -1;
  }
  return nSent;
}

int CUDPSocket::ReceiveFrom(BYTE* pBuffer, int nSize, BYTE* pbAddress, WORD* pwPort, int* pnError) {
  *pnError = 0;
  if (!m_fOpen) {
    *pnError = WSAENOTSOCK;
    return kError;
  }
  for (;;) {
    SOCKADDR_IN sin;
    int nSinLen = sizeof sin;
    std::memset(&sin, 0, sizeof sin);
    int nGot = recvfrom(static_cast<SOCKET>(m_hSocket), reinterpret_cast<char*>(pBuffer), nSize, 0,
                        reinterpret_cast<SOCKADDR*>(&sin), &nSinLen);
    if (nGot == SOCKET_ERROR) {
      int nError = WSAGetLastError();
      if (nError == WSAEWOULDBLOCK) return kWouldBlock;
      if (nError == WSAECONNRESET) continue;  // an old ICMP report, not a datagram
      // Winsock reports a cut datagram as an error although the buffer is filled, so it is turned
      // back into a success: 2000 bytes read into a buffer of 1500 return 1500.
      if (nError != WSAEMSGSIZE) {
        *pnError = nError;
        return kError;
      }
      nGot = nSize;  // the datagram was cut to the buffer
    }
    if (sin.sin_family != AF_INET) continue;
    std::memcpy(pbAddress, &sin.sin_addr.s_addr, 4);
    *pwPort = ntohs(sin.sin_port);
    return nGot;
  }
}

}  // namespace ZEVOSDK
