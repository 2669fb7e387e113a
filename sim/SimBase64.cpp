/*
 * Turns each group of four characters into a 24-bit number and writes its upper one to three
 * octets. On false, pOut may hold the groups decoded so far.
 */
#include "sim/SimBase64.h"

namespace ZEVOSDK {

namespace {

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool CSimBase64::Decode(const std::string& text, std::string* pOut) {
  pOut->clear();
  if (text.size() % 4) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int pad = 0;
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    int v[4];
    for (int k = 0; k < 4 - pad; ++k) {
      v[k] = Value(text[i + k]);
      if (v[k] < 0) return false;
    }
    unsigned n = (unsigned)v[0] << 18 | (unsigned)v[1] << 12;
    if (pad < 2) n |= (unsigned)v[2] << 6;
    if (pad < 1) n |= (unsigned)v[3];
    // Bits the padding leaves over must be zero: "TQ==" gives 0x4D0000 and decodes to "M", while
    // "TR==" gives 0x4D1000 and is refused.
    if ((pad == 2 && (n & 0xFFFF)) || (pad == 1 && (n & 0xFF))) return false;
    pOut->push_back((char)(n >> 16));
    if (pad < 2) pOut->push_back((char)(n >> 8 & 0xFF));
    if (pad < 1) pOut->push_back((char)(n & 0xFF));
  }
  return true;
}

}  // namespace ZEVOSDK
