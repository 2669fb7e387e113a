// The text rule of every output of the `zevo` tool: texts from cards are any
// bytes; the JSON form keeps valid UTF-8 and shows every other byte as
// U+FFFD, the terminal form shows those bytes, control characters and the
// backslash escaped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "TextSafe.h"

using zevotool::CTextSafe;

namespace {

// U+FFFD.
const std::string R = "\xEF\xBF\xBD";

// Whether the JSON writer takes the bytes as UTF-8 (its strict handler
// throws type_error 316 on anything else).
bool JsonTakes(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace

TEST(TextSafe, Forms) {
  struct Case {
    const char* pszWhat;
    std::string in;
    std::string utf8;
    std::string terminal;
  } cases[] = {
      {"ASCII", "ZN-0001", "ZN-0001", "ZN-0001"},
      {"empty", "", "", ""},
      {"valid multi-byte", "B\xC3\xBCro \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8",
       "B\xC3\xBCro \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8",
       "B\xC3\xBCro \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x96\xA8"},
      // U+00A0, U+07FF, U+0800, U+FFFF, U+10000, U+10FFFF
      {"boundaries", "\xC2\xA0\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xC2\xA0\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xC2\xA0\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"lone continuation bytes", "a\x80z\xBF", "a" + R + "z" + R, "a\\x80z\\xBF"},
      {"truncated at the end", "x\xC3", "x" + R, "x\\xC3"},
      {"truncated before ASCII", "\xE6\x97-\xF0\x9F\x96!", R + R + "-" + R + R + R + "!",
       "\\xE6\\x97-\\xF0\\x9F\\x96!"},
      {"truncated before a valid one", "\xE6\xC3\xBC", R + "\xC3\xBC", "\\xE6\xC3\xBC"},
      // '/' in two, three and four bytes; U+07FF in three
      {"overlong", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF\xE0\x9F\xBF",
       R + R + R + R + R + R + R + R + R + R + R + R + R + R,
       "\\xC0\\xAF\\xC1\\xBF\\xE0\\x80\\xAF\\xF0\\x80\\x80\\xAF\\xE0\\x9F\\xBF"},
      // U+D800, U+DFFF, and a surrogate pair in three-byte halves
      {"surrogates", "\xED\xA0\x80|\xED\xBF\xBF|\xED\xA0\xBD\xED\xB2\xA9",
       R + R + R + "|" + R + R + R + "|" + R + R + R + R + R + R,
       "\\xED\\xA0\\x80|\\xED\\xBF\\xBF|\\xED\\xA0\\xBD\\xED\\xB2\\xA9"},
      {"above U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\xFE\xFF", R + R + R + R + R + R + R + R,
       "\\xF4\\x90\\x80\\x80\\xF5\\x80\\xFE\\xFF"},
      {"Latin-1 name", "B\xFCro M\xFCnchen Caf\xE9 ", "B" + R + "ro M" + R + "nchen Caf" + R + " ",
       "B\\xFCro M\\xFCnchen Caf\\xE9 "},
      {"C0 controls and DEL", std::string("a\x1B[2J\t\r\n\x7F\0z", 11),
       std::string("a\x1B[2J\t\r\n\x7F\0z", 11), "a\\x1B[2J\\x09\\x0D\\x0A\\x7F\\x00z"},
      // U+0085, U+009B (CSI) in UTF-8; U+00A0 after them is printable
      {"C1 controls", "\xC2\x85\xC2\x9B\xC2\xA0", "\xC2\x85\xC2\x9B\xC2\xA0",
       "\\xC2\\x85\\xC2\\x9B\xC2\xA0"},
      {"backslash", "C:\\x41", "C:\\x41", "C:\\\\x41"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTextSafe::ToUtf8(c.in), c.utf8) << c.pszWhat;
    EXPECT_EQ(CTextSafe::ToTerminal(c.in), c.terminal) << c.pszWhat;
    EXPECT_TRUE(JsonTakes(CTextSafe::ToUtf8(c.in))) << c.pszWhat;
  }
}

// ToUtf8 leaves exactly the texts that the JSON writer takes as UTF-8 as
// they are: every one- and two-byte text, and the three- and four-byte texts
// of every lead byte and second byte with bytes at the edges of the
// continuation range after them.
TEST(TextSafe, KeepsExactlyWhatTheJsonWriterTakes) {
  auto check = [](const std::string& s) {
    EXPECT_EQ(CTextSafe::ToUtf8(s) == s, JsonTakes(s)) << testing::PrintToString(s);
  };
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      check({static_cast<char>(a), static_cast<char>(b)});
    }
  }
  const char kEdges[] = {'\x7F', '\x80', '\xBF', '\xC0'};
  for (int a = 0xE0; a < 0x100; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (char c : kEdges) {
        check({static_cast<char>(a), static_cast<char>(b), c});
        for (char d : kEdges) check({static_cast<char>(a), static_cast<char>(b), c, d});
      }
    }
  }
  EXPECT_EQ(CTextSafe::SequenceLength(nullptr, 0), 0u);
  const unsigned char kFour[] = {0xF0, 0x9F, 0x96, 0xA8};
  EXPECT_EQ(CTextSafe::SequenceLength(kFour, 4), 4u);
  EXPECT_EQ(CTextSafe::SequenceLength(kFour, 3), 0u);  // cut short by the length given
}

// Whatever the bytes, the terminal form holds no control character.
TEST(TextSafe, TerminalFormHasNoControlCharacter) {
  std::string all;
  for (int a = 0; a < 256; ++a) {
    all.push_back(static_cast<char>(a));
    all += "\xC2";
    all.push_back(static_cast<char>(a));
  }
  const std::string s = CTextSafe::ToTerminal(all);
  EXPECT_TRUE(JsonTakes(s));
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    EXPECT_FALSE(c < 0x20 || c == 0x7F) << i;
    if (c == 0xC2 && i + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      EXPECT_FALSE(d >= 0x80 && d <= 0x9F) << i;
    }
  }
}
