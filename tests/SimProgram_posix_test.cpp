// zevo-sim as a process: the ready line tells when it answers, a signal
// stops it.
#include <gtest/gtest.h>

#ifdef ZEVO_SIM_PROGRAM

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "SimTestClient.h"

extern char** environ;

using namespace simtest;

namespace {

// Reads one line from fd, waiting at most nTimeoutMs for each byte.
bool ReadLine(int fd, std::string* pLine, int nTimeoutMs) {
  pLine->clear();
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, nTimeoutMs) != 1) return false;
    char c;
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    *pLine += c;
  }
}

}  // namespace

TEST(SimProgram, ReadyLineThenAnswersUntilStopped) {
  int pipefd[2];
  ASSERT_EQ(pipe2(pipefd, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptor 3 is the pipe's writing end; its standard output
  // goes nowhere.
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = ZEVO_SIM_PROGRAM;
  const char* argv[] = {program.c_str(), "--count", "12", "--ready-fd", "3",
                        "--exit-with-parent", "--seconds", "60", nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ),
            0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);

  std::string line;
  ASSERT_TRUE(ReadLine(pipefd[0], &line, 10000)) << "no ready line";
  close(pipefd[0]);
  std::istringstream in(line);
  std::string word, broadcast;
  unsigned port = 0, count = 0;
  in >> word >> broadcast >> port >> count;
  EXPECT_EQ(word, "ready");
  EXPECT_EQ(broadcast.compare(0, 6, "127.0."), 0) << broadcast;
  EXPECT_EQ(port, 3289u);
  EXPECT_EQ(count, 12u);

  Client client;
  ASSERT_TRUE(client.Send(broadcast, (WORD)port, Discovery()));
  EXPECT_EQ(client.ReceiveAll(20).size(), 12u);

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif  // ZEVO_SIM_PROGRAM
