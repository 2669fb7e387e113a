// The fuzz targets' reader of their input: bytes, big-endian words and
// runs of bytes, each call taking what is left when the input ends early.
#ifndef ZEVO_FUZZ_FUZZINPUT_H
#define ZEVO_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zevofuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* pData, size_t nSize) : m_p(pData), m_n(nSize) {}
  bool Byte(uint8_t* pb) {
    if (m_n < 1) return false;
    *pb = *m_p++;
    --m_n;
    return true;
  }
  bool Word(size_t* pn) {
    uint8_t hi, lo;
    if (!Byte(&hi) || !Byte(&lo)) return false;
    *pn = (static_cast<size_t>(hi) << 8) | lo;
    return true;
  }
  // Up to n bytes (fewer at the end of the input).
  size_t Take(size_t n, const uint8_t** pp) {
    if (n > m_n) n = m_n;
    *pp = m_p;
    m_p += n;
    m_n -= n;
    return n;
  }
  // A length (2 bytes, big-endian) and up to that many bytes, at most nMax
  // of them; false when the input has no length left.
  bool Datagram(size_t nMax, std::vector<uint8_t>* pOut) {
    size_t n = 0;
    if (!Word(&n)) return false;
    const uint8_t* p = nullptr;
    n = Take(n > nMax ? nMax : n, &p);
    pOut->assign(p, p + n);
    return true;
  }
  // Whatever is left.
  size_t Rest(const uint8_t** pp) { return Take(m_n, pp); }

 private:
  const uint8_t* m_p;
  size_t m_n;
};

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_FUZZINPUT_H
