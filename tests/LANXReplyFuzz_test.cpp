// Replays the committed corpus of the lanx reply fuzz target through the
// same code the fuzzer runs.
#include "fuzz/LANXReplyFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(LANXReplyFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("lanx_reply", zevofuzz::FuzzLANXReply);
}

}  // namespace
