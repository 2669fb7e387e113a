/*
 * Collects copies of protocol records in a vector and folds their type bits into one mask.
 */
#include <zevo/util/ProtocolTypeList.h>

#include <new>

namespace ZEVOSDK {

CProtocolTypeList::CProtocolTypeList() = default;

CProtocolTypeList::~CProtocolTypeList() = default;

BOOL CProtocolTypeList::AddProtocolType(const CProtocolType* pType) {
  if (pType == nullptr) return FALSE;
  try {
    m_Types.push_back(*pType);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

DWORD CProtocolTypeList::GetAvailProtocols() const {
  DWORD dwMask = 0;
  // UDP (4) and USB (8) together give 12; a type added twice leaves the mask unchanged.
  for (const CProtocolType& type : m_Types) dwMask |= type.GetProtocolType();
  return dwMask;
}

const CProtocolType* CProtocolTypeList::GetAt(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_Types.size()) return nullptr;
  return &m_Types[static_cast<size_t>(i)];
}

}  // namespace ZEVOSDK
