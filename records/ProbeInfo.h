// CProbeInfo: the record of one interface card as discovery found it.
//
// A discovery engine creates the record when a card answers and stores the
// card's probe reply (the reply to 00-0000) in it; the record is handed to
// the probe callback and passed back by the application with every later
// request about the card. It holds how the card is reached (protocol type,
// transport, node address), the card's MAC address, a few capability flags,
// every LANX reply frame and every SNMP list object collected about the
// card. The getters read values out of the stored frames on demand through
// the LANX parameter table (lanx/ParamTable.h) and the SNMP object tables
// (snmp/ObjectTable.h); a value that is missing is never an error, the
// getter answers its neutral value.
//
// Ownership: the record owns its stored packets, SNMP objects and firmware
// version tree and frees them when it is destroyed (the tree first, then the
// objects). It does not own the transport (m_pNetSub). Copies are made only
// with the replica constructor, which duplicates every stored packet and
// object and the version tree.
//
// Access: construction, destruction, IsSupportMIB and SetSupportMIB are
// public. Everything else is for the library's own classes (the friends
// below) and for derived records, which may re-export it publicly.
//
// No lock: one thread at a time (the interface list guards the records it
// keeps with its own locks). GetNICName answers one buffer shared by all
// records, valid until the next GetNICName (or GetSupportDevice) on any
// record.
#ifndef ZEVO_RECORDS_PROBEINFO_H
#define ZEVO_RECORDS_PROBEINFO_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/PacketList.h>
#include <zevo/records/ParamConvert.h>
#include <zevo/records/Parameter.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/version/VersionInfoRoot.h>

namespace ZEVOSDK {

// Sizes of the MAC address fields.
constexpr int MAC_ADDRESS_OCTETS = 6;
constexpr int MAC_ADDRESS_TEXT_SIZE = 32;
// Width of the interface-name field of the probe reply.
constexpr int NIC_NAME_LENGTH = 32;

// Support-device bits (GetSupportDevice).
constexpr DWORD SUPPORT_DEVICE_DEFAULT = 0x3;    // answered when the card reports none
constexpr DWORD SUPPORT_DEVICE_CATEGORY2 = 0x2;  // attached device named by category-2 replies
constexpr DWORD SUPPORT_DEVICE_POS = 0x4;        // interface of a POS printer
constexpr DWORD SUPPORT_DEVICE_CATEGORY4 = 0x8;  // attached device named by category-4 replies

class ZEVOAPI_EXPORT CProbeInfo {
 public:
  // A record of a card found through pNetSub (not owned; may be null) at
  // *pNodeAddr (copied; cleared when null) with the six octets of
  // pMACAddress (cleared when null). The protocol type is copied (an empty
  // one when null); the card answers directed UDP requests when bUnicast is
  // set and the type is UDP. No packets are stored yet.
  CProbeInfo(INetSub* pNetSub, CProtocolType* pProtocolType, _NODEADDR* pNodeAddr,
             unsigned char* pMACAddress, int bUnicast, int bSupport0041, int bEncrypt);
  // A replica of *pSrc: every member copied, every stored packet and SNMP
  // object duplicated, the version tree copied; the replica flags start at
  // 0. A packet or object that cannot be allocated throws std::bad_alloc out
  // of the constructor (nothing leaks); a version tree that cannot be
  // copied leaves the replica without one (traced).
  explicit CProbeInfo(CProbeInfo* pSrc);
  virtual ~CProbeInfo();
  CProbeInfo(const CProbeInfo&) = delete;
  CProbeInfo& operator=(const CProbeInfo&) = delete;

  // The card answered the SNMP list objects.
  BOOL IsSupportMIB() const { return m_bSupportMIB; }
  void SetSupportMIB() { m_bSupportMIB = TRUE; }

 protected:
  friend class CNetAPI;
  friend class CLANX;
  friend class CLANXProbe;
  friend class CSNMP;
  friend class CNIF;
  friend class CNIFList;
  friend class CGetAddressInfo;
  friend class CGetPrinterInfo;
  friend class CProbeWaitList;

  // Flags.
  BOOL IsUnicast() const { return m_bUnicast; }
  void SetUnicast() { m_bUnicast = TRUE; }
  // The card is reached by broadcast only (clears both unicast flags).
  void SetBroadcast() {
    m_bUnicast = FALSE;
    m_bUDPUnicast = FALSE;
  }
  BOOL IsUDPUnicast() const { return m_bUDPUnicast; }
  void SetUDPUnicast(int bUDPUnicast) { m_bUDPUnicast = bUDPUnicast; }
  BOOL IsSupport0041() const { return m_bSupport0041; }
  void SetNotSupport0041() { m_bSupport0041 = FALSE; }
  BOOL IsEncrypt() const { return m_bEncrypt; }
  void SetEncrypt(int bEncrypt) { m_bEncrypt = bEncrypt; }

  // How the card is reached. The pointers point into the record.
  CProtocolType* GetProtocolType() { return &m_ProtocolType; }
  _NODEADDR* GetNodeAddress() { return &m_NodeAddr; }
  // Copies the whole address (ignored when null).
  void SetNodeAddress(_NODEADDR* pNodeAddr);
  // 12 upper-case hexadecimal digits, and the six octets.
  const char* GetMACAddress() const { return m_szMACAddress; }
  unsigned char* GetMACAddressOctet() { return m_bMACAddress; }

