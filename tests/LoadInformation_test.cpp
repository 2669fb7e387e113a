/*
 * Tests the table that says which protocol library is loaded and how, and which object currently
 * serves each protocol. A CLoadProtocolInfo is one row; CLoadInformation keeps its own copies of
 * rows, keyed by a single protocol bit, in the order they were added. Rows come one at a time or
 * from a CZEVOOption, and an instance can be recorded only after its row exists. Instances are
 * plain pointers that the table hands back and finds again by address.
 */
#include <zevo/loader/LoadInformation.h>

#include <gtest/gtest.h>

#include <string>

#include <zevo/util/ZEVOOption.h>
#include "tests/ScopedTransport.h"

using namespace ZEVOSDK;
using ZevoTest::LoadRow;

namespace {

TEST(LoadProtocolInfo, NullBuildsAnEmptyRowAndACopyKeepsEverything) {
  // A null source gives type 0, a row that the table refuses until a protocol has been set.
  const CLoadProtocolInfo empty(nullptr);
  EXPECT_EQ(empty.GetProtocolType(), 0u);
  EXPECT_FALSE(empty.IsDynamic());
  EXPECT_FALSE(empty.IsUseProbeEx());
  EXPECT_STREQ(empty.GetProtocolLibName(), "");
  EXPECT_EQ(empty.GetInstance(), nullptr);

  CLoadProtocolInfo row = LoadRow(PROTOCOL_USB, TRUE, "netsub_usb", TRUE);
  // The row records just the address, so any object will do here.
  int nObject = 0;
  row.SetInstance(&nObject);
  // Copying a row directly keeps its instance, whereas adding it to a table drops it.
  const CLoadProtocolInfo copy(&row);
  EXPECT_EQ(copy.GetProtocolType(), PROTOCOL_USB);
  EXPECT_TRUE(copy.IsDirect());
  EXPECT_TRUE(copy.IsDynamic());
  EXPECT_TRUE(copy.IsUseProbeEx());
  EXPECT_STREQ(copy.GetProtocolLibName(), "netsub_usb");
  EXPECT_EQ(copy.GetInstance(), &nObject);
}

TEST(LoadProtocolInfo, ANameThatDoesNotFitIsRefused) {
  CLoadProtocolInfo row = LoadRow(PROTOCOL_UDP, TRUE, "netsub_udp");
  // ZEVO_LIBNAME_SIZE includes the terminator, so the longest name that fits is one character
  // shorter.
  const std::string strLongest(ZEVO_LIBNAME_SIZE - 1, 'm');
  EXPECT_TRUE(row.SetProtocolLibName(strLongest.c_str()));
  EXPECT_EQ(row.GetProtocolLibName(), strLongest);
  const std::string strTooLong(ZEVO_LIBNAME_SIZE, 'x');
  EXPECT_FALSE(row.SetProtocolLibName(strTooLong.c_str()));
  // A refused name is neither truncated nor stored: the previous one stays. Null, by contrast, is
  // accepted and clears the name.
  EXPECT_EQ(row.GetProtocolLibName(), strLongest);
  EXPECT_TRUE(row.SetProtocolLibName(nullptr));
  EXPECT_STREQ(row.GetProtocolLibName(), "");
}

TEST(LoadInformation, KeepsCopiesInInsertionOrderKeyedByType) {
  CLoadInformation table;
  CLoadProtocolInfo usb = LoadRow(PROTOCOL_USB, TRUE, "netsub_usb", TRUE);
  CLoadProtocolInfo udp = LoadRow(PROTOCOL_UDP, TRUE, "netsub_udp");
  int nObject = 0;
  // Set before the row is added, so that the null lookup below proves the table dropped it.
  udp.SetInstance(&nObject);
  ASSERT_TRUE(table.AddProtocolType(&usb));
  ASSERT_TRUE(table.AddProtocolType(&udp));

  // The caller's rows may go away or change: the table holds copies, and a
  // copy records no instance.
  udp.SetProtocolLibName("changed");
  ASSERT_EQ(table.GetList().size(), 2u);
  EXPECT_EQ(table.GetList()[0]->GetProtocolType(), PROTOCOL_USB);
  EXPECT_EQ(table.GetList()[1]->GetProtocolType(), PROTOCOL_UDP);
  EXPECT_STREQ(table.GetList()[1]->GetProtocolLibName(), "netsub_udp");
  EXPECT_EQ(table.GetNetSubInstance(PROTOCOL_UDP), nullptr);

  // The lookup returns the table's own row, not another copy, so a caller sees the row as it
  // currently stands.
  EXPECT_EQ(table.GetLoadProtocolInfo(PROTOCOL_USB), table.GetList()[0]);
  CProtocolType udpType;
  udpType.SetProtocolType(PROTOCOL_UDP);
  EXPECT_EQ(table.GetLoadProtocolInfo(&udpType), table.GetList()[1]);
  EXPECT_EQ(table.GetLoadProtocolInfo(0x100), nullptr);
  EXPECT_EQ(table.GetLoadProtocolInfo(nullptr), nullptr);
}

TEST(LoadInformation, ARepeatedRowLeavesTheFirstAsItIs) {
  CLoadInformation table;
  const CLoadProtocolInfo first = LoadRow(PROTOCOL_UDP, TRUE, "netsub_udp");
  // Differs from the first row in both flag and name, so an overwrite would show in either.
  const CLoadProtocolInfo again = LoadRow(PROTOCOL_UDP, FALSE, "other");
  ASSERT_TRUE(table.AddProtocolType(&first));
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  int nObject = 0;
  ASSERT_TRUE(table.SetNetSubInstance(&udp, &nObject));

  // A duplicate counts as success, so TRUE does not mean that a row was added. The recorded
  // instance survives too, which matters when the same rows are offered again during use.
  EXPECT_TRUE(table.AddProtocolType(&again));
  ASSERT_EQ(table.GetList().size(), 1u);
  EXPECT_TRUE(table.GetList()[0]->IsDynamic());
  EXPECT_STREQ(table.GetList()[0]->GetProtocolLibName(), "netsub_udp");
  EXPECT_EQ(table.GetNetSubInstance(PROTOCOL_UDP), &nObject);
}

TEST(LoadInformation, RefusesRowsThatAreNotOneProtocolBit) {
  CLoadInformation table;
  // Type 0 has no bit and the next row has two. Either would break the lookup, which expects one
  // bit per row.
  const CLoadProtocolInfo none = LoadRow(0, TRUE, "netsub_udp");
  const CLoadProtocolInfo two = LoadRow(PROTOCOL_UDP | PROTOCOL_USB, TRUE, "netsub_udp");
  EXPECT_FALSE(table.AddProtocolType(nullptr));
  EXPECT_FALSE(table.AddProtocolType(&none));
  EXPECT_FALSE(table.AddProtocolType(&two));
  EXPECT_TRUE(table.GetList().empty());
}

TEST(LoadInformation, RecordsAndForgetsInstances) {
  CLoadInformation table;
  const CLoadProtocolInfo udp = LoadRow(PROTOCOL_UDP, TRUE, "netsub_udp");
  ASSERT_TRUE(table.AddProtocolType(&udp));
  CProtocolType udpType, usbType;
  udpType.SetProtocolType(PROTOCOL_UDP);
  usbType.SetProtocolType(PROTOCOL_USB);
  int a = 0, b = 0;

  EXPECT_FALSE(table.SetNetSubInstance(&usbType, &a)) << "no row";
  EXPECT_FALSE(table.SetNetSubInstance(nullptr, &a));
  ASSERT_TRUE(table.SetNetSubInstance(&udpType, &a));
  // Replacing drops the old address from the table, which is why removing &a below finds nothing
  // while &b is found.
  ASSERT_TRUE(table.SetNetSubInstance(&udpType, &b)) << "replaces";
  EXPECT_EQ(table.GetNetSubInstance(PROTOCOL_UDP), &b);
  EXPECT_EQ(table.GetList()[0]->GetInstance(), &b);
  EXPECT_EQ(table.GetNetSubInstance(PROTOCOL_USB), nullptr);

  EXPECT_FALSE(table.RemoveNetSubInstance(&a));
  EXPECT_FALSE(table.RemoveNetSubInstance(nullptr));
  EXPECT_TRUE(table.RemoveNetSubInstance(&b));
  EXPECT_EQ(table.GetNetSubInstance(PROTOCOL_UDP), nullptr);
}

TEST(LoadInformation, FillsTheTableFromTheOptions) {
  // A new option object already holds a UDP row, so adding USB gives two rows, with UDP first.
  CZEVOOption option;
  _OPTION_LOADINFO usb = {};
  usb.fDynamic = FALSE;
  usb.dwProtocolType = PROTOCOL_USB;
  usb.fUseProbeEx = TRUE;
  ASSERT_TRUE(option.AddLoadInfo(&usb));

  CLoadInformation table;
  ASSERT_TRUE(table.AddProtocolTypes(&option));
  ASSERT_EQ(table.GetList().size(), 2u);
  const CLoadProtocolInfo* pUdp = table.GetList()[0];  // the default row
  EXPECT_EQ(pUdp->GetProtocolType(), PROTOCOL_UDP);
  EXPECT_TRUE(pUdp->IsDynamic());
  EXPECT_FALSE(pUdp->IsUseProbeEx());
  EXPECT_STREQ(pUdp->GetProtocolLibName(), "netsub_udp");
  const CLoadProtocolInfo* pUsb = table.GetList()[1];
  EXPECT_EQ(pUsb->GetProtocolType(), PROTOCOL_USB);
  EXPECT_FALSE(pUsb->IsDynamic());
  EXPECT_TRUE(pUsb->IsUseProbeEx());

  // Offered again before every connection: nothing changes.
  ASSERT_TRUE(table.AddProtocolTypes(&option));
  // Both rows are repeats by now, and repeats succeed without adding anything, so the count stays
  // at 2.
  EXPECT_EQ(table.GetList().size(), 2u);
  EXPECT_FALSE(table.AddProtocolTypes(nullptr));
}

}  // namespace
