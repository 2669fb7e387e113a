// CNetAPI: the request facade, the one object a management application uses.
//
// It owns the discovery engine (CLANXProbe), keeps one list of control
// records per kind of request, and turns every engine callback into one call
// of the application's callback.
//
// Use: construct, Initialize (once; there is no un-initialise), then
// CreateProbeSocket (once), then any number of Probe and other requests.
// Every request returns a ZEVO_RESULT at once (include/ZevoResult.h):
// ZEVO_RESULT_START means that exactly one final callback follows, any other
// result that none does. A call made before a successful Initialize returns
// ZEVO_RESULT_NOT_INIT (0 or FALSE for the calls that return a mask or BOOL).
//
// Discovery. Probe removes the cards of an earlier discovery still waiting
// or being fetched (without callbacks) and broadcasts the discovery request.
// Every card that answers first has its list information fetched (LANX and,
// when the options ask for it and the card allows it, SNMP) within the
// per-protocol limit of concurrent retrievals (CProtocolType::GetMaxInstance);
// a UDP card addressed by unicast whose retrieval times out is retried once
// by broadcast. Then the probe callback is called once for the card: with
// ZEVO_RESULT_DONE and its CProbeInfo, which passes to the application (it
// deletes it), or with an error code and a null pointer. Each card is
// reported once per discovery: an answer with the MAC address of a card the
// discovery already found on the same protocol (a duplicated reply, or the
// answer to both the broadcast and a probe network) is dropped.
//
// Details of one card. GetDetail reads every setting of a card the
// application found into a new CDetailInfo (LANX, then SNMP when the card
// supports the MIB and is addressed by unicast); the callback gets it with
// ZEVO_RESULT_DONE, and the application deletes it, or a null pointer with
// any other result. GetWirelessInfo reads the wireless state of a card into
// the application's own CDetailInfo (one from GetDetail) and hands it back
// through the callback whatever the result. Either request may also return
// ZEVO_RESULT_DONE at once when there is nothing to ask the card (no
// callback follows; the application's record is unchanged). A facade that
// is destroyed while such a request (or a SetDetail or FactReset) runs
// deletes the request's detail record, whoever made it, without a callback:
// an application that destroys the facade before a request's final
// callback must not use or delete that record afterwards.
//
// Ownership. The option object and the configuration name given to
// Initialize are not copied: both must outlive the facade.
//
// Threads. Every call and every callback runs on the thread that runs the
// message loop (on Windows: the thread that owns the message queue). The
// application may start new requests, and delete a CProbeInfo it was given,
// from within a callback; it must not destroy the facade from within one.
#ifndef ZEVO_API_NETAPI_H
#define ZEVO_API_NETAPI_H

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/api/ProbeWaitList.h>
#include <zevo/lanx/LANXProbe.h>
#include <zevo/runtime/InstanceCntList.h>
#include <zevo/util/CriticalSectionWrap.h>

namespace ZEVOSDK {

class CAddrInfo;
class CDetailInfo;
class CProbeInfo;
class CZEVOOption;
class INetSub;
struct _PACKET;
struct _PROBE_CONTROL_INFO;
struct _NIF_CONTROL_INFO;
struct _AUTH_CONTROL_INFO;
struct _POLLING_CONTROL_INFO;
struct _PRINTERINFO_CONTROL_INFO;
struct _CHECKUDPUNICAST_CONTROL_INFO;
struct _GETADDR_CONTROL_INFO;
struct _ADDRESS_CONTROL_INFO;
class CProtocolType;

class ZEVOAPI_EXPORT CNetAPI {
 public:
  CNetAPI();
  virtual ~CNetAPI();
  CNetAPI(const CNetAPI&) = delete;
  CNetAPI& operator=(const CNetAPI&) = delete;

  // Starts the trace with the first facade of the process, initialises the
  // discovery engine and keeps pOption (may be null: no options). FALSE when
  // the discovery engine cannot be initialised; the facade then stays
  // uninitialised. pszConfigName (may be null) names the trace configuration
  // and is handed to every engine.
  BOOL Initialize(char* pszConfigName, CZEVOOption* pOption);

  // The text of a result code ("done", "timeout", ...), "unknown" for a
  // value outside 0 .. 15. A constant text, valid for the process.
  static const char* GetResultString(ZEVO_RESULT result);

  // A new packet for code outside the library, not cleared; null (and the
  // trace line "NEW\texception") when memory runs out. A record it is
  // handed to frees it like its own; otherwise release it with delete.
  static _PACKET* NewPacket();

