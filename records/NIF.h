// CNIF: one entry of the interface list (CNIFList), the one card that
// answered discovery through one or more protocols, once or several times.
//
// The entry keeps one probe record of the card: the one that came through
// the protocol of the highest priority (CProtocolType::GetPriority), the
// first one among equals. It remembers every protocol the card was found
// through and display fields copied out of the records as they arrive
// (model name, IP address, print server names); a value a later record
// cannot supply keeps what an earlier one gave. When the kept record is
// replaced by a unicast record of a card that answered the SNMP list
// objects, the entry has the record build the card's firmware version tree.
//
// Ownership: the entry owns the kept record and frees it when it is
// replaced or the entry goes. Replicas (GetReplicaProbeInfo,
// GetReplicaVersionInfo) are independent copies that belong to the caller
// until given back through DisposeReplicaProbeInfo or
// DisposeReplicaVersionInfo. GetVersionInfo hands out the kept record's own
// tree, valid until the record is replaced.
//
// Threads: m_cs guards the kept record for the whole of UpdateProbeInfo,
// for the replica builders and for each forwarder, so that one thread may
// take replicas while another feeds records. The display getters take no
// lock.
#ifndef ZEVO_RECORDS_NIF_H
#define ZEVO_RECORDS_NIF_H

#include <cstddef>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/util/CriticalSectionWrap.h>

namespace ZEVOSDK {

class CProbeInfo;
class CVersionInfoRoot;

// Sizes of the display fields.
constexpr int NIF_TEXT_SIZE = 512;
constexpr int NIF_IP_TEXT_SIZE = 32;
// Longest NetWare print server name and MS network node name kept.
constexpr int NIF_PRINT_SERVER_NAME_LENGTH = 47;
constexpr int NIF_MS_PRINT_SERVER_NAME_LENGTH = 15;
// Bit of m_dwProbedProtocol for a card found through NetWare SAP.
constexpr DWORD NIF_PROBED_SAP = 0x10;

class ZEVOAPI_EXPORT CNIF {
 public:
  // An entry that keeps pProbeInfo (which passes to it); an empty entry
  // with null.
  explicit CNIF(CProbeInfo* pProbeInfo);
  virtual ~CNIF();
  CNIF(const CNIF&) = delete;
  CNIF& operator=(const CNIF&) = delete;

  // Merges a new record of the card: it replaces the kept one when its
  // protocol's priority is higher (or nothing is kept) and the entry keeps
  // it. Otherwise, with bUpdate 0 the record is freed; with bUpdate
  // nonzero only the model name is read from it and it stays the caller's.
  // A null record changes nothing.
  void UpdateProbeInfo(CProbeInfo* pProbeInfo, int bUpdate);

  // Display fields (no lock).
  const char* GetModelName() const { return m_szModelName; }
  const char* GetIPAddress() const { return m_szIPAddress; }
  const unsigned char* GetIPAddressOctet() const { return m_bIPAddress; }
  const char* GetNetworkAddress() const { return m_szNetworkAddress; }
  const char* GetPrintServerName() const { return m_szPrintServerName; }
  const char* GetMSPrintServerName() const { return m_szMSPrintServerName; }
  DWORD GetProbedProtocol() const { return m_dwProbedProtocol; }
  // The kept record's version tree itself (not a copy), or null.
  CVersionInfoRoot* GetVersionInfo();
  BOOL IsRebootPolling() const { return m_bRebootPolling; }
  void SetRebootPolling(int bRebootPolling) { m_bRebootPolling = bRebootPolling; }
  void AddSAPProtocol() { m_dwProbedProtocol |= NIF_PROBED_SAP; }

  // Forwarders to the kept record, each under the lock; the neutral value
  // (null, 0, FALSE) when nothing is kept.
  const char* GetMACAddress();
  unsigned long GetSupportDevice();
  BOOL IsUDPUnicast();
  BOOL IsUnicast();
  BOOL IsAfterLANXRev(char cRev);
  unsigned char GetNICPhysicalType();
  void SetUDPUnicast(int bUDPUnicast);
  void SetNotSupport0041();
  void SetEncrypt(int bEncrypt);

  // Writes the two bytes at pVersion (big-endian, as given) over the
  // interface version in the kept record's probe reply; nothing without a
  // probe reply or with null.
  void SetVersionF(unsigned char* pVersion);

  // A replica of the kept record (m_bReplica set), or null (no record, or
  // no memory: traced). Give it back with DisposeReplicaProbeInfo.
  CProbeInfo* GetReplicaProbeInfo();
  static void DisposeReplicaProbeInfo(CProbeInfo* pProbeInfo);
  // A copy of the kept record's version tree, or null when it has none (or
  // no memory: traced). Give it back with DisposeReplicaVersionInfo.
  CVersionInfoRoot* GetReplicaVersionInfo();
  static void DisposeReplicaVersionInfo(CVersionInfoRoot* pVersionInfo);

  // The attached device's model name by the card's rule: from the
  // category-2 device identification (02-0000 by unicast, 02-0001 by
  // broadcast for revisions '1' and later) when the card names its device
  // that way, else from the category-4 one (04-0000). The identification's
  // length word L says where the text starts: at its first byte when L is
  // 0, L - 2 bytes in otherwise; the text ends at a NUL or at the end of
  // the stored reply. FALSE, and pszOut untouched, when the card names no
  // device or the values cannot be read. nSize must be positive.
  static BOOL ReadModelName(CProbeInfo* pProbeInfo, char* pszOut, size_t nSize);

 private:
  // The display fields of a record that is now kept (step 5 of the merge).
  void TakeDisplayFields(CProbeInfo* pProbeInfo);
  // Builds and sets up the version tree of a record that is now kept.
  void SetupVersionInfo(CProbeInfo* pProbeInfo);
  // The final trace line of a merge.
  void TraceFields();

  CProbeInfo* m_pProbeInfo;  // owning
  DWORD m_dwProbedProtocol;
  BOOL m_bRebootPolling;
  unsigned char m_bIPAddress[4];
  CCriticalSectionWrap m_cs;
  char m_szModelName[NIF_TEXT_SIZE];
  char m_szNetworkAddress[NIF_TEXT_SIZE];  // never filled
  char m_szPrintServerName[NIF_TEXT_SIZE];
  char m_szMSPrintServerName[NIF_TEXT_SIZE];
  char m_szIPAddress[NIF_IP_TEXT_SIZE];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_NIF_H
