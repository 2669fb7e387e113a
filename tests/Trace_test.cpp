// The trace against a test registry of the process's own and a temporary log
// file (tests/TraceTestConfig.h).
#include <zevo/runtime/Trace.h>

#include "TraceTestConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

using namespace zevotest;

namespace {

// Runs the trace calls against a chosen registry and checks their return values and the exact
// bytes of the log file. A typical test stores a TraceConfig, calls ZEVO_TqInit, writes trace
// lines or dumps, and reads the log back; the order matters, because the configuration is taken at
// the first start and kept for the life of the process. Later groups vary one part at a time: the
// filters, the header, the output and truncate arguments, the length limits and the dump layout.
// The escaping test at the end needs neither registry nor log.
class Trace : public TraceFixture {};

TEST_F(Trace, NoConfigurationKeyWritesNothing) {
  ASSERT_TRUE(StoreTestRegistry(m_regPath, {}));
  // ZEVO_TqInit returns 1 here too, so its result does not tell whether tracing is on; the calls
  // below do, with 1 for nothing written and 0 for written.
  EXPECT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  BYTE data[4] = {1, 2, 3, 4};
  EXPECT_EQ(ZEVO_DUMP(data, sizeof(data)), 1);
  EXPECT_FALSE(LogExists());
  ZEVO_TqTerm();
}

// Differs from the test above in that nothing is stored after SetUp. A null configuration name is
// accepted as well.
TEST_F(Trace, NoRegistryFileWritesNothing) {
  EXPECT_EQ(ZEVO_TqInit(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  EXPECT_FALSE(LogExists());
}

// The stored configuration would allow the line, so the missing ZEVO_TqInit is the one reason for
// the 1.
TEST_F(Trace, CallsBeforeInitReturnOne) {
  WriteRegistry(TraceConfig());
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\n"), 1);
  EXPECT_FALSE(LogExists());
}

TEST_F(Trace, LineGoesToLogFileWithCrLf) {
  WriteRegistry(TraceConfig());
  // An empty name reads the same default key as "default" does.
  ASSERT_EQ(ZEVO_TqInit("", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("CSNMP::Initialize\t%p\n", (void*)0x1234), 0);
  // The line feed inside the message becomes CR LF like the final one, and the text after it gets
  // no header of its own.
  EXPECT_EQ(ZEVO_TRACE("CNetAPI::Probe\tinvalid param %d\nnext\n", 7), 0);
  EXPECT_EQ(ReadLog(),
            "[] CSNMP::Initialize\t" + PointerText((void*)0x1234) + "\r\n"
            "[] CNetAPI::Probe\tinvalid param 7\r\nnext\r\n");
}

// After ZEVO_TqTerm a call returns 1 and does not even create the file; a new ZEVO_TqInit brings
// output back without the registry being stored again.
TEST_F(Trace, TermStopsOutputUntilNextInit) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TqTerm(), 0);
  EXPECT_EQ(ZEVO_TRACE("lost\n"), 1);
  EXPECT_EQ(ZEVO_DUMP("x", 1), 1);
  EXPECT_FALSE(LogExists());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("kept\n"), 0);
  EXPECT_EQ(ReadLog(), "[] kept\r\n");
}

}  // namespace

