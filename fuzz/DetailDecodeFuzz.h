// The whole work of the detail decoding fuzz target, shared with the test
// that replays the committed corpus.
#ifndef ZEVO_FUZZ_DETAILDECODEFUZZ_H
#define ZEVO_FUZZ_DETAILDECODEFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: one byte choosing the card's revision (low three bits: 'E', '1' to
// '7') and whether it is unicast (bit 0x80), then records until the input
// ends:
//   0x00 (even kind byte), length (2 bytes, big-endian), a stored LANX frame
//        of at most 512 bytes (the stored length is the length given);
//   0x01 (odd kind byte), object id, table index, length (2 bytes), an SNMP
//        detail object's value of at most 256 bytes.
// Stores them in a detail record as the engines do, decodes the record
// twice and the wireless group alone. Returns false when an invariant is
// broken: the two passes differ, or the kept copy differs from the tree.
bool FuzzDetailDecode(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_DETAILDECODEFUZZ_H
