// Replays the committed corpus of the engine receive fuzz target through the
// same code the fuzzer runs.
#include "fuzz/EngineReceiveFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(EngineReceiveFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("engine_receive", zevofuzz::FuzzEngineReceive);
  EXPECT_TRUE(zevofuzz::FuzzEngineReceiveEnd());
}

}  // namespace
