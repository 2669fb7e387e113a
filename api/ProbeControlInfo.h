// _PROBE_CONTROL_INFO: the control record of the list retrieval of one card
// found by discovery or by reboot polling, private to the facade
// (CNetAPI::m_listProbe, in the order the cards were found).
#ifndef ZEVO_API_PROBECONTROLINFO_H
#define ZEVO_API_PROBECONTROLINFO_H

#include <cstddef>
#include <list>

#include <zevo/ZevoTypes.h>
#include <zevo/lanx/LANX.h>
#include <zevo/snmp/SNMP.h>

namespace ZEVOSDK {

class CNetAPI;
class CProbeInfo;

struct _PROBE_CONTROL_INFO {
  CNetAPI* pNetAPI;        // the owning facade
  CProbeInfo* pProbeInfo;  // the card, owned by the record until it is handed on
  CLANX lanx;              // the card's own LANX engine
  CSNMP snmp;              // the card's own SNMP engine
  BOOL fStarted;           // TRUE: its retrieval is running; FALSE: waiting

  // Its place in CNetAPI::m_listProbe, so that it leaves without a search.
  std::list<_PROBE_CONTROL_INFO*>::iterator itListed;
  // Its place among the waiting cards (CProbeWaitList, which sets them).
  unsigned long long nFoundOrder = 0;  // the order in which the cards were found
  size_t nWaitQueue = 0;               // its queue (protocol type and limit)
  BOOL fWaiting = FALSE;               // TRUE while queued
  _PROBE_CONTROL_INFO* pWaitPrev = nullptr;
  _PROBE_CONTROL_INFO* pWaitNext = nullptr;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_API_PROBECONTROLINFO_H
