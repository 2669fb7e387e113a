// Trace tests' fixture: a temporary registry file and log file, set up
// before the first ZEVO_TqInit of the test's process (every test runs in a
// process of its own, so the configuration is read afresh in each).
#ifndef ZEVO_TESTS_TRACETESTCONFIG_H
#define ZEVO_TESTS_TRACETESTCONFIG_H

#include "ZevoTypes.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace zevotest {

// The values of one trace configuration; a key named in skipKey is left out.
struct TraceConfig {
  std::string root = "Software\\KALDO\\REZuvodur\\Trace Conf";
  std::string globalFlag = "1";
  DWORD globalMask = 0x81;
  std::string headerOpen;
  std::string headerClose;
  std::string separator;
  DWORD setHeader = 0;
  std::string debugger = "0";
  std::string logFile = "1";
  std::string eventLog = "0";
  DWORD level = 0;
  std::string skipKey;  // "(root)" or for example "\\Default\\Remote"
};

// Escapes a string for a .reg file.
inline std::string RegQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline std::string RegDword(DWORD dw) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "dword:%08x", static_cast<unsigned int>(dw));
  return buf;
}

class TraceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "zevo_trace_XXXXXX";
    char* dir = mkdtemp(&tmpl[0]);
    ASSERT_NE(dir, nullptr);
    m_dir = dir;
    m_regPath = m_dir + "/registry.reg";
    m_logPath = m_dir + "/trace.log";
    setenv("ZEVO_REGISTRY", m_regPath.c_str(), 1);
  }

  void TearDown() override {
    std::remove(m_regPath.c_str());
    std::remove(m_logPath.c_str());
    rmdir(m_dir.c_str());
  }

  static std::string Section(const TraceConfig& c, const std::string& sub) {
    if (c.skipKey == (sub.empty() ? "(root)" : sub)) return std::string();
    return "\r\n[HKEY_LOCAL_MACHINE\\" + c.root + sub + "]\r\n";
  }

  // Writes the registry file of the configuration (log file: m_logPath).
  void WriteRegistry(const TraceConfig& c) {
    std::string s = "REGEDIT4\r\n";
    std::string sec = Section(c, "");
    if (!sec.empty()) {
      s += sec + "\"GlobalFlag\"=" + RegQuote(c.globalFlag) + "\r\n";
      if (c.globalMask != 0) s += "\"GlobalMask\"=" + RegDword(c.globalMask) + "\r\n";
      if (!c.headerOpen.empty()) s += "\"apHeader_1\"=" + RegQuote(c.headerOpen) + "\r\n";
      if (!c.headerClose.empty()) s += "\"apHeader_2\"=" + RegQuote(c.headerClose) + "\r\n";
      if (!c.separator.empty()) s += "\"dlmHeader\"=" + RegQuote(c.separator) + "\r\n";
    }
    sec = Section(c, "\\Default");
    if (!sec.empty()) s += sec + "\"SetHeader\"=" + RegDword(c.setHeader) + "\r\n";
    sec = Section(c, "\\Default\\Debugger");
    if (!sec.empty()) s += sec + "\"Trace\"=" + RegQuote(c.debugger) + "\r\n";
    sec = Section(c, "\\Default\\LogFile");
    if (!sec.empty()) {
      s += sec + "\"Trace\"=" + RegQuote(c.logFile) + "\r\n";
      s += "\"Path\"=" + RegQuote(m_logPath) + "\r\n";
    }
    sec = Section(c, "\\Default\\EvenLog");
    if (!sec.empty()) {
      s += sec + "\"Trace\"=" + RegQuote(c.eventLog) + "\r\n";
      s += "\"Level\"=" + RegDword(c.level) + "\r\n";
      s += "\"SrcID\"=\"zevo-test\"\r\n";
    }
    s += Section(c, "\\Default\\Remote");
    WriteFile(m_regPath, s);
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string ReadLog() const {
    std::ifstream in(m_logPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  bool LogExists() const { return access(m_logPath.c_str(), F_OK) == 0; }

  std::string m_dir;
  std::string m_regPath;
  std::string m_logPath;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_TRACETESTCONFIG_H
