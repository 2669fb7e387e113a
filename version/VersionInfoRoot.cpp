/*
 * Builds the two-level version tree and then derives its display flags. Components may arrive in
 * either order: AddComponent offers a new application to the packages already held and lets a new
 * package draw in applications already held, and what no package takes stays at the root. Once the
 * tree is filled, SetupAll runs three passes over the expanded enumeration, which settle the kind
 * of table, the visibility and the main firmware, and the later passes read flags the earlier ones
 * set. Components added afterwards need another SetupAll.
 */
#include <zevo/version/VersionInfoRoot.h>

#include <cerrno>
#include <memory>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/version/VersionInfoApplication.h>
#include <zevo/version/VersionInfoPackage.h>

namespace ZEVOSDK {

namespace {

const char kFirmware[] = "Firmware";

// The root's copy of a component: a package when its attribute has the
// package bit, an application otherwise. Throws std::bad_alloc.
std::unique_ptr<CVersionInfo> CopyComponent(CVersionInfo* pSrc) {
  // IsPackageVersion is also FALSE when the attribute is unknown, so such a row becomes an
  // application whatever class pSrc has.
  return pSrc->IsPackageVersion() ? CVersionInfoPackage::NewCopy(pSrc)
                                  : CVersionInfoApplication::NewCopy(pSrc);
}

}  // namespace

CVersionInfoRoot::CVersionInfoRoot(CVersionInfoRoot* pSrc) : CVersionInfo(pSrc) {
  ZEVO_TRACE("CVersionInfoRoot::CVersionInfoRoot\t%p\n", static_cast<void*>(this));
  if (pSrc == nullptr || pSrc == this) return;
  // Replays AddComponent instead of cloning the list, so the replicas are placed by the same rules
  // as new components.
  for (CVersionInfo* pComponent : pSrc->m_listComponent) {
    if (pComponent != nullptr) AddComponent(pComponent);
  }
}

CVersionInfoRoot::~CVersionInfoRoot() {
  for (CVersionInfo* pComponent : m_listComponent) delete pComponent;
}

BOOL CVersionInfoRoot::AddDeviceTypeInfo(int, unsigned char*) { return TRUE; }

BOOL CVersionInfoRoot::AddComponent(CVersionInfo* pComponent) {
  ZEVO_TRACE("CVersionInfoRoot::AddComponent\t%p\n", static_cast<void*>(pComponent));
  if (pComponent == nullptr || pComponent == this) {
    ZEVO_TRACE("CVersionInfoRoot::AddComponent\tinvalid param %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  std::unique_ptr<CVersionInfo> pCopy;
  try {
    pCopy = CopyComponent(pComponent);
    // Room for the copy before anything moves, so that appending it below
    // cannot fail.
    m_listComponent.reserve(m_listComponent.size() + 1);
  } catch (...) {
    ZEVO_TRACE("CVersionInfoRoot::AddComponent\tallocate error=%d %p\n", errno,
               static_cast<void*>(pComponent));
    return FALSE;
  }
  const ZEVO_VTYPE eType = pCopy->GetType();
  if (eType == ZEVO_VTYPE_APPLICATION) {
    for (CVersionInfo* pHeld : m_listComponent) {
      if (pHeld->GetType() != ZEVO_VTYPE_PACKAGE) continue;
      // A refusal can still change pCopy. If a printer package with index "3:2.7" comes first, it
      // marks print server application 7 as linked to printer index 3 before refusing it, and a
      // later package that accepts it copies that mark, which IsLinkedBack looks for.
      if (pHeld->AddComponent(pCopy.get())) {
        ZEVO_TRACE("CVersionInfoRoot::AddComponent\tadded %p\n", static_cast<void*>(pCopy.get()));
        return TRUE;  // the package keeps its own copy; the root's goes
      }
    }
    m_listComponent.push_back(pCopy.release());
    return TRUE;
  }
  if (eType == ZEVO_VTYPE_PACKAGE) {
    // The applications that arrived before their package move into it.
    // Each accepted one leaves the root's list and the scan starts again.
    bool fMoved = true;
    while (fMoved) {
      fMoved = false;
      for (auto it = m_listComponent.begin(); it != m_listComponent.end(); ++it) {
        CVersionInfo* pHeld = *it;
        if (pHeld->GetType() != ZEVO_VTYPE_APPLICATION) continue;
        if (pCopy->AddComponent(pHeld)) {
          ZEVO_TRACE("CVersionInfoRoot::AddComponent\tadded %p\n", static_cast<void*>(pHeld));
          // erase invalidates the iterator, hence the break and a fresh scan. pHeld can be deleted
          // because the package stored its own copy. Each repeat removes one application, so the
          // loop ends.
          m_listComponent.erase(it);
          delete pHeld;
          fMoved = true;
          break;
        }
      }
    }
    m_listComponent.push_back(pCopy.release());
    return TRUE;
  }
  ZEVO_TRACE("CVersionInfoRoot::AddComponent\tinvalid type=%d %p\n", static_cast<int>(eType),
             static_cast<void*>(pComponent));
  return FALSE;
}

CVersionInfoList CVersionInfoRoot::EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand) {
  CVersionInfoList list;
  for (CVersionInfo* pComponent : m_listComponent) {
    if (!bExpand) {
      list.push_back(pComponent);
      continue;
    }
    const CVersionInfoList elements = pComponent->EnumComponent(eFrom, bExpand);
    list.insert(list.end(), elements.begin(), elements.end());
  }
  return list;
}

CVersionInfoList* CVersionInfoRoot::EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) {
  m_listRef = EnumComponent(eFrom, bExpand);
  return &m_listRef;
}

void CVersionInfoRoot::Dump() {
  DumpFields("CVersionInfoRoot::Dump");
  for (CVersionInfo* pComponent : m_listComponent) pComponent->Dump();
}

BOOL CVersionInfoRoot::SetupAll() {
  ZEVO_TRACE("CVersionInfoRoot::SetupAll\t%p\n", static_cast<void*>(this));
  try {
    if (!SetupNewVersionTbl()) {
      ZEVO_TRACE("CVersionInfoRoot::SetupAll\tSetupNewVersionTbl() error %p\n",
                 static_cast<void*>(this));
      return FALSE;
    }
    if (!SetupVersionVisible()) {
      ZEVO_TRACE("CVersionInfoRoot::SetupAll\tSetupVersionVisible() error %p\n",
                 static_cast<void*>(this));
      return FALSE;
    }
    if (!SetupMainFirm()) {
      ZEVO_TRACE("CVersionInfoRoot::SetupAll\tSetupMainFirm() error %p\n",
                 static_cast<void*>(this));
      return FALSE;
    }
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  return TRUE;
}

BOOL CVersionInfoRoot::SetupNewVersionTbl() {
  const CVersionInfoList printer = EnumComponent(ZEVO_VERINFO_FROM_PRINTER, 1);
  const CVersionInfoList printServer = EnumComponent(ZEVO_VERINFO_FROM_PRINTSERVER, 1);
  // Only the printer's table is required; the print server list may be empty, and the loops below
  // then do nothing for it.
  if (printer.empty()) {
    ZEVO_TRACE("CVersionInfoRoot::SetupNewVersionTbl\tno component %p\n", static_cast<void*>(this));
    return FALSE;
  }
  for (const CVersionInfoList* pList : {&printer, &printServer}) {
    int bNew = FALSE;
    unsigned char byAttribute = 0;
    for (CVersionInfo* pComponent : *pList) {
      // One row with an attribute makes its whole table count as new, including enumerated rows
      // without one. Only the return value matters here.
      if (pComponent->GetVersionAttribute(byAttribute)) bNew = TRUE;
    }
    for (CVersionInfo* pComponent : *pList) pComponent->SetNewVersionTbl(bNew);
  }
  return TRUE;
}

BOOL CVersionInfoRoot::SetupVersionVisible() {
  const CVersionInfoList all = EnumComponent(ZEVO_VERINFO_FROM_NONE, 1);
  if (all.empty()) {
    ZEVO_TRACE("CVersionInfoRoot::SetupVersionVisible\tno component %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  for (CVersionInfo* pComponent : all) {
    pComponent->SetVersionVisible(1);
    if (pComponent->IsNewVersionTbl()) {
      unsigned char byAttribute = 0;
      // In a new table a row without an attribute stays visible, while one with 0x40 alone is
      // hidden because bit 0x01 is clear.
      if (pComponent->GetVersionAttribute(byAttribute) && !pComponent->IsVisible()) {
        pComponent->SetVersionVisible(0);
      }
    } else {
      const std::string strDescription = pComponent->GetDescription();
      // In an old table the description decides: an empty one or "FIRMWARE" stays visible, "Boot"
      // is hidden.
      if (!strDescription.empty() && !EqualsNoCase(strDescription, kFirmware)) {
        pComponent->SetVersionVisible(0);
      }
    }
  }
  return TRUE;
}

// Tests that a link runs both ways. Candidate 3 linked to print server index 7 passes when the
// first print server package enumerates a linked component 7 whose link index is 3. That
// enumeration drops applications that are not package-visible, so such a partner counts as no
// link.
bool CVersionInfoRoot::IsLinkedBack(CVersionInfo* pCandidate, const CVersionInfoList& enumeration) {
  for (CVersionInfo* pElement : enumeration) {
    if (pElement->GetType() != ZEVO_VTYPE_PACKAGE ||
        pElement->GetFrom() != pCandidate->GetFromPackMIBChainApp()) {
      continue;
    }
    for (CVersionInfo* pLinked : pElement->EnumComponent(pElement->GetFrom(), 1)) {
      if (pLinked->IsPackMIBChainApp() &&
          pLinked->GetIndex() == pCandidate->GetPackMIBChainAppIndex() &&
          pLinked->GetPackMIBChainAppIndex() == pCandidate->GetIndex()) {
        return true;
      }
    }
    return false;  // only the first such package counts
  }
  return false;
}

BOOL CVersionInfoRoot::SetupMainFirm() {
  const CVersionInfoList all = EnumComponent(ZEVO_VERINFO_FROM_NONE, 1);
  if (all.empty()) {
    ZEVO_TRACE("CVersionInfoRoot::SetupMainFirm\tno component %p\n", static_cast<void*>(this));
    return FALSE;
  }
  CVersionInfoList candidates;
  for (CVersionInfo* pComponent : all) {
    pComponent->SetMainFirm(0);
    if (pComponent->GetFrom() != ZEVO_VERINFO_FROM_PRINTER || !pComponent->IsVersionVisible()) {
      continue;
    }
    // Visibility alone is not enough in an old table: a row with an empty description was left
    // visible by SetupVersionVisible but fails the Firmware test here.
    if (pComponent->IsNewVersionTbl()) {
      if (!pComponent->IsMainVersion()) continue;
      if (pComponent->IsPackMIBChainApp() && !IsLinkedBack(pComponent, all)) continue;
    } else if (!EqualsNoCase(pComponent->GetDescription(), kFirmware)) {
      continue;
    }
    candidates.push_back(pComponent);
  }
  CVersionInfo* pMain = nullptr;
  // A package wins over an application, and the first package in tree order wins over later ones
  // whatever their index.
  for (CVersionInfo* pCandidate : candidates) {
    if (pCandidate->GetType() == ZEVO_VTYPE_PACKAGE) {
      pMain = pCandidate;
      break;
    }
  }
  if (pMain == nullptr) {
    for (CVersionInfo* pCandidate : candidates) {
      // The strict comparison keeps the earlier of equal indexes: candidates 4, 2, 2 give the
      // first 2.
      if (pMain == nullptr || pCandidate->GetIndex() < pMain->GetIndex()) pMain = pCandidate;
    }
  }
  // Having no candidate is not an error; no component is then flagged as main firmware and the
  // method still answers TRUE.
  if (pMain != nullptr) pMain->SetMainFirm(1);
  return TRUE;
}

}  // namespace ZEVOSDK
