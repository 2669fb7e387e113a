// CLANX: the LANX request engine. One engine carries out one LANX operation
// at a time against one card: it builds the operation's list of request
// frames, opens a transport endpoint for the card's protocol type, sends the
// requests one after another, each with its own time-out and resends,
// replaces every request in the list by its reply, may append requests while
// the operation runs, and at the end moves the replies into the card's record
// and reports through the caller's callback.
//
// This header also holds the frame side of the engine: how a request frame
// is built (and when its data are enciphered), how a reply frame is checked
// and deciphered, and the readers and the writer that find a field inside a
// frame's data through the parameter table (lanx/ParamTable.h).
//
// LANX frame (UDP port 3289), all multi-byte fields big-endian:
//
//   offset size field
//   0      5    magic "KALDO"
//   5      1    packet type: requests 'P' read/broadcast, 'Q' read/unicast,
//               'I' setup/broadcast, 'S' setup/unicast; replies the same in
//               lower case ('p'/'q' answer reads, 'i'/'s' setups), or 'c'
//   6      1    category, 0 to 5 (copied into the reply)
//   7      1    device number (0xFF in broadcast discovery and polling)
//   8      2    request code (copied into the reply)
//   10     2    result word: 0 in requests; in replies below 0x1000 and
//               0xE000..0xEFFF success, 0xFF00..0xFFFF "not supported"
//   12     2    data length: number of plain data bytes
//   14     n    data, n <= 498, so a frame fits the 512 bytes of a _PACKET
//
// A request is named CC-FFFF (category, code in hexadecimal: 00-0010).
//
// Encryption: an engine either has a forced setting (SetForceEncrypt with a
// nonzero flag: type and six MAC octets) or takes the values of its probe
// record (IsEncrypt, GetEncryptionType, GetMACAddressOctet). Type 1 ("mode
// 0") is the only type the system applies: CryptMode0 keyed by the card's
// six MAC octets, on the data only; the header's length field always holds
// the plain length, and an enciphered frame is sent with its data rounded up
// to an even length.
//
// The readers and the writer are static, so device records call them on
// stored packets without an engine. A _PARAMETER they fill points into the
// frame it was read from and is valid as long as that frame. No reader ever
// points past the bytes it was given.
//
// Operations (the read operations GetList, GetDetail, ...; SendSimplePacket)
// return a ZEVO_RESULT at once. ZEVO_RESULT_START means that exactly one
// final callback follows (ZEVO_RESULT_PROGRESS may come before it in the
// settings and reset stages); any other result means that none follows. The
// callback runs from the engine's receive or timer path and is always the
// engine's last action there, so a final callback may destroy the engine or
// start its next operation; a ZEVO_RESULT_PROGRESS callback may do neither.
//
// The engine does not own the records it works on: a record passed to an
// operation must live until the operation's final callback (or until the
// engine is destroyed). At the end of an operation the replies pass to the
// record (CopyReplyPacket); a simple packet's reply stays in the engine until
// its next operation.
//
// Replies are matched to the outstanding request by category and request
// code only (LANX has no sequence number), so a late reply to an earlier
// attempt of the same request counts as its reply. A card is recognised by
// the MAC address field of its replies; a request sent to one address
// (unicast) also accepts a reply only from that address.
//
// An engine is used on the thread that runs the message loop; the static
// operations may be called from any thread.
#ifndef ZEVO_LANX_LANX_H
#define ZEVO_LANX_LANX_H

#include <string>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/lanx/ParamTable.h>
#include <zevo/records/PacketList.h>
#include <zevo/records/Parameter.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/CriticalSectionWrap.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

class CAddrInfo;
class CDetailInfo;
class CLANXSetupData;
class CNetSubLoader;
class CPrinterInfo;
class CProbeInfo;
class CZEVOOption;

// The UDP port cards answer LANX on.
constexpr WORD LANX_PORT = 3289;

