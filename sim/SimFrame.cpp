#include "sim/SimFrame.h"

#include <cstring>

#include "util/CryptMode0.h"

namespace ZEVOSIM {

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
  std::vector<BYTE> f(kHeader, 0);
  std::memcpy(f.data(), "KALDO", 5);
  f[5] = (BYTE)h.cType;
  f[6] = h.bCategory;
  f[7] = h.bDevice;
  Put16(&f[8], h.wCode);
  Put16(&f[10], h.wResult);
  Put16(&f[12], (WORD)data.size());
  if (pKey6 && !data.empty()) {
    std::vector<BYTE> out(data.size() + 1, 0);
    int n = ZEVOSDK::CryptMode0(pKey6, data.data(), (int)data.size(), out.data(), 1);
    f.insert(f.end(), out.begin(), out.begin() + n);
  } else {
    f.insert(f.end(), data.begin(), data.end());
  }
  return f;
}

bool CSimFrame::Decipher(const BYTE* pKey6, const BYTE* pData, size_t nReceived, size_t nPlain,
                         std::vector<BYTE>* pOut) {
  if (nReceived != nPlain + (nPlain & 1)) return false;
  pOut->assign(nReceived + 1, 0);
  if (nReceived) ZEVOSDK::CryptMode0(pKey6, pData, (int)nReceived, pOut->data(), 0);
  pOut->resize(nPlain);
  return true;
}

}  // namespace ZEVOSIM
