// CProbeWaitList: the waiting records of the list pass, one queue per
// protocol type and limit, each in the order found.
#include <zevo/api/ProbeWaitList.h>

#include <new>

#include <zevo/api/ProbeControlInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/InstanceCntList.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

CProbeWaitList::CProbeWaitList() : m_nNextOrder(0), m_nCount(0) {}

BOOL CProbeWaitList::Add(_PROBE_CONTROL_INFO* pCtrl) {
  const CProtocolType* pType = pCtrl->pProbeInfo->GetProtocolType();
  const DWORD dwType = pType->GetProtocolType();
  const int nMax = pType->GetMaxInstance();
  size_t nQueue = 0;
  while (nQueue < m_queues.size()) {
    const QUEUE& queue = m_queues[nQueue];
    if (queue.dwProtocolType == dwType && queue.nMaxInstance == nMax) break;
    ++nQueue;
  }
  if (nQueue == m_queues.size()) {
    try {
      m_queues.push_back(QUEUE{dwType, nMax, nullptr, nullptr});
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
  }
  pCtrl->nWaitQueue = nQueue;
  pCtrl->nFoundOrder = m_nNextOrder++;
  pCtrl->fWaiting = FALSE;
  Requeue(pCtrl);
  return TRUE;
}

void CProbeWaitList::Requeue(_PROBE_CONTROL_INFO* pCtrl) {
  if (pCtrl->fWaiting || pCtrl->nWaitQueue >= m_queues.size()) return;
  QUEUE& queue = m_queues[pCtrl->nWaitQueue];
  // Behind the last record found before it. A new card goes to the tail at
  // once; a card queued again passes only the cards found after it, and
  // only those that wait.
  _PROBE_CONTROL_INFO* pBefore = queue.pTail;
  while (pBefore != nullptr && pBefore->nFoundOrder > pCtrl->nFoundOrder) {
    pBefore = pBefore->pWaitPrev;
  }
  _PROBE_CONTROL_INFO* pAfter = pBefore != nullptr ? pBefore->pWaitNext : queue.pHead;
  pCtrl->pWaitPrev = pBefore;
  pCtrl->pWaitNext = pAfter;
  if (pBefore != nullptr) {
    pBefore->pWaitNext = pCtrl;
  } else {
    queue.pHead = pCtrl;
  }
  if (pAfter != nullptr) {
    pAfter->pWaitPrev = pCtrl;
  } else {
    queue.pTail = pCtrl;
  }
  pCtrl->fWaiting = TRUE;
  ++m_nCount;
}

void CProbeWaitList::Remove(_PROBE_CONTROL_INFO* pCtrl) {
  if (!pCtrl->fWaiting || pCtrl->nWaitQueue >= m_queues.size()) return;
  QUEUE& queue = m_queues[pCtrl->nWaitQueue];
  if (pCtrl->pWaitPrev != nullptr) {
    pCtrl->pWaitPrev->pWaitNext = pCtrl->pWaitNext;
  } else {
    queue.pHead = pCtrl->pWaitNext;
  }
  if (pCtrl->pWaitNext != nullptr) {
    pCtrl->pWaitNext->pWaitPrev = pCtrl->pWaitPrev;
  } else {
    queue.pTail = pCtrl->pWaitPrev;
  }
  pCtrl->pWaitPrev = nullptr;
  pCtrl->pWaitNext = nullptr;
  pCtrl->fWaiting = FALSE;
  --m_nCount;
}

void CProbeWaitList::Clear() {
  m_queues.clear();
  m_nCount = 0;
}

_PROBE_CONTROL_INFO* CProbeWaitList::Next(CInstanceCntList* pCounts) {
  _PROBE_CONTROL_INFO* pNext = nullptr;
  for (const QUEUE& queue : m_queues) {
    _PROBE_CONTROL_INFO* pHead = queue.pHead;
    if (pHead == nullptr || (pNext != nullptr && pNext->nFoundOrder < pHead->nFoundOrder)) {
      continue;
    }
    // Every record of a queue has the same protocol and limit: when its
    // first is over, all are.
    if (pCounts->IsOver(pHead->pProbeInfo->GetProtocolType())) continue;
    pNext = pHead;
  }
  return pNext;
}

}  // namespace ZEVOSDK
