/*
 * Runs zevo-sim as a child and blocks until it writes one line to a pipe, so a true result means
 * that the child has announced its broadcast address and card count. The tool keeps the read end
 * and gives up the write end right after the fork, which turns an early death of the child into
 * end of file. The process id is the state that ties the methods together: Start first stops a
 * previous child, and Stop clears the id, so a second call returns at once.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ToolPlatform.h"

namespace zevotool {

namespace {

// Reads one line from fd within the deadline; false on time-out, error or
// end of file before the newline.
bool ReadLine(int fd, uint64_t tDeadline, std::string* pLine) {
  pLine->clear();
  for (;;) {
    const uint64_t tNow = CToolPlatform::NowMs();
    // The time left is worked out again before each byte, so slow output or an interrupted poll
    // cannot stretch the deadline.
    if (tNow >= tDeadline) return false;
    pollfd p = {fd, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(tDeadline - tNow));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char c = 0;
    const ssize_t nRead = read(fd, &c, 1);
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead <= 0) return false;
    if (c == '\n') return true;
    // Bounds a line that never ends: with 257 characters stored, a further one that is not the
    // newline fails the read.
    if (pLine->size() > 256) return false;
    pLine->push_back(c);
  }
}

}  // namespace

CSimProcess::CSimProcess() : m_nPid(0), m_nCards(0) {}

CSimProcess::~CSimProcess() { Stop(); }

bool CSimProcess::Start(int nCount, int nSubnet, unsigned nReadyTimeoutMs, std::string* pError) {
  Stop();
  int fds[2];
  if (pipe(fds) != 0) {
    *pError = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // The read end stays with the tool only.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);

  const std::string strDir = CToolPlatform::ExecutableDirectory();
  const std::string strLocal = strDir + "/zevo-sim";
  const bool fLocal = !strDir.empty() && access(strLocal.c_str(), X_OK) == 0;
  const std::string strCount = std::to_string(nCount);
  const std::string strSubnet = std::to_string(nSubnet);
  // The number means the same pipe in the child, since fork copies descriptors and only the read
  // end is marked close-on-exec.
  const std::string strFd = std::to_string(fds[1]);
  std::vector<const char*> argv = {"zevo-sim",   "--count",     strCount.c_str(),
                                   "--subnet",   strSubnet.c_str(), "--ready-fd",
                                   strFd.c_str(), "--exit-with-parent", nullptr};

  const pid_t pid = fork();
  if (pid < 0) {
    *pError = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The child's own output would mix with the tool's table.
    const int nNull = open("/dev/null", O_WRONLY);
    if (nNull >= 0) dup2(nNull, STDOUT_FILENO);
    if (fLocal) {
      execv(strLocal.c_str(), const_cast<char* const*>(argv.data()));
    } else {
      execvp("zevo-sim", const_cast<char* const*>(argv.data()));
    }
    std::fprintf(stderr, "zevo demo: cannot run zevo-sim: %s\n", std::strerror(errno));
    // _exit skips the exit handlers and buffered output inherited from the tool; a plain exit
    // would run the handler that removes the tool's trace configuration file.
    _exit(127);
  }
  // Must come before the read: while the tool itself holds a write end, a child that failed to run
  // would cost the whole time-out.
  close(fds[1]);
  m_nPid = pid;

  std::string strLine;
  const bool fReady = ReadLine(fds[0], CToolPlatform::NowMs() + nReadyTimeoutMs, &strLine);
  close(fds[0]);
  char szBroadcast[64] = {};
  int nPort = 0;
  int nCards = 0;
  if (!fReady ||
      std::sscanf(strLine.c_str(), "ready %63s %d %d", szBroadcast, &nPort, &nCards) != 3) {
    *pError = "the virtual cards did not start (no ready line from zevo-sim)";
    Stop();
    return false;
  }
  m_strBroadcast = szBroadcast;
  m_nCards = nCards;
  return true;
}

void CSimProcess::Stop() {
  if (m_nPid == 0) return;
  const pid_t pid = static_cast<pid_t>(m_nPid);
  // Cleared before the signal, so a later Stop cannot hit an id that the system has given to
  // another process.
  m_nPid = 0;
  kill(pid, SIGTERM);
  int nStatus = 0;
  while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace zevotool
