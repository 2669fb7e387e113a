// CAddrInfo: the record of one address query. An application fills it with
// the resolution it asks for and one address of a card it knows; the
// address resolution writes the missing address into it.
//
// This first form holds the query's resolution type, address type and the
// four address texts; the request engine reads the resolution type. The
// text setters, the comparison and the interface-name reduction of the
// address resolution come with it.
//
// A plain record owned by the application; one thread at a time.
#ifndef ZEVO_RECORDS_ADDRINFO_H
#define ZEVO_RECORDS_ADDRINFO_H

#include "ZevoExport.h"
#include "ZevoTypes.h"

namespace ZEVOSDK {

// The resolution asked for: 1 interface name <-> IP address, 2 MAC address
// <-> IP address, 3 name <-> IP address.
enum AI_RESOLUTIONTYPE : DWORD {
  AI_RESOLUTIONTYPE_NONE = 0,
  AI_RESOLUTIONTYPE_NICNAME = 1,
  AI_RESOLUTIONTYPE_MACADDRESS = 2,
  AI_RESOLUTIONTYPE_NAME = 3
};

// Which text holds the query's address.
enum AI_ADDRTYPE : DWORD {
  AI_ADDRTYPE_NONE = 0,
  AI_ADDRTYPE_IPADDRESS = 1,
  AI_ADDRTYPE_NICNAME = 2,
  AI_ADDRTYPE_CURRENT = 3,  // only as an argument of the comparison: the record's own type
  AI_ADDRTYPE_MACADDRESS = 4,
  AI_ADDRTYPE_NAME = 5
};

class ZEVOAPI_EXPORT CAddrInfo {
 public:
  // An empty query, or a copy of *pSrc.
  explicit CAddrInfo(CAddrInfo* pSrc = nullptr);
  virtual ~CAddrInfo();
  CAddrInfo(const CAddrInfo&) = delete;
  CAddrInfo& operator=(const CAddrInfo&) = delete;

  // Both types 0, all texts empty.
  void Clear();

  AI_RESOLUTIONTYPE GetResolutionType() const { return m_eResolutionType; }
  void SetResolutionType(AI_RESOLUTIONTYPE eType) { m_eResolutionType = eType; }

 private:
  AI_RESOLUTIONTYPE m_eResolutionType;
  AI_ADDRTYPE m_eAddrType;
  char m_szIPAddress[16];
  char m_szNICName[33];
  char m_szMACAddress[13];
  char m_szName[16];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_ADDRINFO_H
