// CVersionInfoApplication: a firmware component that is not a package (a
// leaf of the version tree). It sits at the root, or inside the package
// whose component index names it.
//
// Ownership and threads: as CVersionInfo. The reference list does not own
// what it points to.
#ifndef ZEVO_VERSION_VERSIONINFOAPPLICATION_H
#define ZEVO_VERSION_VERSIONINFOAPPLICATION_H

#include <memory>

#include <zevo/version/VersionInfo.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CVersionInfoApplication : public CVersionInfo {
 public:
  // An empty application with null (or the object itself); otherwise a
  // copy of every field of *pSrc.
  explicit CVersionInfoApplication(CVersionInfoApplication* pSrc = nullptr);
  ~CVersionInfoApplication() override;

  // A new application with every field of pSrc, whatever its class (the
  // replica of an application). Throws std::bad_alloc.
  static std::unique_ptr<CVersionInfo> NewCopy(CVersionInfo* pSrc);

  ZEVO_VTYPE GetType() override { return ZEVO_VTYPE_APPLICATION; }
  BOOL AddComponent(CVersionInfo* pComponent) override;
  BOOL AddDeviceTypeInfo(int nDeviceIndex, unsigned char* pDeviceType) override;
  // Itself, when eFrom is ZEVO_VERINFO_FROM_NONE or its own source.
  CVersionInfoList EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  CVersionInfoList* EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  void Dump() override;

 protected:
  CVersionInfoList m_listRef;  // not owning
};

}  // namespace ZEVOSDK

#endif  // ZEVO_VERSION_VERSIONINFOAPPLICATION_H
