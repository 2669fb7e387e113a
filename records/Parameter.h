// _PARAMETER: the non-owning view of one value inside a stored LANX frame or
// a stored SNMP object, as the parameter readers hand it out.
//
// pValue points into the stored _PACKET (or SNMP object) it was read from and
// stays valid exactly as long as that packet or object lives; nothing in a
// _PARAMETER is ever freed. dwLength is the number of value bytes at pValue
// (for an array field of the LANX parameter table: one element).
//
// dwType is the kind of the value. The LANX writer compares a caller's kind
// with the parameter table's and refuses a mismatch, so the kind doubles as a
// check tag.
#ifndef ZEVO_RECORDS_PARAMETER_H
#define ZEVO_RECORDS_PARAMETER_H

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// Value kinds (_PARAMETER::dwType, PARSE_INFO::dwType).
enum PARAM_TYPE : DWORD {
  // SNMP object of a syntax not listed for PARAM_OCTET or PARAM_INTEGER.
  PARAM_UNKNOWN = 0,
  // LANX: NetWare object name (print server, file server, tree), fixed width, NUL-padded.
  PARAM_NWNAME = 1,
  // LANX: text, NUL-padded to the field width.
  PARAM_STRING = 2,
  // LANX: NDS context name, UTF-16LE text in a 256-byte field.
  PARAM_NDSNAME = 4,
  // LANX: raw bytes, numbers big-endian. SNMP: OCTET STRING, NULL, OBJECT
  // IDENTIFIER, SEQUENCE, IpAddress.
  PARAM_OCTET = 5,
  // LANX: one byte, 0 = off, nonzero = on.
  PARAM_BOOL = 6,
  // LANX: small unsigned number or count of 1 or 2 bytes, big-endian.
  PARAM_NUMBER = 7,
  // SNMP INTEGER: 1 to 4 big-endian two's-complement bytes.
  PARAM_INTEGER = 8,
};

struct _PARAMETER {
  DWORD dwType;           // PARAM_TYPE
  unsigned char* pValue;  // first value byte, inside the stored packet or object
  DWORD dwLength;         // number of value bytes
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PARAMETER_H
