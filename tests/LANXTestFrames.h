// LANX tests' frame builders.
#ifndef ZEVO_TESTS_LANXTESTFRAMES_H
#define ZEVO_TESTS_LANXTESTFRAMES_H

#include <vector>

#include <zevo/ZevoTypes.h>

namespace zevotest {

using Bytes = std::vector<BYTE>;

// A LANX frame: header (device number 1) and data; the length field holds
// nLengthField, or the data size when that is negative.
inline Bytes Frame(char cType, BYTE bCategory, WORD wCode, WORD wResult, const Bytes& data,
                   int nLengthField = -1) {
  Bytes f = {'K', 'A', 'L', 'D', 'O', static_cast<BYTE>(cType), bCategory, 0x01};
  WORD wLength = static_cast<WORD>(nLengthField < 0 ? data.size() : nLengthField);
  for (WORD w : {wCode, wResult, wLength}) {
    f.push_back(static_cast<BYTE>(w >> 8));
    f.push_back(static_cast<BYTE>(w));
  }
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// n bytes that differ from their neighbours.
inline Bytes Pattern(size_t n, BYTE bSeed = 0x30) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) {
    b[i] = static_cast<BYTE>(bSeed + i * 13);
  }
  return b;
}

const BYTE kMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
const BYTE kOtherMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3D};

}  // namespace zevotest

#endif  // ZEVO_TESTS_LANXTESTFRAMES_H