  // The protocol types for which a probe transport exists (shared by all
  // facades of the process).
  DWORD GetAvailableProtocol();

  // Loads and opens the transports of the options and returns the mask of
  // the protocol types that work (0 when none, or when not initialised).
  DWORD CreateProbeSocket();

  // Hands a direct transport back to the discovery engine.
  BOOL CloseDirectSocket(INetSub* pNetSub);

  // Sets the probe callback and its value without starting discovery (reboot
  // polling reports through it).
  void SetProbeCallbackInfo(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam);

  // Starts discovery. dwProbeType bit 0: broadcast on UDP; bit 1: send to
  // the probe networks of the options. ZEVO_RESULT_START, then one probe
  // callback per card found.
  ZEVO_RESULT Probe(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam, DWORD dwProbeType);

  // Ends every reboot polling without callbacks.
  ZEVO_RESULT AbortPolling();

  // Waits for pProbeInfo's card (the request works on a copy) to answer
  // again after a restart: polls it by its MAC address one second after the
  // call and then at intervals that grow with the time waited (1 s up to
  // 15 s, 2 s, 5 s after 30 s, 10 s after 60 s; 10 s on a direct USB
  // connection) for dwWaitSeconds. A card that answers has its list
  // information fetched and arrives through the probe callback (of Probe or
  // SetProbeCallbackInfo) like a discovered one; when the time is up the
  // probe callback gets ZEVO_RESULT_TIMEOUT with the copy, valid during the
  // callback only; a poll that cannot be sent ends the polling the same way
  // with its result (ZEVO_RESULT_RESOURCE_ERROR, ZEVO_RESULT_FAILED).
  // ZEVO_RESULT_NOT_INIT when no probe callback is set.
  ZEVO_RESULT RebootPolling(CProbeInfo* pProbeInfo, unsigned long dwWaitSeconds);
  // Ends the reboot polling of pProbeInfo's card (by MAC address) and any
  // list retrieval of it that the polling started; no callback follows.
  void StopPolling(CProbeInfo* pProbeInfo);

  // Cards found by the running discovery whose probe callback has not come
  // yet (waiting for, or in, their list retrieval). An application that
  // needs to know when a discovery has delivered everything it found waits
  // for this to reach 0 after its listening time.
  int GetPendingProbeCount() const;

  // Reads all settings of pProbeInfo's card (the application keeps
  // pProbeInfo; the request works on a copy). ZEVO_RESULT_START, then one
  // callback.
  ZEVO_RESULT GetDetail(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo);

  // Writes the settings that pDetailInfo marks (IsSetupGroup and the other
  // set-up flags of its tree) to its card: unlock with pszPassword, then the
  // SNMP groups (a card with the MIB reached by unicast), then the LANX
  // groups with a commit that sets pszNewPassword (null texts are empty).
  // pDetailInfo must come from GetDetail (its stored replies are read) and
  // stays the application's. ZEVO_RESULT_START, then at most one
  // ZEVO_RESULT_NETWARE_CALL (when NetWare.IsSetupGroup: setting
  // NetWare.IsCancel in it ends the write with ZEVO_RESULT_FAILED), any
  // number of ZEVO_RESULT_PROGRESS, and one final callback, each with
  // pDetailInfo. A password that does not fit 511 characters (or the card's
  // frame once encoded) gives ZEVO_RESULT_PARAM_ERROR.
  ZEVO_RESULT SetDetail(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo,
                        const char* pszPassword, const char* pszNewPassword);

  // Returns pDetailInfo's card to its factory settings (password
  // pszPassword); the card restarts. ZEVO_RESULT_START, then any number of
  // ZEVO_RESULT_PROGRESS and one final callback, each with pDetailInfo.
  ZEVO_RESULT FactReset(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo,
                        const char* pszPassword);

  // Reads the printer's addressing facts of pProbeInfo's card into a new
  // CPrinterInfo (a replica of the card's record). ZEVO_RESULT_START, then one
  // callback: ZEVO_RESULT_DONE with the record, which passes to the
  // application, or an error and null.
  ZEVO_RESULT GetPrinterInfo(ZEVO_PRINTERINFO_CALLBACK pfnCallback, LONG_PTR lParam,
                             CProbeInfo* pProbeInfo);
  // Asks whether pProbeInfo's card answers directed UDP at its IPv4 address
  // (the one it answered from on UDP, else the one it reported).
  // ZEVO_RESULT_START, then one callback with a copy of the card record that
  // passes to the application whatever the result (ZEVO_RESULT_DONE: it
  // answers; the copy says IsUDPUnicast). ZEVO_RESULT_NO_ADDRESS when the
  // card's address is not known.
  ZEVO_RESULT CheckUDPUnicast(ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam,
                              CProbeInfo* pProbeInfo);

