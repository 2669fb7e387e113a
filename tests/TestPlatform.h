// What the tests need from the operating system, one implementation file per
// platform (TestPlatform_posix.cpp, TestPlatform_win32.cpp): temporary
// directories, file checks, process and thread ids, the environment, and the
// trace configuration of the test's own process.
//
// The trace configuration lives where the library looks for it: in the
// registry file named by ZEVO_REGISTRY on POSIX, in the registry on Windows.
// Every test runs in a process of its own, possibly beside other tests, so
// on Windows the test's HKEY_LOCAL_MACHINE is redirected to a private key
// for the life of the process's test registry: what one test writes there is
// never seen by another.
#ifndef ZEVO_TESTS_TESTPLATFORM_H
#define ZEVO_TESTS_TESTPLATFORM_H

#include <zevo/ZevoTypes.h>

#include <string>
#include <vector>

namespace zevotest {

// A new empty directory below the test framework's temporary directory,
// its name starting with pszPrefix; empty on failure. File names may be
// joined to it with '/', which both platforms accept.
std::string MakeTempDirectory(const char* pszPrefix);
// Removes an empty directory made by MakeTempDirectory.
void RemoveTempDirectory(const std::string& dir);
bool PathExists(const std::string& path);

// This process's and this thread's ids, as the trace header shows them.
unsigned long CurrentProcessId();
unsigned long CurrentThreadId();
// Sets an environment variable of this process as std::getenv reads it, or
// removes it when pszValue is null. On Windows an empty value removes it too.
bool SetEnvironment(const char* pszName, const char* pszValue);

// While fRefuse is set, every timer the library sets fails to be set (as
// Win32 SetTimer does when the system has none left); timers already set
// keep running. False where the platform cannot refuse timers (Windows,
// whose SetTimer the tests do not replace).
bool RefuseTimers(bool fRefuse);

// One value of a registry key: a string, or a DWORD when fDword is set.
struct TestRegValue {
  std::string name;
  bool fDword;
  std::string text;
  DWORD dwValue;
};

// One key below HKEY_LOCAL_MACHINE (path without the hive) with its values.
// A key without values exists all the same.
struct TestRegKey {
  std::string path;
  std::vector<TestRegValue> values;
};

// Gives this process a test registry of its own, empty for now (no trace
// configuration). On POSIX ZEVO_REGISTRY names regPath, whatever is written
// there later; on Windows HKEY_LOCAL_MACHINE is redirected to a private,
// empty key. Call it before the first ZEVO_TqInit of the process.
bool BeginTestRegistry(const std::string& regPath);
// Makes the keys the test registry's contents, replacing what an earlier
// call stored. On POSIX they are written as a registry export file at
// regPath and ZEVO_REGISTRY names it; on Windows they are written below
// the process's private HKEY_LOCAL_MACHINE (regPath is not used).
// FALSE when they could not be stored.
bool StoreTestRegistry(const std::string& regPath, const std::vector<TestRegKey>& keys);
// Ends the test registry: removes the file, or the private keys and the
// redirection.
void ClearTestRegistry(const std::string& regPath);

}  // namespace zevotest

#endif  // ZEVO_TESTS_TESTPLATFORM_H
