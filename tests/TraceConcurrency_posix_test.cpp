// Several processes writing one log file: every line whole.
#include "TraceConcurrency.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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

}  // namespace
