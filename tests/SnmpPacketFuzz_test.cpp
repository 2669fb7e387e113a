// Replays the committed corpus of the SNMP message fuzz target (inputs that
// found faults once among them) through the same code the fuzzer runs.
#include "fuzz/SnmpPacketFuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(SnmpPacketFuzzTest, ReplaysTheCorpus) {
  const std::filesystem::path dir = std::filesystem::path(ZEVO_FUZZ_CORPUS_DIR) / "snmp_packet";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  bool fAny = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(zevofuzz::FuzzSnmpPacket(data.data(), data.size())) << entry.path();
    fAny = true;
  }
  EXPECT_TRUE(fAny) << "empty corpus " << dir;
}

}  // namespace
