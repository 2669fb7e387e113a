// A LANX client for the virtual-card tests: a UDP socket on a loopback
// address, the request frames the library's builders send (setup data laid
// out with CLANX::SetSetupParam), and a bounded wait for replies (poll with
// a time-out, never a sleep).
#ifndef ZEVO_TESTS_SIMTESTCLIENT_H
#define ZEVO_TESTS_SIMTESTCLIENT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/util/Base64.h>
#include <zevo/util/CryptMode0.h>
#include "sim/SimFleet.h"

namespace simtest {

using Bytes = std::vector<BYTE>;
using ZEVOSDK::CLANX;

struct Datagram {
  Bytes frame;
  std::string strFrom;  // "a.b.c.d"
};

class Client {
 public:
  // Binds to an address of 127.0.0.0/8 (never a fleet's: fleets use subnets
  // 1 to 255 of 127.0.N.0/24 and above, clients 127.0.0.x).
  explicit Client(const char* pszAddress = "127.0.0.1") {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int big = 4 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    sockaddr_in sa = Addr(pszAddress, 0);
    m_fBound = bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~Client() { close(m_fd); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool IsBound() const { return m_fBound; }

  bool Send(const std::string& to, WORD wPort, const Bytes& frame) {
    // Only loopback destinations, whatever a test passes.
    if (to.compare(0, 4, "127.") != 0) return false;
    sockaddr_in sa = Addr(to.c_str(), wPort);
    return sendto(m_fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&sa),
                  sizeof sa) == (ssize_t)frame.size();
  }

  // The next datagram, waiting at most nTimeoutMs.
  bool Receive(Datagram* pOut, int nTimeoutMs = 2000) {
    pollfd p = {m_fd, POLLIN, 0};
    if (poll(&p, 1, nTimeoutMs) != 1) return false;
    BYTE buf[65536];
    sockaddr_in from;
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return false;
    pOut->frame.assign(buf, buf + n);
    char sz[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, sz, sizeof sz);
    pOut->strFrom = sz;
    return true;
  }

  // Up to nMax datagrams, until none arrives for nQuietMs.
  std::vector<Datagram> ReceiveAll(size_t nMax, int nQuietMs = 300) {
    std::vector<Datagram> all;
    Datagram d;
    while (all.size() < nMax && Receive(&d, nQuietMs)) all.push_back(d);
    return all;
  }

  // Sends a request and returns the first reply (an empty frame when none
  // arrives in time).
  Bytes Ask(const std::string& to, WORD wPort, const Bytes& frame, int nTimeoutMs = 2000) {
    Datagram d;
    if (!Send(to, wPort, frame) || !Receive(&d, nTimeoutMs)) return {};
    return d.frame;
  }

 private:
  static sockaddr_in Addr(const char* psz, WORD wPort) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wPort);
    inet_pton(AF_INET, psz, &sa.sin_addr);
    return sa;
  }
  int m_fd;
  bool m_fBound = false;
};

// A frame: header and data; with a key (six MAC octets) the data are
// enciphered as the library does, the length field keeping the plain length.
inline Bytes Frame(char cType, BYTE bCategory, WORD wCode, const Bytes& data = {},
                   BYTE bDevice = 1, const BYTE* pKey = nullptr) {
  Bytes f = {'K', 'A', 'L', 'D', 'O', static_cast<BYTE>(cType), bCategory, bDevice,
             static_cast<BYTE>(wCode >> 8), static_cast<BYTE>(wCode), 0, 0,
             static_cast<BYTE>(data.size() >> 8), static_cast<BYTE>(data.size())};
  if (pKey && !data.empty()) {
    Bytes out(data.size() + 1);
    int n = ZEVOSDK::CryptMode0(pKey, data.data(), (int)data.size(), out.data(), 1);
    f.insert(f.end(), out.begin(), out.begin() + n);
  } else {
    f.insert(f.end(), data.begin(), data.end());
  }
  return f;
}

inline Bytes Discovery() { return Frame('P', 0, 0, {}, 0xFF); }

inline WORD Word(const Bytes& f, size_t at) {
  return f.size() < at + 2 ? 0xFFFF : static_cast<WORD>(f[at] << 8 | f[at + 1]);
}
inline WORD Result(const Bytes& f) { return Word(f, 10); }

// Setup data laid out through the library's parameter table.
class SetupData {
 public:
  SetupData& Field(DWORD id, DWORD dwType, const Bytes& value) {
    ZEVOSDK::_PARAMETER p = {dwType, const_cast<BYTE*>(value.data()), (DWORD)value.size()};
    m_fOk = m_fOk && CLANX::SetSetupParam(m_data, sizeof m_data, id, &p);
    int row = CLANX::FindParseInfoIndex(id);
    if (row >= 0 && ZEVOSDK::g_LANXParseInfo[row].dwCount != 0)
      m_nArray += (int)value.size();
    return *this;
  }
  SetupData& Octets(DWORD id, const Bytes& v) { return Field(id, ZEVOSDK::PARAM_OCTET, v); }
  SetupData& Number(DWORD id, unsigned v, int nBytes) {
    Bytes b;
    for (int i = nBytes - 1; i >= 0; --i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
    return Field(id, ZEVOSDK::PARAM_NUMBER, b);
  }
  SetupData& Text(DWORD id, const std::string& s) {
    return Field(id, ZEVOSDK::PARAM_STRING, Bytes(s.begin(), s.end()));
  }
  bool Ok() const { return m_fOk; }
  // The data of a frame of that request: its single fields, then what was
  // written into its array field.
  Bytes Data(BYTE bCategory, WORD wCode) const {
    int n = CLANX::GetSetupDataFieldLength(bCategory, wCode) + m_nArray;
    return Bytes(m_data, m_data + n);
  }

 private:
  BYTE m_data[512] = {};
  int m_nArray = 0;
  bool m_fOk = true;
};

// The password field as a card of that cipher type wants it.
inline Bytes EncodePassword(const std::string& pw, WORD wCipher) {
  if (wCipher == ZEVOSDK::SIM_CIPHER_NONE) return {};
  if (wCipher != ZEVOSDK::SIM_CIPHER_BASE64) return Bytes(pw.begin(), pw.end());
  char* psz = nullptr;
  Bytes out;
  if (ZEVOSDK::EncryptBase64(pw.c_str(), &psz)) out.assign(psz, psz + std::strlen(psz));
  ZEVOSDK::FreeBase64(psz);
  return out;
}

// The data of a 00-0100 setup frame.
inline Bytes LockData(const BYTE* pMAC, BYTE bMode, WORD wTimeout, const Bytes& password) {
  return SetupData()
      .Octets(0x00010000, Bytes(pMAC, pMAC + 6))
      .Number(0x00010001, bMode, 1)
      .Number(0x00010002, wTimeout, 2)
      .Number(0x00010003, (unsigned)password.size(), 2)
      .Octets(0x00010004, password)
      .Data(0, 0x0100);
}

// A reply field's bytes (empty when the library's reader refuses it).
inline Bytes ReplyField(Bytes frame, DWORD id) {
  ZEVOSDK::_PARAMETER p;
  if (!CLANX::GetReplyParam(frame.data(), (int)frame.size(), id, &p)) return {};
  return Bytes(p.pValue, p.pValue + p.dwLength);
}

}  // namespace simtest

#endif  // ZEVO_TESTS_SIMTESTCLIENT_H
