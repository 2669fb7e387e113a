// Base64 encoding of a text (RFC 4648, section 4: the standard alphabet with
// '=' padding, no line breaks), as the LANX engine sends passwords.
//
// EncryptBase64 stores through ppszOut a NUL-terminated Base64 text that this
// library allocated; the caller gives it back with FreeBase64 (never with
// free or delete, which may belong to another heap on Windows). On failure
// (null argument, no memory) it returns FALSE and stores null, when ppszOut
// is not null. Thread-safe.
#ifndef ZEVO_UTIL_BASE64_H
#define ZEVO_UTIL_BASE64_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

ZEVOUTIL_EXPORT BOOL EncryptBase64(const char* pszText, char** ppszOut);

// Frees a text from EncryptBase64; null is allowed.
ZEVOUTIL_EXPORT void FreeBase64(char* pszBase64);

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_BASE64_H
