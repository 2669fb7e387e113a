/*
 * Holds the applications of one firmware package and decides which ones belong by parsing the
 * package component index. AddDeviceTypeInfo records which device index stands for which table,
 * and AddComponent consults those records through CheckPackageComponentIndex, so they must be in
 * place before a component named by a link arrives. An accepted component is stored as a copy,
 * while a refused one may still leave with link marks that CVersionInfoRoot reads later.
 * Enumeration hands out the package followed by its contents.
 */
#include <zevo/version/VersionInfoPackage.h>

#include <cstring>
#include <memory>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/version/VersionInfoApplication.h>

namespace ZEVOSDK {

namespace {

// Content octets of hrDevicePrinter (1.3.6.1.2.1.25.3.1.5) and
// hrDeviceNetwork (1.3.6.1.2.1.25.3.1.4) of the Host Resources MIB
// (RFC 2790), each followed by the zero byte that ends it in a zero-padded
// buffer.
constexpr size_t kDeviceTypeLength = 10;
const unsigned char kDevicePrinter[kDeviceTypeLength] = {0x2B, 0x06, 0x01, 0x02, 0x01,
                                                         0x19, 0x03, 0x01, 0x05, 0x00};
const unsigned char kDeviceNetwork[kDeviceTypeLength] = {0x2B, 0x06, 0x01, 0x02, 0x01,
                                                         0x19, 0x03, 0x01, 0x04, 0x00};

}  // namespace

CVersionInfoPackage::CVersionInfoPackage(CVersionInfoPackage* pSrc) : CVersionInfo(pSrc) {
  ZEVO_TRACE("CVersionInfoPackage::CVersionInfoPackage\t%p\n", static_cast<void*>(this));
  if (pSrc == nullptr || pSrc == this) return;
  // The destructor does not run for an object whose constructor throws, so the catch block has to
  // free the replicas made so far.
  try {
    m_listDevice = pSrc->m_listDevice;
    // With the room reserved, push_back cannot throw after release() has given up the replica,
    // which would otherwise leak.
    m_listComponent.reserve(pSrc->m_listComponent.size());
    for (CVersionInfo* pComponent : pSrc->m_listComponent) {
      if (pComponent == nullptr) continue;
      std::unique_ptr<CVersionInfo> pCopy = CVersionInfoApplication::NewCopy(pComponent);
      m_listComponent.push_back(pCopy.release());
    }
  } catch (...) {
    DeleteComponents();
    throw;
  }
}

CVersionInfoPackage::~CVersionInfoPackage() { DeleteComponents(); }

std::unique_ptr<CVersionInfo> CVersionInfoPackage::NewCopy(CVersionInfo* pSrc) {
  CVersionInfoPackage* pPackage = dynamic_cast<CVersionInfoPackage*>(pSrc);
  std::unique_ptr<CVersionInfo> pCopy(new CVersionInfoPackage(pPackage));
  if (pPackage == nullptr) pCopy->CopyFields(*pSrc);
  return pCopy;
}

void CVersionInfoPackage::DeleteComponents() {
  for (CVersionInfo* pComponent : m_listComponent) delete pComponent;
  m_listComponent.clear();
  m_listRef.clear();
}

BOOL CVersionInfoPackage::AddDeviceTypeInfo(int nDeviceIndex, unsigned char* pDeviceType) {
  if (pDeviceType == nullptr) {
    ZEVO_TRACE("CVersionInfoPackage::AddDeviceTypeInfo\tInvalid param error\n");
    return FALSE;
  }
  _VERSION_DEVICE_INFO device = {nDeviceIndex, ZEVO_VERINFO_FROM_NONE};
  // All ten bytes take part, so an identifier that goes on after the ninth octet differs at the
  // closing zero and is refused. A repeated device index is appended again, and GetFromDeviceIndex
  // answers with the earlier record.
  if (std::memcmp(pDeviceType, kDevicePrinter, kDeviceTypeLength) == 0) {
    device.eFrom = ZEVO_VERINFO_FROM_PRINTER;
  } else if (std::memcmp(pDeviceType, kDeviceNetwork, kDeviceTypeLength) == 0) {
    device.eFrom = ZEVO_VERINFO_FROM_PRINTSERVER;
  } else {
    ZEVO_TRACE("CVersionInfoPackage::AddDeviceTypeInfo\tnot support device type\n");
    return FALSE;
  }
  try {
    m_listDevice.push_back(device);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  return TRUE;
}

ZEVO_VERINFO_FROM CVersionInfoPackage::GetFromDeviceIndex(int nDeviceIndex) {
  for (const _VERSION_DEVICE_INFO& device : m_listDevice) {
    if (device.nDeviceIndex == nDeviceIndex) return device.eFrom;
  }
  return ZEVO_VERINFO_FROM_NONE;
}

BOOL CVersionInfoPackage::AddComponent(CVersionInfo* pComponent) {
  ZEVO_TRACE("CVersionInfoPackage::AddComponent\t%p\n", static_cast<void*>(pComponent));
  if (pComponent == nullptr || pComponent == this) {
    ZEVO_TRACE("CVersionInfoPackage::AddComponent\tinvalid param %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  const int nType = static_cast<int>(pComponent->GetType());
  if (nType == ZEVO_VTYPE_PACKAGE || nType == 1) {
    ZEVO_TRACE("CVersionInfoPackage::AddComponent\tpackage type %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  const int bDiffFrom = pComponent->GetFrom() != m_From ? TRUE : FALSE;
  // This check must run before the refusal for another table, because it may mark a cross-MIB link
  // on pComponent that has to survive the refusal. It also precedes the copy, so a stored
  // application carries its marks.
  if (!CheckPackageComponentIndex(pComponent, bDiffFrom)) {
    ZEVO_TRACE("CVersionInfoPackage::AddComponent\tunmatch index %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  if (bDiffFrom) {
    ZEVO_TRACE("CVersionInfoPackage::AddComponent\tDiff MIB From %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  if (nType != ZEVO_VTYPE_APPLICATION) {
    ZEVO_TRACE("CVersionInfoPackage::AddComponent\tunknown type %p\n",
               static_cast<void*>(pComponent));
    return FALSE;
  }
  try {
    std::unique_ptr<CVersionInfo> pCopy = CVersionInfoApplication::NewCopy(pComponent);
    m_listComponent.push_back(pCopy.get());
    pCopy.release();
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  return TRUE;
}

// Walks the items until one names the component. With device 2 recorded as the print server, a
// printer package with index "3:2.7" accepts its application 3: the part "3" sets the match, then
// "2.7" sets the link to print server index 7. For component 7 of the print server, "3" leaves
// link index 3 and "2.7" matches, so the link is to printer index 3.
BOOL CVersionInfoPackage::CheckPackageComponentIndex(CVersionInfo* pComponent, int bDiffFrom) {
  if (!m_bGotPackageComponentIndex) {
    ZEVO_TRACE("CVersionInfoPackage::CheckPackageComponentIndex\tno relational index %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  ZEVO_TRACE("CVersionInfoPackage::AddComponent\tstrComponentIndexes[%s] %p\n",
             ZEVO_TRACE_TEXT(m_strPackageComponentIndex.c_str()), static_cast<void*>(this));
  const std::string strTarget = std::to_string(pComponent->GetIndex());
  bool fMatched = false;
  bool fLinked = false;
  int nLinkIndex = 0;
  ZEVO_VERINFO_FROM eLinkFrom = ZEVO_VERINFO_FROM_NONE;
  for (const std::string& strItem : ParseIndex(m_strPackageComponentIndex, ",")) {
    const std::vector<std::string> parts = ParseIndex(strItem, ":");
    if (parts.size() == 1) {
      // The comparison is on text, so an item "03" does not name index 3. The table is not looked
      // at here, which is why AddComponent tests bDiffFrom itself.
      if (EqualsNoCase(parts[0], strTarget)) {
        fMatched = true;
        break;
      }
      continue;
    }
    for (const std::string& strPart : parts) {
      const std::vector<std::string> pieces = ParseIndex(strPart, ".");
      bool fFirstPiece = false;
      for (const std::string& strPiece : pieces) {
        const bool fEqual = EqualsNoCase(strPiece, strTarget) != FALSE;
        if (pieces.size() == 1) {
          if (!fEqual) {
            nLinkIndex = IndexNumber(strPiece);
            continue;
          }
          // A lone reference naming the component: a link, whose source is
          // then read from the piece as a device index below.
          fMatched = true;
          fLinked = true;
        }
        // In D.N the first piece is the device, so it gives the source and skips the number test:
        // component 2 is not matched by the 2 of "2.7".
        if (!fFirstPiece) {
          fFirstPiece = true;
          eLinkFrom = GetFromDeviceIndex(IndexNumber(strPiece));
          continue;
        }
        if (fEqual) {
          // Only a component of the other table is matched through D.N, and its link points back
          // to this package, hence m_From in place of the device's table.
          if (bDiffFrom) {
            fMatched = true;
            fLinked = true;
            eLinkFrom = m_From;
            break;  // the rest of this part is skipped
          }
        } else {
          nLinkIndex = IndexNumber(strPiece);
        }
      }
    }
    if (fMatched) break;
  }
  if (!fMatched) {
    ZEVO_TRACE("CVersionInfoPackage::CheckPackageComponentIndex\tunmatch index %p\n",
               static_cast<void*>(this));
    return FALSE;
  }
  if (fLinked) {
    // A link whose device has no record has no known table, so nothing is marked and the component
    // is refused.
    if (eLinkFrom == ZEVO_VERINFO_FROM_NONE) {
      ZEVO_TRACE("CVersionInfoPackage::CheckPackageComponentIndex\tnot support DeviceIndex %p\n",
                 static_cast<void*>(this));
      return FALSE;
    }
    pComponent->SetPackMIBChainAppFlag(1);
    pComponent->SetFromPackMIBChainApp(eLinkFrom);
    pComponent->SetPackMIBChainAppIndex(nLinkIndex);
  }
  return TRUE;
}

CVersionInfoList CVersionInfoPackage::EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand) {
  CVersionInfoList list;
  if (eFrom == ZEVO_VERINFO_FROM_NONE || eFrom == m_From) list.push_back(this);
  for (CVersionInfo* pComponent : m_listComponent) {
    if (!bExpand) {
      list.push_back(pComponent);
      continue;
    }
    for (CVersionInfo* pElement : pComponent->EnumComponent(eFrom, bExpand)) {
      // A component whose attribute is unknown fails IsPackageVisible and drops out of an expanded
      // list; the package itself, pushed above, is not filtered.
      if (!pElement->IsPackageVersion() && pElement->IsPackageVisible()) list.push_back(pElement);
    }
  }
  return list;
}

CVersionInfoList* CVersionInfoPackage::EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand) {
  m_listRef = EnumComponent(eFrom, bExpand);
  return &m_listRef;
}

void CVersionInfoPackage::Dump() {
  DumpFields("CVersionInfoPackage::Dump");
  for (const _VERSION_DEVICE_INFO& device : m_listDevice) {
    ZEVO_TRACE("CVersionInfoPackage::Dump\tdevice %d from=%d\n", device.nDeviceIndex,
               static_cast<int>(device.eFrom));
  }
  for (CVersionInfo* pComponent : m_listComponent) pComponent->Dump();
}

}  // namespace ZEVOSDK