namespace {

// One configuration and level, and whether the line is written.
struct FilterCase {
  const char* name;
  const char* globalFlag;
  // With 0, WriteRegistry leaves "GlobalMask" out of the key, which is how MaskMissing gets its
  // case.
  DWORD globalMask;
  // Goes to the "Level" value below the EvenLog key, yet it decides about the log file line too.
  DWORD minLevel;
  const char* logSwitch;
  const char* skipKey;
  DWORD level;
  bool written;
};

// Each refused case spoils one condition of the Enabled row. A level passes when all its bits are
// in the mask and it is not below the minimum: 0x81 against mask 0x80 leaves bit 0x01 uncovered,
// and 0x01 is less than 0x10. The global flag turns tracing off when it starts with "0", so "01"
// is off and an empty text is on. The log switch needs a leading "1" and must fit its length
// limit: "10" is on, the ten characters of "1234567890" are not.
const FilterCase kFilterCases[] = {
    {"Enabled", "1", 0x81, 0, "1", "", 0x80, true},
    {"DumpLevel", "1", 0x81, 0, "1", "", 0x01, true},
    {"GlobalFlagZero", "0", 0x81, 0, "1", "", 0x80, false},
    {"GlobalFlagStartsWithZero", "01", 0x81, 0, "1", "", 0x80, false},
    {"GlobalFlagEmpty", "", 0x81, 0, "1", "", 0x80, true},
    {"MaskWithoutLevel", "1", 0x01, 0, "1", "", 0x80, false},
    {"MaskMissing", "1", 0, 0, "1", "", 0x80, false},
    {"LevelBitsNotAllInMask", "1", 0x80, 0, "1", "", 0x81, false},
    {"BelowMinimumLevel", "1", 0x81, 0x10, "1", "", 0x01, false},
    {"AtMinimumLevel", "1", 0x81, 0x80, "1", "", 0x80, true},
    {"LogSwitchOff", "1", 0x81, 0, "0", "", 0x80, false},
    {"LogSwitchStartsWithOne", "1", 0x81, 0, "10", "", 0x80, true},
    {"LogSwitchTooLong", "1", 0x81, 0, "1234567890", "", 0x80, false},
    {"NoRemoteKey", "1", 0x81, 0, "1", "\\Default\\Remote", 0x80, false},
    {"NoEvenLogKey", "1", 0x81, 0, "1", "\\Default\\EvenLog", 0x80, false},
    {"NoDebuggerKey", "1", 0x81, 0, "1", "\\Default\\Debugger", 0x80, false},
    // A key exists when a key below it does, as the file's import would make it.
    {"DefaultKeyOnlyBelow", "1", 0x81, 0, "1", "\\Default", 0x80, true},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FilterCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one TraceFixture already derives from.
class TraceFilter : public TraceFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TraceFilter, WritesOnlyWhatTheConfigurationAllows) {
  const FilterCase& c = GetParam();
  TraceConfig config;
  config.globalFlag = c.globalFlag;
  config.globalMask = c.globalMask;
  config.level = c.minLevel;
  config.logFile = c.logSwitch;
  config.skipKey = c.skipKey;
  WriteRegistry(config);
  EXPECT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TqTrace_M(c.level, "f.cpp", 1, "CLANX::Send\n"), c.written ? 0 : 1);
  // The dump passes the same filter as the line. Its length of 0 still gives a header and a title
  // when the level is allowed.
  EXPECT_EQ(ZEVO_TqDump(c.level, "f.cpp", 2, "", 0), c.written ? 0 : 1);
  if (c.written) {
    // rfind from position 0 is a test for a prefix: the trace line comes first, then the dump with
    // its header on a line of its own. The rest of the dump is left to the TraceDump tests.
    EXPECT_EQ(ReadLog().rfind("[] CLANX::Send\r\n[]\r\nAddress | ", 0), 0u) << ReadLog();
  } else {
    EXPECT_FALSE(LogExists());
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, TraceFilter, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           // The case name becomes part of the test name, so it must be unique in
                           // the table and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// The opening text is replaced alone; the closing "]" keeps its default, and both appear although
// no header field is selected.
TEST_F(Trace, HeaderOpenWithoutFields) {
  TraceConfig config;
  config.headerOpen = "<<";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ZEVO_TRACE("CNetAPI::Probe\n");
  EXPECT_EQ(ReadLog(), "<<] CNetAPI::Probe\r\n");
}

// A text of ten characters is dropped for its default, not shortened: "[" opens the header and a
// blank separates PID from TID. The nine characters of the closing text are used whole, so they
// follow the thread number directly.
TEST_F(Trace, HeaderStringsTooLongReadAsDefaults) {
  TraceConfig config;
  config.headerOpen = "0123456789";  // one more than fits
  config.headerClose = "123456789";  // fits exactly
  config.separator = "0123456789";
  config.setHeader = 0x00001100;
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ZEVO_TRACE("x\n");
  EXPECT_TRUE(std::regex_match(ReadLog(), std::regex("\\[PID:\\d+ TID:\\d+123456789 x\r\n")))
      << ReadLog();
}

TEST_F(Trace, EveryHeaderFieldInOrder) {
  TraceConfig config;
  // Selects all the fields at once. The bits 0x00100000 and 0x00010000 both ask for the date and
  // time, which still appear once.
  config.setHeader = 0x01111110;
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  // ZEVO_TRACE records the line it stands on, so nothing may come between this statement and the
  // call.
  unsigned int line = __LINE__ + 1;
  ZEVO_TRACE("CSNMP::Initialize\t%p\n", (void*)0x10);
  std::smatch m;
  // The matches in m point into this string, so it has to be a variable that outlives them and
  // stays unchanged until they are read.
  std::string log = ReadLog();
  ASSERT_TRUE(std::regex_match(log, m,
                               std::regex("\\[zevo_tests \\d{4}/\\d{2}/\\d{2} "
                                          "\\d{2}:\\d{2}:\\d{2}\\.\\d{3} PID:(\\d+) TID:(\\d+) "
                                          "Trace_test\\.cpp:(\\d+)\\] "
                                          "CSNMP::Initialize\t" +
                                          PointerText((void*)0x10) + "\r\n")))
      << log;
  EXPECT_EQ(std::stoul(m[1]), CurrentProcessId());
  EXPECT_EQ(std::stoul(m[2]), CurrentThreadId());
  EXPECT_EQ(std::stoul(m[3]), line);
}

TEST_F(Trace, HeaderStringsAndSeparator) {
  TraceConfig config;
  config.headerOpen = "{";
  config.headerClose = "}";
  config.separator = " | ";
  // Program name, date and time, PID and source position, without the thread. The separator goes
  // between fields only; the blank between date and time stays.
  config.setHeader = 0x01011010;
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  // Called without the macro to fix the file and line; the path is printed as passed, with its
  // leading ".\".
  ZEVO_TqTrace_M(0x80, ".\\SNMP.cpp", 131, "x\n");
  EXPECT_TRUE(
      std::regex_match(ReadLog(), std::regex("\\{zevo_tests \\| \\d{4}/\\d{2}/\\d{2} \\| "
                                             "\\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\| PID:\\d+ \\| "
                                             "\\.\\\\SNMP\\.cpp:131\\} x\r\n")))
      << ReadLog();
}

// Each header bit alone (the header override of ZEVO_TqInit replaces
// "SetHeader" on every start).
TEST_F(Trace, EachHeaderFieldAlone) {
  // A null file or a line number of 0 drops the source position even when its bit is set, and with
  // it the separator that would have come before it.
  struct {
    DWORD bits;
    const char* file;
    unsigned int line;
    const char* header;  // regex
  } cases[] = {
      {0x01000000, "a.cpp", 1, "\\[zevo_tests\\]"},
      {0x00010000, "a.cpp", 1, "\\[\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\]"},
      {0x00100000, "a.cpp", 1, "\\[\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\]"},
      {0x00001000, "a.cpp", 1, "\\[PID:\\d+\\]"},
      {0x00000100, "a.cpp", 1, "\\[TID:\\d+\\]"},
      {0x00000010, "a.cpp", 7, "\\[a\\.cpp:7\\]"},
      {0x00000010, nullptr, 7, "\\[\\]"},
      {0x00000010, "a.cpp", 0, "\\[\\]"},
      {0x00001010, "a.cpp", 0, "\\[PID:\\d+\\]"},  // no separator after the last field
      {0x00000001, "a.cpp", 1, "\\[\\]"},          // not a field
  };
  WriteRegistry(TraceConfig());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // The last argument empties the log at the next write, so each pass reads back just its own
    // line. It also shows that a start may follow another without ZEVO_TqTerm.
    ASSERT_EQ(ZEVO_TqInit("default", 0, c.bits, 1), 1);
    ZEVO_TqTrace_M(0x80, c.file, c.line, "x\n");
    EXPECT_TRUE(std::regex_match(ReadLog(), std::regex(std::string(c.header) + " x\r\n")))
        << ReadLog();
  }
}

// A nonzero second argument takes the place of the configured switches: 0x2 writes the log file
// although its switch is "0".
TEST_F(Trace, OutputOverrideReplacesSwitches) {
  TraceConfig config;
  config.logFile = "0";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0x8, 0, 0), 1);  // bit 8 is always cleared: no output
  EXPECT_EQ(ZEVO_TRACE("a\n"), 1);
  ASSERT_EQ(ZEVO_TqInit("default", 0x2 | 0x8, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("b\n"), 0);
  EXPECT_EQ(ReadLog(), "[] b\r\n");
}

