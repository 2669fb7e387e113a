// Several processes and threads writing one log file: every line whole.
#include "runtime/Trace.h"

#include "TraceTestConfig.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace zevotest;

namespace {

const int kWriters = 4;
const int kLinesEach = 500;
const std::string kPadding(200, '.');

void WriteLines(int writer) {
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

// The children inherit the started trace from the parent (fork after
// ZEVO_TqInit) and take the lock on their own.
TEST_F(TraceConcurrency, ProcessesWriteWholeLines) {
  std::vector<pid_t> children;
  for (int w = 1; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WriteLines(w);
      _exit(0);
    }
    children.push_back(pid);
  }
  WriteLines(0);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectWholeLines();
}

TEST_F(TraceConcurrency, ThreadsWriteWholeLines) {
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) threads.emplace_back(WriteLines, w);
  for (std::thread& t : threads) t.join();
  ExpectWholeLines();
}

}  // namespace
