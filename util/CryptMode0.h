// CryptMode0: the frame transform the cards use for mode-0 encrypted data.
//
// It is obfuscation that the cards require, not security: anyone who knows
// a card's MAC address (which the card announces) can undo it. The exact
// algorithm, with a worked example, is in docs/CryptMode0.md; the virtual
// cards use this same function.
//
// pKey6 is the card's six MAC octets. nInLen bytes of pIn are transformed
// into pOut, which must hold nInLen rounded up to even bytes: the transform
// works on 16-bit words, and an odd length is padded with one zero byte.
// fEncrypt nonzero encrypts, 0 decrypts; decrypting the output of an
// encryption with the same key gives the input back (followed by the zero
// pad byte for an odd length). pIn and pOut may be the same buffer.
//
// Returns the output length (nInLen rounded up to even). Null pointers or a
// negative length return 0 and write nothing. Thread-safe (no state).
#ifndef ZEVO_UTIL_CRYPTMODE0_H
#define ZEVO_UTIL_CRYPTMODE0_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

ZEVOUTIL_EXPORT int CryptMode0(const BYTE* pKey6, const BYTE* pIn, int nInLen, BYTE* pOut,
                               int fEncrypt);

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_CRYPTMODE0_H
