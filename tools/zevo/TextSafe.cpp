#include "TextSafe.h"

namespace zevotool {

namespace {

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// The bytes of a code point at p, of a well-formed sequence of n bytes.
unsigned long CodePoint(const unsigned char* p, size_t n) {
  if (n == 1) return p[0];
  unsigned long u = p[0] & (0x7Fu >> n);
  for (size_t i = 1; i < n; ++i) u = (u << 6) | (p[i] & 0x3Fu);
  return u;
}

void AppendHexByte(unsigned char c, std::string* pOut) {
  static const char kDigits[] = "0123456789ABCDEF";
  pOut->append("\\x");
  pOut->push_back(kDigits[c >> 4]);
  pOut->push_back(kDigits[c & 0x0F]);
}

// Calls onChar(offset, length, code point) for every well-formed sequence
// of the text and onByte(byte) for every other byte, in their order.
template <typename OnChar, typename OnByte>
void Walk(const std::string& strBytes, OnChar onChar, OnByte onByte) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(strBytes.data());
  const size_t n = strBytes.size();
  for (size_t i = 0; i < n;) {
    const size_t nLength = CTextSafe::SequenceLength(p + i, n - i);
    if (nLength == 0) {
      onByte(p[i]);
      ++i;
    } else {
      onChar(i, nLength, CodePoint(p + i, nLength));
      i += nLength;
    }
  }
}

}  // namespace

const char* const CTextSafe::kReplacement = "\xEF\xBF\xBD";

size_t CTextSafe::SequenceLength(const unsigned char* p, size_t n) {
  if (n == 0) return 0;
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  // The second byte's range depends on the first (it rules out overlong
  // forms, surrogates and code points above U+10FFFF); later ones are plain
  // continuation bytes.
  size_t nLength = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (InRange(c, 0xC2, 0xDF)) {
    nLength = 2;
  } else if (c == 0xE0) {
    nLength = 3;
    lo = 0xA0;
  } else if (InRange(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) {
    nLength = 3;
  } else if (c == 0xED) {
    nLength = 3;
    hi = 0x9F;
  } else if (c == 0xF0) {
    nLength = 4;
    lo = 0x90;
  } else if (InRange(c, 0xF1, 0xF3)) {
    nLength = 4;
  } else if (c == 0xF4) {
    nLength = 4;
    hi = 0x8F;
  } else {
    return 0;  // a continuation byte, C0, C1, F5..FF
  }
  if (n < nLength || !InRange(p[1], lo, hi)) return 0;
  for (size_t i = 2; i < nLength; ++i) {
    if (!InRange(p[i], 0x80, 0xBF)) return 0;
  }
  return nLength;
}

std::string CTextSafe::ToUtf8(const std::string& strBytes) {
  std::string out;
  out.reserve(strBytes.size());
  Walk(
      strBytes, [&](size_t i, size_t n, unsigned long) { out.append(strBytes, i, n); },
      [&](unsigned char) { out.append(kReplacement); });
  return out;
}

std::string CTextSafe::ToTerminal(const std::string& strBytes) {
  std::string out;
  out.reserve(strBytes.size());
  Walk(
      strBytes,
      [&](size_t i, size_t n, unsigned long u) {
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
          for (size_t k = 0; k < n; ++k)
            AppendHexByte(static_cast<unsigned char>(strBytes[i + k]), &out);
        } else if (u == '\\') {
          out.append("\\\\");
        } else {
          out.append(strBytes, i, n);
        }
      },
      [&](unsigned char c) { AppendHexByte(c, &out); });
  return out;
}

}  // namespace zevotool
