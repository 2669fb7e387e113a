// ZevoMessageBox: the library's only user-facing alarm. On Windows a real
// message box (no owner); on POSIX one line on standard error
// "<caption>: <text>". Used for faults that must never happen (a base-class
// OnReceive that runs, a trace that faults) and never blocks on POSIX.
#ifndef ZEVO_RUNTIME_MESSAGEBOX_H
#define ZEVO_RUNTIME_MESSAGEBOX_H

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

void ZevoMessageBox(const char* pszText, const char* pszCaption, UINT uType);

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_MESSAGEBOX_H
