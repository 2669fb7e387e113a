// CProtocolTypeList: the protocol types that turned out to be usable, in the
// order they were added. It keeps copies, so the added records need not
// outlive it. One thread at a time.
#ifndef ZEVO_UTIL_PROTOCOLTYPELIST_H
#define ZEVO_UTIL_PROTOCOLTYPELIST_H

#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CProtocolTypeList {
 public:
  CProtocolTypeList();
  virtual ~CProtocolTypeList();
  CProtocolTypeList(const CProtocolTypeList&) = delete;
  CProtocolTypeList& operator=(const CProtocolTypeList&) = delete;

  // Appends a copy of *pType. FALSE for null or when memory runs out.
  BOOL AddProtocolType(const CProtocolType* pType);
  // The OR of the bits of every added type (0 when none).
  DWORD GetAvailProtocols() const;

  int GetCount() const { return static_cast<int>(m_Types.size()); }
  // The i-th added type, or null when i is out of range. Valid until the
  // next AddProtocolType or RemoveAll.
  const CProtocolType* GetAt(int i) const;
  void RemoveAll() { m_Types.clear(); }

 private:
  std::vector<CProtocolType> m_Types;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_PROTOCOLTYPELIST_H
