// CSNMP: the SNMP v1 request engine (RFC 1157). One engine runs one
// conversation at a time with one card: it opens a transport endpoint
// through its own loader, sends one request, waits for the matching reply or
// a time-out, decides what to ask next, and finally reports the outcome to
// the caller's callback.
//
// Conversations (call methods):
//   - simple: one message the caller built, sent as it is; the reply is kept
//     in the engine (GetSimpleReplyPacket);
//   - list: the list object set (snmp/ObjectTable.h) read into a probe
//     record's SNMP objects: scalars with GetRequests, table columns walked
//     with GetNextRequests;
//   - detail: the detail object set read the same way into a detail
//     record's SNMP objects; of the two ways cards report IP trap
//     destinations (a table, or two fixed destinations) only the one the
//     card has is asked, and cards of revision 'I' on are not asked for
//     Rendezvous;
//   - set: the detail objects the record's detail tree marks for writing,
//     one SetRequest each, with ZEVO_RESULT_PROGRESS after every one the
//     card acknowledges.
//
// Every request carries a one-octet request id: the engine's id plus one
// (255 wraps to 0; the first request after construction carries 0), resends
// included; a simple message keeps the caller's id. A reply counts only when
// it comes from the address the request went to and carries the id of the
// request in flight; anything else is ignored and the timer keeps running.
// Each attempt waits the option's time-out divided among its attempts
// (time-out x 1000 / (retries + 1) ms; at least 10000 ms over the direct USB
// connection); after a time-out the same step is sent again while the
// conversation's time-outs, counted over all its requests, stay within the
// option's retries. SNMP goes to UDP port 161 on PROTOCOL_UDP whatever the
// options say; on another transport the SNMP port of its plug-in row
// decides (0xFFFFFFFF: the transport's own port).
//
// Outcome: ZEVO_RESULT_START from an operation means that exactly one final
// callback follows: ZEVO_RESULT_DONE, ZEVO_RESULT_TIMEOUT,
// ZEVO_RESULT_REPLY_ERROR (simple: the agent answered with an error status)
// or ZEVO_RESULT_RESOURCE_ERROR; the set conversation reports
// ZEVO_RESULT_PROGRESS before it (that callback may neither destroy the
// engine nor start a conversation). The final callback is always the engine's
// last action on its path, so it may destroy the engine or start the next
// conversation; it never comes before the operation has returned. A
// conversation that ends while it starts returns its end instead:
// ZEVO_RESULT_DONE when there is nothing to ask (a set conversation with no
// marked object), ZEVO_RESULT_RESOURCE_ERROR when the first request cannot
// be built or timed. Any other result of an operation means that no
// callback follows. The engine keeps no queue: a new conversation may start
// only after the previous one has finished.
//
// Records are not owned: a record given to an operation must live until its
// final callback (or the engine's end). The engine replaces the record's
// SNMP objects (list: CProbeInfo::m_MIBObjList, detail:
// CDetailInfo::m_SNMPObjList) and only appends to them; the set
// conversation marks the detail objects it writes (the marks stay).
//
// Threads: everything, transport deliveries and timers included, runs on
// the thread that runs the message loop; only the count of live engines is
// shared between engines and it is locked.
#ifndef ZEVO_SNMP_SNMP_H
#define ZEVO_SNMP_SNMP_H

#include <ctime>
#include <string>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/PacketList.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/CriticalSectionWrap.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

class CDetailInfo;
class CMIBObjList;
class CNetSubLoader;
class CProbeInfo;
class CZEVOOption;
class SNMPPacket;
struct _SNMP_OBJECT_INFO;

// The running conversation (CSNMP::m_CallMethod).
enum ZEVO_SNMP_CALLMETHOD {
  SNMP_CALL_NONE = 0,
  SNMP_CALL_SIMPLE = 1,     // one caller-made message; done after 1 reply
  SNMP_CALL_GETLIST = 2,    // the list object set; done at row 15
  SNMP_CALL_GETDETAIL = 3,  // the detail object set; done at row 30
  SNMP_CALL_SETDETAIL = 4,  // the marked detail objects; done after the last object
};

