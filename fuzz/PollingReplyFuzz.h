// The whole work of the reboot-polling reply fuzz target, shared with the
// test that replays the committed corpus.
#ifndef ZEVO_FUZZ_POLLINGREPLYFUZZ_H
#define ZEVO_FUZZ_POLLINGREPLYFUZZ_H

#include <cstddef>
#include <cstdint>

namespace zevofuzz {

// Input: one byte of card flags (0x01 the first card enciphers, 0x02 the
// second), then datagrams (length, 2 bytes big-endian, and at most 1024
// bytes each) handed to the discovery engine as answers to the facade's
// poll frame. A facade waits for two restarting cards (MACs ...2B3C and
// ...2B3D) for 1 s; after the datagrams the clock runs on past the limit
// and the facade is destroyed. Returns false when an invariant is broken:
// other than one report per card (a card found whose list cannot be
// fetched is reported without a record), a card reported twice, a report
// of a card that was not waited for, or a report after the facade is gone.
bool FuzzPollingReply(const uint8_t* pData, size_t nSize);

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_POLLINGREPLYFUZZ_H
