/*
 * Pins the contract of CZEVOOption through its public calls alone, with no network traffic. The
 * object holds single-value settings plus three indexed lists: load rows, UDP probe networks and
 * protocol priorities. The lists share one pattern: Add appends, Set replaces an existing row, Get
 * returns null for a bad index, and RemoveAll empties the list. A refused call must leave the
 * earlier state readable, so tests check the getter or the count after a failure. Tests and table
 * cases start from a new object, so expected values and indexes count from the defaults.
 */
#include <zevo/util/ZEVOOption.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zevo/util/ProtocolType.h>

using namespace ZEVOSDK;

namespace {

TEST(ZEVOOption, DefaultsWorkOnALan) {
  CZEVOOption opt;
  EXPECT_EQ(opt.GetTimeout(), 3);
  EXPECT_EQ(opt.GetMaxRetry(), 2);
  EXPECT_FALSE(opt.IsSelectProtocol());
  EXPECT_EQ(opt.GetUseProtocols(), 0xFFFFFFFFu);
  EXPECT_EQ(opt.IsUseSNMPGetList(), 1);
  EXPECT_FALSE(opt.GetUseUDPProbeNet());
  EXPECT_EQ(opt.GetUDPProbeNetCount(), 0);
  EXPECT_EQ(opt.GetProtocolPriorityNum(), 0);
  EXPECT_EQ(opt.GetLibraryPath(), nullptr);
  EXPECT_STREQ(opt.GetSNMPCommunity(), "quill");

  // Load rows are the one list that does not start empty, so the first row a caller adds lands at
  // index 1.
  ASSERT_EQ(opt.GetLoadInfoNum(), 1);
  const _OPTION_LOADINFO* p = opt.GetLoadInfo(0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->fDynamic);
  EXPECT_STREQ(p->szLibName, "netsub_udp");
  EXPECT_EQ(p->dwProtocolType, PROTOCOL_UDP);
  EXPECT_FALSE(p->fUseProbeEx);
  EXPECT_EQ(p->nLANXPort, 3289);
  EXPECT_EQ(p->nSNMPPort, 161);
}

TEST(ZEVOOption, BadIndexGivesNull) {
  CZEVOOption opt;
  // With one default load row, 1 is the first index past the end; -1 and 1000 lie further outside.
  for (int i : {-1, 1, 1000}) {
    EXPECT_EQ(opt.GetLoadInfo(i), nullptr) << i;
    EXPECT_EQ(opt.GetUDPProbeNet(i), nullptr) << i;
    EXPECT_EQ(opt.GetUDPProbeMask(i), nullptr) << i;
    EXPECT_EQ(opt.GetProtocolPriority(i), nullptr) << i;
  }
  // Index 0 is checked apart from the loop because load row 0 exists, while the probe and priority
  // lists are still empty.
  EXPECT_EQ(opt.GetUDPProbeNet(0), nullptr);
  EXPECT_FALSE(opt.SetProtocolPriority(0, PROTOCOL_UDP, 1));
}

TEST(ZEVOOption, ScalarSettersCheckTheirRange) {
  struct Case {
    int nValue;
    BOOL fTimeoutOk;
    BOOL fRetryOk;
  };
  // The values straddle both ranges: a timeout is accepted from 1 to 3600 and a retry count from 0
  // to 100. So 0 fails only as a timeout, and 101 only as a retry count.
  const Case cases[] = {{-1, FALSE, FALSE},  {0, FALSE, TRUE},   {1, TRUE, TRUE},
                        {100, TRUE, TRUE},   {101, TRUE, FALSE}, {3600, TRUE, FALSE},
                        {3601, FALSE, FALSE}};
  for (const Case& c : cases) {
    CZEVOOption opt;
    EXPECT_EQ(opt.SetTimeout(c.nValue), c.fTimeoutOk) << c.nValue;
    EXPECT_EQ(opt.GetTimeout(), c.fTimeoutOk ? c.nValue : 3) << c.nValue;
    EXPECT_EQ(opt.SetMaxRetry(c.nValue), c.fRetryOk) << c.nValue;
    EXPECT_EQ(opt.GetMaxRetry(), c.fRetryOk ? c.nValue : 2) << c.nValue;
  }

  CZEVOOption opt;
  // Any nonzero argument must read back as exactly TRUE; comparing with EXPECT_EQ would catch a
  // raw 5.
  opt.SetSelectProtocol(5);
  EXPECT_EQ(opt.IsSelectProtocol(), TRUE);
  opt.SetUseProtocols(PROTOCOL_USB);
  EXPECT_EQ(opt.GetUseProtocols(), PROTOCOL_USB);
  opt.SetUseUDPProbeNet(TRUE);
  EXPECT_TRUE(opt.GetUseUDPProbeNet());
  opt.SetUseSNMPGetList(2);
  EXPECT_EQ(opt.IsUseSNMPGetList(), 2);  // not 1: list retrieval by SNMP is off
}

TEST(ZEVOOption, ProbeNetworks) {
  CZEVOOption opt;
  const BYTE net[4] = {127, 0, 3, 255};
  const BYTE mask[4] = {255, 255, 255, 0};
  EXPECT_FALSE(opt.AddUDPProbeNet(nullptr, mask));
  EXPECT_FALSE(opt.AddUDPProbeNet(net, nullptr));
  ASSERT_TRUE(opt.AddUDPProbeNet(net, mask));
  // Finding this pair at index 0 also shows that the two refused calls above added no row.
  EXPECT_EQ(std::memcmp(opt.GetUDPProbeNet(0), net, 4), 0);
  EXPECT_EQ(std::memcmp(opt.GetUDPProbeMask(0), mask, 4), 0);

  const BYTE other[4] = {127, 0, 4, 255};
  EXPECT_TRUE(opt.SetUDPProbeNet(0, other, mask));
  EXPECT_EQ(std::memcmp(opt.GetUDPProbeNet(0), other, 4), 0);
  EXPECT_FALSE(opt.SetUDPProbeNet(1, other, mask));
  opt.RemoveAllUDPProbeNet();
  EXPECT_EQ(opt.GetUDPProbeNetCount(), 0);
}

TEST(ZEVOOption, ProbeNetworkFromPrefixIsStoredAsDirectedBroadcast) {
  struct Case {
    BYTE bAddress[4];
    int nPrefix;
    BOOL fOk;
    BYTE bStored[4];
    BYTE bMask[4];
  };
  const Case cases[] = {
      {{10, 1, 2, 3}, 24, TRUE, {10, 1, 2, 255}, {255, 255, 255, 0}},
      {{127, 0, 5, 9}, 16, TRUE, {127, 0, 255, 255}, {255, 255, 0, 0}},
      {{192, 168, 7, 130}, 25, TRUE, {192, 168, 7, 255}, {255, 255, 255, 128}},
      {{192, 168, 7, 1}, 26, TRUE, {192, 168, 7, 63}, {255, 255, 255, 192}},
      {{127, 0, 0, 1}, 32, TRUE, {127, 0, 0, 1}, {255, 255, 255, 255}},
      {{1, 2, 3, 4}, 0, TRUE, {255, 255, 255, 255}, {0, 0, 0, 0}},
      {{1, 2, 3, 4}, 33, FALSE, {}, {}},
      {{1, 2, 3, 4}, -1, FALSE, {}, {}},
  };
  for (const Case& c : cases) {
    CZEVOOption opt;
    // ASSERT ends the test on a mismatch, so the memcmp calls below never get the null pointer of
    // a missing row.
    ASSERT_EQ(opt.AddUDPProbeNetPrefix(c.bAddress, c.nPrefix), c.fOk) << c.nPrefix;
    if (!c.fOk) {
      EXPECT_EQ(opt.GetUDPProbeNetCount(), 0);
      continue;
    }
    EXPECT_EQ(std::memcmp(opt.GetUDPProbeNet(0), c.bStored, 4), 0) << c.nPrefix;
    EXPECT_EQ(std::memcmp(opt.GetUDPProbeMask(0), c.bMask, 4), 0) << c.nPrefix;
  }
  CZEVOOption opt;
  EXPECT_FALSE(opt.AddUDPProbeNetPrefix(nullptr, 24));
}

TEST(ZEVOOption, PriorityTable) {
  CZEVOOption opt;
  EXPECT_TRUE(opt.AddProtocolPriority(PROTOCOL_UDP, 5));
  EXPECT_TRUE(opt.AddProtocolPriority(PROTOCOL_USB, 6));
  ASSERT_EQ(opt.GetProtocolPriorityNum(), 2);
  EXPECT_EQ(opt.GetProtocolPriority(1)->dwProtocolType, PROTOCOL_USB);
  EXPECT_EQ(opt.GetProtocolPriority(1)->dwPriority, 6u);
  // Row 1 already holds PROTOCOL_USB, so this also shows that two rows may name the same protocol.
  EXPECT_TRUE(opt.SetProtocolPriority(0, PROTOCOL_USB, 9));
  EXPECT_EQ(opt.GetProtocolPriority(0)->dwPriority, 9u);
  opt.RemoveAllProtocolPriority();
  EXPECT_EQ(opt.GetProtocolPriorityNum(), 0);
}

TEST(ZEVOOption, LoadInfoRowsAreCopiedAndMustBeTerminated) {
  CZEVOOption opt;
  _OPTION_LOADINFO row = {};
  row.dwProtocolType = PROTOCOL_USB;
  std::strcpy(row.szLibName, "netsub_usb");
  row.fUseProbeEx = TRUE;
  ASSERT_TRUE(opt.AddLoadInfo(&row));
  row.szLibName[0] = 'X';  // the option keeps its own copy
  ASSERT_EQ(opt.GetLoadInfoNum(), 2);
  EXPECT_STREQ(opt.GetLoadInfo(1)->szLibName, "netsub_usb");
  EXPECT_TRUE(opt.GetLoadInfo(1)->fUseProbeEx);

  _OPTION_LOADINFO full;
  // A search for the terminator must stop at the end of szLibName, since no later byte of the row
  // is zero either.
  std::memset(&full, 'a', sizeof(full));  // no NUL inside szLibName
  EXPECT_FALSE(opt.AddLoadInfo(&full));
  EXPECT_FALSE(opt.SetLoadInfo(0, &full));
  EXPECT_FALSE(opt.AddLoadInfo(nullptr));
  EXPECT_EQ(opt.GetLoadInfoNum(), 2);

  // The row still carries the 'X' written above, which tells the replaced row 0 apart from the
  // copy at index 1.
  EXPECT_TRUE(opt.SetLoadInfo(0, &row));
  EXPECT_STREQ(opt.GetLoadInfo(0)->szLibName, "Xetsub_usb");
  EXPECT_FALSE(opt.SetLoadInfo(2, &row));
  opt.RemoveAllLoadInfo();
  EXPECT_EQ(opt.GetLoadInfoNum(), 0);
}

TEST(ZEVOOption, TextSettings) {
  CZEVOOption opt;
  EXPECT_TRUE(opt.SetLibraryPath("/opt/zevo/modules"));
  EXPECT_STREQ(opt.GetLibraryPath(), "/opt/zevo/modules");
  // An empty path and a null one both clear the setting, and the getter then returns null rather
  // than "".
  EXPECT_TRUE(opt.SetLibraryPath(""));
  EXPECT_EQ(opt.GetLibraryPath(), nullptr);
  EXPECT_TRUE(opt.SetLibraryPath("/x"));
  EXPECT_TRUE(opt.SetLibraryPath(nullptr));
  EXPECT_EQ(opt.GetLibraryPath(), nullptr);

  EXPECT_TRUE(opt.SetSNMPCommunity("private"));
  EXPECT_STREQ(opt.GetSNMPCommunity(), "private");
  // Unlike the path, the community refuses null and keeps its former value, while an empty string
  // is stored as given.
  EXPECT_FALSE(opt.SetSNMPCommunity(nullptr));
  EXPECT_STREQ(opt.GetSNMPCommunity(), "private");
  EXPECT_TRUE(opt.SetSNMPCommunity(""));
  EXPECT_STREQ(opt.GetSNMPCommunity(), "");
}

}  // namespace
