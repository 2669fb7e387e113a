// SecureZero: clears n bytes at p in a way the compiler may not leave out,
// for buffers that held passwords or keys. Thread-safe; null with n 0 is
// allowed.
#ifndef ZEVO_UTIL_SECUREZERO_H
#define ZEVO_UTIL_SECUREZERO_H

#include <cstddef>

#include <zevo/ZevoExport.h>

namespace ZEVOSDK {

ZEVOUTIL_EXPORT void SecureZero(void* p, size_t n);

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_SECUREZERO_H
