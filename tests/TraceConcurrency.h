// Several writers of one log file, and the check that every line of it is
// whole: the fixture of the trace's concurrency tests.
#ifndef ZEVO_TESTS_TRACECONCURRENCY_H
#define ZEVO_TESTS_TRACECONCURRENCY_H

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include <zevo/runtime/Trace.h>
#include "TraceTestConfig.h"

namespace zevotest {

inline const int kWriters = 4;
inline const int kLinesEach = 500;
inline const std::string kPadding(200, '.');

inline void WriteLines(int writer) {
  for (int i = 0; i < kLinesEach; ++i) {
    ZEVO_TRACE("CTest::Write\twriter %d line %d %s\n", writer, i, kPadding.c_str());
  }
}

class TraceConcurrency : public TraceFixture {
 protected:
  void SetUp() override {
    TraceFixture::SetUp();
    TraceConfig config;
    config.setHeader = 0x00001000;  // PID
    WriteRegistry(config);
    ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  }

  // Every line of the log is one whole trace line; each writer's lines are
  // all there, in order.
  void ExpectWholeLines() {
    std::string log = ReadLog();
    std::regex shape("\\[PID:\\d+\\] CTest::Write\twriter (\\d+) line (\\d+) " + kPadding);
    std::map<int, int> next;
    size_t pos = 0;
    int lines = 0;
    while (pos < log.size()) {
      size_t end = log.find("\r\n", pos);
      ASSERT_NE(end, std::string::npos) << "unterminated tail at " << pos;
      std::string line = log.substr(pos, end - pos);
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, shape)) << "line " << lines << ": " << line;
      int writer = std::stoi(m[1]);
      EXPECT_EQ(std::stoi(m[2]), next[writer]++) << "writer " << writer;
      pos = end + 2;
      ++lines;
    }
    EXPECT_EQ(lines, kWriters * kLinesEach);
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(next[w], kLinesEach) << "writer " << w;
  }
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_TRACECONCURRENCY_H
