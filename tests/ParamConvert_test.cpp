/*
 * Tests how CParamConvert reads a parameter's bytes as numbers and copies them into caller
 * buffers. Numbers are read with the high byte first, signed for ParamToInt and unsigned for
 * ParamToDWORD. The copy tests fill the destination with a marker byte first, so any write outside
 * the allowed range shows.
 */
#include <zevo/records/ParamConvert.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ZEVOSDK;

namespace {

// The parameter only points into bytes, so the vector must outlive it and must not be resized
// meanwhile.
_PARAMETER View(std::vector<unsigned char>& bytes, DWORD dwType = PARAM_OCTET) {
  return _PARAMETER{dwType, bytes.data(), static_cast<DWORD>(bytes.size())};
}

}  // namespace

TEST(ParamConvert, Numbers) {
  // One input with both readings. FF FE is 65534 as a DWORD, while the int fills the upper bytes
  // from the top bit and gives -2. With 7F 00 01 the top bit is clear, so both readings agree.
  struct Case {
    std::vector<unsigned char> bytes;
    int nInt;
    DWORD dwDWORD;
  };
  const Case cases[] = {
      {{0xFF}, -1, 255},
      {{0x7F}, 127, 127},
      {{0xFF, 0xFE}, -2, 65534},
      {{0x01, 0x02}, 0x0102, 0x0102},
      {{0x80, 0x00, 0x01}, static_cast<int>(0xFF800001), 0x00800001},
      {{0x7F, 0x00, 0x01}, 0x7F0001, 0x7F0001},
      {{0xC0, 0xA8, 0x00, 0x0A}, static_cast<int>(0xC0A8000A), 0xC0A8000A},
      // More than four bytes: the first four.
      {{0x00, 0x00, 0x01, 0x00, 0xEE, 0xEE}, 256, 256},
      // No bytes: nothing to read.
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    // View needs a vector it may modify, and the cases are const.
    std::vector<unsigned char> bytes = c.bytes;
    _PARAMETER param = View(bytes);
    SCOPED_TRACE(testing::Message() << "length " << bytes.size());
    EXPECT_EQ(CParamConvert::ParamToInt(&param), c.nInt);
    EXPECT_EQ(CParamConvert::ParamToDWORD(&param), c.dwDWORD);
  }
  EXPECT_EQ(CParamConvert::ParamToInt(nullptr), 0);
  EXPECT_EQ(CParamConvert::ParamToDWORD(nullptr), 0u);
}

TEST(ParamConvert, CopyStringTerminatesWithinSize) {
  std::vector<unsigned char> value(32, 'x');
  _PARAMETER param = View(value, PARAM_STRING);
  char sz[12];
  std::memset(sz, '#', sizeof(sz));
  // Size 8 leaves room for seven characters of the 32 and a terminator at index 7.
  CParamConvert::CopyString(sz, 8, &param);
  EXPECT_EQ(std::string(sz, 7), "xxxxxxx");
  EXPECT_EQ(sz[7], 0);
  EXPECT_EQ(sz[8], '#');  // beyond nSize nothing is touched

  // A short value leaves the bytes between it and the terminator as they were.
  std::vector<unsigned char> shortValue = {'a', 'b'};
  param = View(shortValue, PARAM_STRING);
  unsigned char buf[6];
  std::memset(buf, '#', sizeof(buf));
  // The terminator goes to index nSize - 1, here 4, and not directly after the value.
  CParamConvert::CopyString(buf, 5, &param);
  const unsigned char expected[6] = {'a', 'b', '#', '#', 0, '#'};
  EXPECT_EQ(std::memcmp(buf, expected, sizeof(buf)), 0);
}

TEST(ParamConvert, CopyOctetCopiesTheSmallerLength) {
  std::vector<unsigned char> value = {1, 2, 3, 4};
  _PARAMETER param = View(value);
  struct Case {
    int nSize;
    std::vector<unsigned char> expected;  // the destination afterwards
  };
  const Case cases[] = {
      {6, {1, 2, 3, 4, 0xEE, 0xEE}},
      {2, {1, 2, 0xEE, 0xEE, 0xEE, 0xEE}},
      {0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {-3, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> dest(6, 0xEE);
    CParamConvert::CopyOctet(dest.data(), c.nSize, &param);
    EXPECT_EQ(dest, c.expected) << "nSize " << c.nSize;
  }
  // CopyString with a size of 0 or less writes nothing either.
  std::vector<unsigned char> dest(2, 0xEE);
  CParamConvert::CopyString(dest.data(), 0, &param);
  EXPECT_EQ(dest, std::vector<unsigned char>(2, 0xEE));
}
