// CUDPBroadcastList: turns the broadcast list text of CUDPBroadcastConfig
// (util/UDPBroadcastConfig.h) into the addresses a broadcast is sent to,
// against the machine's IPv4 interfaces.
//
// Resolution: an address item is itself; @LOCAL is the broadcast address of
// every interface that is up and either can broadcast or is a loopback
// interface; @IF(name) the same for the interfaces of that name (all their
// IPv4 addresses). An interface's broadcast address is the one the system
// reports, else its address with all host bits set; an interface without
// host bits (a /32 or /31 network) has none. Every address appears once, in
// the order of its first appearance. With the loopback-only guard on,
// addresses outside 127.0.0.0/8 are left out.
//
// ListInterfaces is the platform part (UDPBroadcastList_posix.cpp:
// getifaddrs; UDPBroadcastList_win32.cpp: GetAdaptersAddresses). Plain
// static functions, any thread.
#ifndef ZEVO_TRANSPORTS_UDP_UDPBROADCASTLIST_H
#define ZEVO_TRANSPORTS_UDP_UDPBROADCASTLIST_H

#include <array>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>
#include <zevo/util/UDPBroadcastConfig.h>

namespace ZEVOSDK {

// One IPv4 address of one interface.
struct UDP_INTERFACE {
  std::string strName;     // the name @IF(...) matches (POSIX: "eth0"; Win32: friendly name)
  std::string strAltName;  // a second name it also matches (Win32: the adapter's GUID name)
  BYTE bAddress[4];
  BYTE bMask[4];
  BYTE bBroadcast[4];  // as the system reports it; 0.0.0.0 when it reports none
  BOOL fUp;
  BOOL fBroadcast;  // can broadcast
  BOOL fLoopback;
};

class CUDPBroadcastList {
 public:
  typedef std::array<BYTE, 4> Address;

  // The addresses of a list (see above). pProblems, when not null, receives
  // one text per item that gave no address and per address the guard left
  // out, for the caller's trace.
  static std::vector<Address> Resolve(const std::vector<CUDPBroadcastConfig::Entry>& entries,
                                      const std::vector<UDP_INTERFACE>& interfaces,
                                      BOOL fLoopbackOnly, std::vector<std::string>* pProblems);

  // The broadcast address of one interface address; FALSE when it has none
  // (down, neither broadcast nor loopback, or no host bits).
  static BOOL InterfaceBroadcast(const UDP_INTERFACE& iface, Address* pOut);

  // The machine's IPv4 interface addresses. FALSE when the system cannot
  // tell (the list is then empty).
  static BOOL ListInterfaces(std::vector<UDP_INTERFACE>* pInterfaces);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_TRANSPORTS_UDP_UDPBROADCASTLIST_H
