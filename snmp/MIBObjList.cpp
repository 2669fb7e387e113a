/*
 * Owning list of answered SNMP objects: Append moves a heap object in, AppendCopies duplicates
 * another list, and DeleteAllItems frees the contents. Readers go through GetParam, which locates
 * the object with Find and hands out a pointer into its value block instead of copying it.
 */
#include <zevo/snmp/MIBObjList.h>

#include <cstring>
#include <memory>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

CMIBObjList::CMIBObjList() {}

CMIBObjList::~CMIBObjList() { DeleteAllItems(); }

void CMIBObjList::DeleteAllItems() {
  ZEVO_TRACE("CMIBObjList::DeleteAllItems\n");
  for (_MIB_OBJECT* pObject : *this) delete pObject;
  clear();
}

BOOL CMIBObjList::Append(_MIB_OBJECT* pObject) {
  if (pObject == nullptr) return FALSE;
  try {
    push_back(pObject);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

void CMIBObjList::AppendCopies(const CMIBObjList& src) {
  for (const _MIB_OBJECT* pObject : src) {
    if (pObject == nullptr) continue;
    std::unique_ptr<_MIB_OBJECT> pCopy(new _MIB_OBJECT);
    std::memcpy(pCopy.get(), pObject, sizeof(_MIB_OBJECT));
    // The unique_ptr keeps the copy until the list has taken it, so a failed Append frees it on
    // the throw.
    if (!Append(pCopy.get())) throw std::bad_alloc();
    pCopy.release();
  }
}

_MIB_OBJECT* CMIBObjList::Find(DWORD dwObjectID, int nIndex) const {
  // Refused before the cast below, where -1 would become 4294967295.
  if (nIndex < 0) return nullptr;
  for (_MIB_OBJECT* pObject : *this) {
    if (pObject != nullptr && pObject->dwObjectID == dwObjectID &&
        pObject->dwTableIndex == static_cast<DWORD>(nIndex)) {
      return pObject;
    }
  }
  return nullptr;
}

BOOL CMIBObjList::GetParam(const _SNMP_OBJECT_INFO* pRow, _PARAMETER* pParam, int nIndex) const {
  if (pRow == nullptr || pParam == nullptr) return FALSE;
  _MIB_OBJECT* pObject = Find(pRow->dwID, nIndex);
  if (pObject == nullptr) return FALSE;
  pParam->dwType = SNMPTypeToParamType(pRow->dwType);
  pParam->pValue = pObject->bValue;
  pParam->dwLength = pObject->dwValueLength;
  return TRUE;
}

}  // namespace ZEVOSDK
