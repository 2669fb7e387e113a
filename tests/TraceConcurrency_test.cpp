// Several threads writing one log file: every line whole.
#include "TraceConcurrency.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zevotest;

namespace {

TEST_F(TraceConcurrency, ThreadsWriteWholeLines) {
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) threads.emplace_back(WriteLines, w);
  for (std::thread& t : threads) t.join();
  ExpectWholeLines();
}

}  // namespace
