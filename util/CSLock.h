// CCSLock: the scoped owner of one entry into a CCriticalSectionWrap.
// Construction enters (unless told not to), lock() enters if not held,
// unlock() leaves early, destruction leaves if still held. The lock must
// outlive the CCSLock.
#ifndef ZEVO_UTIL_CSLOCK_H
#define ZEVO_UTIL_CSLOCK_H

#include <zevo/util/CriticalSectionWrap.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CCSLock {
 public:
  explicit CCSLock(CCriticalSectionWrap& cs, BOOL fLock = TRUE);
  explicit CCSLock(CCriticalSectionWrap* pcs, BOOL fLock = TRUE);
  ~CCSLock();
  CCSLock(const CCSLock&) = delete;
  CCSLock& operator=(const CCSLock&) = delete;

  void lock();
  void unlock();
  BOOL IsLocked() const { return m_fLocked; }

 private:
  CCriticalSectionWrap* m_pcs;
  BOOL m_fLocked;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_CSLOCK_H
