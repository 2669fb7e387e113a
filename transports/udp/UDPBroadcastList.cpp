/*
 * Turns the entries of a broadcast list into concrete IPv4 addresses. Resolve walks the entries in
 * order, copies a literal address as it stands, and for the interface kinds asks
 * InterfaceBroadcast about each matching interface. Both paths end in one local function that
 * applies the loopback guard and drops duplicates. Nothing is kept between calls, and problems
 * come back as texts without stopping the work.
 */
#include "transports/udp/UDPBroadcastList.h"

#include <algorithm>
#include <cstring>

#include <zevo/util/IPv4Address.h>

namespace ZEVOSDK {

namespace {

std::string ItemText(const CUDPBroadcastConfig::Entry& entry) {
  char szAddress[CIPv4Address::kTextSize];
  switch (entry.eKind) {
    case CUDPBroadcastConfig::ENTRY_LOCAL:
      return "@LOCAL";
    case CUDPBroadcastConfig::ENTRY_INTERFACE:
      return "@IF(" + entry.strInterface + ")";
    case CUDPBroadcastConfig::ENTRY_ADDRESS:
    default:
      return CIPv4Address::Format(entry.bAddress, szAddress, sizeof szAddress);
  }
}

}  // namespace

BOOL CUDPBroadcastList::InterfaceBroadcast(const UDP_INTERFACE& iface, Address* pOut) {
  if (!iface.fUp || !(iface.fBroadcast || iface.fLoopback)) return FALSE;
  DWORD dwMask = CIPv4Address::ToDword(iface.bMask);
  DWORD dwHostBits = ~dwMask;
  if (dwHostBits <= 1) return FALSE;  // /32 and /31: no broadcast address
  DWORD dwBroadcast = CIPv4Address::ToDword(iface.bBroadcast);
  if (dwBroadcast == 0 || iface.fLoopback) {
    dwBroadcast = CIPv4Address::ToDword(iface.bAddress) | dwHostBits;
  }
  CIPv4Address::FromDword(dwBroadcast, pOut->data());
  return TRUE;
}

std::vector<CUDPBroadcastList::Address> CUDPBroadcastList::Resolve(
    const std::vector<CUDPBroadcastConfig::Entry>& entries,
    const std::vector<UDP_INTERFACE>& interfaces, BOOL fLoopbackOnly,
    std::vector<std::string>* pProblems) {
  std::vector<Address> result;
  char szAddress[CIPv4Address::kTextSize];
  auto add = [&](const Address& address) {
    if (fLoopbackOnly && !CIPv4Address::IsLoopback(address.data())) {
      if (pProblems != nullptr) {
        pProblems->push_back(std::string("loopback only, left out ") +
                             CIPv4Address::Format(address.data(), szAddress, sizeof szAddress));
      }
      return;
    }
    if (std::find(result.begin(), result.end(), address) == result.end()) {
      result.push_back(address);
    }
  };
  for (const CUDPBroadcastConfig::Entry& entry : entries) {
    bool fAny = false;
    if (entry.eKind == CUDPBroadcastConfig::ENTRY_ADDRESS) {
      Address address;
      std::memcpy(address.data(), entry.bAddress, 4);
      add(address);
      // Set even if the guard left the address out, since add has then reported it already.
      fAny = true;
    } else {
      for (const UDP_INTERFACE& iface : interfaces) {
        // @LOCAL skips this name test; the empty check keeps an unset second name from matching.
        if (entry.eKind == CUDPBroadcastConfig::ENTRY_INTERFACE &&
            iface.strName != entry.strInterface &&
            (iface.strAltName.empty() || iface.strAltName != entry.strInterface)) {
          continue;
        }
        Address address;
        if (!InterfaceBroadcast(iface, &address)) continue;
        add(address);
        fAny = true;
      }
    }
    if (!fAny && pProblems != nullptr) {
      pProblems->push_back("no broadcast address for " + ItemText(entry));
    }
  }
  return result;
}

}  // namespace ZEVOSDK
