// Runs the `zevo` tool (ZEVO_TOOL_PROGRAM) as a process for the tool's
// end-to-end tests: its exit status and standard output; standard error goes
// to the test's log.
#ifndef ZEVO_TESTS_TOOLRUN_H
#define ZEVO_TESTS_TOOLRUN_H

#ifdef ZEVO_TOOL_PROGRAM

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zevotest {

struct ToolRun {
  int nStatus;  // exit status, -1 when the tool did not exit normally
  std::string strOut;
};

// strArgs: the arguments as shell words; strRunner: shell words the tool
// runs under (a measuring program), or empty.
inline ToolRun Tool(const std::string& strArgs, const std::string& strRunner = std::string()) {
  const std::string strCommand =
      (strRunner.empty() ? "" : strRunner + " ") + std::string(ZEVO_TOOL_PROGRAM) + " " + strArgs;
  ToolRun r = {-1, std::string()};
  FILE* p = popen(strCommand.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.strOut.append(buf, n);
  const int nWait = pclose(p);
  r.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
  return r;
}

}  // namespace zevotest

#endif  // ZEVO_TOOL_PROGRAM

#endif  // ZEVO_TESTS_TOOLRUN_H
