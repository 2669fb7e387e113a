#include <zevo/ZevoTypes.h>  // <windows.h>

#include <vector>

#include <zevo/loader/ModuleDirectory.h>

namespace ZEVOSDK {

namespace {

// The full path of a loaded module; empty on failure.
std::string ModuleFileName(HMODULE hModule) {
  std::vector<char> buf(MAX_PATH);
  for (;;) {
    const DWORD cb = static_cast<DWORD>(buf.size());
    const DWORD n = GetModuleFileNameA(hModule, buf.data(), cb);
    if (n == 0) return std::string();
    if (n < cb) return std::string(buf.data(), n);
    if (buf.size() >= 32768) return std::string();  // longer than any Windows path
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

// The folder of ZEVO_API.dll, which every program of the library has loaded
// before it loads a transport. A process holding the library's objects
// without the DLL takes the folder of the module that holds the loader.
std::string DyloPlatformModuleDirectory() {
  HMODULE hModule = GetModuleHandleA("ZEVO_API.dll");
  if (hModule == nullptr &&
      !GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&DyloPlatformModuleDirectory), &hModule)) {
    return std::string();
  }
  const std::string strPath = ModuleFileName(hModule);
  const std::string::size_type nSlash = strPath.find_last_of("\\/");
  return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);
}

}  // namespace ZEVOSDK
