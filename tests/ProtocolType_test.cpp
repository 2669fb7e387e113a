/*
 * Checks that a protocol type takes its name, direct flag, instance limit and priority from its
 * number, and that a list of such types keeps its own copies. One parameterized test runs over a
 * table of expected defaults, including numbers that map to "unknown". The remaining tests change
 * those defaults first, then copy, assign or reset the object to see which values survive.
 */
#include <zevo/util/ProtocolType.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <zevo/util/ProtocolTypeList.h>

using namespace ZEVOSDK;

namespace {

struct ProtocolCase {
  DWORD dwType;
  const char* pszName;
  BOOL fDirect;
  int nMaxInstance;
  DWORD dwPriority;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.pszName << " " << c.dwType; }

class ProtocolTypeTable : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(ProtocolTypeTable, SetProtocolTypeTakesTheTableDefaults) {
  const ProtocolCase& c = GetParam();
  CProtocolType type;
  type.SetProtocolType(c.dwType);
  EXPECT_EQ(type.GetProtocolType(), c.dwType);
  EXPECT_TRUE(type.Compare(c.dwType));
  // Flipping the lowest bit gives a different number for every row, even 0, which becomes 1.
  EXPECT_FALSE(type.Compare(c.dwType ^ 1));
  EXPECT_STREQ(type.GetProtocolName(), c.pszName);
  EXPECT_EQ(type.IsDirect(), c.fDirect);
  EXPECT_EQ(type.GetMaxInstance(), c.nMaxInstance);
  EXPECT_EQ(type.GetPriority(), c.dwPriority);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProtocolTypeTable,
                         ::testing::Values(ProtocolCase{PROTOCOL_UDP, "UDP", FALSE, 16, 2},
                                           ProtocolCase{PROTOCOL_USB, "USB", TRUE, 1, 1},
                                           ProtocolCase{0x10, "unknown", FALSE, 1, 0},
                                           ProtocolCase{0x80000000u, "unknown", FALSE, 1, 0},
                                           ProtocolCase{0, "unknown", FALSE, 1, 0}),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) {
                           // The number keeps test names unique, since three rows share a name:
                           // 0x10 becomes "unknown_16" and 0 becomes "unknown_0".
                           return std::string(info.param.pszName) + "_" +
                                  std::to_string(info.param.dwType);
                         });

TEST(ProtocolType, CopiesFromPointerOrStartsEmpty) {
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  // Values unlike the UDP defaults (2 and 16), so a copy that merely reloaded the defaults would
  // fail.
  udp.SetPriority(7);
  udp.SetMaxInstance(3);
  udp.SetUseProbeEx(TRUE);

  CProtocolType copy(&udp);
  EXPECT_EQ(copy.GetProtocolType(), PROTOCOL_UDP);
  EXPECT_EQ(copy.GetPriority(), 7u);
  EXPECT_EQ(copy.GetMaxInstance(), 3);
  EXPECT_TRUE(copy.IsUseProbeEx());

  CProtocolType empty(static_cast<const CProtocolType*>(nullptr));
  EXPECT_EQ(empty.GetProtocolType(), 0u);
  EXPECT_FALSE(empty.IsUseProbeEx());
  EXPECT_STREQ(empty.GetProtocolName(), "unknown");

  empty = copy;
  EXPECT_EQ(empty.GetPriority(), 7u);
}

TEST(ProtocolType, SetProtocolTypeResetsOverridesButKeepsProbeEx) {
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  type.SetMaxInstance(0);
  type.SetPriority(9);
  type.SetUseProbeEx(TRUE);
  // Setting the type again reloads limit and priority, so 0 and 9 give way to the USB row's 1 and
  // 1.
  type.SetProtocolType(PROTOCOL_USB);
  EXPECT_EQ(type.GetMaxInstance(), 1);
  EXPECT_EQ(type.GetPriority(), 1u);
  EXPECT_TRUE(type.IsUseProbeEx());
}

TEST(ProtocolTypeList, ORsTheAddedBitsAndKeepsCopies) {
  CProtocolTypeList list;
  EXPECT_EQ(list.GetAvailProtocols(), 0u);
  EXPECT_FALSE(list.AddProtocolType(nullptr));
  {
    // Both objects die at the closing brace, so the later GetAt reads must come from the list's
    // own copies.
    CProtocolType udp;
    udp.SetProtocolType(PROTOCOL_UDP);
    EXPECT_TRUE(list.AddProtocolType(&udp));
    CProtocolType usb;
    usb.SetProtocolType(PROTOCOL_USB);
    EXPECT_TRUE(list.AddProtocolType(&usb));
    // A duplicate gets its own entry, making the count 3, but leaves the ORed bits unchanged.
    EXPECT_TRUE(list.AddProtocolType(&udp));
  }
  EXPECT_EQ(list.GetAvailProtocols(), PROTOCOL_UDP | PROTOCOL_USB);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(1)->GetProtocolType(), PROTOCOL_USB);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  list.RemoveAll();
  EXPECT_EQ(list.GetAvailProtocols(), 0u);
}

}  // namespace
