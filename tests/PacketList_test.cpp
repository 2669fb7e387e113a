/*
 * Tests CPacketList, which copies raw bytes into packets of fixed size and owns them until they
 * are detached. Packets leave the list through Detach or DetachAll and can join another through
 * Append, while DeleteAllItems empties a list and may be repeated.
 */
#include <zevo/records/PacketList.h>

#include <gtest/gtest.h>

#include <vector>

using namespace ZEVOSDK;

TEST(PacketList, AddPacketCopiesAndClears) {
  CPacketList list;
  std::vector<unsigned char> full(PACKET_DATA_SIZE, 0xAB);
  ASSERT_TRUE(list.AddPacket(full.data(), PACKET_DATA_SIZE));
  const unsigned char small[3] = {1, 2, 3};
  ASSERT_TRUE(list.AddPacket(small, 3));
  // Null is accepted only together with length 0, and it still adds an empty packet.
  ASSERT_TRUE(list.AddPacket(nullptr, 0));
  ASSERT_EQ(list.GetCount(), 3);

  _PACKET* p = list.GetAt(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->dwLength, 3u);
  EXPECT_EQ(p->bReply, 0);  // the readers refuse it until its owner marks it
  EXPECT_EQ(p->bData[2], 3);
  // The unused rest of the data must be zero and must not hold left-over memory.
  for (int i = 3; i < PACKET_DATA_SIZE; ++i) {
    ASSERT_EQ(p->bData[i], 0) << i;
  }
  EXPECT_EQ(list.GetAt(0)->dwLength, 512u);
  EXPECT_EQ(list.GetAt(0)->bData[511], 0xAB);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(PacketList, RefusedAddLeavesListUnchanged) {
  CPacketList list;
  // One byte over the limit, so the buffer really holds the length that is refused below.
  std::vector<unsigned char> big(PACKET_DATA_SIZE + 1, 0x11);
  ASSERT_TRUE(list.AddPacket(big.data(), 4));
  EXPECT_FALSE(list.AddPacket(big.data(), PACKET_DATA_SIZE + 1));
  EXPECT_FALSE(list.AddPacket(big.data(), -1));
  EXPECT_FALSE(list.AddPacket(nullptr, 5));
  EXPECT_FALSE(list.Append(nullptr));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->dwLength, 4u);
}

TEST(PacketList, OwnershipMovesWithDetach) {
  CPacketList list;
  const unsigned char a[1] = {'a'}, b[1] = {'b'}, c[1] = {'c'};
  list.AddPacket(a, 1);
  list.AddPacket(b, 1);
  list.AddPacket(c, 1);

  _PACKET* pB = list.Detach(1);  // the caller owns it now
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pB->bData[0], 'b');
  // An index past the end gives null and removes nothing.
  EXPECT_EQ(list.Detach(5), nullptr);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1)->bData[0], 'c');

  CPacketList other;
  ASSERT_TRUE(other.Append(pB));  // and hands it to another list
  // Until DetachAll runs, both lists hold a and c. DetachAll drops them without deleting,
  // otherwise other would be left with dead pointers.
  for (_PACKET* p : list) {
    ASSERT_TRUE(other.Append(p));
  }
  list.DetachAll();
  EXPECT_EQ(list.GetCount(), 0);
  ASSERT_EQ(other.GetCount(), 3);
  EXPECT_EQ(other.GetAt(2)->bData[0], 'c');

  other.DeleteAllItems();
  EXPECT_EQ(other.GetCount(), 0);
  other.DeleteAllItems();  // an empty list stays empty
  EXPECT_EQ(other.GetCount(), 0);
}
