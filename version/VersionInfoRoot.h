// CVersionInfoRoot: the root of a card's firmware version tree. It holds
// the packages and the applications that no package contains, in the order
// they were added; an application added before its package moves into the
// package when the package arrives.
//
// SetupAll works out, once the tree is built, whether each table carries
// the attribute column (new format), which components are shown, and which
// one is the card's main firmware.
//
// Ownership: the root owns its components (copies of what it was given);
// deleting the root frees the tree. Threads: as CVersionInfo.
#ifndef ZEVO_VERSION_VERSIONINFOROOT_H
#define ZEVO_VERSION_VERSIONINFOROOT_H

#include <zevo/version/VersionInfo.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CVersionInfoRoot : public CVersionInfo {
 public:
  // An empty root with null (or the object itself); otherwise a root to
  // which each component of *pSrc is added in order (AddComponent), which
  // gives a copy of the whole tree. A component that cannot be copied is
  // left out (traced).
  explicit CVersionInfoRoot(CVersionInfoRoot* pSrc = nullptr);
  ~CVersionInfoRoot() override;

  ZEVO_VTYPE GetType() override { return ZEVO_VTYPE_ROOT; }
  // Stores a copy of pComponent (a package when its attribute has the
  // package bit, an application otherwise): an application goes into the
  // first package that takes it, or to the root; a package takes the
  // root's applications that it names. The argument stays the caller's.
  BOOL AddComponent(CVersionInfo* pComponent) override;
  BOOL AddDeviceTypeInfo(int nDeviceIndex, unsigned char* pDeviceType) override;
  // Each component as it is (bExpand 0), or all that each component's own
  // enumeration gives (bExpand nonzero).
  CVersionInfoList EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  CVersionInfoList* EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) override;
  void Dump() override;

  // Table format, visibility and main firmware, in that order; FALSE
  // (traced) at the first step that fails: a tree without printer
  // components, or without any component.
  BOOL SetupAll();

  // The root's own components (owned by the root).
  const CVersionInfoList& GetComponents() const { return m_listComponent; }

 protected:
  CVersionInfoList m_listComponent;  // owning: packages and loose applications
  CVersionInfoList m_listRef;        // not owning

 private:
  BOOL SetupNewVersionTbl();
  BOOL SetupVersionVisible();
  BOOL SetupMainFirm();
  // Whether a linked main-version candidate is linked back: the first
  // package of enumeration whose source is the candidate's link source
  // holds a component linked to the candidate.
  static bool IsLinkedBack(CVersionInfo* pCandidate, const CVersionInfoList& enumeration);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_VERSION_VERSIONINFOROOT_H
