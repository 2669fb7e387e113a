// The whole work of the engines' receive fuzz target, shared with the test
// that replays the committed corpus.
#ifndef ZEVO_FUZZ_ENGINERECEIVEFUZZ_H
#define ZEVO_FUZZ_ENGINERECEIVEFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: one byte choosing the engine and its operation (bit 0x80: SNMP,
// else LANX; the low bits: the operation, see kLANXOperations and
// kSNMPOperations), one byte of record flags (0x01 unicast, 0x02 the card
// enciphers, 0x04 a detail record holding the stored replies of a card),
// then steps until the input ends:
//   0x00 (kind & 3 == 0), length (2 bytes, big-endian), a datagram of at
//        most 1024 bytes handed to the engine's OnReceive from the card's
//        address;
//   kind & 3 == 1: a well-formed reply to the request that went out last
//        (LANX: the read reply or setup echo carrying the card's MAC; SNMP:
//        a small agent's answer);
//   kind & 3 == 2: the clock moves on by the next byte x 100 ms;
//   kind & 3 == 3: a datagram as for 0, from another address.
// After the steps the clock runs on until every time-out has passed. The
// engines (one of each kind, with their transport and options) serve 16
// inputs in turn and are then destroyed, and the clock runs on again.
// Returns false when an invariant is broken: an operation that started
// reports more than one final outcome or none, an operation that did not
// start reports any, or a callback comes while or after the engines are
// destroyed.
bool FuzzEngineReceive(const uint8_t* pData, size_t nSize);

// Destroys the engines the inputs so far have used, if any, and runs the
// clock on; false when a callback comes while or after they go. A caller
// that replays inputs calls it at the end, so that no engine outlives it.
bool FuzzEngineReceiveEnd();

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_ENGINERECEIVEFUZZ_H
