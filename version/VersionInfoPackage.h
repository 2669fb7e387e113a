// CVersionInfoPackage: a firmware component that contains applications (a
// row whose attribute has the package bit 0x10).
//
// Its package component index names the applications it contains: items
// separated by ","; an item N names the application with index N of the
// package's own table; an item R:R of two references D.N or N ties an
// application to a component of the other table (a cross-MIB link), D
// being a device index of the host-resources device table whose type
// (printer or network device) says which table. The device records come
// from that table (AddDeviceTypeInfo).
//
// Ownership: the package owns its components (copies of what it was given)
// and its device records. The reference list does not own. Threads: as
// CVersionInfo.
#ifndef ZEVO_VERSION_VERSIONINFOPACKAGE_H
#define ZEVO_VERSION_VERSIONINFOPACKAGE_H

#include <memory>
#include <vector>

#include <zevo/version/VersionInfo.h>

namespace ZEVOSDK {

// One row of the host-resources device table as a package keeps it.
struct _VERSION_DEVICE_INFO {
  int nDeviceIndex;
  ZEVO_VERINFO_FROM eFrom;  // the table the device's components come from
};

class ZEVOAPI_EXPORT CVersionInfoPackage : public CVersionInfo {
 public:
  // An empty package with null (or the object itself); otherwise a copy of
  // every field of *pSrc, its device records and a replica of each of its
  // components. Throws std::bad_alloc when memory runs out (nothing leaks).
  explicit CVersionInfoPackage(CVersionInfoPackage* pSrc = nullptr);
  ~CVersionInfoPackage() override;

  // A new package with every field of pSrc, whatever its class (the
  // replica of a package: its device records and components too). Throws
  // std::bad_alloc.
  static std::unique_ptr<CVersionInfo> NewCopy(CVersionInfo* pSrc);

  ZEVO_VTYPE GetType() override { return ZEVO_VTYPE_PACKAGE; }
  // Stores a copy of the application pComponent when the package's
  // component index names it and both come from the same table; a
  // cross-MIB link found on the way is marked on pComponent even when it
  // is refused for its other source. Packages are refused.
  BOOL AddComponent(CVersionInfo* pComponent) override;
  // Records device nDeviceIndex when pDeviceType (a zero-padded buffer of
  // at least 10 bytes) is hrDevicePrinter (the printer's table) or
  // hrDeviceNetwork (the print server's); FALSE for any other type or null.
  BOOL AddDeviceTypeInfo(int nDeviceIndex, unsigned char* pDeviceType) override;
  // Itself (when eFrom is none or its source), then each component: as it
  // is with bExpand 0; with bExpand nonzero, what the component's own
  // enumeration gives that is not a package and is package-visible.
  CVersionInfoList EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  CVersionInfoList* EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  void Dump() override;

  using CVersionInfo::CheckPackageComponentIndex;

  // The package's components and device records (owned by the package).
  const CVersionInfoList& GetComponents() const { return m_listComponent; }
  const std::vector<_VERSION_DEVICE_INFO>& GetDevices() const { return m_listDevice; }

 protected:
  CVersionInfoList m_listComponent;  // owning: the package's applications
  CVersionInfoList m_listRef;        // not owning
  std::vector<_VERSION_DEVICE_INFO> m_listDevice;

 private:
  // Whether the package's component index names pComponent (bDiffFrom: the
  // two come from different tables); marks a cross-MIB link on pComponent.
  BOOL CheckPackageComponentIndex(CVersionInfo* pComponent, int bDiffFrom);
  // The table of the first device record with that index, or
  // ZEVO_VERINFO_FROM_NONE.
  ZEVO_VERINFO_FROM GetFromDeviceIndex(int nDeviceIndex);
  void DeleteComponents();
};

}  // namespace ZEVOSDK

#endif  // ZEVO_VERSION_VERSIONINFOPACKAGE_H
