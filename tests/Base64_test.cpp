/*
 * Checks the encoder against known pairs, the end of the alphabet and null arguments; an output
 * string belongs to the caller, who gives it back with FreeBase64.
 */
#include <zevo/util/Base64.h>

#include <gtest/gtest.h>

using namespace ZEVOSDK;

namespace {

struct Vector {
  const char* pszText;
  const char* pszBase64;
};

// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesTheRfcTestVectors) {
  for (const Vector& v : kRfcVectors) {
    char* pszOut = nullptr;
    ASSERT_TRUE(EncryptBase64(v.pszText, &pszOut)) << v.pszText;
    ASSERT_NE(pszOut, nullptr);
    EXPECT_STREQ(pszOut, v.pszBase64) << v.pszText;
    FreeBase64(pszOut);
  }
}

TEST(Base64, UsesTheWholeAlphabet) {
  char* pszOut = nullptr;
  // The 24 bits of fb ff bf split into the six-bit values 62, 63, 62, 63, which are written + and
  // /.
  ASSERT_TRUE(EncryptBase64("\xfb\xff\xbf", &pszOut));
  EXPECT_STREQ(pszOut, "+/+/");
  FreeBase64(pszOut);
}

TEST(Base64, RefusesNullArguments) {
  // A start value other than null shows that the refusal itself clears the output.
  char* pszOut = reinterpret_cast<char*>(1);
  EXPECT_FALSE(EncryptBase64(nullptr, &pszOut));
  EXPECT_EQ(pszOut, nullptr);
  EXPECT_FALSE(EncryptBase64("foo", nullptr));
  FreeBase64(nullptr);
}

}  // namespace