// What the engine's running operation is (CLANX::m_nCallMethod). Stored and
// compared as numbers.
enum LANX_CALL_METHOD {
  LANX_CALL_NONE = 0,
  LANX_CALL_GETLIST = 1,
  LANX_CALL_GETADDRESSINFO = 2,
  LANX_CALL_GETPRINTERINFO = 3,
  LANX_CALL_SIMPLE = 4,
  LANX_CALL_GETDETAIL = 5,
  LANX_CALL_GETWIRELESSINFO = 6,
  LANX_CALL_UNLOCK = 7,           // unlock, first stage
  LANX_CALL_UNLOCK_PASSWORD = 8,  // unlock, password stage
  LANX_CALL_SETDETAIL = 9,
  LANX_CALL_FACTRESET_UNLOCK = 10,  // factory reset, unlock stage
  LANX_CALL_FACTRESET = 11,         // factory reset, reset stage
  LANX_CALL_CHECKUDPUNICAST = 12,
  LANX_CALL_CHECKPASSWD_LOCK = 13,    // password check with lock
  LANX_CALL_PASSWD_FINAL = 14,        // password check or lock, final stage
  LANX_CALL_CHECKPASSWD_NOLOCK = 15,  // password check without lock
  LANX_CALL_LOCK = 16
};

// What the time-out of one attempt depends on (CLANX::CalcTimeout).
struct _LANX_TIMEOUT_INPUT {
  int nCallMethod;        // LANX_CALL_METHOD
  BYTE bPacketType;       // of the request: 'P', 'Q', 'I', 'S'
  BYTE bCategory;         // of the request
  WORD wCode;             // of the request
  int nLockMode;          // setup field LockMode of a 00-0100 request, -1 when none
  int nTimeout;           // seconds: the option's, or the simple packet's own
  int nMaxRetry;          // the option's resends
  DWORD dwSupportDevice;  // the record's support-device bits
  DWORD dwProtocolType;   // the protocol type the request goes out on
};

// What the read builders decide on, read from the card's record (and, for
// the follow-up requests of GetDetail, from its replies).
struct _LANX_CARD_FACTS {
  BOOL fUnicast;                    // IsUnicast
  DWORD dwProtocol;                 // GetNICProtocol
  BYTE bPhysicalType;               // GetNICPhysicalType
  DWORD dwDevice;                   // GetSupportDevice
  BOOL fSupport0041;                // IsSupport0041
  BOOL fRevE, fRevF, fRevG, fRevI;  // IsAfterLANXRev('E'), ('F'), ('G'), ('I')
  WORD wWireless;                   // PhysicalType of the 00-0050 reply (follow-ups only)
};

// One row of a read builder's table: the request, and when it is asked.
struct _LANX_READ_ROW {
  BYTE bCategory;
  WORD wCode;
  bool (*pfnWhen)(const _LANX_CARD_FACTS& card);
};

constexpr int LANX_HEADER_SIZE = 14;
constexpr int LANX_MAX_DATA = PACKET_DATA_SIZE - LANX_HEADER_SIZE;  // 498
// The one encryption type the system applies ("mode 0").
constexpr BYTE LANX_ENCRYPTION_MODE0 = 1;

// The encryption values a frame is built or read with.
struct _LANX_CIPHER_STATE {
  BOOL fEncrypt;  // a forced setting is present, or the record says IsEncrypt
  BYTE bType;     // encryption type; 0 with neither a forced setting nor a record
  BYTE bKey[6];   // the card's MAC octets
};

// Where CheckReplyPacket finds the MAC address in a reply: one row per
// request, the field of a 'p'/'q' reply and that of an 'i'/'s'/'c' reply
// (LANX_PARAM_END: the reply carries none and is not compared).
struct _LANX_MAC_FIELD {
  BYTE bCategory;
  WORD wCode;
  DWORD dwReplyID;
  DWORD dwSetupID;
};
constexpr int LANX_MAC_FIELD_ROWS = 25;
extern const _LANX_MAC_FIELD g_LANXMACField[LANX_MAC_FIELD_ROWS];

class ZEVOAPI_EXPORT CLANX : public CWinSockSuper {
 public:
  CLANX();
  ~CLANX() override;

  // ---- Set-up ------------------------------------------------------------

  // Makes the engine usable: counts it among the live engines (the first one
  // starts the trace), keeps pOption (not owned; it must outlive the engine)
  // and the configuration name (copied), and makes the engine's transport
  // loader. FALSE without the hidden window. When the loader cannot be made
  // ready the engine stays without one and every operation answers
  // ZEVO_RESULT_NOT_INIT. A second call counts the engine only once.
  BOOL Initialize(const char* pszConfigName, CZEVOOption* pOption);

