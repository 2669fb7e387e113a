// CCriticalSectionWrap: a recursive lock (a Win32 critical section on
// Windows, a recursive pthread mutex on POSIX). The same thread may enter it
// again; every Enter needs one Leave. Not copyable.
//
// CCSLock: the scoped owner of one entry. Construction enters (unless told
// not to), lock() enters if not held, unlock() leaves early, destruction
// leaves if still held. The lock must outlive the CCSLock.
#ifndef ZEVO_UTIL_CRITICALSECTIONWRAP_H
#define ZEVO_UTIL_CRITICALSECTIONWRAP_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CCriticalSectionWrap {
 public:
  CCriticalSectionWrap();
  ~CCriticalSectionWrap();
  CCriticalSectionWrap(const CCriticalSectionWrap&) = delete;
  CCriticalSectionWrap& operator=(const CCriticalSectionWrap&) = delete;

  void Enter();
  void Leave();

 private:
  // Storage for the platform lock (pthread_mutex_t or CRITICAL_SECTION);
  // each platform file checks that its lock fits.
  alignas(16) unsigned char m_storage[64];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_CRITICALSECTIONWRAP_H
