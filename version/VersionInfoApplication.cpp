/*
 * Implements the leaf of the version tree, which takes no components, accepts device records
 * without storing them, and enumerates as itself alone when the requested source fits, so packages
 * and the root can treat it like any other node.
 */
#include <zevo/version/VersionInfoApplication.h>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

CVersionInfoApplication::CVersionInfoApplication(CVersionInfoApplication* pSrc)
    : CVersionInfo(pSrc) {
  ZEVO_TRACE("CVersionInfoApplication::CVersionInfoApplication\t%p\n", static_cast<void*>(this));
}

CVersionInfoApplication::~CVersionInfoApplication() {}

std::unique_ptr<CVersionInfo> CVersionInfoApplication::NewCopy(CVersionInfo* pSrc) {
  // A pSrc of another class makes the cast null, so the constructor builds an empty application
  // and CopyFields then fills it. pSrc itself must not be null, because that path dereferences it.
  CVersionInfoApplication* pApp = dynamic_cast<CVersionInfoApplication*>(pSrc);
  std::unique_ptr<CVersionInfo> pCopy(new CVersionInfoApplication(pApp));
  if (pApp == nullptr) pCopy->CopyFields(*pSrc);
  return pCopy;
}

BOOL CVersionInfoApplication::AddComponent(CVersionInfo*) { return FALSE; }

BOOL CVersionInfoApplication::AddDeviceTypeInfo(int, unsigned char*) { return TRUE; }

CVersionInfoList CVersionInfoApplication::EnumComponent(ZEVO_VERINFO_FROM eFrom, int) {
  CVersionInfoList list;
  if (eFrom == ZEVO_VERINFO_FROM_NONE || eFrom == m_From) {
    ZEVO_TRACE("CVersionInfoApplication::EnumComponent\tPush Application[%s]\n",
               ZEVO_TRACE_TEXT(m_strDescription.c_str()));
    list.push_back(this);
  }
  return list;
}

CVersionInfoList* CVersionInfoApplication::EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) {
  m_listRef = EnumComponent(eFrom, bExpand);
  return &m_listRef;
}

void CVersionInfoApplication::Dump() { DumpFields("CVersionInfoApplication::Dump"); }

}  // namespace ZEVOSDK
