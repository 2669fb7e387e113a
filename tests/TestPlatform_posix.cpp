/*
 * Implements the platform calls with the C library and keeps the test registry as a text file.
 * BeginTestRegistry points ZEVO_REGISTRY at a path, StoreTestRegistry rewrites the whole file at
 * the path it is given, and ClearTestRegistry deletes that file but leaves the variable set.
 * Nothing is remembered between the calls, so the caller passes the same path to all three.
 */
#include "TestPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <zevo/util/MessageLoop.h>

namespace zevotest {

namespace {

// A string in the quotes of a registry export file.
std::string RegQuote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Escaping keeps a quote inside the text from ending it early: a\b becomes "a\\b".
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string RegDword(DWORD dw) {
  char buf[32];
  // Zero-padded to eight hex digits, so 26 gives dword:0000001a.
  std::snprintf(buf, sizeof(buf), "dword:%08x", static_cast<unsigned int>(dw));
  return buf;
}

}  // namespace

std::string MakeTempDirectory(const char* pszPrefix) {
  std::string tmpl = ::testing::TempDir() + pszPrefix + "XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
  char* dir = mkdtemp(&tmpl[0]);
  return dir != nullptr ? std::string(dir) : std::string();
}

void RemoveTempDirectory(const std::string& dir) { rmdir(dir.c_str()); }

bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

unsigned long CurrentThreadId() { return static_cast<unsigned long>(gettid()); }

bool SetEnvironment(const char* pszName, const char* pszValue) {
  return (pszValue != nullptr ? setenv(pszName, pszValue, 1) : unsetenv(pszName)) == 0;
}

bool RefuseTimers(bool fRefuse) {
  ZEVOSDK::CMessageLoop::Instance().RefuseTimers(fRefuse);
  return true;
}

bool BeginTestRegistry(const std::string& regPath) {
  return setenv("ZEVO_REGISTRY", regPath.c_str(), 1) == 0;
}

bool StoreTestRegistry(const std::string& regPath, const std::vector<TestRegKey>& keys) {
  std::string s = "REGEDIT4\r\n";
  for (const TestRegKey& key : keys) {
    s += "\r\n[HKEY_LOCAL_MACHINE\\" + key.path + "]\r\n";
    for (const TestRegValue& v : key.values) {
      s += RegQuote(v.name) + "=" + (v.fDword ? RegDword(v.dwValue) : RegQuote(v.text)) + "\r\n";
    }
  }
  std::ofstream out(regPath, std::ios::binary | std::ios::trunc);
  out << s;
  // Closing flushes the buffered text, so a write that fails only then still shows in fail().
  out.close();
  return !out.fail();
}

void ClearTestRegistry(const std::string& regPath) { std::remove(regPath.c_str()); }

}  // namespace zevotest