// The SNMP port on UDP.
constexpr WORD SNMP_UDP_PORT = 161;
// An attempt over the direct USB connection waits at least this long.
constexpr int SNMP_USB_MIN_TIMEOUT_MS = 10000;
// Size of the current-identifier buffer.
constexpr int SNMP_CURRENT_OID_SIZE = 259;
// Bounds of the list and detail conversations against an agent whose walk
// never leaves a column. The longest columns a card serves are its version
// tables (one row per firmware component, a few dozen at most); the trap
// tables hold 4 rows and the device, marker and time-server tables a few.
// A walked object ends after 512 rows, ten times what any card reports
// and still more than a walk needs to run the request id round.
constexpr int SNMP_MAX_WALK_ROWS = 512;
// A whole conversation: a card's list conversation takes about 50
// requests, its detail conversation fewer than 100. Past 1024 requests
// every column ends at its next answer, so a conversation sends at most
// that many plus one per remaining row and its resends, and keeps at most
// that many objects (about 0.5 MB).
constexpr int SNMP_MAX_CONVERSATION_REQUESTS = 1024;
// A message the engine builds is at most one packet.
constexpr int SNMP_MAX_MESSAGE = PACKET_DATA_SIZE;

// What the engine knows about the IP trap destinations of the card in a
// detail conversation.
enum SNMP_TRAP_TABLE_STATE {
  SNMP_TRAP_TABLE_UNKNOWN = 0,
  SNMP_TRAP_TABLE_PRESENT = 1,  // the card reported the trap table
  SNMP_TRAP_TABLE_ABSENT = 2,   // it has two fixed destinations instead
};

class ZEVOAPI_EXPORT CSNMP : public CWinSockSuper {
 public:
  CSNMP();
  // Closes the endpoint, closes every transport instance the loader still
  // records, deletes the loader; the last initialised engine ends the trace.
  ~CSNMP() override;

  // Counts the engine among the live ones (the first starts the trace with
  // pszConfigName), keeps pOption (not owned; it must outlive the engine),
  // takes its community, and makes the engine's loader. Returns 0 without
  // the control window. When the loader cannot be made ready the engine
  // stays without one and every conversation answers ZEVO_RESULT_NOT_INIT.
  // A second call counts the engine only once.
  int Initialize(const char* pszConfigName, CZEVOOption* pOption);

  // Reads the list object set into pProbeInfo's SNMP objects (emptied
  // first) from the card's address.
  ZEVO_RESULT GetList(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo);

  // Reads the detail object set into pDetailInfo's SNMP objects (emptied
  // first) from the card's address.
  ZEVO_RESULT GetDetail(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo);

  // Marks pDetailInfo's stored detail objects from its detail tree
  // (MakeSetDetailPacket) and writes every marked object, in list order, with
  // a SetRequest. Objects the last detail conversation did not store cannot
  // be written.
  ZEVO_RESULT SetDetail(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo);

  // Sends nLength octets of pData (a complete SNMP message carrying
  // bRequestID, at most 512 octets) through a transport of pProtocolType to
  // *pNodeAddr and waits up to nTimeout seconds, divided among the
  // attempts, for the reply with that id. The caller's buffers are copied.
  ZEVO_RESULT SendSimplePacket(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam,
                               CProtocolType* pProtocolType, _NODEADDR* pNodeAddr, BYTE bRequestID,
                               const BYTE* pData, int nLength, int nTimeout);

  // The simple packet: the caller's message before the exchange; after a
  // successful simple conversation the reply (bReply 1). Valid while the
  // engine lives; overwritten by the next simple conversation.
  _PACKET* GetSimpleReplyPacket() { return &m_SimplePacket; }

  // Builds a one-binding message with the engine's community into pBuffer
  // (at least SNMP_MAX_MESSAGE octets) and returns its length, or -1 when it
  // cannot be built or would not fit.
  int MakePacket(BYTE* pBuffer, BYTE bPDUType, BYTE bRequestID, const BYTE* pOID, int nOIDLen,
                 BYTE bValueType, const BYTE* pValue, int nValueLen);

  // The community every request this engine builds carries: the option's
  // (taken at Initialize and at the start of each conversation), else
  // "quill".
  const char* GetCommunity() const { return m_strCommunity.c_str(); }

