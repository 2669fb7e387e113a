// Winsock before windows.h, and iphlpapi after both.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <iphlpapi.h>

#include <cstring>
#include <vector>

#include <zevo/util/IPv4Address.h>
#include "transports/udp/UDPBroadcastList.h"

namespace ZEVOSDK {

namespace {

// Converts in two calls, the first asking for the length. With -1 as input length the count
// includes the terminator, so a result of 1 or less means empty or failed.
std::string Utf8(const wchar_t* pszWide) {
  if (pszWide == nullptr || pszWide[0] == L'\0') return std::string();
  int nLen = WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, nullptr, 0, nullptr, nullptr);
  if (nLen <= 1) return std::string();
  std::string strOut(static_cast<size_t>(nLen), '\0');
  WideCharToMultiByte(CP_UTF8, 0, pszWide, -1, &strOut[0], nLen, nullptr, nullptr);
  // Drops the terminator the second call wrote: three ASCII letters give nLen 4 and a string of
  // length 3.
  strOut.resize(static_cast<size_t>(nLen - 1));
  return strOut;
}

}  // namespace

BOOL CUDPBroadcastList::ListInterfaces(std::vector<UDP_INTERFACE>* pInterfaces) {
  pInterfaces->clear();
  const ULONG ulFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  try {
    std::vector<BYTE> buffer(16 * 1024);
    ULONG ulSize = static_cast<ULONG>(buffer.size());
    ULONG ulResult = ERROR_BUFFER_OVERFLOW;
    // The table can grow between the calls: ask a few times.
    for (int nTry = 0; nTry < 4 && ulResult == ERROR_BUFFER_OVERFLOW; ++nTry) {
      // A call that finds the buffer too small stores the needed size in ulSize, and the next turn
      // grows the buffer to it.
      buffer.resize(ulSize);
      ulResult =
          GetAdaptersAddresses(AF_INET, ulFlags, nullptr,
                               reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &ulSize);
    }
    // No adapter data is a valid answer with an empty list, not a failure.
    if (ulResult == ERROR_NO_DATA) return TRUE;
    if (ulResult != NO_ERROR) return FALSE;
    for (IP_ADAPTER_ADDRESSES* pAdapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
         pAdapter != nullptr; pAdapter = pAdapter->Next) {
      const BOOL fLoopback = pAdapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
      // Derived from the adapter type: whatever is not loopback, PPP or tunnel counts as able to
      // broadcast.
      const BOOL fBroadcast =
          !fLoopback && pAdapter->IfType != IF_TYPE_PPP && pAdapter->IfType != IF_TYPE_TUNNEL;
      for (IP_ADAPTER_UNICAST_ADDRESS* pUnicast = pAdapter->FirstUnicastAddress;
           pUnicast != nullptr; pUnicast = pUnicast->Next) {
        const SOCKADDR* pSa = pUnicast->Address.lpSockaddr;
        if (pSa == nullptr || pSa->sa_family != AF_INET) continue;
        SOCKADDR_IN sin;
        std::memcpy(&sin, pSa, sizeof sin);
        UDP_INTERFACE iface;
        iface.strName = Utf8(pAdapter->FriendlyName);
        iface.strAltName = pAdapter->AdapterName != nullptr ? pAdapter->AdapterName : "";
        std::memcpy(iface.bAddress, &sin.sin_addr.s_addr, 4);
        // A prefix of 24 gives 0xFFFFFFFF >> 24 = 0xFF, inverted 0xFFFFFF00, or 255.255.255.0. 32
        // and more are handled apart because shifting a 32-bit value by 32 is undefined.
        ULONG ulPrefix = pUnicast->OnLinkPrefixLength;
        DWORD dwMask =
            ulPrefix == 0 ? 0 : (ulPrefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> ulPrefix));
        CIPv4Address::FromDword(dwMask, iface.bMask);
        // Zero means no reported address, so InterfaceBroadcast computes it from address and mask.
        std::memset(iface.bBroadcast, 0, sizeof iface.bBroadcast);
        iface.fUp = pAdapter->OperStatus == IfOperStatusUp;
        iface.fBroadcast = fBroadcast;
        iface.fLoopback = fLoopback;
        pInterfaces->push_back(iface);
      }
    }
    return TRUE;
  } catch (...) {
    pInterfaces->clear();
    return FALSE;
  }
}

}  // namespace ZEVOSDK
