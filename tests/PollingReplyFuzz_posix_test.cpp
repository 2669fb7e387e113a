// Replays the committed corpus of the reboot-polling reply fuzz target
// through the same code the fuzzer runs.
#include "fuzz/PollingReplyFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(PollingReplyFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("polling_reply", zevofuzz::FuzzPollingReply);
}

}  // namespace
