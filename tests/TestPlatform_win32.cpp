/*
 * Implements the platform calls with the Win32 API and gives the process a registry of its own.
 * BeginTestRegistry creates a key named after the process id, redirects HKEY_LOCAL_MACHINE to it
 * and keeps the handle in g_hPrivate. StoreTestRegistry fails until that handle is set, and
 * ClearTestRegistry undoes both steps, after which a new BeginTestRegistry may follow.
 */
#include <zevo/ZevoTypes.h>  // <windows.h>

#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace zevotest {

namespace {

// The private key that stands for HKEY_LOCAL_MACHINE in this process,
// below HKEY_CURRENT_USER; null while there is no test registry.
HKEY g_hPrivate = nullptr;

std::string PrivateKeyPath() {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "Software\\ZevoTests\\%lu",
                static_cast<unsigned long>(GetCurrentProcessId()));
  return buf;
}

}  // namespace

std::string MakeTempDirectory(const char* pszPrefix) {
  const std::string base = ::testing::TempDir();
  for (unsigned n = 0; n < 1000; ++n) {
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), "%lu_%u",
                  static_cast<unsigned long>(GetCurrentProcessId()), n);
    std::string dir = base + pszPrefix + suffix;
    // Creation fails on an existing name, so success means the directory is new. With prefix "t",
    // process 412 tries t412_0, then t412_1; an error other than a name clash ends the search.
    if (CreateDirectoryA(dir.c_str(), nullptr)) return dir;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

void RemoveTempDirectory(const std::string& dir) { RemoveDirectoryA(dir.c_str()); }

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

unsigned long CurrentThreadId() { return GetCurrentThreadId(); }

bool SetEnvironment(const char* pszName, const char* pszValue) {
  // The C run-time's copy of the environment is the one std::getenv reads.
  return _putenv_s(pszName, pszValue != nullptr ? pszValue : "") == 0;
}

// Asking for timers to work again succeeds, since they are never refused here.
bool RefuseTimers(bool fRefuse) { return !fRefuse; }

bool BeginTestRegistry(const std::string&) {
  // A repeated call keeps the keys already stored.
  if (g_hPrivate != nullptr) return true;
  // A key left by an earlier process of the same id is emptied first.
  HKEY hKey = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, PrivateKeyPath().c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // With a null subkey the contents go but the key itself stays, so hKey remains usable.
  RegDeleteTreeA(hKey, nullptr);
  if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, hKey) != ERROR_SUCCESS) {
    RegCloseKey(hKey);
    return false;
  }
  g_hPrivate = hKey;
  return true;
}

bool StoreTestRegistry(const std::string&, const std::vector<TestRegKey>& keys) {
  if (g_hPrivate == nullptr) return false;
  RegDeleteTreeA(g_hPrivate, nullptr);
  for (const TestRegKey& key : keys) {
    HKEY hKey = nullptr;
    // Creates missing parent keys too, and opens a key that exists, so two entries with one path
    // add to the same key.
    if (RegCreateKeyExA(g_hPrivate, key.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    bool fOk = true;
    for (const TestRegValue& v : key.values) {
      LONG lResult;
      if (v.fDword) {
        DWORD dw = v.dwValue;
        lResult = RegSetValueExA(hKey, v.name.c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&dw), sizeof(dw));
      } else {
        // The size counts the terminating null: "on" is stored as 3 bytes.
        lResult = RegSetValueExA(hKey, v.name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(v.text.c_str()),
                                 static_cast<DWORD>(v.text.size() + 1));
      }
      // The loop goes on after a failure so that hKey is closed before the function returns.
      if (lResult != ERROR_SUCCESS) fOk = false;
    }
    RegCloseKey(hKey);
    if (!fOk) return false;
  }
  return true;
}

void ClearTestRegistry(const std::string&) {
  if (g_hPrivate == nullptr) return;
  // A null key restores the machine's own hive, before the private key it pointed to is removed.
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegDeleteTreeA(g_hPrivate, nullptr);
  RegCloseKey(g_hPrivate);
  g_hPrivate = nullptr;
  // RegDeleteKeyA refuses a key that has subkeys, so the tree is emptied first.
  RegDeleteKeyA(HKEY_CURRENT_USER, PrivateKeyPath().c_str());
}

}  // namespace zevotest
