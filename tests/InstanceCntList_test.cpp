/*
 * These tests cover the list that counts running instances per protocol and tells whether another
 * may start. The count lives in the list's record, while the limit comes with the CProtocolType
 * passed to each call, so both are needed for an answer. IsOver compares the two, and Calc moves
 * the count and returns the new value, or -1 when it has no record to work on.
 */
#include <zevo/runtime/InstanceCntList.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <zevo/util/ProtocolType.h>

using namespace ZEVOSDK;

namespace {

CProtocolType Type(DWORD dwType, int nMaxInstance) {
  CProtocolType type;
  type.SetProtocolType(dwType);
  type.SetMaxInstance(nMaxInstance);
  return type;
}

// The list as a facade sets it up: one record per available protocol.
class InstanceCntListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_List.AddCount(PROTOCOL_UDP));
    ASSERT_TRUE(m_List.AddCount(PROTOCOL_USB));
  }
  CInstanceCntList m_List;
};

TEST_F(InstanceCntListTest, ALimitOfZeroIsAlwaysOver) {
  CProtocolType udp = Type(PROTOCOL_UDP, 0);
  EXPECT_TRUE(m_List.IsOver(&udp));
  // Resetting the count can't help here: 0 already reaches a limit of 0.
  m_List.ResetAllCount();
  EXPECT_TRUE(m_List.IsOver(&udp));
  // Until the limit changes.
  udp.SetMaxInstance(1);
  // The new limit takes effect at once, since it is read from the type on each call and not stored
  // in the record.
  EXPECT_FALSE(m_List.IsOver(&udp));
}

TEST_F(InstanceCntListTest, WithALimitOfOneTheSecondCardWaitsForTheFirst) {
  CProtocolType udp = Type(PROTOCOL_UDP, 1);
  CProtocolType usb = Type(PROTOCOL_USB, 1);
  ASSERT_FALSE(m_List.IsOver(&udp));
  m_List.Increment(&udp);  // the first card's retrieval starts
  EXPECT_TRUE(m_List.IsOver(&udp));
  EXPECT_FALSE(m_List.IsOver(&usb)) << "each protocol counts on its own";
  m_List.Decriment(&udp);  // and ends
  EXPECT_FALSE(m_List.IsOver(&udp));
}

TEST_F(InstanceCntListTest, CountsUpToTheLimitOfTheType) {
  CProtocolType udp = Type(PROTOCOL_UDP, 16);
  for (int i = 1; i <= 16; ++i) {
    // Asked before counting, so on the last pass the count is 15 and a sixteenth is still allowed;
    // after it, 16 reaches the limit.
    EXPECT_FALSE(m_List.IsOver(&udp)) << i;
    EXPECT_EQ(m_List.Calc(&udp, FALSE), i);
  }
  EXPECT_TRUE(m_List.IsOver(&udp));
  EXPECT_EQ(m_List.Calc(&udp, TRUE), 15);
  EXPECT_FALSE(m_List.IsOver(&udp));
}

TEST_F(InstanceCntListTest, CalcReturnsTheNewCount) {
  CProtocolType usb = Type(PROTOCOL_USB, 1);
  EXPECT_EQ(m_List.Calc(&usb, FALSE), 1);
  EXPECT_EQ(m_List.Calc(&usb, TRUE), 0);
  // An unmatched Decriment does not take the count below 0, which would let
  // two retrievals run under a limit of 1.
  EXPECT_EQ(m_List.Calc(&usb, TRUE), 0);
  // One Increment from 0 reaches the limit. Had the count sunk to -1, it would now be 0 and IsOver
  // would be false.
  m_List.Increment(&usb);
  EXPECT_TRUE(m_List.IsOver(&usb));
}

TEST_F(InstanceCntListTest, ResetAllCountFreesEveryProtocolWithALimit) {
  CProtocolType udp = Type(PROTOCOL_UDP, 2);
  CProtocolType usb = Type(PROTOCOL_USB, 1);
  m_List.Increment(&udp);
  m_List.Increment(&udp);
  m_List.Increment(&usb);
  ASSERT_TRUE(m_List.IsOver(&udp));
  ASSERT_TRUE(m_List.IsOver(&usb));
  m_List.ResetAllCount();
  EXPECT_FALSE(m_List.IsOver(&udp));
  EXPECT_FALSE(m_List.IsOver(&usb));
  // Returns 1 because counting restarts from 0, where the count had been 2.
  EXPECT_EQ(m_List.Calc(&udp, FALSE), 1);
  ASSERT_EQ(m_List.size(), 2u) << "the records stay";
}

TEST_F(InstanceCntListTest, AProtocolWithoutARecordIsNeverLimited) {
  // The limit of 0 matters: with a record it would be over at once, so a false result shows that
  // the missing record decides.
  CProtocolType other = Type(0x100, 0);
  EXPECT_FALSE(m_List.IsOver(&other));
  EXPECT_EQ(m_List.Calc(&other, FALSE), -1);
  EXPECT_EQ(m_List.Calc(&other, TRUE), -1);
  // Counting doesn't create a record, so the protocol stays unlimited afterwards.
  m_List.Increment(&other);
  EXPECT_FALSE(m_List.IsOver(&other));
}

TEST_F(InstanceCntListTest, NullTypeAndEmptyList) {
  EXPECT_FALSE(m_List.IsOver(nullptr));
  EXPECT_EQ(m_List.Calc(nullptr, FALSE), -1);
  EXPECT_EQ(m_List.Calc(nullptr, TRUE), -1);
  m_List.Increment(nullptr);
  m_List.Decriment(nullptr);

  m_List.RemoveAllCount();
  EXPECT_TRUE(m_List.empty());
  // Again a limit of 0, now for a protocol whose record was removed.
  CProtocolType udp = Type(PROTOCOL_UDP, 0);
  EXPECT_FALSE(m_List.IsOver(&udp));
  EXPECT_EQ(m_List.Calc(&udp, FALSE), -1);
}

// Each operation holds the list's lock: counts from several threads add up.
TEST_F(InstanceCntListTest, ConcurrentCountsAddUp) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      // Each thread has its own type, so the list is the only object they share.
      CProtocolType udp = Type(PROTOCOL_UDP, 16);
      for (int i = 0; i < kRounds; ++i) {
        m_List.Increment(&udp);
        m_List.IsOver(&udp);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  CProtocolType udp = Type(PROTOCOL_UDP, 16);
  // 4 threads times 20000 rounds make 80000, and this last decrement returns 79999; a lost update
  // would give less. The limit of 16 doesn't cap the count, as Increment doesn't check it.
  EXPECT_EQ(m_List.Calc(&udp, TRUE), kThreads * kRounds - 1);
}

}  // namespace
