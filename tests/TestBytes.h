// Byte-string helpers for table-driven tests: hexadecimal text to octets and
// a minimal BER element builder written independently of the codec, so that
// tests do not check the encoder against itself.
#ifndef ZEVO_TESTS_TESTBYTES_H
#define ZEVO_TESTS_TESTBYTES_H

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace zevotest {

typedef std::vector<BYTE> Bytes;

// "30 03 02 01 05" (blanks optional) to its octets.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<BYTE>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string ToHex(const BYTE* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; i++) {
    if (i) out += ' ';
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 0x0F];
  }
  return out;
}
inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

// One element: type, definite length (short form, or 81/82 long form), content.
inline Bytes Tlv(BYTE type, const Bytes& content) {
  Bytes out{type};
  size_t n = content.size();
  if (n < 0x80) {
    out.push_back(static_cast<BYTE>(n));
  } else if (n < 0x100) {
    out.push_back(0x81);
    out.push_back(static_cast<BYTE>(n));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<BYTE>(n >> 8));
    out.push_back(static_cast<BYTE>(n));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// Dotted OID text and its sub-identifiers.
inline std::vector<unsigned long> Arcs(const std::string& dotted) {
  std::vector<unsigned long> arcs;
  const char* p = dotted.c_str();
  while (*p) {
    char* pEnd = nullptr;
    arcs.push_back(std::strtoul(p, &pEnd, 10));
    p = *pEnd == '.' ? pEnd + 1 : pEnd;
  }
  return arcs;
}

// BER content octets of an OID (X.690 8.19).
inline Bytes OIDOctets(const std::vector<unsigned long>& arcs) {
  Bytes out{static_cast<BYTE>(arcs[0] * 40 + arcs[1])};
  for (size_t i = 2; i < arcs.size(); i++) {
    Bytes group;
    unsigned long v = arcs[i];
    do {
      group.insert(group.begin(), static_cast<BYTE>((v & 0x7F) | (group.empty() ? 0 : 0x80)));
      v >>= 7;
    } while (v);
    out.insert(out.end(), group.begin(), group.end());
  }
  return out;
}
inline Bytes OIDOctets(const std::string& dotted) { return OIDOctets(Arcs(dotted)); }

// Sub-identifiers of BER content octets.
inline std::vector<unsigned long> ArcsOf(const BYTE* p, size_t n) {
  std::vector<unsigned long> arcs;
  unsigned long v = 0;
  for (size_t i = 0; i < n; i++) {
    v = (v << 7) | (p[i] & 0x7F);
    if (p[i] & 0x80) continue;
    if (arcs.empty()) {
      arcs.push_back(v < 80 ? v / 40 : 2);
      arcs.push_back(v < 80 ? v % 40 : v - 80);
    } else {
      arcs.push_back(v);
    }
    v = 0;
  }
  return arcs;
}

inline std::string Dotted(const std::vector<unsigned long>& arcs) {
  std::string s;
  for (unsigned long a : arcs) s += (s.empty() ? "" : ".") + std::to_string(a);
  return s;
}

// The concatenation of several byte strings.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_TESTBYTES_H
