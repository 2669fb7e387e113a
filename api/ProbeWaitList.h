// CProbeWaitList: the found cards of a facade that wait for their list
// retrieval, so that the list pass finds the next one to start without
// walking them all.
//
// The list pass starts, of the waiting cards, the one found first whose
// protocol is below its limit (CInstanceCntList::IsOver). The waiting
// records are kept in one queue per protocol and limit, each in the order
// the cards were found, so the next card to start is the earliest of the
// queues' first records that is not over: one look per queue (a facade has
// a queue per protocol it found cards on), whatever the number of cards.
// A card's queue is that of the protocol type and limit it had when it was
// found.
//
// The records stay the facade's (CNetAPI::m_listProbe owns them); this list
// only links them through their wait fields (_PROBE_CONTROL_INFO), so that
// taking a record out and putting it back never allocates. A record must be
// removed (Remove or Clear) before it is deleted. Used on the facade's
// thread only.
#ifndef ZEVO_API_PROBEWAITLIST_H
#define ZEVO_API_PROBEWAITLIST_H

#include <cstddef>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class CInstanceCntList;
struct _PROBE_CONTROL_INFO;

class CProbeWaitList {
 public:
  CProbeWaitList();
  CProbeWaitList(const CProbeWaitList&) = delete;
  CProbeWaitList& operator=(const CProbeWaitList&) = delete;

  // Queues a newly found card's record behind every card found before it
  // (the record's pProbeInfo must be set). FALSE when memory runs out; the
  // record is then not queued.
  BOOL Add(_PROBE_CONTROL_INFO* pCtrl);
  // Queues again a record that Add queued once and that was taken out (its
  // retrieval started and is to be made again): back at its place in the
  // order found. Never allocates.
  void Requeue(_PROBE_CONTROL_INFO* pCtrl);
  // Takes a record out; nothing when it is not queued.
  void Remove(_PROBE_CONTROL_INFO* pCtrl);
  // Forgets every record (they are not touched).
  void Clear();

  // The waiting record found first whose protocol is below its limit in
  // pCounts; null when there is none. The record stays queued.
  _PROBE_CONTROL_INFO* Next(CInstanceCntList* pCounts);

  // Records queued.
  size_t Count() const { return m_nCount; }

 private:
  // The waiting records of one protocol type and limit, in the order found.
  struct QUEUE {
    DWORD dwProtocolType;
    int nMaxInstance;
    _PROBE_CONTROL_INFO* pHead;
    _PROBE_CONTROL_INFO* pTail;
  };

  std::vector<QUEUE> m_queues;
  unsigned long long m_nNextOrder;  // the found order of the next record added
  size_t m_nCount;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_API_PROBEWAITLIST_H
