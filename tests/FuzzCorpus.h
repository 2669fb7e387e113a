// Replaying a fuzz target's committed corpus (fuzz/corpus/<name>/) through
// the same code the fuzzer runs: every input must keep the target's
// invariants, and the corpus must not be empty.
#ifndef ZEVO_TESTS_FUZZCORPUS_H
#define ZEVO_TESTS_FUZZCORPUS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace zevotest {

inline void ReplayCorpus(const char* pszTarget, bool (*pfnRun)(const uint8_t*, size_t)) {
  const std::filesystem::path dir = std::filesystem::path(ZEVO_FUZZ_CORPUS_DIR) / pszTarget;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  bool fAny = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(pfnRun(data.data(), data.size())) << entry.path();
    fAny = true;
  }
  EXPECT_TRUE(fAny) << "empty corpus " << dir;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_FUZZCORPUS_H
