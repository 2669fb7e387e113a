/*
 * Keeps m_fLocked TRUE while this object owes the lock one Leave, so a repeated lock or unlock, or
 * a null lock pointer, does nothing.
 */
#include <zevo/util/CSLock.h>

namespace ZEVOSDK {

CCSLock::CCSLock(CCriticalSectionWrap& cs, BOOL fLock) : m_pcs(&cs), m_fLocked(FALSE) {
  if (fLock) lock();
}

CCSLock::CCSLock(CCriticalSectionWrap* pcs, BOOL fLock) : m_pcs(pcs), m_fLocked(FALSE) {
  if (fLock) lock();
}

CCSLock::~CCSLock() { unlock(); }

void CCSLock::lock() {
  if (m_pcs != nullptr && !m_fLocked) {
    m_pcs->Enter();
    m_fLocked = TRUE;
  }
}

void CCSLock::unlock() {
  if (m_pcs != nullptr && m_fLocked) {
    m_fLocked = FALSE;
    m_pcs->Leave();
  }
}

}  // namespace ZEVOSDK
