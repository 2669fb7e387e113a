// CNIFList: the interface list, in which an application collects the
// answers of discovery into one entry (CNIF) per card, keyed by the card's
// MAC address. The same card answers once per transport protocol and once
// per probe; AddNIF merges those answers into its entry.
//
// Ownership: the list owns its entries and, through them, the records they
// keep. Entries keep the order they were added in; there is at most one
// entry per MAC address when entries are added only through AddNIF.
//
// Finding an entry by MAC address goes through an index of the entries'
// MAC texts, so that adding N cards costs N look-ups and not N * N / 2
// comparisons. The index follows the list's own changes (AddNIF,
// DeleteAllItems) and is made again when the vector was changed from
// outside: its length, its storage or its last entry differ from what the
// index last saw. An entry replaced in place (list[i] = pOther) is found by
// its own address once one of those changes (until then a look-up of the
// address it replaced makes the index again).
//
// Threads: the list itself takes no lock; each entry guards its record
// (CNIF).
#ifndef ZEVO_RECORDS_NIFLIST_H
#define ZEVO_RECORDS_NIFLIST_H

#include <string>
#include <unordered_map>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/NIF.h>

namespace ZEVOSDK {

class CProbeInfo;

class ZEVOAPI_EXPORT CNIFList : public std::vector<CNIF*> {
 public:
  CNIFList();
  virtual ~CNIFList();
  CNIFList(const CNIFList&) = delete;
  CNIFList& operator=(const CNIFList&) = delete;

  // Adds a card's record: a new entry for a MAC address not in the list,
  // else a merge into that entry (CNIF::UpdateProbeInfo); bSAP marks the
  // card as found through NetWare SAP. The record passes to the list,
  // except when the entry keeps its own record and bUpdate is nonzero: the
  // record then stays the caller's. TRUE; FALSE for a null record, or when
  // no entry could be made (the record is freed then).
  BOOL AddNIF(CProbeInfo* pProbeInfo, int bSAP, int bUpdate);
  // The first entry whose MAC text equals pszMACAddress in its first 12
  // characters, without regard to case; null when none (or null text).
  CNIF* FindNIF(const char* pszMACAddress);
  // Destroys every entry and empties the list.
  void DeleteAllItems();

 private:
  // The text FindNIF compares of a MAC text: its first 12 characters, up to
  // its end, in upper case.
  static std::string KeyOf(const char* pszMACAddress);
  // Whether the index covers the vector as it is now.
  bool IsIndexCurrent() const;
  // Makes the index again from the vector (the first entry of each text);
  // false when memory runs out (the index is then left stale).
  bool RebuildIndex();
  // Records the vector's shape as the index covers it.
  void MarkIndexed();
  // The first entry with that text by a walk over every entry.
  CNIF* ScanNIF(const char* pszMACAddress);

  std::unordered_map<std::string, size_t> m_index;  // text -> position of its first entry
  size_t m_nIndexedSize;
  CNIF* const* m_pIndexedData;
  CNIF* m_pIndexedBack;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_NIFLIST_H
