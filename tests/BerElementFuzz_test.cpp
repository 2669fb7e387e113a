// Replays the committed corpus of the ber element fuzz target through the
// same code the fuzzer runs.
#include "fuzz/BerElementFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(BerElementFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("ber_element", zevofuzz::FuzzBerElement);
}

}  // namespace
