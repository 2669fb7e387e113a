/*
 * These tests pin down CIPv4Address, which turns dotted text into four octets and back and
 * classifies addresses. Parsing is checked for null-terminated and for counted text, and refused
 * input must report failure. Formatting and the DWORD conversions are checked against fixed
 * octets.
 */
#include <zevo/util/IPv4Address.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ZEVOSDK;

namespace {

TEST(IPv4Address, ReadsOnlyStrictDottedQuads) {
  struct Case {
    const char* pszText;
    bool fValid;
    BYTE bExpected[4];
  };
  const Case cases[] = {
      {"192.168.0.10", true, {192, 168, 0, 10}},
      {"0.0.0.0", true, {0, 0, 0, 0}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"127.0.3.4", true, {127, 0, 3, 4}},
      {"010.1.1.1", true, {10, 1, 1, 1}},  // decimal, never octal
      {"", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"256.1.1.1", false, {}},
      {"1.2.3.4 ", false, {}},
      {" 1.2.3.4", false, {}},
      {"1..3.4", false, {}},
      {"1.2.3.", false, {}},
      {"0001.2.3.4", false, {}},
      {"+1.2.3.4", false, {}},
      {"0x7f.0.0.1", false, {}},
      {"1.2.3.4:80", false, {}},
      {"localhost", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszText);
    // The 9s are a marker that no valid case contains, so an output left unwritten shows up on
    // success, and a write on failure shows up in the first octet.
    BYTE bOut[4] = {9, 9, 9, 9};
    EXPECT_EQ(CIPv4Address::Parse(c.pszText, bOut) != FALSE, c.fValid);
    if (c.fValid) {
      EXPECT_EQ(std::memcmp(bOut, c.bExpected, 4), 0);
    } else {
      EXPECT_EQ(bOut[0], 9) << "a refused text leaves the output alone";
    }
  }
  BYTE bOut[4];
  EXPECT_FALSE(CIPv4Address::Parse(nullptr, bOut));
}

TEST(IPv4Address, ReadsACountedTextWithoutItsTerminator) {
  const char szText[] = "10.1.2.3,10.4.5.6";
  BYTE bOut[4];
  ASSERT_TRUE(CIPv4Address::Parse(szText, 8, bOut));
  EXPECT_EQ(CIPv4Address::ToDword(bOut), 0x0A010203u);
  EXPECT_FALSE(CIPv4Address::Parse(szText, 9, bOut));
}

TEST(IPv4Address, FormatsAndConverts) {
  const BYTE bAddress[4] = {255, 0, 127, 9};
  char sz[CIPv4Address::kTextSize];
  EXPECT_STREQ(CIPv4Address::Format(bAddress, sz, sizeof sz), "255.0.127.9");
  const BYTE bLongest[4] = {255, 255, 255, 255};
  EXPECT_STREQ(CIPv4Address::Format(bLongest, sz, sizeof sz), "255.255.255.255");
  char szShort[6];
  // Six bytes hold five characters and the terminator, so the text is cut to "255.2".
  EXPECT_STREQ(CIPv4Address::Format(bLongest, szShort, sizeof szShort), "255.2");

  // The first octet becomes the highest byte: 255, 0, 127, 9 give FF 00 7F 09.
  EXPECT_EQ(CIPv4Address::ToDword(bAddress), 0xFF007F09u);
  BYTE bBack[4];
  CIPv4Address::FromDword(0xFF007F09u, bBack);
  EXPECT_EQ(std::memcmp(bBack, bAddress, 4), 0);

  const BYTE bLoop[4] = {127, 200, 0, 1};
  EXPECT_TRUE(CIPv4Address::IsLoopback(bLoop));
  // A 127 in the third octet doesn't count.
  EXPECT_FALSE(CIPv4Address::IsLoopback(bAddress));
  EXPECT_TRUE(CIPv4Address::IsLimitedBroadcast(bLongest));
  EXPECT_FALSE(CIPv4Address::IsLimitedBroadcast(bAddress));
}

}  // namespace
