// CWinSockSuper: the base of the three protocol engines (CLANX, CLANXProbe,
// CSNMP). It owns the engine's control window, on which the engine sets its
// timers, and declares OnReceive, through which a transport module hands a
// received datagram to the engine that sent through it.
//
// OnReceive is called on the message-loop thread; pSource is the INetSub the
// datagram arrived on, pFrom the sender's _NODEADDR, pData/nLen the datagram.
// The pointers are valid only during the call.
#ifndef ZEVO_RUNTIME_WINSOCKSUPER_H
#define ZEVO_RUNTIME_WINSOCKSUPER_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/runtime/TimerWnd.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CWinSockSuper {
 public:
  CWinSockSuper();
  virtual ~CWinSockSuper();
  CWinSockSuper(const CWinSockSuper&) = delete;
  CWinSockSuper& operator=(const CWinSockSuper&) = delete;

  // Overridden by every engine; the base only raises an alarm.
  virtual void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen);

 protected:
  CTimerWnd m_ControlWnd;
  BOOL m_fCreated;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_WINSOCKSUPER_H
