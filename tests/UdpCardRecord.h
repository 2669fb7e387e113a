// The record of a card reached over the UDP transport, as discovery makes
// it: its address and port in the transport's form, reached by unicast,
// with 0041, not enciphering. For tests that talk to one card at a known
// address (an snmpd peer, a virtual card) without running discovery.
#ifndef ZEVO_TESTS_UDPCARDRECORD_H
#define ZEVO_TESTS_UDPCARDRECORD_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <zevo/util/ProtocolType.h>
#include "ProbeInfoView.h"
#include "transports/udp/UDPNodeAddress.h"

namespace zevotest {

// strAddress: dotted IPv4 ("127.0.0.5"); pMAC: the card's six octets, or
// null for none. A failure of the test when the address is not dotted IPv4.
inline std::unique_ptr<ProbeInfoView> UdpCardRecord(const std::string& strAddress, WORD wPort,
                                                    const BYTE* pMAC = nullptr) {
  unsigned a[4] = {};
  char cEnd = 0;
  const bool fDotted = std::sscanf(strAddress.c_str(), "%u.%u.%u.%u%c", &a[0], &a[1], &a[2],
                                   &a[3], &cEnd) == 4 &&
                       a[0] < 256 && a[1] < 256 && a[2] < 256 && a[3] < 256;
  EXPECT_TRUE(fDotted) << strAddress;
  const BYTE bIP[4] = {static_cast<BYTE>(a[0]), static_cast<BYTE>(a[1]), static_cast<BYTE>(a[2]),
                       static_cast<BYTE>(a[3])};
  ZEVOSDK::_NODEADDR addr = {};
  ZEVOSDK::CUDPNodeAddress::Write(&addr, bIP, wPort);
  ZEVOSDK::CProtocolType type;
  type.SetProtocolType(ZEVOSDK::PROTOCOL_UDP);
  BYTE bMAC[6] = {};
  if (pMAC != nullptr) std::copy(pMAC, pMAC + 6, bMAC);
  return std::unique_ptr<ProbeInfoView>(
      new ProbeInfoView(nullptr, &type, &addr, pMAC != nullptr ? bMAC : nullptr, 1, 1, 0));
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_UDPCARDRECORD_H
