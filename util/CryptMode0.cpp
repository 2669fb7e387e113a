#include <zevo/util/CryptMode0.h>

#include <climits>
#include <cstdint>

namespace ZEVOSDK {

namespace {

constexpr uint32_t kFnvOffset = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 0x01000193u;

// The keystream seed: FNV-1a (32 bits) over the six key octets; a zero
// result, which the generator cannot leave, is replaced by the offset basis.
uint32_t Seed(const BYTE* pKey6) {
  uint32_t s = kFnvOffset;
  for (int i = 0; i < 6; ++i) {
    s ^= pKey6[i];
    s *= kFnvPrime;
  }
  return s != 0 ? s : kFnvOffset;
}

// One step of Marsaglia's xorshift32 (shifts 13, 17, 5).
uint32_t Next(uint32_t s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

uint16_t Rotl16(uint16_t w, unsigned r) {
  r &= 15;
  return r == 0 ? w : static_cast<uint16_t>((w << r) | (w >> (16 - r)));
}

uint16_t Rotr16(uint16_t w, unsigned r) { return Rotl16(w, (16 - (r & 15)) & 15); }

}  // namespace

int CryptMode0(const BYTE* pKey6, const BYTE* pIn, int nInLen, BYTE* pOut, int fEncrypt) {
  if (pKey6 == nullptr || pIn == nullptr || pOut == nullptr || nInLen < 0 || nInLen == INT_MAX) {
    return 0;
  }
  const int nWords = (nInLen + 1) / 2;
  uint32_t s = Seed(pKey6);
  for (int i = 0; i < nWords; ++i) {
    const int nHigh = 2 * i;
    const BYTE bLow = nHigh + 1 < nInLen ? pIn[nHigh + 1] : 0;
    const uint16_t w = static_cast<uint16_t>((pIn[nHigh] << 8) | bLow);
    s = Next(s);
    const uint16_t k = static_cast<uint16_t>(s >> 16);
    const unsigned r = (static_cast<unsigned>(i) + s) & 15;
    const uint16_t out = fEncrypt ? Rotl16(static_cast<uint16_t>(w ^ k), r)
                                  : static_cast<uint16_t>(Rotr16(w, r) ^ k);
    pOut[nHigh] = static_cast<BYTE>(out >> 8);
    pOut[nHigh + 1] = static_cast<BYTE>(out);
  }
  return 2 * nWords;
}

}  // namespace ZEVOSDK
