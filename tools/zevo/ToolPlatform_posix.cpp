#include "ToolPlatform.h"

#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <zevo/util/MessageLoop.h>

namespace zevotool {

void CToolPlatform::RunLoopFor(unsigned nMilliseconds) {
  ZEVOSDK::CMessageLoop::Instance().RunFor(nMilliseconds);
}

bool CToolPlatform::SetEnv(const char* pszName, const std::string& strValue) {
  return setenv(pszName, strValue.c_str(), 1) == 0;
}

namespace {

// A text in the quoting of a registry export file.
std::string RegQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool CToolPlatform::EnableTrace(const std::string& strFile, std::string* pError) {
  // The trace reads its configuration from the registry file named by
  // ZEVO_REGISTRY; the tool writes one of its own that sends every line and
  // frame dump (mask 0x81) to the file.
  char szPath[] = "/tmp/zevo-trace-XXXXXX";
  const int fd = mkstemp(szPath);
  if (fd < 0) {
    *pError = "--trace: cannot create the trace configuration";
    return false;
  }
  close(fd);
  std::ofstream reg(szPath, std::ios::trunc);
  reg << "REGEDIT4\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf]\n"
      << "\"GlobalFlag\"=\"1\"\n"
      << "\"GlobalMask\"=dword:00000081\n"
      << "\"apHeader_1\"=\"[\"\n"
      << "\"apHeader_2\"=\"]\"\n"
      << "\"dlmHeader\"=\" \"\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf\\Default]\n"
      << "\"SetHeader\"=dword:01111110\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf\\Default\\Debugger]\n"
      << "\"Trace\"=\"0\"\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf\\Default\\LogFile]\n"
      << "\"Trace\"=\"1\"\n"
      << "\"Path\"=" << RegQuote(strFile) << "\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf\\Default\\EvenLog]\n"
      << "\"Trace\"=\"0\"\n"
      << "\"Level\"=dword:00000000\n\n"
      << "[HKEY_LOCAL_MACHINE\\Software\\KALDO\\REZuvodur\\Trace Conf\\Default\\Remote]\n";
  reg.close();
  if (!reg) {
    *pError = "--trace: cannot write the trace configuration";
    return false;
  }
  // The library reads the file once, at its first start; it is removed when
  // the tool ends.
  static std::string s_strRegistry;
  s_strRegistry = szPath;
  std::atexit([] { unlink(s_strRegistry.c_str()); });
  return SetEnv("ZEVO_REGISTRY", szPath);
}

bool CToolPlatform::IsTerminal(int nFd) { return isatty(nFd) == 1; }

bool CToolPlatform::ReadHidden(const char* pszPrompt, std::string* pOut) {
  FILE* pTerm = std::fopen("/dev/tty", "r+");
  if (pTerm == nullptr) return false;
  const int fd = fileno(pTerm);
  termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    std::fclose(pTerm);
    return false;
  }
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;
  std::fputs(pszPrompt, pTerm);
  std::fflush(pTerm);
  tcsetattr(fd, TCSAFLUSH, &quiet);
  // Read straight into *pOut, with room for the longest password a card
  // takes, so that the text is not copied as it grows.
  pOut->clear();
  pOut->reserve(512);
  int c = 0;
  bool fLine = false;
  while ((c = std::fgetc(pTerm)) != EOF) {
    if (c == '\n') {
      fLine = true;
      break;
    }
    pOut->push_back(static_cast<char>(c));
  }
  tcsetattr(fd, TCSAFLUSH, &saved);
  std::fclose(pTerm);
  return fLine || !pOut->empty();
}

std::string CToolPlatform::ExecutableDirectory() {
  char szPath[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
  if (n <= 0) return std::string();
  std::string strPath(szPath, static_cast<size_t>(n));
  const size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string::npos) return std::string();
  return strPath.substr(0, nSlash);
}

std::string CToolPlatform::BuildTreeModuleDirectory() {
  const std::string strExeDir = ExecutableDirectory();
  if (strExeDir.empty()) return std::string();
  const std::string strDir = strExeDir + "/../lib";
  if (access((strDir + "/netsub_udp.so").c_str(), R_OK) != 0) return std::string();
  // An installed tool finds its modules in the installed module directory
  // (lib/zevo), never in lib itself.
  if (access((strExeDir + "/../CMakeCache.txt").c_str(), R_OK) != 0) return std::string();
  return strDir;
}

}  // namespace zevotool
