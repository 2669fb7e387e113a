// The log file in a directory that others can write to: a planted link or
// another user's file is never written through, and a new log is the
// owner's alone.
#include <zevo/runtime/Trace.h>

#include "TraceTestConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace zevotest;

namespace {

class TraceLogFile : public TraceFixture {
 protected:
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(TraceLogFile, NewLogIsTheOwnersOnly) {
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 1), 1);
  ZEVO_TRACE("CTest::Write\tline\n");
  struct stat st;
  ASSERT_EQ(stat(m_logPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadLog(), "[] CTest::Write\tline\r\n");
}

// trace.log -> victim: neither emptied (the first write truncates) nor
// written; the link stays a link.
TEST_F(TraceLogFile, PlantedLinkIsNotFollowed) {
  const std::string strVictim = m_dir + "/victim";
  WriteFile(strVictim, "precious\n");
  ASSERT_EQ(symlink(strVictim.c_str(), m_logPath.c_str()), 0);
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 1), 1);
  ZEVO_TRACE("CTest::Write\tline\n");
  ZEVO_TRACE("CTest::Write\tline\n");
  EXPECT_EQ(ReadFile(strVictim), "precious\n");
  struct stat st;
  ASSERT_EQ(lstat(m_logPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::remove(strVictim.c_str());
}

// A log file of another user (a hard link planted in a shared directory
// looks like one) is left as it is.
TEST_F(TraceLogFile, AnotherUsersFileIsNotWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  WriteFile(m_logPath, "theirs\n");
  ASSERT_EQ(chown(m_logPath.c_str(), 65534, 65534), 0);
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 1), 1);
  ZEVO_TRACE("CTest::Write\tline\n");
  EXPECT_EQ(ReadLog(), "theirs\n");
}

// Not a regular file: a FIFO would block the writer for ever.
TEST_F(TraceLogFile, FifoIsNotWritten) {
  ASSERT_EQ(mkfifo(m_logPath.c_str(), 0600), 0);
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ZEVO_TRACE("CTest::Write\tline\n");
  struct stat st;
  ASSERT_EQ(lstat(m_logPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Whatever another user leaves in the runtime or temporary directory at
// the name a lock file would have (here a directory) does not turn this
// process's trace off.
TEST_F(TraceLogFile, PlantedLockNameDoesNotTurnTraceOff) {
  const std::string strLock = m_dir + "/TQ_TRACE-" + std::to_string(geteuid()) + ".lock";
  ASSERT_EQ(mkdir(strLock.c_str(), 0700), 0);
  ASSERT_TRUE(SetEnvironment("XDG_RUNTIME_DIR", m_dir.c_str()));
  ASSERT_TRUE(SetEnvironment("TMPDIR", m_dir.c_str()));
  WriteRegistry(TraceConfig());
  ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  ZEVO_TRACE("CTest::Write\tline\n");
  EXPECT_EQ(ReadLog(), "[] CTest::Write\tline\r\n");
  rmdir(strLock.c_str());
}

}  // namespace
