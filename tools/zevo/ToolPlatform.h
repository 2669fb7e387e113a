// CToolPlatform: what the `zevo` tool needs of the operating system, one
// implementation file per platform (ToolPlatform_posix.cpp,
// ToolPlatform_win32.cpp).
//
// All members are called on the tool's one thread, the thread that runs the
// message loop.
#ifndef ZEVO_TOOLS_ZEVO_TOOLPLATFORM_H
#define ZEVO_TOOLS_ZEVO_TOOLPLATFORM_H

#include <cstdint>
#include <functional>
#include <string>

namespace zevotool {

class CToolPlatform {
 public:
  // Runs the message loop for nMilliseconds: timers fire and received
  // datagrams are delivered meanwhile.
  static void RunLoopFor(unsigned nMilliseconds);

  // Runs the message loop until fDone() holds or nMilliseconds have passed;
  // whether fDone() held.
  static bool RunLoopUntil(const std::function<bool()>& fDone, unsigned nMilliseconds);

  // Milliseconds on a steady clock, for deadlines.
  static uint64_t NowMs();

  // Sets an environment variable of the process (the library and its
  // transport modules read their configuration from it).
  static bool SetEnv(const char* pszName, const std::string& strValue);

  // Whether standard input (0) or standard error (2) is a terminal.
  static bool IsTerminal(int nFd);

  // Prints pszPrompt on the terminal and reads one line from it without
  // echo (the newline not kept). False when there is no terminal.
  static bool ReadHidden(const char* pszPrompt, std::string* pOut);

  // Turns the library's trace on, every line and frame dump into strFile.
  // Must run before the first facade is initialised.
  static bool EnableTrace(const std::string& strFile, std::string* pError);

  // The directory of the running program, without a trailing separator;
  // empty when unknown.
  static std::string ExecutableDirectory();

  // The build tree's module directory (bin/../lib) when the program runs
  // from a build tree and the UDP transport module is there; else empty.
  static std::string BuildTreeModuleDirectory();
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_TOOLPLATFORM_H
