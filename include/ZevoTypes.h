// The Win32 types that the library's interfaces are written in.
//
// On Windows this is <windows.h> itself; on POSIX the same names are defined
// here with the same sizes, so that one body of code builds on both. Handles
// are opaque pointers; LONG_PTR and UINT_PTR hold a pointer on every platform
// (they carry record addresses as callback values and timer identifiers).
#ifndef ZEVO_TYPES_H
#define ZEVO_TYPES_H

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <windows.h>

#else  // POSIX

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef unsigned long UINT_PTR;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef ULONG_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

static_assert(sizeof(UINT_PTR) == sizeof(void*), "UINT_PTR must hold a pointer");
static_assert(sizeof(LONG_PTR) == sizeof(void*), "LONG_PTR must hold a pointer");

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define __stdcall
#define CALLBACK

struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef void* HANDLE;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HBRUSH;

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The class description of a window. On POSIX nothing reads it but the
// notification windows, which keep it as their Windows counterpart does.
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
};

#define WM_TIMER 0x0113
#define MB_OK 0x00000000
#define MB_ICONINFORMATION 0x00000040
#define ERROR_CLASS_ALREADY_EXISTS 1410

#endif  // POSIX

#endif  // ZEVO_TYPES_H
