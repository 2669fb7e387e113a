// CNetAPI's result texts and packets, which need no transport or clock.
#include <zevo/api/NetAPI.h>

#include <gtest/gtest.h>

#include <memory>

#include <zevo/records/PacketList.h>

using namespace ZEVOSDK;

// Pins each result code's text to its numeric value, then takes a packet from the static NewPacket
// and writes to it.
TEST(NetAPIResultTest, TextsOfEveryCodeAndOfValuesOutside) {
  // The index is the code's numeric value, so reordering the enum breaks this test.
  const char* const texts[] = {"start",        "done",           "progress",
                               "NetWare call", "timeout",        "not init",
                               "parameter error", "resource error", "reply error",
                               "password error",  "other locked",   "Network TWAIN error",
                               "failed",          "busy",           "no address",
                               "unknown"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(CNetAPI::GetResultString(static_cast<ZEVO_RESULT>(i)), texts[i]) << i;
  }
  // 16 is the first value past the table and -1 lies below it; both must give entry 15's text.
  for (int v : {16, -1, 1000}) {
    EXPECT_STREQ(CNetAPI::GetResultString(static_cast<ZEVO_RESULT>(v)), "unknown") << v;
  }
}

TEST(NetAPIResultTest, NewPacketIsAPacketTheCallerFrees) {
  // unique_ptr releases with plain delete, so NewPacket has to allocate with a matching new.
  std::unique_ptr<_PACKET> p(CNetAPI::NewPacket());
  ASSERT_NE(p, nullptr);
  p->dwLength = PACKET_DATA_SIZE;
  p->bData[PACKET_DATA_SIZE - 1] = 0xFF;
}
