// Replays the committed corpus of the detail decoding fuzz target through
// the same code the fuzzer runs.
#include "fuzz/DetailDecodeFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(DetailDecodeFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("detail_decode", zevofuzz::FuzzDetailDecode);
}

}  // namespace
