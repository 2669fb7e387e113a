/*
 * Cuts the input into table objects, stores them in a record and checks that its version tree
 * reads the same after a copy and after a rebuild. FullText turns each tree into one string, so a
 * comparison covers every listed number and description. SetupAll runs before the text is taken,
 * and again after the second build; the replica gets no such call, so its copy must already carry
 * the result.
 */
#include "fuzz/VersionTreeFuzz.h"

#include <cstring>
#include <memory>
#include <string>

#include <zevo/snmp/MIBObjList.h>
#include "ProbeInfoView.h"
#include "VersionTreeText.h"
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using namespace ZEVOSDK;

// The tree with every text, so that two trees compare whole.
std::string FullText(CVersionInfoRoot* pRoot) {
  std::string s = zevotest::TreeText(pRoot);
  if (pRoot == nullptr) return s;
  for (CVersionInfo* p : pRoot->EnumComponent(ZEVO_VERINFO_FROM_NONE, 1)) {
    s += '|';
    s += p->GetNumber();
    s += '/';
    s += p->GetDescription();
  }
  return s;
}

}  // namespace

bool FuzzVersionTree(const uint8_t* pData, size_t nSize) {
  FuzzInput in(pData, nSize);
  zevotest::ProbeInfoView record(nullptr, nullptr, nullptr, nullptr, 1, 1, 0);
  uint8_t bID, bIndex, bLength;
  while (in.Byte(&bID) && in.Byte(&bIndex) && in.Byte(&bLength)) {
    const uint8_t* p = nullptr;
    const size_t n = in.Take(bLength, &p);
    std::unique_ptr<_MIB_OBJECT> pObject(new _MIB_OBJECT());
    pObject->dwObjectID = bID % 16;
    pObject->dwTableIndex = bIndex;
    pObject->dwValueLength = static_cast<DWORD>(n);
    if (n != 0) std::memcpy(pObject->bValue, p, n);
    // A stored object belongs to the list; a refused one stays with pObject and is freed here.
    if (record.m_MIBObjList.Append(pObject.get())) pObject.release();
  }
  // A failed first build ends the run as a pass; failing later on the same objects does not.
  if (!record.BuildVersionInfo()) return true;
  CVersionInfoRoot* pRoot = record.GetVersionInfo();
  if (pRoot != nullptr) pRoot->SetupAll();
  const std::string first = FullText(record.GetVersionInfo());
  zevotest::ProbeInfoView replica(&record);
  if (FullText(replica.GetVersionInfo()) != first) return false;
  if (!record.BuildVersionInfo()) return false;
  if (record.GetVersionInfo() != nullptr) record.GetVersionInfo()->SetupAll();
  return FullText(record.GetVersionInfo()) == first;
}

}  // namespace zevofuzz
