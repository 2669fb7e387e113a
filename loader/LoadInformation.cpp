/*
 * Keeps a list of heap-allocated protocol rows and looks them up with a linear scan from the
 * front. Rows enter as copies through AddProtocolType, which AddProtocolTypes calls for each entry
 * of the options. The instance calls then record, return or clear a pointer in a row found by type
 * or by address. The table owns its rows but not the instances they record.
 */
#include <zevo/loader/LoadInformation.h>

#include <new>

#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 4 & 3 is 0, so 4 passes, while
// 6 & 5 is 4, so 6 fails. Zero needs its own test.
BOOL IsSingleBit(DWORD dw) { return dw != 0 && (dw & (dw - 1)) == 0; }

}  // namespace

CLoadInformation::CLoadInformation() = default;

CLoadInformation::~CLoadInformation() { RemoveAll(); }

BOOL CLoadInformation::AddProtocolType(const CLoadProtocolInfo* pInfo) {
  if (pInfo == nullptr || !IsSingleBit(pInfo->GetProtocolType())) return FALSE;
  if (GetLoadProtocolInfo(pInfo->GetProtocolType()) != nullptr) return TRUE;
  CLoadProtocolInfo* pRow = new (std::nothrow) CLoadProtocolInfo(pInfo);
  if (pRow == nullptr) return FALSE;
  // The copy constructor also takes over the source's instance, so it is cleared here.
  pRow->SetInstance(nullptr);
  try {
    m_Rows.push_back(pRow);
  } catch (const std::bad_alloc&) {
    // The list does not hold the row yet, so nothing else would free it.
    delete pRow;
    return FALSE;
  }
  return TRUE;
}

BOOL CLoadInformation::AddProtocolTypes(const CZEVOOption* pOption) {
  if (pOption == nullptr) return FALSE;
  BOOL fAll = TRUE;
  for (int i = 0; i < pOption->GetLoadInfoNum(); ++i) {
    CLoadProtocolInfo row;
    // A failed entry only lowers the result; the loop goes on to the later ones.
    if (!row.SetFromLoadInfo(pOption->GetLoadInfo(i)) || !AddProtocolType(&row)) fAll = FALSE;
  }
  return fAll;
}

CLoadProtocolInfo* CLoadInformation::GetLoadProtocolInfo(DWORD dwProtocolType) const {
  for (CLoadProtocolInfo* pRow : m_Rows) {
    if (pRow->Compare(dwProtocolType)) return pRow;
  }
  return nullptr;
}

CLoadProtocolInfo* CLoadInformation::GetLoadProtocolInfo(const CProtocolType* pType) const {
  return pType != nullptr ? GetLoadProtocolInfo(pType->GetProtocolType()) : nullptr;
}

BOOL CLoadInformation::SetNetSubInstance(const CProtocolType* pType, void* pInstance) {
  CLoadProtocolInfo* pRow = GetLoadProtocolInfo(pType);
  if (pRow == nullptr) return FALSE;
  pRow->SetInstance(pInstance);
  return TRUE;
}

void* CLoadInformation::GetNetSubInstance(DWORD dwProtocolType) const {
  const CLoadProtocolInfo* pRow = GetLoadProtocolInfo(dwProtocolType);
  return pRow != nullptr ? pRow->GetInstance() : nullptr;
}

BOOL CLoadInformation::RemoveNetSubInstance(void* pInstance) {
  // Rows without an instance hold null, so a null argument would match them.
  if (pInstance == nullptr) return FALSE;
  BOOL fFound = FALSE;
  // The scan does not stop at the first match, because several rows may record the same address.
  for (CLoadProtocolInfo* pRow : m_Rows) {
    if (pRow->GetInstance() == pInstance) {
      pRow->SetInstance(nullptr);
      fFound = TRUE;
    }
  }
  return fFound;
}

void CLoadInformation::RemoveAll() {
  for (CLoadProtocolInfo* pRow : m_Rows) delete pRow;
  m_Rows.clear();
}

}  // namespace ZEVOSDK