  // ---- Read operations ---------------------------------------------------

  // The list information of a card found by discovery.
  ZEVO_RESULT GetList(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo);
  // The address information of a card for an address query: pAddrInfo is
  // the query record (not owned). lParam must not be 0.
  ZEVO_RESULT GetAddressInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                             CProbeInfo* pProbeInfo, CAddrInfo* pAddrInfo);
  // The replies a printer information record is decoded from.
  ZEVO_RESULT GetPrinterInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                             CPrinterInfo* pPrinterInfo);
  // Every reply a detail record is decoded from; more requests follow while
  // the replies tell that the card has more to say.
  ZEVO_RESULT GetDetail(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                        CDetailInfo* pDetailInfo);
  // The wireless survey replies of a card whose 00-0050 reply is stored.
  ZEVO_RESULT GetWirelessInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                              CDetailInfo* pDetailInfo);
  // Whether the card answers directed UDP at the four IPv4 octets pbIP4
  // (copied): on success the record is marked SetUDPUnicast(1).
  ZEVO_RESULT CheckUDPUnicast(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                              CProbeInfo* pProbeInfo, const BYTE* pbIP4);

  // ---- Password, lock, settings and factory reset ------------------------
  //
  // Each starts with the card's lock-status read (00-0100) and appends its
  // setup frames when the reply has told the password cipher type
  // (GetEncryptedPassword). The passwords are copied (null: empty) and wiped
  // when the operation ends or the engine goes. A password of more than 363
  // characters (whose Base64 form would not fit the 487 bytes of the frame's
  // Password field) is refused with ZEVO_RESULT_PARAM_ERROR before anything
  // is sent: a cut password could lock the owner out.

  // Checks pszPassword: the status read, an unlock (lock mode 0xF0) for
  // twice the option's time-out and, unless fNoLock, a lock (0x00) after it.
  ZEVO_RESULT CheckPasswd(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo,
                          const char* pszPassword, BOOL fNoLock);
  // Ends the unlock this client holds: the status read, then lock mode 0x00
  // with the password in the cipher type the engine last read (clear text
  // in a new engine).
  ZEVO_RESULT Lock(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo,
                   const char* pszPassword);
  // The first stage of a settings write: status read, unlock, lock; the
  // record's progress runs from 0 to 10 over the three replies
  // (ZEVO_RESULT_PROGRESS after each).
  ZEVO_RESULT Unlock(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo,
                     const char* pszPassword);
  // Factory reset: status read, unlock, reset (lock mode 0xFE); progress 16,
  // 33, 50 after the replies, then 5 a second up to 100 while the card
  // restarts, then ZEVO_RESULT_DONE.
  ZEVO_RESULT FactReset(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo,
                        const char* pszPassword);
  // Writes every group the detail tree marks (IsSetupGroup and the other
  // set-up flags) between an unlock frame and a commit frame that sets
  // pszNewPassword; the card's replies of a GetDetail must be stored in the
  // record. Progress runs from its current value to 50 over the frames,
  // then 5 a second up to 100 while the card restarts.
  ZEVO_RESULT SetDetail(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CDetailInfo* pDetailInfo,
                        const char* pszPassword, const char* pszNewPassword);

  // The password as a card of cipher type wCipherType wants it in the
  // Password field of a 00-0100 setup frame: 0 clear text, 1 Base64 (RFC
  // 4648), 0xFFFF nothing (length 0), any other type clear text. Writes at
  // most nSize bytes to pOut (no terminator) and returns their number; -1
  // when the encoded password does not fit nSize (nothing usable written)
  // or memory runs out.
  static int GetEncryptedPassword(const char* pszPassword, WORD wCipherType, BYTE* pOut, int nSize);

  // Sends one ready-made frame (at most 512 bytes, copied) to *pNodeAddr, or
  // by broadcast when fBroadcast is set (UDP), waiting nTimeoutSeconds in
  // all (spread over the option's resends). With pMAC (six octets, copied)
  // the reply must carry that MAC. The reply stays in the engine; read it
  // with the member form of GetReplyParam.
  ZEVO_RESULT SendSimplePacket(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                               CProtocolType* pProtocolType, _NODEADDR* pNodeAddr, const BYTE* pMAC,
                               int fBroadcast, const BYTE* pFrame, int nLength,
                               int nTimeoutSeconds);

  // Called by the transport with every datagram that arrives on the
  // engine's endpoint.
  void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) override;

  // The engine's timer procedures; the timer identifier is the engine.
  static void CALLBACK TimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
  static void CALLBACK TimerProcAfterSetting(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);

  // Milliseconds one attempt of a request waits for its reply.
  static int CalcTimeout(const _LANX_TIMEOUT_INPUT& in, BOOL* pfUSB);

  // ---- Frames ------------------------------------------------------------

  // Builds a request frame into pFrame (at least 512 bytes) and returns its
  // length: 14 + the data length, or 14 + the data length rounded up to even
  // when the data are enciphered. The discovery request 00-0000 is never
  // enciphered; otherwise the data are enciphered with a forced setting,
  // when the record says IsEncrypt, or for 00-0052 and 00-0065 (WEP key and
  // password setup) whatever the record says; a type other than mode 0 goes
  // plain. Returns 0 (nothing built) for a null frame, a data length outside
  // 0..498, or null data with a nonzero length.
  int MakePacket(BYTE* pFrame, BYTE bPacketType, BYTE bCategory, BYTE bDeviceNumber, WORD wCode,
                 WORD wResult, const BYTE* pData, int nDataLength);

  // Checks a received reply frame: length 14..512, magic, packet type
  // ('p', 'q', 'i', 's', 'c'), data length field + 14 equal to nLength;
  // then, when pExpectedMAC (six octets) is given, the MAC field of the
  // request (by category, code and packet type) against it. With
  // fAcceptUnsupported a result word of 0xFF00 or more passes without the
  // MAC comparison. A 'c' reply is checked through the same field as an
  // 'i'/'s' reply. TRUE when the frame may be used.
  static BOOL CheckReplyPacket(BYTE* pFrame, int nLength, const BYTE* pExpectedMAC,
                               int fAcceptUnsupported);

  // Deciphers a received frame in place before it is checked: a frame other
  // than 00-0000 is deciphered when the engine has a forced setting or a
  // record that says IsEncrypt; *pnLength becomes 14 + the plain length of
  // the header. FALSE: drop the frame (unknown encryption type, more than
  // 512 bytes, or a plain length beyond the received data). A frame shorter
  // than a header is left alone for CheckReplyPacket to refuse.
  BOOL DecryptReceivedFrame(BYTE* pFrame, int* pnLength);

  // Reads a reply field (a row with bReply 1) from a 'p'/'q' reply of nLength
  // bytes: the frame must be of the row's request, and the field must lie
  // within both the data length of its header and the nLength bytes.
  static BOOL GetReplyParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam);
  // As above on a stored packet (at most its 512 bytes); refuses a packet
  // whose bReply is 0.
  static BOOL GetReplyParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam);
  // As above on the first packet of the engine's request list that belongs
  // to the field's request.
  BOOL GetReplyParam(DWORD dwParamID, _PARAMETER* pParam);

  // Reads a setup field (a row with bReply 0) from a setup frame or its echo.
  // The header's data length is not consulted; the field must lie within the
  // nLength bytes.
  static BOOL GetSetupParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam);
  // As above on a stored packet (its whole 512-byte block); refuses a packet
  // whose bReply is 0.
  static BOOL GetSetupParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam);

  // Writes a setup field into a data area (the bytes after the header) of
  // nSize bytes: the kind must be the row's, the length at most the row's
  // length x its count (x 1 for a single value), and the field must fit
  // nSize.
  static BOOL SetSetupParam(BYTE* pData, int nSize, DWORD dwParamID, const _PARAMETER* pParam);

  // Data length of a setup request: the lengths of its single-value setup
  // rows (array fields are added by the builder as they are filled).
  static int GetSetupDataFieldLength(BYTE bCategory, WORD wCode);

  // Row index of dwParamID in g_LANXParseInfo, or -1.
  static int FindParseInfoIndex(DWORD dwParamID);

  // With a nonzero fForce: frames are built and read with type bType and the
  // six octets of pMAC as key, whatever the record says. With 0: the
  // record's values apply again.
  void SetForceEncrypt(BOOL fForce, BYTE bType, const BYTE* pMAC);

 protected:
  // The encryption values in force: the forced setting, else the record's,
  // else none (type 0).
  void GetCipherState(_LANX_CIPHER_STATE* pState);

  // MakePacket and DecryptReceivedFrame with explicit encryption values.
  static int BuildFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, BYTE bPacketType,
                        BYTE bCategory, BYTE bDeviceNumber, WORD wCode, WORD wResult,
                        const BYTE* pData, int nDataLength);
  static BOOL DecryptFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, int* pnLength);
  // Whether BuildFrame enciphers the data of request bCategory-wCode with
  // these values (any other request goes in the clear).
  static BOOL IsEncipheredRequest(const _LANX_CIPHER_STATE& state, BYTE bCategory, WORD wCode);

  // The facts the read builders decide on, from the record.
  void GetCardFacts(_LANX_CARD_FACTS* pCard);

  // ---- Engine ------------------------------------------------------------

  // Shared start of every operation except SendSimplePacket: checks, stores
  // callback, parameter and record, empties the request list, runs the
  // builder, opens the endpoint and sends the first request.
  // The endpoint is made for pSocketType (the record's protocol type when
  // null) at the record's address.
  ZEVO_RESULT StartOperation(const char* pszFunc, int nCallMethod, ZEVO_ENGINE_CALLBACK pfnCallback,
                             LONG_PTR lParam, CProbeInfo* pProbeInfo,
                             ZEVO_RESULT (CLANX::*pfnBuild)(),
                             CProtocolType* pSocketType = nullptr);
  // Opens the endpoint for pProtocolType (the record's when null) at
  // *pNodeAddr (the record's when null).
  ZEVO_RESULT CreateSocket(CProtocolType* pProtocolType, _NODEADDR* pNodeAddr);
  void CloseSocket();
  // Sends the request at the current index with its time-out.
  // ZEVO_RESULT_START when it went out; otherwise the endpoint is closed,
  // nothing is called back and the result tells why.
  ZEVO_RESULT SendRequest();
  // SendRequest at the start of an operation: a failure ends the operation
  // without a callback, so that the operation can return it.
  ZEVO_RESULT SendFirstRequest();
  // SendRequest while the operation runs: a failure ends it with a callback.
  void SendNextRequest();
  void OnTimer();
  void OnTimerAfterSetting();
  BOOL CopyReplyPacket();
  // Ends the operation: closes the endpoint and calls back. The engine must
  // not be touched afterwards (the callback may have destroyed it).
  void Finish(ZEVO_RESULT result);
  // Calls back without ending anything.
  void CallBack(ZEVO_RESULT result);
  // The time-out of the request at the current index.
  int RequestTimeout(const _PACKET& request);
  // Whether a reply from *pFrom may answer the request that went out.
  BOOL IsExpectedSender(INetSub* pSource, _NODEADDR* pFrom);
  // Stage changes after an accepted reply; FALSE: the operation is over.
  BOOL ChangeStage();
  // The record as the detail record it is in the settings, password and
  // reset stages.
  CDetailInfo* DetailRecord();

  // ---- Builders ----------------------------------------------------------

  // Appends one read request of the record (type 'Q' for a unicast record,
  // else 'P', unless bPacketType is given): "request CC-FFFF".
  BOOL AddReadRequest(const char* pszFunc, BYTE bCategory, WORD wCode, BYTE bPacketType = 0);
  // Appends the rows of a table (ended by a row of code 0xFFFF) that apply
  // to the card.
  ZEVO_RESULT AddReadRows(const char* pszFunc, const _LANX_READ_ROW* pRows,
                          const _LANX_CARD_FACTS& card);
  ZEVO_RESULT MakeGetListPacket();
  ZEVO_RESULT MakeGetAddressInfoPacket();
  ZEVO_RESULT MakeGetPrinterInfoPacket();
  ZEVO_RESULT MakeGetDetailPacket();
  ZEVO_RESULT MakeGetWirelessInfoPacket();
  ZEVO_RESULT MakeCheckUDPUnicastPacket();
  ZEVO_RESULT AddGetDetailPacket();
  ZEVO_RESULT AddGetDetailDDNSPacket(const _PACKET* pReply);
  ZEVO_RESULT AddGetDetailRendezvousPacket(const _PACKET* pReply);
  ZEVO_RESULT AddGetDetailNetBEUIPacket(const _PACKET* pReply);
  ZEVO_RESULT AddGetDetailWirelessInfoPacket(const _PACKET* pReply);
  // The password, lock and factory-reset stages.
  ZEVO_RESULT MakeGetLockStatusPacket();
  ZEVO_RESULT AddPasswordCheckPacket(int fNoLock);
  ZEVO_RESULT AddFactResetPacket();
  ZEVO_RESULT AddLockPacket();
  // Appends one 00-0100 setup frame (lock mode, time-out in seconds, the
  // password encoded for m_wPasswordCipherType) to the request list.
  ZEVO_RESULT AddPasswordFrame(const char* pszFunc, BYTE bLockMode, int nTimeout,
                               const char* pszPassword);
  // Appends one setup frame of the record (type 'S' for a unicast record,
  // else 'I') with the data built in data: "request CC-FFFF" and a dump of
  // the plain frame with its secret fields as 00.
  BOOL AddSetupFrame(const char* pszFunc, const CLANXSetupData& data);
  // The start of an operation that carries passwords: stores them (refusing
  // one that does not fit) and wipes them when the operation does not run.
  ZEVO_RESULT StartWithPasswords(const char* pszFunc, int nCallMethod,
                                 ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                 CProbeInfo* pProbeInfo, const char* pszPassword,
                                 const char* pszNewPassword, ZEVO_RESULT (CLANX::*pfnBuild)());
  // The settings write (lanx/LANXSetDetail.cpp).
  int GetSetDetailPackets();
  ZEVO_RESULT MakeSetDetailPacket();
  // Stores the operation's passwords; FALSE (traced "invalid param") when
  // one does not fit.
  BOOL StorePasswords(const char* pszFunc, const char* pszPassword, const char* pszNewPassword);
  // Wipes the operation's passwords.
  void ClearPasswords();

  // Class statics: live initialised engines, and their lock.
  static int m_nInstances;
  static CCriticalSectionWrap m_csLANX;

  CZEVOOption* m_pOption;    // from Initialize; not owned
  int m_nCallMethod;         // LANX_CALL_METHOD of the running operation
  CProbeInfo* m_pProbeInfo;  // the card worked on; not owned
  CAddrInfo* m_pAddrInfo;    // the query of GetAddressInfo; not owned
  BYTE m_bUnicastCheckAddr[4];
  ZEVO_ENGINE_CALLBACK m_pfnCallback;
  LONG_PTR m_lCallbackParam;
  CPacketList m_RequestList;       // requests of the operation, each replaced by its reply
  int m_nCurrentIndex;             // the outstanding request
  int m_nRetryCount;               // resends so far in the whole operation
  INetSub* m_pNetSub;              // the open endpoint, or null
  CNetSubLoader* m_pNetSubLoader;  // owned
  NETSUB_INIT m_NetSubInit;
  WORD m_wPasswordCipherType;  // from a 00-0100 reply
  char m_szPassword[512];
  char m_szNewPassword[512];
  // Simple-packet state.
  CProtocolType m_SimpleProtocolType;
  _NODEADDR m_SimpleNodeAddr;
  BYTE m_bSimpleMACAddress[6];
  BOOL m_fSimpleMACCheck;
  BOOL m_fSimpleBroadcast;
  int m_nSimpleTimeout;

 private:
  // The probe record's encryption values (CProbeInfo::IsEncrypt,
  // GetEncryptionType, GetMACAddressOctet).
  static BOOL RecordIsEncrypt(CProbeInfo* pRecord);
  static BYTE RecordEncryptionType(CProbeInfo* pRecord);
  static const BYTE* RecordMACAddressOctet(CProbeInfo* pRecord);

  BOOL m_fForceEncrypt;
  BYTE m_bForceEncryptType;
  BYTE m_bForceMACAddress[6];

  // Beside the above: whether Initialize counted this engine, the copy of
  // the configuration name that m_NetSubInit points to, the protocol type
  // the endpoint was made for, and where the outstanding request went when
  // it went to one address.
  BOOL m_fCounted;
  std::string m_strConfigName;
  CProtocolType m_SocketProtocolType;
  BOOL m_fSentUnicast;
  _NODEADDR m_SentTo;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LANX_LANX_H