// The truncation belongs to one start and is used up by the first write after it: "first" replaces
// the old content, "second" is appended. Without the argument, existing content is kept.
TEST_F(Trace, TruncateOnNextOpenOnly) {
  WriteRegistry(TraceConfig());
  WriteFile(m_logPath, "old line\r\n");
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ZEVO_TRACE("appended\n");
  EXPECT_EQ(ReadLog(), "old line\r\n[] appended\r\n");
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 1), 1);
  ZEVO_TRACE("first\n");
  ZEVO_TRACE("second\n");
  EXPECT_EQ(ReadLog(), "[] first\r\n[] second\r\n");
  // A missing file is created by a truncating open as well.
  std::remove(m_logPath.c_str());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 1), 1);
  ZEVO_TRACE("new\n");
  EXPECT_EQ(ReadLog(), "[] new\r\n");
}

TEST_F(Trace, ConfigurationIsReadOnce) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  TraceConfig off;
  off.globalFlag = "0";
  WriteRegistry(off);
  // Neither the changed flag nor the other path has an effect, since the first start already read
  // the configuration. ZEVO_TqTerm below does not discard it either.
  ASSERT_EQ(ZEVO_TqInit("Software\\Other\\Path", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("still on\n"), 0);
  ZEVO_TqTerm();
  ASSERT_EQ(ZEVO_TqInit("Software\\Other\\Path", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("after restart\n"), 0);
  EXPECT_EQ(ReadLog(), "[] still on\r\n[] after restart\r\n");
}

TEST_F(Trace, OwnConfigurationPath) {
  TraceConfig config;
  config.root = "Software\\Acme\\Printer Tool";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("software\\ACME\\printer tool", 0, 0, 0), 1);  // any case
  EXPECT_EQ(ZEVO_TRACE("x\n"), 0);
  EXPECT_EQ(ReadLog(), "[] x\r\n");
}

