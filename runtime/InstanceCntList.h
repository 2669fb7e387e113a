// CInstanceCntList: how many list retrievals run at the same time over each
// transport protocol, used by a facade as one counting semaphore per
// protocol.
//
// The facade appends one record per available protocol bit (lowest bit
// first, count 0) when it opens its discovery transports; a protocol without
// a record is never limited. Before starting a retrieval the list pass asks
// IsOver; a retrieval the engine accepted is counted with Increment and
// uncounted with Decriment when it ends. The limit is the protocol type's
// GetMaxInstance, so a limit of 0 holds every card of that protocol back.
//
// Ownership: the list owns its records (RemoveAllCount and the destructor
// delete them). Every operation except construction and destruction holds
// m_cs for its whole run, so each is atomic; each facade has its own list.
// Nothing throws out of it.
#ifndef ZEVO_RUNTIME_INSTANCECNTLIST_H
#define ZEVO_RUNTIME_INSTANCECNTLIST_H

#include <vector>

#include <zevo/ZevoTypes.h>
#include <zevo/util/CriticalSectionWrap.h>

namespace ZEVOSDK {

class CProtocolType;

// The count of one protocol.
struct _GETLIST_INSTANCE_COUNT {
  DWORD dwProtocolType;  // a single protocol bit
  int nCount;            // retrievals running
};

class CInstanceCntList : public std::vector<_GETLIST_INSTANCE_COUNT*> {
 public:
  CInstanceCntList();
  virtual ~CInstanceCntList();
  CInstanceCntList(const CInstanceCntList&) = delete;
  CInstanceCntList& operator=(const CInstanceCntList&) = delete;

  // Appends a record for dwProtocolType with count 0; FALSE when memory runs
  // out.
  BOOL AddCount(DWORD dwProtocolType);

  // TRUE when the record of pType's protocol has reached pType's limit.
  // FALSE for null, an empty list, or a protocol without a record.
  BOOL IsOver(CProtocolType* pType);

  // Adds +1 (or -1 with fDecriment) to the count of the first record of
  // pType's protocol and returns the new count; -1 for null or when the
  // protocol has no record. A count never goes below 0: a Decriment without
  // its Increment leaves it at 0.
  int Calc(CProtocolType* pType, BOOL fDecriment);
  void Increment(CProtocolType* pType);
  void Decriment(CProtocolType* pType);

  // Sets every count to 0 (all retrievals were removed).
  void ResetAllCount();
  // Deletes every record.
  void RemoveAllCount();

  CCriticalSectionWrap m_cs;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_INSTANCECNTLIST_H
