/*
 * Reads the machine's interfaces through getifaddrs and makes one record per IPv4 address, so an
 * interface with two addresses appears twice. The second name stays empty here.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "transports/udp/UDPBroadcastList.h"

namespace ZEVOSDK {

namespace {

void CopyAddress(const struct sockaddr* pSa, BYTE* pbOut) {
  std::memset(pbOut, 0, 4);
  if (pSa == nullptr || pSa->sa_family != AF_INET) return;
  struct sockaddr_in sin;
  std::memcpy(&sin, pSa, sizeof sin);
  std::memcpy(pbOut, &sin.sin_addr.s_addr, 4);  // network order: most significant first
}

}  // namespace

BOOL CUDPBroadcastList::ListInterfaces(std::vector<UDP_INTERFACE>* pInterfaces) {
  pInterfaces->clear();
  struct ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return FALSE;
  try {
    for (struct ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
      // getifaddrs may give an entry without an address, so the pointer is tested before its
      // family is read.
      if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
      UDP_INTERFACE iface;
      iface.strName = p->ifa_name != nullptr ? p->ifa_name : "";
      CopyAddress(p->ifa_addr, iface.bAddress);
      CopyAddress(p->ifa_netmask, iface.bMask);
      iface.fUp = (p->ifa_flags & IFF_UP) != 0;
      iface.fBroadcast = (p->ifa_flags & IFF_BROADCAST) != 0;
      iface.fLoopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
      // ifa_broadaddr is meaningful only with IFF_BROADCAST (it is the
      // peer's address on a point-to-point link).
      CopyAddress(iface.fBroadcast ? p->ifa_broadaddr : nullptr, iface.bBroadcast);
      pInterfaces->push_back(iface);
    }
  } catch (...) {
    // Building a record can throw; the system's list must be freed on this path too, and no
    // partial result is left.
    freeifaddrs(pList);
    pInterfaces->clear();
    return FALSE;
  }
  freeifaddrs(pList);
  return TRUE;
}

}  // namespace ZEVOSDK
