// The UDP endpoint's address helpers; nothing here opens a socket.
#include "transports/udp/UDPNetSub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "transports/udp/UDPNodeAddress.h"

using namespace ZEVOSDK;

namespace {

// Checks how the endpoint writes an IPv4 address and port into a _NODEADDR block and reads them
// back as text, as bytes and as a create value. The tests build blocks with SetAddress or leave
// them cleared, then read them through the endpoint's helpers and CUDPNodeAddress::Read, which
// refuses a block that holds no such address. Create is never called, so the helpers must work
// without it.
TEST(UDPNetSub, AddressTextRoundTrips) {
  struct Case {
    const char* pszHost;  // null: the broadcast destination
    WORD wPort;
    const char* pszText;  // what AddressToString gives
    DWORD dwCreateParam;
  };
  const Case cases[] = {
      {"127.0.3.4", 3289, "127.0.3.4", 0x7F000304u},
      {"192.168.0.10", 161, "192.168.0.10", 0xC0A8000Au},
      {"10.1.2.255", 3289, "10.1.2.255", 0x0A0102FFu},
      {"0.0.0.0", 1, "0.0.0.0", 0},
      {"255.255.255.255", 3289, "255.255.255.255", 0xFFFFFFFFu},
      {nullptr, 65535, "255.255.255.255", 0xFFFFFFFFu},
  };
  CUDPNetSub netsub;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszHost != nullptr ? c.pszHost : "(null host)");
    _NODEADDR addr;
    std::memset(&addr, 0xEE, sizeof addr);
    netsub.SetAddress(c.pszHost, c.wPort, &addr, sizeof addr);
    EXPECT_STREQ(netsub.AddressToString(&addr), c.pszText);
    EXPECT_EQ(netsub.GetCreateParam(&addr), c.dwCreateParam);

    BYTE bIP[4] = {1, 1, 1, 1};
    netsub.StringToIPAddress(netsub.AddressToString(&addr), bIP);
    EXPECT_EQ((DWORD)((bIP[0] << 24) | (bIP[1] << 16) | (bIP[2] << 8) | bIP[3]), c.dwCreateParam);

    BYTE bRead[4];
    WORD wPort = 0;
    ASSERT_TRUE(CUDPNodeAddress::Read(&addr, bRead, &wPort));
    EXPECT_EQ(wPort, c.wPort);
    // The rest of the block is cleared, whatever it held before.
    for (size_t i = 10; i < sizeof addr.bData; ++i) ASSERT_EQ(addr.bData[i], 0) << i;
  }
}

TEST(UDPNetSub, SetPortReplacesOnlyThePort) {
  CUDPNetSub netsub;
  _NODEADDR addr = {};
  netsub.SetAddress("127.0.3.4", 3289, &addr, sizeof addr);
  netsub.SetPort(&addr, 161);
  WORD wPort = 0;
  ASSERT_TRUE(CUDPNodeAddress::Read(&addr, nullptr, &wPort));
  EXPECT_EQ(wPort, 161);
  EXPECT_STREQ(netsub.AddressToString(&addr), "127.0.3.4");

  // Cut to 16 bits these would become 65535, 0 and 65535; the port staying 161 shows they are
  // ignored instead.
  for (int nBad : {-1, 65536, 0x7FFFFFFF}) {
    netsub.SetPort(&addr, nBad);
    ASSERT_TRUE(CUDPNodeAddress::Read(&addr, nullptr, &wPort));
    EXPECT_EQ(wPort, 161) << nBad;
  }
}

TEST(UDPNetSub, AddressesItDidNotMakeAreRefused) {
  CUDPNetSub netsub;
  _NODEADDR zeros = {};  // as the library clears an address
  EXPECT_STREQ(netsub.AddressToString(&zeros), "");
  EXPECT_EQ(netsub.GetCreateParam(&zeros), 0u);
  netsub.SetPort(&zeros, 161);
  EXPECT_FALSE(CUDPNodeAddress::Read(&zeros, nullptr, nullptr)) << "SetPort must not tag a block";
  EXPECT_STREQ(netsub.AddressToString(nullptr), "");

  // A host that is not dotted IPv4 leaves a cleared block behind.
  _NODEADDR addr;
  std::memset(&addr, 0xEE, sizeof addr);
  for (const char* pszHost : {"printer.local", "1.2.3", "", " 1.2.3.4"}) {
    netsub.SetAddress(pszHost, 3289, &addr, sizeof addr);
    EXPECT_FALSE(CUDPNodeAddress::Read(&addr, nullptr, nullptr)) << pszHost;
  }
  // A block smaller than a _NODEADDR is not written.
  std::memset(&addr, 0xEE, sizeof addr);
  // One byte short of the full size is already too small, and the fill byte stays.
  netsub.SetAddress("127.0.0.1", 1, &addr, NODEADDR_SIZE - 1);
  EXPECT_EQ(addr.bData[0], 0xEE);
  netsub.SetAddress("127.0.0.1", 1, nullptr, NODEADDR_SIZE);

  BYTE bIP[4] = {1, 2, 3, 4};
  netsub.StringToIPAddress("not an address", bIP);
  // Text that is no address clears the output instead of leaving the old bytes.
  EXPECT_EQ(bIP[0] | bIP[1] | bIP[2] | bIP[3], 0);
  // For the null arguments, returning without a crash is the whole check.
  netsub.StringToIPAddress(nullptr, bIP);
  netsub.StringToIPAddress("1.2.3.4", nullptr);
}

TEST(UDPNetSub, IsTheUdpProtocolAndRefusesUseBeforeCreate) {
  CUDPNetSub netsub;
  ASSERT_NE(netsub.GetProtocolType(), nullptr);
  EXPECT_EQ(netsub.GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);
  EXPECT_TRUE(netsub.Initialize(nullptr));

  _NODEADDR addr = {};
  netsub.SetAddress("127.0.0.1", 9, &addr, sizeof addr);
  const BYTE bFrame[4] = {1, 2, 3, 4};
  // No socket exists before Create, so the frame is refused and not counted as sent.
  EXPECT_EQ(netsub.SendTo(nullptr, &addr, bFrame, sizeof bFrame), -1);
  EXPECT_EQ(netsub.GetCounters().dwSent, 0u);
  netsub.Close();  // harmless when not created
  // The endpoint lives on the stack, so Release must not delete it.
  netsub.Release();
}

}  // namespace
