/*
 * Prints the alarm to stderr with trailing line breaks cut off.
 */
#include <zevo/runtime/MessageBox.h>

#include <cstdio>
#include <cstring>

namespace ZEVOSDK {

void ZevoMessageBox(const char* pszText, const char* pszCaption, UINT /*uType*/) {
  const char* text = pszText != nullptr ? pszText : "";
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  // For "fault\r\n" n drops from 7 to 5, and the precision stops the output there.
  std::fprintf(stderr, "%s: %.*s\n", pszCaption != nullptr ? pszCaption : "Error", (int)n, text);
  std::fflush(stderr);
}

}  // namespace ZEVOSDK
