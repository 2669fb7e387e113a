// Replays the committed corpus of the SNMP message fuzz target (inputs that
// found faults once among them) through the same code the fuzzer runs.
#include "fuzz/SnmpPacketFuzz.h"

#include <gtest/gtest.h>

#include "FuzzCorpus.h"

namespace {

TEST(SnmpPacketFuzzTest, ReplaysTheCorpus) {
  zevotest::ReplayCorpus("snmp_packet", zevofuzz::FuzzSnmpPacket);
}

}  // namespace
