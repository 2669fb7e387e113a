#include <zevo/util/CryptMode0.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ZEVOSDK;

namespace {

const BYTE kKeys[][6] = {
    {0x00, 0x80, 0x92, 0x1A, 0x2B, 0x3C},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01},
};

std::vector<BYTE> Pattern(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(i * 37 + 11);
  return v;
}

class CryptMode0RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CryptMode0RoundTrip, DecryptUndoesEncryptForEveryKey) {
  const int n = GetParam();
  const int nEven = (n + 1) / 2 * 2;
  // One byte more than the input, so that even an empty input is a real
  // buffer (the zero-length case must not lean on a null pointer).
  const std::vector<BYTE> plainBuf = Pattern(n + 1);
  const BYTE* plain = plainBuf.data();
  for (const BYTE* key : kKeys) {
    // One spare byte beyond the output shows that nothing more is written.
    std::vector<BYTE> cipher(static_cast<size_t>(nEven) + 1, 0xEE);
    ASSERT_EQ(CryptMode0(key, plain, n, cipher.data(), 1), nEven);
    EXPECT_EQ(cipher[static_cast<size_t>(nEven)], 0xEE);
    if (n >= 2) {
      EXPECT_NE(std::memcmp(cipher.data(), plain, static_cast<size_t>(n)), 0);
    }

    std::vector<BYTE> back(static_cast<size_t>(nEven) + 1, 0xEE);
    ASSERT_EQ(CryptMode0(key, cipher.data(), nEven, back.data(), 0), nEven);
    EXPECT_EQ(std::memcmp(back.data(), plain, static_cast<size_t>(n)), 0);
    if (n % 2 == 1) {
      EXPECT_EQ(back[static_cast<size_t>(n)], 0);  // the pad byte
    }
    EXPECT_EQ(back[static_cast<size_t>(nEven)], 0xEE);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, CryptMode0RoundTrip, ::testing::Values(0, 1, 2, 3, 497, 498));

// The worked example of docs/CryptMode0.md: the virtual cards and the cards
// themselves depend on exactly these bytes.
TEST(CryptMode0, MatchesTheDocumentedExample) {
  const BYTE key[6] = {0x00, 0x80, 0x92, 0x1A, 0x2B, 0x3C};
  const BYTE plain[5] = {'K', 'A', 'L', 'D', 'O'};
  const BYTE expected[6] = {0xF0, 0x05, 0xB0, 0xC0, 0xF2, 0xD8};
  BYTE out[6] = {};
  ASSERT_EQ(CryptMode0(key, plain, 5, out, 1), 6);
  EXPECT_EQ(std::memcmp(out, expected, 6), 0);
}

TEST(CryptMode0, DifferentKeysGiveDifferentOutput) {
  const std::vector<BYTE> plain = Pattern(32);
  BYTE a[32], b[32];
  CryptMode0(kKeys[0], plain.data(), 32, a, 1);
  CryptMode0(kKeys[3], plain.data(), 32, b, 1);
  EXPECT_NE(std::memcmp(a, b, 32), 0);
}

TEST(CryptMode0, WorksInPlace) {
  std::vector<BYTE> buf = Pattern(10);
  const std::vector<BYTE> plain = buf;
  ASSERT_EQ(CryptMode0(kKeys[0], buf.data(), 10, buf.data(), 1), 10);
  ASSERT_EQ(CryptMode0(kKeys[0], buf.data(), 10, buf.data(), 0), 10);
  EXPECT_EQ(buf, plain);
}

TEST(CryptMode0, BadArgumentsReturnZeroAndWriteNothing) {
  const BYTE in[4] = {1, 2, 3, 4};
  BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(CryptMode0(nullptr, in, 4, out, 1), 0);
  EXPECT_EQ(CryptMode0(kKeys[0], nullptr, 4, out, 1), 0);
  EXPECT_EQ(CryptMode0(kKeys[0], in, 4, nullptr, 1), 0);
  EXPECT_EQ(CryptMode0(kKeys[0], in, -1, out, 1), 0);
  for (BYTE b : out) EXPECT_EQ(b, 0xEE);
}

}  // namespace
