// The whole work of the version tree fuzz target, shared with the test that
// replays the committed corpus.
#ifndef ZEVO_FUZZ_VERSIONTREEFUZZ_H
#define ZEVO_FUZZ_VERSIONTREEFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: stored SNMP list objects until the input ends, each an object id
// (its value modulo 16, so that the device and version table columns 2 to
// 14 come often), a table index, a length byte and at most that many value
// bytes (at most 256). The objects are stored in a card record as the list
// conversation stores them; the record's version tree is built, set up,
// enumerated, copied into a replica and built once more. Returns false when
// an invariant is broken: a second build that gives another tree, or a
// replica whose tree differs from its source's.
bool FuzzVersionTree(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_VERSIONTREEFUZZ_H
