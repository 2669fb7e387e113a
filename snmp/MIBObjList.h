// _MIB_OBJECT and CMIBObjList: the SNMP objects collected about one card.
//
// A _MIB_OBJECT is one answered variable binding as the SNMP engine stores
// it: the row of the object set it answers (snmp/ObjectTable.h), the table
// index taken from the received identifier, the identifier and value content
// octets as received, and, in the detail set only, the set mark and value of
// a pending SetRequest. It is a plain heap block of fixed size released with
// delete; identifiers and values longer than 256 octets are never stored.
//
// CMIBObjList holds _MIB_OBJECT pointers in arrival order and owns them:
// DeleteAllItems and the destructor free every object. The probe record
// keeps one (the list set), the detail record another (the detail set); the
// engine only appends to them and empties them. Pointers stay valid until
// the list is emptied.
//
// No lock: a list belongs to one record and is used on its thread.
#ifndef ZEVO_SNMP_MIBOBJLIST_H
#define ZEVO_SNMP_MIBOBJLIST_H

#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

struct _SNMP_OBJECT_INFO;

// Size of the identifier and value blocks of an object.
constexpr int MIB_OBJECT_DATA_SIZE = 256;

struct _MIB_OBJECT {
  DWORD dwObjectID;    // row of the object set; the parameter id the records look up
  DWORD dwTableIndex;  // last sub-identifier of the received identifier minus 1, or 0
  BYTE bIdentifier[MIB_OBJECT_DATA_SIZE];  // identifier content octets as received
  DWORD dwIdentifierLength;                // octets used
  BYTE bValue[MIB_OBJECT_DATA_SIZE];       // value content octets (received, or to write)
  DWORD dwValueLength;                     // octets used
  BOOL bSetMark;  // 1: the set conversation sends this object; 0 in received objects
};

class ZEVOAPI_EXPORT CMIBObjList : public std::vector<_MIB_OBJECT*> {
 public:
  CMIBObjList();
  virtual ~CMIBObjList();
  CMIBObjList(const CMIBObjList&) = delete;
  CMIBObjList& operator=(const CMIBObjList&) = delete;

  // Frees every object and empties the list.
  void DeleteAllItems();

  // Appends pObject and takes ownership of it. FALSE when pObject is null or
  // the list cannot grow; the caller then keeps the object.
  BOOL Append(_MIB_OBJECT* pObject);

  // Appends a copy of every object of src, in order. Throws std::bad_alloc
  // when memory runs out; the copies made so far stay in the list and are
  // freed with it.
  void AppendCopies(const CMIBObjList& src);

  // The first object answering row dwObjectID at table index nIndex, or null.
  _MIB_OBJECT* Find(DWORD dwObjectID, int nIndex) const;

  // Points *pParam at the value of the first object of pRow at table index
  // nIndex: value octets and length, and the kind the row's type gives
  // (SNMPTypeToParamType). FALSE when there is no such object or an
  // argument is null. The view is valid while the object is in the list.
  BOOL GetParam(const _SNMP_OBJECT_INFO* pRow, _PARAMETER* pParam, int nIndex) const;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_MIBOBJLIST_H
