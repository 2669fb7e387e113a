// CUDPNodeAddress: the UDP transport's layout inside the 292 bytes of a
// _NODEADDR (runtime/NetSub.h), and its readers and writers.
//
//   offset  size  field
//   0       4     tag 'Z' 'U' 'D' '4': an address this transport filled
//   4       4     IPv4 address, most significant octet first
//   8       2     UDP port, big-endian
//   10      282   zero
//
// A block without the tag (the zeros the library clears an address with,
// or another transport's address) is not a UDP address: Read refuses it.
// The IPv4 address 255.255.255.255 stands for the transport's broadcast list.
// Plain static helpers; the block is copied with memcpy (it is only 4-byte
// aligned).
#ifndef ZEVO_TRANSPORTS_UDP_UDPNODEADDRESS_H
#define ZEVO_TRANSPORTS_UDP_UDPNODEADDRESS_H

#include <zevo/ZevoTypes.h>
#include <zevo/runtime/NetSub.h>

namespace ZEVOSDK {

class CUDPNodeAddress {
 public:
  // Clears the whole block and writes the address and port.
  static void Write(_NODEADDR* pAddr, const BYTE* pbAddress, WORD wPort);
  // TRUE and the address and port (either pointer may be null) when the
  // block carries the tag.
  static BOOL Read(const _NODEADDR* pAddr, BYTE* pbAddress, WORD* pwPort);
  // Replaces the port of a tagged block; FALSE for an untagged one.
  static BOOL SetPort(_NODEADDR* pAddr, WORD wPort);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_TRANSPORTS_UDP_UDPNODEADDRESS_H
