// Trace tests' fixture: a test registry of the process's own (a registry
// file on POSIX, private keys on Windows) and a temporary log file, set up
// before the first ZEVO_TqInit of the test's process (every test runs in a
// process of its own, so the configuration is read afresh in each).
#ifndef ZEVO_TESTS_TRACETESTCONFIG_H
#define ZEVO_TESTS_TRACETESTCONFIG_H

#include <zevo/ZevoTypes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestPlatform.h"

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

// A pointer as the C library's "%p" prints it, which the trace uses: "0x10"
// and "(nil)" with glibc, sixteen hexadecimal digits on 64-bit Windows.
inline std::string PointerText(const void* p) {
  char sz[40];
  std::snprintf(sz, sizeof(sz), "%p", p);
  return sz;
}

class TraceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = MakeTempDirectory("zevo_trace_");
    ASSERT_FALSE(m_dir.empty());
    m_regPath = m_dir + "/registry.reg";
    m_logPath = m_dir + "/trace.log";
    ASSERT_TRUE(BeginTestRegistry(m_regPath));
  }

  void TearDown() override {
    ClearTestRegistry(m_regPath);
    std::remove(m_logPath.c_str());
    RemoveTempDirectory(m_dir);
  }

  // Adds the key root + sub with its values, unless skipKey names it.
  static void AddKey(std::vector<TestRegKey>* pKeys, const TraceConfig& c, const std::string& sub,
                     std::vector<TestRegValue> values) {
    if (c.skipKey == (sub.empty() ? "(root)" : sub)) return;
    pKeys->push_back(TestRegKey{c.root + sub, std::move(values)});
  }

  static TestRegValue RegText(const char* pszName, const std::string& text) {
    return TestRegValue{pszName, false, text, 0};
  }
  static TestRegValue RegDword(const char* pszName, DWORD dw) {
    return TestRegValue{pszName, true, std::string(), dw};
  }

  // Stores the registry of the configuration (log file: m_logPath).
  void WriteRegistry(const TraceConfig& c) {
    std::vector<TestRegKey> keys;
    std::vector<TestRegValue> root{RegText("GlobalFlag", c.globalFlag)};
    if (c.globalMask != 0) root.push_back(RegDword("GlobalMask", c.globalMask));
    if (!c.headerOpen.empty()) root.push_back(RegText("apHeader_1", c.headerOpen));
    if (!c.headerClose.empty()) root.push_back(RegText("apHeader_2", c.headerClose));
    if (!c.separator.empty()) root.push_back(RegText("dlmHeader", c.separator));
    AddKey(&keys, c, "", root);
    AddKey(&keys, c, "\\Default", {RegDword("SetHeader", c.setHeader)});
    AddKey(&keys, c, "\\Default\\Debugger", {RegText("Trace", c.debugger)});
    AddKey(&keys, c, "\\Default\\LogFile", {RegText("Trace", c.logFile), RegText("Path", m_logPath)});
    AddKey(&keys, c, "\\Default\\EvenLog",
           {RegText("Trace", c.eventLog), RegDword("Level", c.level), RegText("SrcID", "zevo-test")});
    AddKey(&keys, c, "\\Default\\Remote", {});
    ASSERT_TRUE(StoreTestRegistry(m_regPath, keys));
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

  bool LogExists() const { return PathExists(m_logPath); }

  std::string m_dir;
  std::string m_regPath;
  std::string m_logPath;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_TRACETESTCONFIG_H
