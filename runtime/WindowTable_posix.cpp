/*
 * Keeps two maps under one mutex: classes by name, each with a count of its windows, and windows
 * by handle. AddClass comes before AddWindow, and RemoveWindow must bring the count back to zero
 * before RemoveClass succeeds. Running out of memory while adding becomes an error code, not an
 * exception.
 */
#include <zevo/runtime/WindowTable.h>

#include <new>

#include <zevo/util/MessageLoop.h>

namespace ZEVOSDK {

namespace {

// Handles step by this much: they look like (and are as opaque as) the
// aligned values a window manager hands out.
const uintptr_t kHandleStep = 4;

}  // namespace

CWindowTable& CWindowTable::Instance() {
  // The table is allocated once and not deleted, so windows destroyed during static destruction at
  // exit still find it alive.
  static CWindowTable* table = new CWindowTable();
  return *table;
}

DWORD CWindowTable::AddClass(const char* pszClassName, HINSTANCE hInstance) {
  if (pszClassName == nullptr || *pszClassName == '\0') return kErrorInvalidParameter;
  try {
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing entry as it is, so a second registration changes neither the
    // owner nor the window count.
    if (!m_classes.emplace(pszClassName, Class{hInstance, 0}).second) {
      return kErrorClassAlreadyExists;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}

DWORD CWindowTable::RemoveClass(const char* pszClassName, HINSTANCE hInstance) {
  if (pszClassName == nullptr) return kErrorClassDoesNotExist;
  try {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_classes.find(pszClassName);
    // A class registered by another instance is reported as if it did not exist.
    if (it == m_classes.end() || it->second.hInstance != hInstance) {
      return kErrorClassDoesNotExist;
    }
    if (it->second.nWindows != 0) return kErrorClassHasWindows;
    m_classes.erase(it);
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}

DWORD CWindowTable::AddWindow(const char* pszClassName, const char* pszWindowName, HWND* phWnd) {
  *phWnd = nullptr;
  if (pszClassName == nullptr) return kErrorCannotFindClass;
  try {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cls = m_classes.find(pszClassName);
    if (cls == m_classes.end()) return kErrorCannotFindClass;
    uintptr_t handle = m_nextHandle;
    // This is the step that can throw. The handle counter and the class count change after it, so
    // a failure leaves the table as it was. The first window gets 0x10000, the next 0x10004.
    m_windows.emplace(handle, Window{pszClassName, pszWindowName != nullptr ? pszWindowName : ""});
    m_nextHandle += kHandleStep;
    ++cls->second.nWindows;
    *phWnd = reinterpret_cast<HWND>(handle);
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}

DWORD CWindowTable::RemoveWindow(HWND hWnd) {
  uintptr_t handle = reinterpret_cast<uintptr_t>(hWnd);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(handle);
    if (it == m_windows.end()) return kErrorInvalidWindowHandle;
    auto cls = m_classes.find(it->second.strClassName);
    // The count goes down and the entry goes away under one lock, so RemoveClass cannot see one
    // without the other.
    if (cls != m_classes.end()) --cls->second.nWindows;
    m_windows.erase(it);
  }
  // The table's lock is not held here: killing timers takes the loop's lock.
  CMessageLoop::Instance().KillTimers(handle);
  return 0;
}

bool CWindowTable::HasClass(const char* pszClassName) const {
  if (pszClassName == nullptr) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_classes.find(pszClassName) != m_classes.end();
}

bool CWindowTable::HasWindow(HWND hWnd) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_windows.count(reinterpret_cast<uintptr_t>(hWnd)) != 0;
}

bool CWindowTable::GetWindowNames(HWND hWnd, std::string* pstrClassName,
                                  std::string* pstrWindowName) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_windows.find(reinterpret_cast<uintptr_t>(hWnd));
  if (it == m_windows.end()) return false;
  try {
    if (pstrClassName != nullptr) *pstrClassName = it->second.strClassName;
    if (pstrWindowName != nullptr) *pstrWindowName = it->second.strWindowName;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace ZEVOSDK
