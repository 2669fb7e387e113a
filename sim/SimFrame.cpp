/*
 * Converts between LANX frame bytes and their header and data. ParseHeader leaves the length field
 * unchecked; Decipher refuses data whose size does not fit the plain length it is given.
 */
#include "sim/SimFrame.h"

#include <cstring>

#include <zevo/util/CryptMode0.h>

namespace ZEVOSDK {

bool CSimFrame::ParseHeader(const BYTE* p, size_t n, SIM_HEADER* h) {
  if (n < kHeader || std::memcmp(p, "KALDO", 5) != 0) return false;
  h->cType = (char)p[5];
  h->bCategory = p[6];
  h->bDevice = p[7];
  h->wCode = Get16(p + 8);
  h->wResult = Get16(p + 10);
  h->wLength = Get16(p + 12);
  return true;
}

std::vector<BYTE> CSimFrame::Build(const SIM_HEADER& h, const std::vector<BYTE>& data,
                                   const BYTE* pKey6) {
  // Room for the pad byte of an enciphered odd length.
  std::vector<BYTE> f(kHeader + data.size() + 1, 0);
  std::memcpy(f.data(), "KALDO", 5);
  f[5] = (BYTE)h.cType;
  f[6] = h.bCategory;
  f[7] = h.bDevice;
  Put16(&f[8], h.wCode);
  Put16(&f[10], h.wResult);
  // The count comes from data, not from h.wLength, and the cast keeps 16 bits.
  Put16(&f[12], (WORD)data.size());
  size_t n = data.size();
  if (pKey6 && !data.empty())
    n = (size_t)ZEVOSDK::CryptMode0(pKey6, data.data(), (int)data.size(), f.data() + kHeader, 1);
  else if (!data.empty())
    std::memcpy(f.data() + kHeader, data.data(), data.size());
  // Drops the spare byte unless the cipher filled it: 5 plain bytes make a frame of 19 bytes, or
  // of 20 enciphered.
  f.resize(kHeader + n);
  return f;
}

bool CSimFrame::Decipher(const BYTE* pKey6, const BYTE* pData, size_t nReceived, size_t nPlain,
                         std::vector<BYTE>* pOut) {
  // An odd plain length needs one byte more: 5 needs 6, while 4 needs 4.
  if (nReceived != nPlain + (nPlain & 1)) return false;
  pOut->assign(nReceived + 1, 0);
  if (nReceived) ZEVOSDK::CryptMode0(pKey6, pData, (int)nReceived, pOut->data(), 0);
  pOut->resize(nPlain);
  return true;
}

}  // namespace ZEVOSDK
