// The whole work of the BER element fuzz target, shared with the test that
// replays the committed corpus.
#ifndef ZEVO_FUZZ_BERELEMENTFUZZ_H
#define ZEVO_FUZZ_BERELEMENTFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: one byte giving how many octets the length reader may read (its
// value modulo 8), then octets. The octets are read as one BER length
// (ASN1Length::ReadArray) and as a run of consecutive elements, each
// decoded on its own (FieldPack::ArrayToList) and skipped by its total.
// Returns false when an invariant is broken: a length read from more
// octets than it was given, of a size outside 1..5, a negative value, or
// whose minimal re-encoding reads back another value; an element whose
// total lies beyond the octets left, or a decoded element that does not
// tell its own length octets.
bool FuzzBerElement(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_BERELEMENTFUZZ_H
