/*
 * Fills and copies one row of the loader's table. The name sits in a fixed array inside the
 * object, so the default member-wise copy is enough and copies share only the instance pointer.
 */
#include <zevo/loader/LoadProtocolInfo.h>

#include <cstring>

namespace ZEVOSDK {

CLoadProtocolInfo::CLoadProtocolInfo() : m_fDynamic(FALSE), m_szLibName{}, m_pInstance(nullptr) {}

CLoadProtocolInfo::CLoadProtocolInfo(const CLoadProtocolInfo* pSrc) : CLoadProtocolInfo() {
  if (pSrc != nullptr) *this = *pSrc;
}

CLoadProtocolInfo::CLoadProtocolInfo(const CLoadProtocolInfo& src) = default;

CLoadProtocolInfo& CLoadProtocolInfo::operator=(const CLoadProtocolInfo& src) = default;

CLoadProtocolInfo::~CLoadProtocolInfo() = default;

BOOL CLoadProtocolInfo::SetFromLoadInfo(const _OPTION_LOADINFO* pInfo) {
  if (pInfo == nullptr) return FALSE;
  // The terminator must lie within the array, because SetProtocolLibName measures the name with
  // strlen, which would otherwise read past its end.
  if (std::memchr(pInfo->szLibName, '\0', sizeof(pInfo->szLibName)) == nullptr) return FALSE;
  SetProtocolLibName(pInfo->szLibName);
  SetDynamic(pInfo->fDynamic);
  SetProtocolType(pInfo->dwProtocolType);
  SetUseProbeEx(pInfo->fUseProbeEx);
  return TRUE;
}

BOOL CLoadProtocolInfo::SetProtocolLibName(const char* pszLibName) {
  if (pszLibName == nullptr) {
    m_szLibName[0] = '\0';
    return TRUE;
  }
  const size_t nLen = std::strlen(pszLibName);
  // The terminator needs a byte too, so a name exactly as long as the array is refused.
  if (nLen >= sizeof(m_szLibName)) return FALSE;
  std::memcpy(m_szLibName, pszLibName, nLen + 1);
  return TRUE;
}

}  // namespace ZEVOSDK
