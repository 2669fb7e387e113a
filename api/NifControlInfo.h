// _NIF_CONTROL_INFO: the control record of one request on a card's details
// (GetDetail, GetWirelessInfo, SetDetail, FactReset), private to the facade.
//
// The record lives in CNetAPI::m_listNif from the start of its request until
// its final callback (or until the facade removes it); its address is the
// value its engines hand back to the facade's engine callbacks.
#ifndef ZEVO_API_NIFCONTROLINFO_H
#define ZEVO_API_NIFCONTROLINFO_H

#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/lanx/LANX.h>
#include <zevo/snmp/SNMP.h>
#include <zevo/util/SecureZero.h>

namespace ZEVOSDK {

class CDetailInfo;
class CNetAPI;

struct _NIF_CONTROL_INFO {
  CNetAPI* pNetAPI;          // the owning facade
  CDetailInfo* pDetailInfo;  // the record the request works on
  CLANX lanx;                // the request's own LANX engine
  CSNMP snmp;                // the request's own SNMP engine
  char szPassword[512];      // current password (settings writes only)
  char szNewPassword[512];   // new password (settings writes only)
  ZEVO_DETAIL_CALLBACK pfnCallback;
  LONG_PTR lParam;
};

// Clears both passwords of a record (before it is freed).
inline void WipeNifPasswords(_NIF_CONTROL_INFO* pCtrl) {
  SecureZero(pCtrl->szPassword, sizeof(pCtrl->szPassword));
  SecureZero(pCtrl->szNewPassword, sizeof(pCtrl->szNewPassword));
}

}  // namespace ZEVOSDK

#endif  // ZEVO_API_NIFCONTROLINFO_H
