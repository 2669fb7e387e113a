/*
 * Passes its arguments straight to MessageBoxA, which blocks until the box is dismissed.
 */
#include <zevo/runtime/MessageBox.h>

namespace ZEVOSDK {

void ZevoMessageBox(const char* pszText, const char* pszCaption, UINT uType) {
  MessageBoxA(nullptr, pszText, pszCaption, uType);
}

}  // namespace ZEVOSDK