// A failed read is remembered like a successful one: storing a complete configuration afterwards
// and starting again does not bring the trace back in this process.
TEST_F(Trace, FailedReadDisablesForGood) {
  TraceConfig config;
  config.skipKey = "\\Default\\Remote";
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("x\n"), 1);
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  EXPECT_EQ(ZEVO_TRACE("x\n"), 1);
  EXPECT_FALSE(LogExists());
}

TEST_F(Trace, LongMessageIsCut) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  std::string big(5000, 'x');
  EXPECT_EQ(ZEVO_TRACE("%s\n", big.c_str()), 0);
  // A trace line holds 1023 characters with its header: 3 for "[] " and 1020 of the message. The
  // line feed falls behind the cut, so the file has no line end here.
  EXPECT_EQ(ReadLog(), "[] " + std::string(1020, 'x'));
}

// The cut to 1023 characters comes before the line feeds are widened. The 1020 that remain become
// 2040 bytes, 2043 with the header, and none of them may be lost.
TEST_F(Trace, LineOfLineFeedsFitsTheFileLine) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  std::string lfs(3000, '\n');
  EXPECT_EQ(ZEVO_TRACE("%s", lfs.c_str()), 0);
  std::string expected = "[] ";
  for (int i = 0; i < 1020; ++i) expected += "\r\n";
  EXPECT_EQ(ReadLog(), expected);
}