  // Resolves one address of a card into another (records/AddrInfo.h):
  // pAddrInfo holds the resolution and the address known, 1 interface name
  // or IP address, 2 MAC address or IP address, 3 name or IP address, and
  // stays the application's (it must live until the callback, or until
  // CancelGetAddress or the facade's destruction). The request runs a
  // discovery of its own (broadcast and the probe networks of the options)
  // and asks every card that answers for what the query needs; the first
  // card whose address equals the one given ends it, with the looked-up
  // address written into pAddrInfo: ZEVO_RESULT_DONE, or
  // ZEVO_RESULT_NO_ADDRESS when that card has no such address (the field is
  // then empty). When no card matches within the time-out of the options:
  // ZEVO_RESULT_TIMEOUT. ZEVO_RESULT_START, then that one callback with
  // pAddrInfo; ZEVO_RESULT_PARAM_ERROR for a combination the list above
  // does not name. Several requests may run at once.
  ZEVO_RESULT GetAddress(ZEVO_ADDR_CALLBACK pfnCallback, LONG_PTR lParam, CAddrInfo* pAddrInfo);
  // Ends every address request; no callback follows, not even a time-out.
  void CancelGetAddress();

  // Checks pszPassword on pProbeInfo's card (the request works on a copy of
  // the record). Once (fPolling FALSE): ZEVO_RESULT_START, then one callback
  // with the result (ZEVO_RESULT_DONE: right; ZEVO_RESULT_PASSWORD_ERROR,
  // ZEVO_RESULT_OTHER_LOCKED, ...) and the copy, valid during the callback
  // only. Polling (fPolling TRUE): the check, with a lock after it, is sent
  // every second until StopAuthPolling; only the first answer is reported.
  ZEVO_RESULT CheckPasswd(CProbeInfo* pProbeInfo, const char* pszPassword,
                          ZEVO_PROBE_CALLBACK pfnCallback, LONG_PTR lParam, BOOL fPolling);
  // Ends the password polling of pProbeInfo's card (found by MAC address);
  // with fLock the card is locked with the polling's password on the way
  // out. No callback follows.
  void StopAuthPolling(CProbeInfo* pProbeInfo, BOOL fLock);
  // Password checks and pollings still held (a polling that was stopped
  // with the lock is held until its lock has been answered).
  int GetPendingAuthCount() const;

  // Reads the wireless state of pDetailInfo's card into pDetailInfo
  // (Information.Wireless). ZEVO_RESULT_START, then one callback with
  // pDetailInfo.
  ZEVO_RESULT GetWirelessInfo(ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                              CDetailInfo* pDetailInfo);

 private:
  // Discovery.
  static void __stdcall ProbeCallback(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pProbeInfo);
  void OnProbe(ZEVO_RESULT result, CProbeInfo* pProbeInfo);

  // List retrieval of the found cards.
  void GetList();
  void OnGetList(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl);
  void OnGetListLANX(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl);
  void OnGetListSNMP(ZEVO_RESULT result, _PROBE_CONTROL_INFO* pCtrl);
  static void __stdcall GetListCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall GetListCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall GetListCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam);
  typedef void (CNetAPI::*GETLIST_HANDLER)(ZEVO_RESULT, _PROBE_CONTROL_INFO*);
  static void DispatchGetList(ZEVO_RESULT result, LONG_PTR lParam, GETLIST_HANDLER pfnHandler,
                              const char* pszName);
  // Starts the SNMP stage of one card (ZEVO_RESULT_START: its callback
  // follows).
  ZEVO_RESULT StartGetListSNMP(_PROBE_CONTROL_INFO* pCtrl);
  // The checks every request starts with: arguments missing ("<func>\tinvalid
  // param", ZEVO_RESULT_PARAM_ERROR), then the facade not initialised
  // ("<func>\tnot initialized", ZEVO_RESULT_NOT_INIT); ZEVO_RESULT_START when
  // the request may go on.
  ZEVO_RESULT CheckRequest(const char* pszFunc, bool fArguments) const;
  // Appends a waiting record for a found card (the record takes the card);
  // FALSE when memory runs out (the card stays the caller's).
  BOOL AddProbeControlInfo(CProbeInfo* pProbeInfo);
  void RemoveProbeControlInfo(_PROBE_CONTROL_INFO* pCtrl);
  void RemoveAllProbeControlInfo();
  // Removes every probe record and tells the application once.
  void StopProbe(ZEVO_RESULT result);

