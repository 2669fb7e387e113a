// Runs the `zevo` tool (ZEVO_TOOL_PROGRAM) as a process for the tool's
// end-to-end tests: its exit status and standard output; standard error goes
// to the test's log.
#ifndef ZEVO_TESTS_TOOLRUN_H
#define ZEVO_TESTS_TOOLRUN_H

#ifdef ZEVO_TOOL_PROGRAM

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zevotest {

struct ToolRun {
  int nStatus;  // exit status, -1 when the tool did not exit normally
  std::string strOut;
};

inline FILE* StartTool(const std::string& strArgs, const std::string& strRunner) {
  const std::string strCommand =
      (strRunner.empty() ? "" : strRunner + " ") + std::string(ZEVO_TOOL_PROGRAM) + " " + strArgs;
  return popen(strCommand.c_str(), "r");
}

inline ToolRun EndTool(FILE* p) {
  ToolRun r = {-1, std::string()};
  if (p == nullptr) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.strOut.append(buf, n);
  const int nWait = pclose(p);
  r.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
  return r;
}

// strArgs: the arguments as shell words; strRunner: shell words the tool
// runs under (a measuring program), or empty.
inline ToolRun Tool(const std::string& strArgs, const std::string& strRunner = std::string()) {
  return EndTool(StartTool(strArgs, strRunner));
}

// Runs the tool once per element of args, all at the same time; the
// results in the same order.
inline std::vector<ToolRun> ToolsAtOnce(const std::vector<std::string>& args) {
  std::vector<FILE*> runs;
  for (const std::string& a : args) runs.push_back(StartTool(a, std::string()));
  std::vector<ToolRun> out;
  for (FILE* p : runs) out.push_back(EndTool(p));
  return out;
}

}  // namespace zevotest

#endif  // ZEVO_TOOL_PROGRAM

#endif  // ZEVO_TESTS_TOOLRUN_H
