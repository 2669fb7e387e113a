// CLoadInformation: a loader's table, one CLoadProtocolInfo row per protocol
// type, in the order the rows were added.
//
// Rows are copies owned by the table. A repeated row (a type that already
// has one) is ignored: the engines offer the rows of the options again
// before every connection, and the first row, with the module loaded for it
// and its recorded instance, stays as it is. To describe a type anew, build a
// new loader.
//
// Pointers to rows stay valid until the table is destroyed or RemoveAll runs.
// One thread at a time (each engine owns its loader).
#ifndef ZEVO_LOADER_LOADINFORMATION_H
#define ZEVO_LOADER_LOADINFORMATION_H

#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/loader/LoadProtocolInfo.h>

namespace ZEVOSDK {

class CZEVOOption;

typedef std::vector<CLoadProtocolInfo*> CLoadProtocolInfoList;

class DYLO_EXPORT CLoadInformation {
 public:
  CLoadInformation();
  virtual ~CLoadInformation();
  CLoadInformation(const CLoadInformation&) = delete;
  CLoadInformation& operator=(const CLoadInformation&) = delete;

  // Copies *pInfo into the table; the copy records no instance. TRUE when
  // added or when the type has a row already (ignored, see above). FALSE for
  // null, a type that is not a single bit, or no memory.
  BOOL AddProtocolType(const CLoadProtocolInfo* pInfo);
  // Adds one row per plug-in table entry of the options; FALSE when one of
  // them could not be added (the others are added all the same).
  BOOL AddProtocolTypes(const CZEVOOption* pOption);

  // The row of a type, or null.
  CLoadProtocolInfo* GetLoadProtocolInfo(DWORD dwProtocolType) const;
  CLoadProtocolInfo* GetLoadProtocolInfo(const CProtocolType* pType) const;

  // Records pInstance as the live instance of pType's row (replacing any
  // earlier one); FALSE when there is no such row.
  BOOL SetNetSubInstance(const CProtocolType* pType, void* pInstance);
  // The instance recorded for a type, or null.
  void* GetNetSubInstance(DWORD dwProtocolType) const;
  // Forgets pInstance in every row that records it; FALSE when none did.
  BOOL RemoveNetSubInstance(void* pInstance);

  // The rows in insertion order; never null entries.
  const CLoadProtocolInfoList& GetList() const { return m_Rows; }

  // Destroys every row.
  void RemoveAll();

 private:
  CLoadProtocolInfoList m_Rows;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_LOADINFORMATION_H
