// CIPv4Address: the dotted text of IPv4 addresses ("192.168.0.10") and the
// few tests on an address that the transports and tools share.
//
// Addresses are four octets, most significant first. The text form is
// strictly four decimal numbers 0 .. 255 of one to three digits each,
// separated by '.', with nothing before or after: no spaces, signs, hex,
// octal or shortened forms ("10.1" is refused, not read as 10.0.0.1), so a
// configuration typo is reported instead of sending somewhere unexpected.
// Plain static helpers: no state, any thread.
#ifndef ZEVO_UTIL_IPV4ADDRESS_H
#define ZEVO_UTIL_IPV4ADDRESS_H

#include <cstddef>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CIPv4Address {
 public:
  // Longest text Format writes, terminating NUL included ("255.255.255.255").
  static constexpr size_t kTextSize = 16;

  // Reads the text of nLen characters at pszText (not necessarily
  // NUL-terminated) into pbOut. FALSE, pbOut untouched, for anything but a
  // strict dotted quad, or a null argument.
  static BOOL Parse(const char* pszText, size_t nLen, BYTE* pbOut);
  // The same for a NUL-terminated text.
  static BOOL Parse(const char* pszText, BYTE* pbOut);

  // Writes "a.b.c.d" into pszOut (nSize bytes, at least kTextSize for every
  // address; a shorter buffer gets a cut, still terminated text). Returns
  // pszOut.
  static char* Format(const BYTE* pbAddress, char* pszOut, size_t nSize);

  // The address as a 32-bit number (first octet in the top byte) and back.
  static DWORD ToDword(const BYTE* pbAddress);
  static void FromDword(DWORD dwAddress, BYTE* pbOut);

  // 127.0.0.0/8.
  static BOOL IsLoopback(const BYTE* pbAddress) { return pbAddress[0] == 127; }
  // 255.255.255.255, the limited broadcast.
  static BOOL IsLimitedBroadcast(const BYTE* pbAddress);
  // 0.0.0.0.
  static BOOL IsAny(const BYTE* pbAddress);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_IPV4ADDRESS_H
