// `zevo --version` and `zevo-sim --version`: the program's name and the
// project's version on one line, exit status 0, before any other check of the
// command line (the tool otherwise requires a command).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#if defined(ZEVO_TOOL_PROGRAM) && defined(ZEVO_SIM_PROGRAM) && defined(ZEVO_PROJECT_VERSION)

namespace {

struct VersionCase {
  const char* pszProgram;
  const char* pszName;
};

TEST(ZevoVersion, EachProgramPrintsTheProjectVersion) {
  const VersionCase cases[] = {{ZEVO_TOOL_PROGRAM, "zevo"}, {ZEVO_SIM_PROGRAM, "zevo-sim"}};
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    FILE* p = popen((std::string(c.pszProgram) + " --version").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int nWait = pclose(p);
    ASSERT_TRUE(WIFEXITED(nWait));
    EXPECT_EQ(WEXITSTATUS(nWait), 0);
    EXPECT_EQ(out, std::string(c.pszName) + " " + ZEVO_PROJECT_VERSION + "\n");
  }
}

}  // namespace

#endif
