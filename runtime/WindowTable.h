// CWindowTable: the POSIX stand-in for the part of the window manager that
// the notification windows use: the registered window classes and the live
// windows. Process-wide (Instance(), never destroyed) and thread-safe.
//
// Classes are keyed by name: registering a name that exists fails with
// 1410, as Win32 does. Window handles are opaque, unique, never null and
// never reused, so a stale handle is never mistaken for a newer window.
// A window's timers live in the message loop, keyed by the handle value;
// removing the window kills them.
//
// Built on POSIX only (WindowTable_posix.cpp); on Windows the system keeps
// these tables and nothing includes this header.
#ifndef ZEVO_RUNTIME_WINDOWTABLE_H
#define ZEVO_RUNTIME_WINDOWTABLE_H

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class CWindowTable {
 public:
  // The Win32 error codes the table reports.
  static constexpr DWORD kErrorInvalidParameter = 87;
  static constexpr DWORD kErrorInvalidWindowHandle = 1400;
  static constexpr DWORD kErrorCannotFindClass = 1407;
  static constexpr DWORD kErrorClassAlreadyExists = 1410;
  static constexpr DWORD kErrorClassDoesNotExist = 1411;
  static constexpr DWORD kErrorClassHasWindows = 1412;
  static constexpr DWORD kErrorNotEnoughMemory = 8;

  static CWindowTable& Instance();

  CWindowTable(const CWindowTable&) = delete;
  CWindowTable& operator=(const CWindowTable&) = delete;

  // Each returns 0 on success, otherwise the Win32 error code.
  // A class needs a non-empty name; it is removed with the same instance
  // it was added with, and only while it has no windows.
  DWORD AddClass(const char* pszClassName, HINSTANCE hInstance);
  DWORD RemoveClass(const char* pszClassName, HINSTANCE hInstance);
  // A window of a registered class; *phWnd receives its handle.
  DWORD AddWindow(const char* pszClassName, const char* pszWindowName, HWND* phWnd);
  // Removes the window and kills its timers.
  DWORD RemoveWindow(HWND hWnd);

  bool HasClass(const char* pszClassName) const;
  bool HasWindow(HWND hWnd) const;
  // The class and window names of a live window; false when it is gone.
  bool GetWindowNames(HWND hWnd, std::string* pstrClassName, std::string* pstrWindowName) const;

 private:
  CWindowTable() = default;

  struct Window {
    std::string strClassName;
    std::string strWindowName;
  };
  struct Class {
    HINSTANCE hInstance;
    size_t nWindows;
  };

  mutable std::mutex m_mutex;
  std::map<std::string, Class, std::less<>> m_classes;  // finds by const char* too
  std::map<uintptr_t, Window> m_windows;
  uintptr_t m_nextHandle = 0x10000;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_WINDOWTABLE_H