// A header field holds at most 255 characters.
TEST_F(Trace, LongHeaderFieldIsCut) {
  TraceConfig config;
  config.setHeader = 0x10;
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  std::string file(2000, 'f');
  EXPECT_EQ(ZEVO_TqTrace_M(0x80, file.c_str(), 1, "x\n"), 0);
  // The limit applies to the whole field of name and line number, so the ":1" after 2000
  // characters is cut off too.
  std::string header = "[" + std::string(255, 'f') + "]";
  EXPECT_EQ(ReadLog(), header + " x\r\n");
  std::remove(m_logPath.c_str());
  BYTE data[600] = {};
  EXPECT_EQ(ZEVO_TqDump(0x01, file.c_str(), 1, data, sizeof(data)), 0);
  std::string log = ReadLog();
  EXPECT_EQ(log.rfind(header + "\r\nAddress | ", 0), 0u);
  EXPECT_EQ(log.size(), header.size() + 2 + 72 + 78 + 32 * 78 + 2);
}

}  // namespace

namespace {

// Ends at the parenthesis because the tests append the byte count and "bytes)", which depend on
// the dump.
const char kDumpTitle[] = "Address | 00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F   (";
const std::string kDumpRule = "--------+" + std::string(67, '-') + "\r\n";

// Builds the first 10 characters of a row: the low 32 bits of the address as eight digits, then "|
// ". On a 64-bit system the upper half is not shown.
std::string RowAddress(const void* p) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%08X| ",
                static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

class TraceDump : public TraceFixture {
 protected:
  // The base SetUp goes first because WriteRegistry needs the paths it makes.
  void SetUp() override {
    TraceFixture::SetUp();
    WriteRegistry(TraceConfig());
    ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  }
};

// No rows, but the title, the rule and the closing empty line are still written.
TEST_F(TraceDump, NoBytes) {
  EXPECT_EQ(ZEVO_DUMP("", 0), 0);
  EXPECT_EQ(ReadLog(), "[]\r\n" + std::string(kDumpTitle) + "0bytes)\r\n" + kDumpRule + "\r\n");
}

TEST_F(TraceDump, TwentyBytes) {
  const BYTE data[20] = {'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H',  'I',  'J',
                         'K', 'L', 'M', 'N', 'O', 'P', 0x00, 0x7F, 0x20, 0xFF};
  EXPECT_EQ(ZEVO_DUMP(data, sizeof(data)), 0);
  // The second row has 4 bytes, 11 characters, and 36 blanks fill the hexadecimal part to its 47.
  // In the text part 00, 7F and FF show as dots and 20 as itself, then 12 blanks fill it to 16.
  std::string expected = "[]\r\n" + std::string(kDumpTitle) + "20bytes)\r\n" + kDumpRule +
                         RowAddress(data) +
                         "41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n" +
                         RowAddress(data + 16) + "00 7F 20 FF" + std::string(36, ' ') + "   .. ." +
                         std::string(12, ' ') + "\r\n" + "\r\n";
  EXPECT_EQ(ReadLog(), expected);
}

// The dash joins the eighth and ninth bytes, so a row of exactly eight has a blank there. The
// second dump starts 16 bytes further on, which gives its row another address and lets both be
// found in one log.
TEST_F(TraceDump, DashOnlyWhenRowHasMoreThanEightBytes) {
  const BYTE data[25] = {0};
  ZEVO_DUMP(data, 8);
  ZEVO_DUMP(data + 16, 9);
  std::string log = ReadLog();
  EXPECT_NE(log.find(RowAddress(data) + "00 00 00 00 00 00 00 00 " + std::string(23, ' ') +
                     "   ........        \r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(RowAddress(data + 16) + "00 00 00 00 00 00 00 00-00" + std::string(21, ' ') +
                     "   .........       \r\n"),
            std::string::npos)
      << log;
}

TEST_F(TraceDump, SixHundredBytesShowsFiveHundredTwelve) {
  BYTE data[600];
  // The values wrap after 255, so byte 496 holds 0xF0, and the expected text of a row follows from
  // its position.
  for (size_t i = 0; i < sizeof(data); ++i) data[i] = static_cast<BYTE>(i);
  EXPECT_EQ(ZEVO_DUMP(data, sizeof(data)), 0);
  std::string log = ReadLog();
  std::string head = "[]\r\n" + std::string(kDumpTitle) + "512bytes)\r\n" + kDumpRule;
  ASSERT_EQ(log.rfind(head, 0), 0u);
  std::string rows = log.substr(head.size());
  // At most 512 bytes are shown, 16 to a row. A row is 78 characters: address 10, hexadecimal part
  // 47, gap 3, text 16 and CR LF 2; the offsets 10 and 60 below follow from this.
  ASSERT_EQ(rows.size(), 32u * 78u + 2u);
  EXPECT_EQ(rows.substr(32 * 78), "\r\n");
  std::regex shape(
      "[0-9A-F]{8}\\| ([0-9A-F]{2} ){7}[0-9A-F]{2}-([0-9A-F]{2} ){7}[0-9A-F]{2}   .{16}\r\n");
  for (size_t r = 0; r < 32; ++r) {
    std::string row = rows.substr(r * 78, 78);
    EXPECT_TRUE(std::regex_match(row, shape)) << row;
    EXPECT_EQ(row.compare(0, 10, RowAddress(data + r * 16)), 0) << row;
  }
  // The last row shows bytes 496 to 511.
  EXPECT_EQ(rows.substr(31 * 78 + 10, 47), "F0 F1 F2 F3 F4 F5 F6 F7-F8 F9 FA FB FC FD FE FF");
  EXPECT_EQ(rows.substr(31 * 78 + 60, 16), "................");
  // Printable bytes appear as themselves.
  EXPECT_EQ(rows.substr(2 * 78 + 60, 16), " !\"#$%&'()*+,-./");
}

// Texts from the network in a trace line: control characters and the
// backslash escaped, other bytes (UTF-8 names) kept, a cut never splitting
// an escape.
TEST(TraceEscape, ControlCharactersAndBackslash) {
  // cbBuf counts the terminating null. An escape takes four characters, so "ab\n" needs 2 + 4 + 1,
  // and with 6 the whole escape is left out.
  struct Case {
    const char* pszIn;
    size_t cbBuf;
    const char* pszOut;
  } cases[] = {
      {"host", 16, "host"},
      {"a\nb\rc\td", 32, "a\\x0Ab\\x0Dc\\x09d"},
      {"\x1B[2J\x7F", 32, "\\x1B[2J\\x7F"},
      {"C:\\x", 16, "C:\\\\x"},
      {"caf\xC3\xA9", 16, "caf\xC3\xA9"},
      {"ab\n", 6, "ab"},  // "ab\x0A" needs 7 bytes
      {"", 4, ""},
      {nullptr, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszOut);
    // Has to hold the largest cbBuf of the table, which is 32.
    char szBuf[32];
    EXPECT_STREQ(ZEVO_TraceEscape(c.pszIn, szBuf, c.cbBuf), c.pszOut);
  }
}

}  // namespace