  // Requests on one card's details (api/NetAPIDetail.cpp).
  void OnGetDetail(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnGetDetailLANX(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnGetDetailSNMP(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnGetWirelessInfo(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  static void __stdcall GetDetailCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall GetDetailCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall GetWirelessInfoCallback(ZEVO_RESULT result, LONG_PTR lParam);
  // Settings writes and factory resets (api/NetAPISetDetail.cpp).
  void OnUnlock(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnSetDetail(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnSetDetailLANX(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnSetDetailSNMP(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  void OnFactReset(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  static void __stdcall UnlockCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall SetDetailCallbackLANX(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall SetDetailCallbackSNMP(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall FactResetCallback(ZEVO_RESULT result, LONG_PTR lParam);
  // Password checks and authentication polling (api/NetAPIAuth.cpp).
  void OnAuthPolling(ZEVO_RESULT result, _AUTH_CONTROL_INFO* pCtrl);
  void OnCheckPasswd(ZEVO_RESULT result, _AUTH_CONTROL_INFO* pCtrl);
  void OnLock(ZEVO_RESULT result, _AUTH_CONTROL_INFO* pCtrl);
  static void __stdcall CheckPasswdCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall LockCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void CALLBACK AuthPollingCallback(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
  typedef void (CNetAPI::*AUTH_HANDLER)(ZEVO_RESULT, _AUTH_CONTROL_INFO*);
  static void DispatchAuth(ZEVO_RESULT result, UINT_PTR value, AUTH_HANDLER pfnHandler,
                           const char* pszName);
  // Takes the record out of m_listAuth (when it is there) and frees it with
  // its timer window and card copy; no callback.
  void RemoveAuthControlInfo(_AUTH_CONTROL_INFO* pCtrl);
  void RemoveAllAuthControlInfo();
  // Printer information and the UDP-unicast check (api/NetAPIPrinterInfo.cpp).
  void OnGetPrinterInfo(ZEVO_RESULT result, _PRINTERINFO_CONTROL_INFO* pCtrl);
  void OnCheckUDPUnicast(ZEVO_RESULT result, _CHECKUDPUNICAST_CONTROL_INFO* pCtrl);
  static void __stdcall GetPrinterInfoCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void __stdcall CheckUDPUnicastCallback(ZEVO_RESULT result, LONG_PTR lParam);
  void RemoveAllPDIControlInfo();
  void RemoveAllCheckUDPUnicastControlInfo();
  // Address resolution (api/NetAPIAddress.cpp).
  BOOL CheckAddrType(CAddrInfo* pAddrInfo);
  // A new request record with its discovery engine's transports open and
  // its time-out running (ZEVO_RESULT_DONE), not yet in m_listGetAddr.
  ZEVO_RESULT CreateGetAddrControlInfo(ZEVO_ADDR_CALLBACK pfnCallback, LONG_PTR lParam,
                                       CAddrInfo* pAddrInfo, _GETADDR_CONTROL_INFO** ppGCI);
  ZEVO_RESULT SetGCITimer(_GETADDR_CONTROL_INFO* pGCI);
  void KillGCITimer(_GETADDR_CONTROL_INFO* pGCI);
  // Asks the request's cards that wait.
  void GetAddressInfo(_GETADDR_CONTROL_INFO* pGCI);
  void OnGetAddress(ZEVO_RESULT result, _GETADDR_CONTROL_INFO* pGCI, CProbeInfo* pProbeInfo);
  void OnGetAddressInfo(ZEVO_RESULT result, _ADDRESS_CONTROL_INFO* pACI);
  // The card's addresses as its interface-list entry (CNIF) shows them (IP
  // text, MAC text, MS network name) and its interface name reduced for
  // the comparison, into pView. FALSE when memory runs out.
  static BOOL SetViewAddresses(CProbeInfo* pCard, CAddrInfo* pView);
  // Ends a request: removes it, then calls its callback once with result.
  void EndGetAddress(_GETADDR_CONTROL_INFO* pGCI, ZEVO_RESULT result);
  static void __stdcall GetAddressCallback(ZEVO_RESULT result, LONG_PTR lParam,
                                           CProbeInfo* pProbeInfo);
  static void __stdcall GetAddressInfoCallback(ZEVO_RESULT result, LONG_PTR lParam);
  static void CALLBACK OnGetAddressTimeout(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
  void RemoveAllAddressControlInfo(_GETADDR_CONTROL_INFO* pGCI);
  void RemoveAtGetAddrControlInfo(_GETADDR_CONTROL_INFO* pGCI);
  void RemoveAllGetAddrControlInfo();
  // fTrace: the cancel's trace line for each request.
  void RemoveAllGetAddrControlInfo(BOOL fTrace);
  // Reboot polling (api/NetAPIPolling.cpp).
  static void CALLBACK OnTimer(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
  void OnPollingTimer(_POLLING_CONTROL_INFO* pCtrl);
  void EndPolling(_POLLING_CONTROL_INFO* pCtrl, ZEVO_RESULT result);
  static void __stdcall PollingCallback(ZEVO_RESULT result, LONG_PTR lParam, _NODEADDR* pFrom,
                                        BYTE* pFrame, int nLength);
  void OnPolling(ZEVO_RESULT result, _NODEADDR* pFrom, BYTE* pFrame, int nLength);
  static int PollingInterval(CProtocolType* pType, int64_t nElapsedSeconds);
  void RemovePollingControlInfo(_POLLING_CONTROL_INFO* pCtrl);
  void RemoveAllPollingControlInfo();
  // The end of a write or reset stage: the record leaves unless the result
  // is ZEVO_RESULT_PROGRESS, then the application's callback.
  void EndSetting(ZEVO_RESULT result, _NIF_CONTROL_INFO* pCtrl);
  typedef void (CNetAPI::*NIF_HANDLER)(ZEVO_RESULT, _NIF_CONTROL_INFO*);
  static void DispatchNif(ZEVO_RESULT result, LONG_PTR lParam, NIF_HANDLER pfnHandler,
                          const char* pszName);
  // A new record for a request on pDetailInfo, in m_listNif, its LANX
  // engine (and its SNMP engine when fSNMP) initialised; null after the
  // failure was traced under pszFunc.
  _NIF_CONTROL_INFO* AddNifControlInfo(const char* pszFunc, CDetailInfo* pDetailInfo,
                                       ZEVO_DETAIL_CALLBACK pfnCallback, LONG_PTR lParam,
                                       BOOL fSNMP, const char* pszCreateFailure);
  // Takes the record out of m_listNif and frees it and its engines; the
  // detail record only when fDeleteDetail.
  void RemoveNifControlInfo(_NIF_CONTROL_INFO* pCtrl, BOOL fDeleteDetail);
  void RemoveAllNifControlInfo();

  CZEVOOption* m_pOption;  // null: not initialised
  CLANXProbe m_probe;
  DWORD m_dwProbeType;
  LONG_PTR m_lProbeParam;
  BOOL m_fProbeStopped;
  char* m_pszConfigName;
  CInstanceCntList m_instanceCount;
  ZEVO_PROBE_CALLBACK m_pfnProbeCallback;
  std::list<_PROBE_CONTROL_INFO*> m_listProbe;  // owned records, in the order found
  CProbeWaitList m_waitingProbe;                // those of m_listProbe waiting to start
  std::set<std::string> m_setProbeFound;      // protocol and MAC of every card the discovery found
  std::list<_NIF_CONTROL_INFO*> m_listNif;    // owned records of the per-card requests
  std::list<_AUTH_CONTROL_INFO*> m_listAuth;  // owned records of password checks
  std::list<_POLLING_CONTROL_INFO*> m_listPolling;          // owned records of reboot pollings
  std::list<_PRINTERINFO_CONTROL_INFO*> m_listPrinterInfo;  // owned
  std::list<_CHECKUDPUNICAST_CONTROL_INFO*> m_listCheckUDPUnicast;  // owned
  std::list<_GETADDR_CONTROL_INFO*> m_listGetAddr;  // owned records of address requests
  CCriticalSectionWrap m_csGetAddr;                 // guards m_listGetAddr and every ACIList
  BOOL m_fCounted;                                  // this object's Initialize raised m_nInstances

  static int m_nInstances;
  static DWORD m_dwAvailableProtocol;
  static CCriticalSectionWrap m_csInstances;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_API_NETAPI_H
