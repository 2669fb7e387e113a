/*
 * Checks how registry export text is parsed into keys and values, and what the queries then
 * answer. Two tables drive most of it: one puts a single value line between a section header and a
 * known good line, the other pairs a whole file text with a key to look up. The last tests cover
 * how sections combine, what deletion entries do, and what a failed load leaves behind. Each case
 * parses into a fresh object, so nothing carries over between rows.
 */
#include <zevo/runtime/RegistryFile.h>

#include <gtest/gtest.h>

#include <string>

using namespace ZEVOSDK;

namespace {

const char kKey[] = "HKEY_LOCAL_MACHINE\\Software\\KALDO\\Conf";

// One value line under [kKey] and what it reads as.
struct ValueCase {
  const char* line;
  const char* name;
  bool isString;  // else DWORD
  // False means both the string and the DWORD query must fail for this name.
  bool found;
  // Null in DWORD rows and in rows that are not found; it is read only for a string that is found.
  const char* text;
  DWORD dword;
};

// Backslashes are escaped twice, once for C++ and once for the file: four in the source are two in
// the file and one in the value read. Names match without regard to case. A dword takes one to
// eight hex digits, so 000000081 is refused for its nine digits although its value would fit. Of
// the escapes tried, an escaped backslash and an escaped quote are accepted, while a backslash
// followed by n spoils the line.
const ValueCase kValueCases[] = {
    {"\"Path\"=\"/var/log/zevo.log\"", "Path", true, true, "/var/log/zevo.log", 0},
    {"\"Path\"=\"C:\\\\logs\\\\zevo.log\"", "path", true, true, "C:\\logs\\zevo.log", 0},
    {"\"Q\"=\"say \\\"hi\\\"\"", "Q", true, true, "say \"hi\"", 0},
    {"\"Empty\"=\"\"", "Empty", true, true, "", 0},
    {"\"With Blank\"=\"1\"", "with blank", true, true, "1", 0},
    {"\"Mask\"=dword:00000081", "MASK", false, true, nullptr, 0x81},
    {"\"Mask\"=DWORD:FFFFFFFF", "Mask", false, true, nullptr, 0xFFFFFFFF},
    {"\"Mask\"=dword:1", "Mask", false, true, nullptr, 1},
    {"\"Sp\" = \"x\"", "Sp", true, true, "x", 0},
    {"@=\"default value\"", "", true, true, "default value", 0},
    {"\t\"Indented\"=\"y\"  ", "Indented", true, true, "y", 0},
    // Malformed lines: ignored.
    {"\"Mask\"=dword:000000081", "Mask", false, false, nullptr, 0},
    {"\"Mask\"=dword:", "Mask", false, false, nullptr, 0},
    {"\"Mask\"=dword:12g4", "Mask", false, false, nullptr, 0},
    {"\"Open\"=\"no end", "Open", true, false, nullptr, 0},
    {"\"Bad\"=\"a\\nb\"", "Bad", true, false, nullptr, 0},
    {"\"Tail\"=\"x\" junk", "Tail", true, false, nullptr, 0},
    {"\"NoEq\" \"x\"", "NoEq", true, false, nullptr, 0},
    {"\"NoValue\"=", "NoValue", true, false, nullptr, 0},
    {"Bare=\"x\"", "Bare", true, false, nullptr, 0},
    {"\"Bin\"=hex:01,02", "Bin", true, false, nullptr, 0},
    {"\"Unterminated", "Unterminated", true, false, nullptr, 0},
};

TEST(RegistryFile, ValueLines) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.line);
    CRegistryFile reg;
    // Parse must succeed for the malformed rows too: a bad value line is skipped and does not fail
    // the text.
    ASSERT_TRUE(
        reg.Parse(std::string("REGEDIT4\n[") + kKey + "]\n" + c.line + "\n\"After\"=\"ok\"\n"));
    // A bad line never hides the next one.
    std::string after;
    EXPECT_TRUE(reg.QueryString(kKey, "After", &after));
    EXPECT_EQ(after, "ok");
    std::string text;
    DWORD dw = 0;
    if (c.isString) {
      // The cast reduces the result to true or false, so it compares correctly with the bool
      // column.
      EXPECT_EQ(bool(reg.QueryString(kKey, c.name, &text)), c.found);
      if (c.found) {
        EXPECT_EQ(text, c.text);
      }
      EXPECT_FALSE(reg.QueryDword(kKey, c.name, &dw));  // no type confusion
    } else {
      EXPECT_EQ(bool(reg.QueryDword(kKey, c.name, &dw)), c.found);
      if (c.found) {
        EXPECT_EQ(dw, c.dword);
      }
      // Also holds for the malformed rows: a broken dword must not come back as a string.
      EXPECT_FALSE(reg.QueryString(kKey, c.name, &text));
    }
  }
}

