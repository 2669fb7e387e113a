/*
 * Packs an IPv4 address and a port into the raw bytes of a _NODEADDR and reads them back. Write
 * stamps the tag that Read and SetPort check before they touch the other fields, so a block has to
 * go through Write before its port can be replaced.
 */
#include "transports/udp/UDPNodeAddress.h"

#include <cstring>

namespace ZEVOSDK {

namespace {

const BYTE kTag[4] = {'Z', 'U', 'D', '4'};
const size_t kTagOffset = 0;
const size_t kAddressOffset = 4;
const size_t kPortOffset = 8;

}  // namespace

void CUDPNodeAddress::Write(_NODEADDR* pAddr, const BYTE* pbAddress, WORD wPort) {
  std::memset(pAddr->bData, 0, sizeof pAddr->bData);
  std::memcpy(pAddr->bData + kTagOffset, kTag, sizeof kTag);
  std::memcpy(pAddr->bData + kAddressOffset, pbAddress, 4);
  // Split by shifts, so the bytes are the same on any host: port 5005 (0x138D) is stored as 0x13,
  // 0x8D.
  pAddr->bData[kPortOffset] = static_cast<BYTE>(wPort >> 8);
  pAddr->bData[kPortOffset + 1] = static_cast<BYTE>(wPort);
}

BOOL CUDPNodeAddress::Read(const _NODEADDR* pAddr, BYTE* pbAddress, WORD* pwPort) {
  if (pAddr == nullptr || std::memcmp(pAddr->bData + kTagOffset, kTag, sizeof kTag) != 0) {
    return FALSE;
  }
  if (pbAddress != nullptr) std::memcpy(pbAddress, pAddr->bData + kAddressOffset, 4);
  if (pwPort != nullptr) {
    *pwPort = static_cast<WORD>((pAddr->bData[kPortOffset] << 8) | pAddr->bData[kPortOffset + 1]);
  }
  return TRUE;
}

BOOL CUDPNodeAddress::SetPort(_NODEADDR* pAddr, WORD wPort) {
  if (!Read(pAddr, nullptr, nullptr)) return FALSE;
  pAddr->bData[kPortOffset] = static_cast<BYTE>(wPort >> 8);
  pAddr->bData[kPortOffset + 1] = static_cast<BYTE>(wPort);
  return TRUE;
}

}  // namespace ZEVOSDK
