/*
 * Keeps heap-allocated counters in a vector, one per AddCount call, and finds them by a linear
 * search on the protocol value. IsOver compares a counter with the limit it reads from the
 * protocol type at that moment, so no limit is stored here. Increment and Decriment both go
 * through Calc and drop its result, so a protocol without a counter passes through them silently.
 */
#include <zevo/runtime/InstanceCntList.h>

#include <climits>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

CInstanceCntList::CInstanceCntList() { ZEVO_TRACE("CInstanceCntList::CInstanceCntList\n"); }

CInstanceCntList::~CInstanceCntList() {
  ZEVO_TRACE("CInstanceCntList::~CInstanceCntList\n");
  RemoveAllCount();
}

// Existing records are not searched for the same protocol. With two of them Calc would step only
// the first while IsOver tests both, so callers add each protocol once.
BOOL CInstanceCntList::AddCount(DWORD dwProtocolType) {
  ZEVO_TRACE("CInstanceCntList::AddCount\n");
  CCSLock lock(m_cs);
  _GETLIST_INSTANCE_COUNT* pCount = new (std::nothrow) _GETLIST_INSTANCE_COUNT;
  if (pCount == nullptr) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  pCount->dwProtocolType = dwProtocolType;
  pCount->nCount = 0;
  try {
    push_back(pCount);
  } catch (...) {
    // The vector can throw while growing. The record is not in the list yet, so RemoveAllCount
    // would never reach it and it has to be deleted here.
    ZEVO_TRACE("NEW\texception\n");
    delete pCount;
    return FALSE;
  }
  return TRUE;
}

BOOL CInstanceCntList::IsOver(CProtocolType* pType) {
  ZEVO_TRACE("CInstanceCntList::IsOver\n");
  CCSLock lock(m_cs);
  if (pType == nullptr) {
    ZEVO_TRACE("CInstanceCntList::IsOver\tinvalid param\n");
    return FALSE;
  }
  if (empty()) {
    ZEVO_TRACE("CInstanceCntList::IsOver\tno item\n");
    return FALSE;
  }
  try {
    const DWORD dwType = pType->GetProtocolType();
    const int nMax = pType->GetMaxInstance();
    for (const _GETLIST_INSTANCE_COUNT* pCount : *this) {
      // With a limit of 2, counts 0 and 1 let another retrieval start and count 2 answers TRUE.
      if (pCount->dwProtocolType == dwType && pCount->nCount >= nMax) {
        ZEVO_TRACE("CInstanceCntList::IsOver\t[%s]protocol [%d]over\n", pType->GetProtocolName(),
                   nMax);
        return TRUE;
      }
    }
  } catch (...) {
    ZEVO_TRACE("CInstanceCntList::IsOver\texception\n");
  }
  return FALSE;
}

int CInstanceCntList::Calc(CProtocolType* pType, BOOL fDecriment) {
  ZEVO_TRACE("CInstanceCntList::Calc\n");
  CCSLock lock(m_cs);
  if (pType == nullptr) {
    ZEVO_TRACE("CInstanceCntList::Calc\tinvalid param\n");
    return -1;
  }
  int nStep = 1;
  if (fDecriment) {
    ZEVO_TRACE("CInstanceCntList::Calc\tfDecriment is TRUE\n");
    nStep = -1;
  }
  try {
    const DWORD dwType = pType->GetProtocolType();
    for (_GETLIST_INSTANCE_COUNT* pCount : *this) {
      if (pCount->dwProtocolType != dwType) continue;
      // Neither below 0 (an unmatched Decriment would let more retrievals
      // run than the limit allows) nor past INT_MAX.
      if ((nStep < 0 && pCount->nCount > 0) || (nStep > 0 && pCount->nCount < INT_MAX)) {
        pCount->nCount += nStep;
      }
      // A count already at its bound is returned unchanged.
      return pCount->nCount;
    }
  } catch (...) {
    ZEVO_TRACE("CInstanceCntList::Calc\texception\n");
    return 0;
  }
  return -1;
}

void CInstanceCntList::Increment(CProtocolType* pType) {
  ZEVO_TRACE("CInstanceCntList::Increment\n");
  // Calc locks m_cs again on the same thread, so the lock must be re-entrant; Decriment relies on
  // this too.
  CCSLock lock(m_cs);
  Calc(pType, FALSE);
}

void CInstanceCntList::Decriment(CProtocolType* pType) {
  ZEVO_TRACE("CInstanceCntList::Decriment\n");
  CCSLock lock(m_cs);
  Calc(pType, TRUE);
}

void CInstanceCntList::ResetAllCount() {
  ZEVO_TRACE("CInstanceCntList::ResetAllCount\n");
  CCSLock lock(m_cs);
  for (_GETLIST_INSTANCE_COUNT* pCount : *this) pCount->nCount = 0;
}

void CInstanceCntList::RemoveAllCount() {
  ZEVO_TRACE("CInstanceCntList::RemoveAllCount\n");
  CCSLock lock(m_cs);
  // The vector holds plain pointers and clear() frees none of the records, so they are deleted
  // first.
  for (_GETLIST_INSTANCE_COUNT* pCount : *this) delete pCount;
  clear();
}

}  // namespace ZEVOSDK
