// The event log on POSIX is syslog: the trace's entries leave the
// application's own syslog identity as it was. The test's child process
// gets a mount namespace of its own with a socket of its own at /dev/log.
#include <zevo/runtime/Trace.h>

#include "TraceTestConfig.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <string>

using namespace zevotest;

namespace {

class TraceEventLog : public TraceFixture {};

// Exit statuses of the child.
const int kChecked = 0;
const int kNoNamespace = 77;

// Receives one datagram of the fake syslog daemon (empty after 5 s).
std::string Receive(int fd) {
  char buf[2048];
  ssize_t n = recv(fd, buf, sizeof(buf), 0);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

int RunChild(const std::string& strDir) {
  if (unshare(CLONE_NEWNS) != 0) return kNoNamespace;
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoNamespace;
  if (mount("tmpfs", "/dev", "tmpfs", 0, "size=64k") != 0) return kNoNamespace;
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  struct sockaddr_un sun;
  std::memset(&sun, 0, sizeof(sun));
  sun.sun_family = AF_UNIX;
  std::strcpy(sun.sun_path, "/dev/log");
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sun), sizeof(sun)) != 0) return kNoNamespace;
  struct timeval tv = {5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));

  openlog("host-app", 0, LOG_LOCAL3);
  syslog(LOG_NOTICE, "before");
  ZEVO_TRACE("CTest::Write\tline\n");
  syslog(LOG_NOTICE, "after");

  const std::string strBefore = Receive(fd);
  const std::string strTrace = Receive(fd);
  const std::string strAfter = Receive(fd);
  int failures = 0;
  // <157> is LOG_LOCAL3 | LOG_NOTICE; <14> LOG_USER | LOG_INFO.
  if (strBefore.rfind("<157>", 0) != 0 || strBefore.find(" host-app: before") == std::string::npos)
    ++failures;
  if (strTrace.rfind("<14>", 0) != 0 ||
      strTrace.find(" host-app: zevo-test: [] CTest::Write\tline") == std::string::npos)
    ++failures;
  if (strAfter.rfind("<157>", 0) != 0 || strAfter.find(" host-app: after") == std::string::npos)
    ++failures;
  if (failures != 0) {
    std::fprintf(stderr, "before: %s\ntrace: %s\nafter: %s\n", strBefore.c_str(), strTrace.c_str(),
                 strAfter.c_str());
  }
  return failures;
}

TEST_F(TraceEventLog, ApplicationSyslogIdentityIsKept) {
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  TraceConfig config;
  config.logFile = "0";
  config.eventLog = "1";
  config.level = 0x80;
  WriteRegistry(config);
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(RunChild(m_dir));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), kChecked);
}

}  // namespace
