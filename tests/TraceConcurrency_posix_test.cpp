// Several processes writing one log file: every line whole.
#include "TraceConcurrency.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestPlatform.h"

using namespace zevotest;

namespace {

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

// Writers of one user whose environments differ (a cron job and a login
// shell: another XDG_RUNTIME_DIR and TMPDIR each) still share the log's
// lock: every line arrives whole.
TEST_F(TraceConcurrency, ProcessesOfDifferentEnvironmentsWriteWholeLines) {
  std::vector<pid_t> children;
  std::vector<std::string> dirs;
  for (int w = 1; w < kWriters; ++w) dirs.push_back(MakeTempDirectory("zevo_trace_env_"));
  for (int w = 1; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string& dir = dirs[w - 1];
      setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
      setenv("TMPDIR", dir.c_str(), 1);
      WriteLines(w);
      _exit(0);
    }
    children.push_back(pid);
  }
  unsetenv("XDG_RUNTIME_DIR");
  WriteLines(0);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const std::string& dir : dirs) {
    std::remove((dir + "/TQ_TRACE-" + std::to_string(geteuid()) + ".lock").c_str());
    RemoveTempDirectory(dir);
  }
  ExpectWholeLines();
}

}  // namespace