  // Packet store. AddPacket takes ownership of the packet in every case: a
  // packet that cannot be appended is freed and FALSE returned. The list
  // form takes every non-null packet of pList in order; the caller empties
  // pList afterwards without freeing (CPacketList::DetachAll). An older
  // packet with the same key is not replaced: callers remove it first.
  BOOL AddPacket(_PACKET* pPacket);
  BOOL AddPacket(CPacketList* pList);
  // The first stored packet of request byCategory-wCode, or null.
  _PACKET* FindPacket(unsigned char byCategory, unsigned short wCode);
  // Takes the first stored packet of that request out of the list without
  // freeing it (it passes to the caller): TRUE, or FALSE when there is none.
  BOOL RemovePacket(unsigned char byCategory, unsigned short wCode);

  // Reads reply field dwParamID from the first stored packet of the field's
  // request. FALSE (traced) for an id that is not in the table or names a
  // setup field, and when no such packet holds the field.
  BOOL GetReplyParam(unsigned long dwParamID, _PARAMETER* pParam);

  // Values of the probe reply; the neutral value when the reply or the value
  // is missing.
  const char* GetNICName();  // null without a probe reply; see the shared buffer above
  unsigned long GetNICTYPE();
  unsigned short GetNICVersionH();
  unsigned short GetNICVersionF();
  unsigned long GetNICProtocol();
  unsigned long GetNICEnableProtocol();  // 0x1 TCP/IP, 0x2 NetWare, 0x8 MS network
  unsigned char GetLANXVersion();        // the card's protocol revision character
  unsigned char GetNICPhysicalType();
  unsigned char GetEncryptionMode();
  unsigned char GetEncryptionType();
  // The card's value, or SUPPORT_DEVICE_DEFAULT when it reports none or 0;
  // SUPPORT_DEVICE_POS added when the interface name begins with "VX-T"
  // (any case).
  unsigned long GetSupportDevice();
  unsigned char GetDeviceNumber();  // header byte 7 of the probe reply
  // The probe reply holds the revision field and it is nonzero.
  BOOL IsExtendedProbePacket();

  // Revision tests. The revisions are the capital letters; a card reports
  // 'E' or a digit, and letters map onto the digits as 'F'..'L' -> '1'..'7'
  // and 'M'..'O' -> '7'..'9' ('P'..'Z' map onto nothing). 'A'..'D' hold for
  // every card. IsLANXRev: the card's revision is cRev; IsAfterLANXRev: it
  // is cRev or later ('E' is followed by '1').
  BOOL IsLANXRev(char cRev);
  BOOL IsAfterLANXRev(char cRev);

  // Reads SNMP list object dwParamID (a row id of the list set,
  // snmp/ObjectTable.h) at table index nIndex from m_MIBObjList: pValue
  // points at the first such object's value octets, dwLength is its value
  // length and dwType the kind the row's type gives. FALSE (traced) for an
  // id that is not a row id, and when no such object is stored.
  BOOL GetSNMPReplyParamForListInfo(unsigned long dwParamID, _PARAMETER* pParam, int nIndex);

  // Builds the card's firmware version tree from the two version tables the
  // SNMP list conversation stored (the printer's, then the print server's),
  // replacing the tree held before. FALSE when a row's package component
  // index is malformed: the build ends there and the tree built so far
  // stays. TRUE otherwise, also when no row was found (no tree then).
  BOOL BuildVersionInfo();
  // The version tree, or null; owned by the record.
  CVersionInfoRoot* GetVersionInfo() const { return m_pVersionInfo; }

  // Conversions of a _PARAMETER (records/ParamConvert.h).
  static int ParamToInt(const _PARAMETER* pParam) { return CParamConvert::ParamToInt(pParam); }
  static DWORD ParamToDWORD(const _PARAMETER* pParam) {
    return CParamConvert::ParamToDWORD(pParam);
  }
  template <typename T>
  static void CopyOctet(T* pDest, int nSize, const _PARAMETER* pParam) {
    CParamConvert::CopyOctet(pDest, nSize, pParam);
  }
  template <typename T>
  static void CopyString(T* pDest, int nSize, const _PARAMETER* pParam) {
    CParamConvert::CopyString(pDest, nSize, pParam);
  }

  BOOL m_bUnicast;
  BOOL m_bUDPUnicast;
  BOOL m_bSupport0041;
  BOOL m_bSupportMIB;
  BOOL m_bEncrypt;
  CProtocolType m_ProtocolType;
  INetSub* m_pNetSub;  // not owned
  _NODEADDR m_NodeAddr;
  char m_szMACAddress[MAC_ADDRESS_TEXT_SIZE];
  unsigned char m_bMACAddress[MAC_ADDRESS_OCTETS];
  CPacketList m_PacketList;          // owning, in arrival order
  BOOL m_bReplica;                   // handed out by the interface list
  BOOL m_bDisposed;                  // the replica is being released by the interface list
  CMIBObjList m_MIBObjList;          // SNMP list objects, owning, in arrival order
  CVersionInfoRoot* m_pVersionInfo;  // firmware version tree, owning, may be null

 private:
  // The stored probe reply, or null.
  _PACKET* FindProbeReply() { return FindPacket(0, 0); }
  // A probe-reply number field, or 0 when it cannot be read.
  DWORD GetProbeReplyNumber(DWORD dwParamID);
  // Whether the card's revision character stands for cRev (or is later, with
  // fAfter).
  BOOL MatchLANXRev(char cRev, BOOL fAfter);
  // Adds the rows of one version table to the tree (BuildVersionInfo):
  // FALSE when a malformed package component index ends the build.
  BOOL AddVersionRows(int nPass);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PROBEINFO_H
