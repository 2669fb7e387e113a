// CZEVOOption: the options an application hands to CNetAPI::Initialize.
//
// Defaults (they work on a LAN as they are):
//   time-out 3 s, 2 resends after a time-out;
//   no protocol selection (every available protocol is used; the mask of
//   GetUseProtocols is all bits);
//   SNMP list retrieval on (IsUseSNMPGetList returns 1);
//   directed probes off, no probe networks, no priority table;
//   one plug-in row: UDP (PROTOCOL_UDP), dynamic, module "netsub_udp",
//   LANX port 3289, SNMP port 161, no probe-ex;
//   no library path (the loader uses its default module directory);
//   SNMP community "quill".
//
// Every getter has a setter. Setters check their input and return FALSE,
// leaving the option unchanged, for values out of range or when memory runs
// out; nothing throws out of this class. Indexed getters return null (or 0)
// for an index outside 0 .. count - 1.
//
// Pointers returned by getters point into the object and stay valid until
// that setting (or its table) is next changed or the object is destroyed.
// The object is not copyable and not locked: the application fills it before
// Initialize and leaves it alone while the library uses it (the library only
// reads it, on the application's thread).
#ifndef ZEVO_UTIL_ZEVOOPTION_H
#define ZEVO_UTIL_ZEVOOPTION_H

#include <string>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// Size of a module name, terminating NUL included.
constexpr int ZEVO_LIBNAME_SIZE = 260;

// One row of the plug-in table: which transport module serves a protocol type.
struct _OPTION_LOADINFO {
  BOOL fDynamic;                      // module file loaded at run time (else in-process factory)
  char szLibName[ZEVO_LIBNAME_SIZE];  // module name, a plain file name without extension
  DWORD dwProtocolType;               // the protocol bit the module serves
  BOOL fUseProbeEx;                   // module implements INetSubProbeEx
  int nSNMPPort;                      // SNMP port on this transport
  int nLANXPort;                      // LANX port on this transport
};
static_assert(sizeof(_OPTION_LOADINFO) == 280, "_OPTION_LOADINFO is 280 bytes");

// One row of the priority table: the priority a protocol's cards get.
struct _OPTION_PROTOCOL_PRIORITY {
  DWORD dwProtocolType;
  DWORD dwPriority;
};
static_assert(sizeof(_OPTION_PROTOCOL_PRIORITY) == 8, "_OPTION_PROTOCOL_PRIORITY is 8 bytes");

class ZEVOUTIL_EXPORT CZEVOOption {
 public:
  // Limits the setters enforce.
  static constexpr int kMinTimeout = 1;       // seconds
  static constexpr int kMaxTimeout = 3600;    // seconds
  static constexpr int kMaxRetryLimit = 100;  // resends

  CZEVOOption();
  virtual ~CZEVOOption();
  CZEVOOption(const CZEVOOption&) = delete;
  CZEVOOption& operator=(const CZEVOOption&) = delete;

  // Reply time-out in seconds, kMinTimeout .. kMaxTimeout.
  int GetTimeout() const { return m_nTimeout; }
  BOOL SetTimeout(int nSeconds);

  // Resends after a time-out, 0 .. kMaxRetryLimit.
  int GetMaxRetry() const { return m_nMaxRetry; }
  BOOL SetMaxRetry(int nRetry);

  // When IsSelectProtocol is nonzero, only the bits of GetUseProtocols are used.
  BOOL IsSelectProtocol() const { return m_fSelectProtocol; }
  void SetSelectProtocol(BOOL fSelect) { m_fSelectProtocol = fSelect ? TRUE : FALSE; }
  DWORD GetUseProtocols() const { return m_dwUseProtocols; }
  void SetUseProtocols(DWORD dwMask) { m_dwUseProtocols = dwMask; }

  // Directed probes: discovery also sends to each probe network's address.
  BOOL GetUseUDPProbeNet() const { return m_fUseUDPProbeNet; }
  void SetUseUDPProbeNet(BOOL fUse) { m_fUseUDPProbeNet = fUse ? TRUE : FALSE; }
  int GetUDPProbeNetCount() const { return static_cast<int>(m_ProbeNets.size()); }
  // Four octets, most significant first: the address discovery sends to (a
  // network's directed broadcast address) and the network's mask.
  const BYTE* GetUDPProbeNet(int i) const;
  const BYTE* GetUDPProbeMask(int i) const;
  // Appends a probe network as given (address and mask, 4 octets each).
  BOOL AddUDPProbeNet(const BYTE* pbAddress, const BYTE* pbMask);
  // Appends the network of pbAddress with a prefix of nPrefixLen bits
  // (0 .. 32), stored as its directed broadcast address and mask: 10.1.2.3/24
  // is stored as 10.1.2.255 and 255.255.255.0.
  BOOL AddUDPProbeNetPrefix(const BYTE* pbAddress, int nPrefixLen);
  // Replaces probe network i.
  BOOL SetUDPProbeNet(int i, const BYTE* pbAddress, const BYTE* pbMask);
  void RemoveAllUDPProbeNet() { m_ProbeNets.clear(); }

  // The priority table.
  int GetProtocolPriorityNum() const { return static_cast<int>(m_Priorities.size()); }
  const _OPTION_PROTOCOL_PRIORITY* GetProtocolPriority(int i) const;
  BOOL AddProtocolPriority(DWORD dwProtocolType, DWORD dwPriority);
  BOOL SetProtocolPriority(int i, DWORD dwProtocolType, DWORD dwPriority);
  void RemoveAllProtocolPriority() { m_Priorities.clear(); }

  // The plug-in table. Rows are copied; szLibName is always stored
  // NUL-terminated (a name that fills all 260 characters is refused).
  int GetLoadInfoNum() const { return static_cast<int>(m_LoadInfos.size()); }
  const _OPTION_LOADINFO* GetLoadInfo(int i) const;
  BOOL AddLoadInfo(const _OPTION_LOADINFO* pInfo);
  BOOL SetLoadInfo(int i, const _OPTION_LOADINFO* pInfo);
  void RemoveAllLoadInfo() { m_LoadInfos.clear(); }

  // The folder of the transport modules, or null for the loader's default.
  // Setting null or "" selects the default.
  const char* GetLibraryPath() const;
  BOOL SetLibraryPath(const char* pszPath);

  // SNMP list retrieval: only the value 1 turns it on.
  int IsUseSNMPGetList() const { return m_nUseSNMPGetList; }
  void SetUseSNMPGetList(int nUse) { m_nUseSNMPGetList = nUse; }

  // The SNMP community the SNMP engine sends (never null). Null is refused.
  const char* GetSNMPCommunity() const { return m_strSNMPCommunity.c_str(); }
  BOOL SetSNMPCommunity(const char* pszCommunity);

 private:
  struct ProbeNet {
    BYTE bAddress[4];
    BYTE bMask[4];
  };
  static ProbeNet MakeProbeNet(const BYTE* pbAddress, const BYTE* pbMask);

  int m_nTimeout;
  int m_nMaxRetry;
  BOOL m_fSelectProtocol;
  DWORD m_dwUseProtocols;
  BOOL m_fUseUDPProbeNet;
  int m_nUseSNMPGetList;
  std::vector<ProbeNet> m_ProbeNets;
  std::vector<_OPTION_PROTOCOL_PRIORITY> m_Priorities;
  std::vector<_OPTION_LOADINFO> m_LoadInfos;
  std::string m_strLibraryPath;
  std::string m_strSNMPCommunity;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_ZEVOOPTION_H