// One file text and which keys it holds.
struct KeyCase {
  const char* text;
  const char* key;
  bool exists;
};

// A key exists when a section names it or a key below it, so [HKEY_LOCAL_MACHINE\A\B] also yields
// HKEY_LOCAL_MACHINE\A. Whole components are compared, which is why A\Bx is absent. One trailing
// backslash in the query is tolerated, a doubled one inside it is not. A byte order mark or blank
// lines may precede the header, and the last line needs no newline.
const KeyCase kKeyCases[] = {
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A\\B", true},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "hkey_local_machine\\a\\b", true},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A\\B\\", true},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A", true},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A\\B\\C", false},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A\\Bx", false},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n", "HKEY_LOCAL_MACHINE\\A\\\\B", false},
    {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\Trace Conf]\r\n", "HKEY_LOCAL_MACHINE\\A\\Trace Conf",
     true},
    {"\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A", true},
    {"\n\nREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]", "HKEY_LOCAL_MACHINE\\A", true},
    {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A",
     true},
    {"REGEDIT4\n; [HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"REGEDIT4\n[]\n", "", false},
    {"[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A", false},            // no header
    {"REGEDIT5\n[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A", false},  // wrong header
    {"", "HKEY_LOCAL_MACHINE\\A", false},
};

TEST(RegistryFile, Keys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.text);
    CRegistryFile reg;
    // The result is not checked here because some rows lack a valid header; what matters is that
    // they leave no key.
    reg.Parse(c.text);
    EXPECT_EQ(bool(reg.HasKey(c.key)), c.exists) << c.key;
  }
}

TEST(RegistryFile, SectionsScopeTheirValues) {
  CRegistryFile reg;
  // The deletion section also ends section B, so the value beneath it must not replace "b". The
  // value placed before the first section belongs to no key and is dropped.
  ASSERT_TRUE(
      reg.Parse("REGEDIT4\n"
                "\"Orphan\"=\"before any section\"\n"
                "[HKEY_LOCAL_MACHINE\\A]\n"
                "\"V\"=\"a1\"\n"
                "[HKEY_LOCAL_MACHINE\\B]\n"
                "\"V\"=\"b\"\n"
                "[-HKEY_LOCAL_MACHINE\\C]\n"
                "\"V\"=\"under a deletion\"\n"
                "[hkey_local_machine\\a]\n"
                "\"V\"=\"a2\"\n"
                "\"W\"=dword:2\n"
                "\"W\"=-\n"));
  std::string text;
  EXPECT_TRUE(reg.QueryString("HKEY_LOCAL_MACHINE\\A", "V", &text));
  EXPECT_EQ(text, "a2");  // merged sections, the later value wins
  EXPECT_TRUE(reg.QueryString("HKEY_LOCAL_MACHINE\\B", "V", &text));
  EXPECT_EQ(text, "b");
  EXPECT_FALSE(reg.HasKey("HKEY_LOCAL_MACHINE\\C"));
  DWORD dw = 0;
  EXPECT_FALSE(reg.QueryDword("HKEY_LOCAL_MACHINE\\A", "W", &dw));  // deleted
  EXPECT_FALSE(reg.QueryString("HKEY_LOCAL_MACHINE\\A", "Orphan", &text));
  EXPECT_FALSE(reg.QueryString("HKEY_LOCAL_MACHINE\\Z", "V", &text));
  // A null key counts as not found.
  EXPECT_FALSE(reg.QueryString(nullptr, "V", &text));
}

TEST(RegistryFile, ParseReplacesContentsAndMissingFileHoldsNothing) {
  CRegistryFile reg;
  ASSERT_TRUE(reg.Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n"));
  // Loading comes after a good Parse to show that a failed load still discards the earlier keys.
  EXPECT_FALSE(reg.LoadFile("/nonexistent/zevo/registry.reg"));
  EXPECT_FALSE(reg.HasKey("HKEY_LOCAL_MACHINE\\A"));
  EXPECT_FALSE(reg.LoadFile(nullptr));
}

}  // namespace
