/*
 * Runs arbitrary octets through ASN1Length and FieldPack and returns false when a result breaks a
 * consistency rule; malformed input that the parsers turn down still passes. The first input byte
 * sets how many octets the length check may see, and the element walk gets everything after that
 * byte.
 */
#include "fuzz/BerElementFuzz.h"

#include <climits>
#include <vector>

#include <zevo/snmp/FieldPack.h>
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using ZEVOSDK::ASN1Length;
using ZEVOSDK::FieldPack;

bool CheckLength(const BYTE* p, int nAvailable) {
  ASN1Length length;
  // A refused length must leave both size and value at 0.
  if (length.ReadArray(p, nAvailable) != 1) {
    return length.GetSize() == 0 && length.GetValue() == 0;
  }
  if (length.GetSize() < 1 || length.GetSize() > ASN1Length::kMaxSize ||
      length.GetSize() > nAvailable || length.GetValue() < 0) {
    return false;
  }
  for (int i = 0; i < length.GetSize(); ++i) {
    if (length.GetBytes()[i] != p[i]) return false;
  }
  ASN1Length minimal;
  // BER allows longer spellings, such as 81 05 for 5, so the re-encoding may be shorter than the
  // input but not longer.
  if (minimal.SetValue(length.GetValue()) != 1 || minimal.GetSize() > length.GetSize()) {
    return false;
  }
  ASN1Length back;
  return back.ReadArray(minimal.GetBytes(), minimal.GetSize()) == 1 &&
         back.GetValue() == length.GetValue() && back.GetSize() == minimal.GetSize();
}

bool CheckElements(const BYTE* p, int n) {
  while (n > 0) {
    FieldPack element;
    if (element.SetFieldArray(p, n) != n) return false;
    const int nTotal = element.ArrayToList();
    // Octets that form no element end the walk as a pass.
    if (nTotal <= 0) return true;
    if (nTotal > n) return false;
    const ASN1Length& length = element.GetFieldLength();
    // One tag octet plus length and value: 02 01 05 gives 1 + 1 + 1 = 3.
    if (nTotal != 1 + length.GetSize() + length.GetValue()) return false;
    p += nTotal;
    n -= nTotal;
  }
  return true;
}

}  // namespace

bool FuzzBerElement(const uint8_t* pData, size_t nSize) {
  FuzzInput in(pData, nSize);
  uint8_t bAvailable = 0;
  in.Byte(&bAvailable);
  const uint8_t* p = nullptr;
  size_t n = in.Rest(&p);
  if (n > INT_MAX) n = INT_MAX;
  // A copy of exactly the octets, so that a read past them is caught.
  std::vector<BYTE> octets(p, p + n);
  // 0 to 7, cut to what is left: byte 13 gives 5, or 3 if only 3 octets follow.
  int nAvailable = bAvailable % 8;
  if (static_cast<size_t>(nAvailable) > octets.size()) nAvailable = static_cast<int>(octets.size());
  const BYTE* pOctets = octets.empty() ? nullptr : octets.data();
  // Its own allocation, so reading beyond nAvailable leaves the buffer even when more octets
  // follow in the input.
  std::vector<BYTE> head(octets.begin(), octets.begin() + nAvailable);
  return CheckLength(head.empty() ? pOctets : head.data(), nAvailable) &&
         CheckElements(pOctets, static_cast<int>(octets.size()));
}

}  // namespace zevofuzz
