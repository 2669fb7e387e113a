#include <zevo/util/Base64.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace ZEVOSDK {

namespace {

// RFC 4648, table 1: the Base64 alphabet.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

BOOL EncryptBase64(const char* pszText, char** ppszOut) {
  if (ppszOut == nullptr) return FALSE;
  *ppszOut = nullptr;
  if (pszText == nullptr) return FALSE;

  const size_t nIn = std::strlen(pszText);
  // Every 3 input bytes (the last group padded) become 4 characters.
  if (nIn / 3 >= (SIZE_MAX - 1) / 4 - 1) return FALSE;
  const size_t nOut = (nIn + 2) / 3 * 4;
  char* pszOut = new (std::nothrow) char[nOut + 1];
  if (pszOut == nullptr) return FALSE;

  const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
  char* q = pszOut;
  size_t i = 0;
  for (; i + 3 <= nIn; i += 3) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    *q++ = kAlphabet[(v >> 18) & 63];
    *q++ = kAlphabet[(v >> 12) & 63];
    *q++ = kAlphabet[(v >> 6) & 63];
    *q++ = kAlphabet[v & 63];
  }
  // RFC 4648, section 4: a final group of one or two bytes is padded with '='.
  const size_t nRest = nIn - i;
  if (nRest > 0) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (nRest == 2 ? uint32_t(p[i + 1]) << 8 : 0);
    *q++ = kAlphabet[(v >> 18) & 63];
    *q++ = kAlphabet[(v >> 12) & 63];
    *q++ = nRest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *q++ = '=';
  }
  *q = '\0';
  *ppszOut = pszOut;
  return TRUE;
}

void FreeBase64(char* pszBase64) { delete[] pszBase64; }

}  // namespace ZEVOSDK
