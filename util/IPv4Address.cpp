/*
 * Converts IPv4 addresses between dotted text, four octets and a 32-bit number. Parsing scans the
 * text once into a local array and copies it out only after the whole text has passed; the
 * broadcast and zero tests compare the numeric form.
 */
#include <zevo/util/IPv4Address.h>

#include <cstdio>
#include <cstring>

namespace ZEVOSDK {

BOOL CIPv4Address::Parse(const char* pszText, size_t nLen, BYTE* pbOut) {
  if (pszText == nullptr || pbOut == nullptr) return FALSE;
  BYTE bOctets[4];
  size_t nPos = 0;
  for (int nOctet = 0; nOctet < 4; ++nOctet) {
    if (nOctet > 0) {
      if (nPos >= nLen || pszText[nPos] != '.') return FALSE;
      ++nPos;
    }
    unsigned nValue = 0;
    size_t nDigits = 0;
    while (nPos < nLen && pszText[nPos] >= '0' && pszText[nPos] <= '9') {
      // The digit limit also keeps nValue at 999 or less, so it cannot overflow. "0001" fails on
      // its fourth digit, while "010" is read as decimal 10.
      if (++nDigits > 3) return FALSE;
      nValue = nValue * 10 + static_cast<unsigned>(pszText[nPos] - '0');
      ++nPos;
    }
    if (nDigits == 0 || nValue > 255) return FALSE;
    bOctets[nOctet] = static_cast<BYTE>(nValue);
  }
  // Text left after the fourth octet fails here, as in "1.2.3.4.5".
  if (nPos != nLen) return FALSE;
  std::memcpy(pbOut, bOctets, sizeof bOctets);
  return TRUE;
}

BOOL CIPv4Address::Parse(const char* pszText, BYTE* pbOut) {
  if (pszText == nullptr) return FALSE;
  return Parse(pszText, std::strlen(pszText), pbOut);
}

char* CIPv4Address::Format(const BYTE* pbAddress, char* pszOut, size_t nSize) {
  if (pszOut == nullptr || nSize == 0) return pszOut;
  if (pbAddress == nullptr) {
    pszOut[0] = '\0';
    return pszOut;
  }
  std::snprintf(pszOut, nSize, "%u.%u.%u.%u", pbAddress[0], pbAddress[1], pbAddress[2],
                pbAddress[3]);
  return pszOut;
}

DWORD CIPv4Address::ToDword(const BYTE* pbAddress) {
  return (static_cast<DWORD>(pbAddress[0]) << 24) | (static_cast<DWORD>(pbAddress[1]) << 16) |
         (static_cast<DWORD>(pbAddress[2]) << 8) | static_cast<DWORD>(pbAddress[3]);
}

void CIPv4Address::FromDword(DWORD dwAddress, BYTE* pbOut) {
  pbOut[0] = static_cast<BYTE>(dwAddress >> 24);
  pbOut[1] = static_cast<BYTE>(dwAddress >> 16);
  pbOut[2] = static_cast<BYTE>(dwAddress >> 8);
  pbOut[3] = static_cast<BYTE>(dwAddress);
}

BOOL CIPv4Address::IsLimitedBroadcast(const BYTE* pbAddress) {
  return ToDword(pbAddress) == 0xFFFFFFFFu;
}

BOOL CIPv4Address::IsAny(const BYTE* pbAddress) { return ToDword(pbAddress) == 0; }

}  // namespace ZEVOSDK
