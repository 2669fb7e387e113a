// LANX frames as the virtual cards read and write them: the cards' own code,
// independent of the library's.
//
// Header (14 bytes, numbers big-endian), then the data:
//   0  5  magic "KALDO"
//   5  1  packet type: requests 'P' read/broadcast, 'Q' read/unicast,
//         'I' setup/broadcast, 'S' setup/unicast; replies the lower case
//   6  1  category
//   7  1  device number
//   8  2  request code
//  10  2  result word (0 in requests)
//  12  2  data length: the number of plain data bytes
//  14  n  data
// An enciphered frame carries the enciphered data, whose length is the plain
// length rounded up to even; the length field still holds the plain length,
// so such a frame is 14 + even(n) bytes long.
#ifndef ZEVO_SIM_SIMFRAME_H
#define ZEVO_SIM_SIMFRAME_H

#include <cstddef>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

struct SIM_HEADER {
  char cType;
  BYTE bCategory;
  BYTE bDevice;
  WORD wCode;
  WORD wResult;
  WORD wLength;
};

class CSimFrame {
 public:
  static constexpr size_t kHeader = 14;
  static constexpr size_t kMaxData = 498;

  // Reads the header of a received frame: false when it is shorter than a
  // header or the magic is wrong. The data length is not checked here.
  static bool ParseHeader(const BYTE* p, size_t n, SIM_HEADER* pHeader);

  // Builds a frame. With a key (six MAC octets) the data are enciphered with
  // the cards' frame cipher; the length field holds the plain length.
  static std::vector<BYTE> Build(const SIM_HEADER& header, const std::vector<BYTE>& data,
                                 const BYTE* pKey6);

  // Deciphers nReceived enciphered data bytes and keeps the first nPlain.
  // False when nReceived is not the even rounding of nPlain.
  static bool Decipher(const BYTE* pKey6, const BYTE* pData, size_t nReceived, size_t nPlain,
                       std::vector<BYTE>* pOut);

  static WORD Get16(const BYTE* p) { return (WORD)(p[0] << 8 | p[1]); }
  static void Put16(BYTE* p, WORD v) {
    p[0] = (BYTE)(v >> 8);
    p[1] = (BYTE)v;
  }
};

}  // namespace ZEVOSDK

#endif