  // A datagram from the transport (pSource: the INetSub, pFrom: the
  // sender's _NODEADDR).
  void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) override;

 protected:
  // The last complete sub-identifier of an OID given as content octets
  // (the first octet, which codes the first two arcs, is skipped); 0 when
  // there is none, -1 for null octets or length 0. Values beyond INT_MAX
  // are given as INT_MAX.
  static int GetTableIndex(const BYTE* pOID, int nLength);

  // Milliseconds one attempt waits: nTimeout x 1000 / (nMaxRetry + 1), at
  // least SNMP_USB_MIN_TIMEOUT_MS on PROTOCOL_USB.
  static int AttemptTimeout(int nTimeout, int nMaxRetry, DWORD dwProtocolType);

  // Whether the OID a GetNextRequest answered with (pNext) comes after the
  // one it asked for (pAsked) in OID order: the walk must move forward.
  static BOOL IsAfterOID(const BYTE* pNext, int nNextLen, const BYTE* pAsked, int nAskedLen);

  // Sets the value and the set mark of every stored detail object whose
  // settings the detail tree marks for writing (nothing is unmarked), then
  // prepares the record's progress for the set conversation.
  void MakeSetDetailPacket(CDetailInfo* pDetailInfo);

  // The DateAndTime octets (RFC 2579, 11 octets) of the calendar fields of
  // *pTime with the time difference nTimeDifference (minutes from UTC):
  // year (2 octets, most significant first), month, day, hour, minutes,
  // seconds, deci-seconds 0, '+' or '-', hours and minutes of the
  // difference.
  static void EncodeDateAndTime(const struct tm* pTime, int nTimeDifference, BYTE* pOut);

  // Adds 1 to the request id (255 wraps to 0) and returns it; the id in
  // flight.
  BYTE GetNextReqID();
  BYTE GetReqID() const { return m_bRequestID; }

  // Sets the port of *pAddr for an SNMP request over dwProtocolType.
  void ChangePortNumber(_NODEADDR* pAddr, DWORD dwProtocolType);

 private:
  // The start of every conversation: the loader and options are there
  // (traced as pszFunction's failure otherwise); the caller's target; the
  // endpoint opened and the first request sent.
  BOOL IsReady(const char* pszFunction);
  void SetTarget(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo,
                 CDetailInfo* pDetailInfo, CMIBObjList* pObjList);
  ZEVO_RESULT Start(const char* pszFunction, ZEVO_SNMP_CALLMETHOD callMethod);

  ZEVO_RESULT CreateSocket(CProtocolType* pProtocolType, _NODEADDR* pNodeAddr);
  void CloseSocket();

  // Sends the request of the current step with its time-out:
  // ZEVO_RESULT_START when it went out. Otherwise the conversation is over
  // (ZEVO_RESULT_DONE at its end, or the failure) and the caller ends it:
  // Start closes the endpoint and returns the result, SendNextRequest
  // finishes. Nothing is called back here.
  ZEVO_RESULT SendRequest();
  // SendRequest while the conversation runs: its end is called back.
  void SendNextRequest();
  // Ends the conversation: closes the endpoint, then calls back. Nothing
  // of the engine may be touched afterwards.
  void Finish(ZEVO_RESULT result);

  void OnTimer();
  static void CALLBACK TimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

  // Row handling of the list (and detail) object sets.
  const _SNMP_OBJECT_INFO* ObjectTable() const;
  int ObjectCount() const;
  void StartRow(int nRow);
  void GoToNextRow();
  int GetNextIndex();
  void HandleObjectReply(const SNMPPacket& reply);
  void RemoveAllObjList(ZEVO_SNMP_CALLMETHOD callMethod);

  // Refreshes the community from the options.
  void TakeCommunity();

  CZEVOOption* m_pOption;  // not owned
  ZEVO_SNMP_CALLMETHOD m_CallMethod;
  CProbeInfo* m_pProbeInfo;    // the record being filled; not owned
  CDetailInfo* m_pDetailInfo;  // the same record in the detail and set conversations
  CMIBObjList* m_pObjList;     // the record's object list the conversation fills
  ZEVO_ENGINE_CALLBACK m_pfnCallback;
  LONG_PTR m_lCallbackParam;
  int m_nObjectIndex;  // row (list, detail), object list position (set), replies (simple)
  int m_nRetryCount;   // time-outs so far in this conversation
  INetSub* m_pNetSub;  // open endpoint, null when closed
  BYTE m_bRequestID;   // id of the request in flight; 0xFF after construction
  BYTE m_bCurrentOID[SNMP_CURRENT_OID_SIZE];  // content octets of the OID to ask next
  int m_nCurrentOIDLen;
  int m_nTrapTableState;  // SNMP_TRAP_TABLE_STATE
  int m_nWalkRows;        // objects the current walked row has stored
  int m_nRequests;        // requests the conversation has sent, resends included
  CProtocolType m_SimpleProtocolType;
  _NODEADDR m_SimpleNodeAddr;
  BYTE m_bSimpleRequestID;
  int m_nSimpleTimeout;  // seconds
  _PACKET m_SimplePacket;
  CNetSubLoader* m_pNetSubLoader;  // owned
  NETSUB_INIT m_NetSubInit;        // points at m_strConfigName and m_pOption
  std::string m_strCommunity;

  std::string m_strConfigName;
  _NODEADDR m_SentTo;  // where the request in flight went (port included)
  BOOL m_fInitialized;

  static int m_nInstances;
  static CCriticalSectionWrap m_csSNMP;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_SNMP_H
