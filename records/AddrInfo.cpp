#include "records/AddrInfo.h"

#include <cstring>

#include "runtime/Trace.h"

namespace ZEVOSDK {

CAddrInfo::CAddrInfo(CAddrInfo* pSrc) {
  ZEVO_TRACE("CAddrInfo::CAddrInfo\t%p\n", (void*)this);
  Clear();
  if (pSrc != nullptr) {
    m_eResolutionType = pSrc->m_eResolutionType;
    m_eAddrType = pSrc->m_eAddrType;
    std::memcpy(m_szIPAddress, pSrc->m_szIPAddress, sizeof(m_szIPAddress));
    std::memcpy(m_szNICName, pSrc->m_szNICName, sizeof(m_szNICName));
    std::memcpy(m_szMACAddress, pSrc->m_szMACAddress, sizeof(m_szMACAddress));
    std::memcpy(m_szName, pSrc->m_szName, sizeof(m_szName));
  }
}

CAddrInfo::~CAddrInfo() { ZEVO_TRACE("CAddrInfo::~CAddrInfo\t%p\n", (void*)this); }

void CAddrInfo::Clear() {
  m_eResolutionType = AI_RESOLUTIONTYPE_NONE;
  m_eAddrType = AI_ADDRTYPE_NONE;
  std::memset(m_szIPAddress, 0, sizeof(m_szIPAddress));
  std::memset(m_szNICName, 0, sizeof(m_szNICName));
  std::memset(m_szMACAddress, 0, sizeof(m_szMACAddress));
  std::memset(m_szName, 0, sizeof(m_szName));
}

}  // namespace ZEVOSDK
