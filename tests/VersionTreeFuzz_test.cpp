// Replays the committed corpus of the version tree fuzz target through the
// same code the fuzzer runs.
#include "fuzz/VersionTreeFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(VersionTreeFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("version_tree", zevofuzz::FuzzVersionTree);
}

}  // namespace
