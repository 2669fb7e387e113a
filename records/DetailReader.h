// CDetailReader: the field reader of the detail decoders.
//
// A decoder names a value by its source, a LANX reply field (parameter id of
// the LANX parameter table) or an SNMP detail object (row of the
// detail-object table, at a table index), and the field of the detail tree
// it goes to. The reader fetches the value from the detail record's stored
// packets or objects, converts it to the field's type, stores it and writes
// the decoder's trace line for the field:
//
//   <decoder>\t<path> = <value>\n
//
// with BOOL values as TRUE/FALSE, IPv4 values dotted, texts in double
// quotes and byte arrays as upper-case hexadecimal digits. Secret fields
// (passwords, community names) are stored without a trace line. A value
// that cannot be read leaves the field as it was and writes nothing; the
// store functions then return FALSE.
//
// Records of LANX array fields are handed out only as far as the stored
// reply holds them in full, so a decoder never reads past a short reply.
//
// A reader lives for one decoder call on the caller's thread; it does not
// own the record.
#ifndef ZEVO_RECORDS_DETAILREADER_H
#define ZEVO_RECORDS_DETAILREADER_H

#include <string>

#include <zevo/ZevoTypes.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

class CDetailInfo;

// Where a value of the detail tree comes from.
struct DETAIL_SOURCE {
  BOOL fSNMP;  // 0: LANX reply field dwID; 1: SNMP detail object dwID
  DWORD dwID;
  int nIndex;  // SNMP table index
};

inline DETAIL_SOURCE LanxField(DWORD dwParamID) { return DETAIL_SOURCE{FALSE, dwParamID, 0}; }
inline DETAIL_SOURCE SnmpObject(DWORD dwObjectID, int nIndex = 0) {
  return DETAIL_SOURCE{TRUE, dwObjectID, nIndex};
}

class CDetailReader {
 public:
  // pszDecoder: the decoder's qualified name, the head of its trace lines.
  CDetailReader(CDetailInfo* pInfo, const char* pszDecoder);

  // The raw value, without storing or tracing.
  BOOL Read(const DETAIL_SOURCE& src, _PARAMETER* pParam);
  BOOL Has(const DETAIL_SOURCE& src);

  // Store and trace. Numbers are big-endian unsigned values of their
  // stored length (ParamToDWORD), cut to the field's width; Int reads a
  // signed value (ParamToInt).
  BOOL Bool(const DETAIL_SOURCE& src, BOOL* pDst, const char* pszPath);
  template <typename T>
  BOOL Number(const DETAIL_SOURCE& src, T* pDst, const char* pszPath) {
    DWORD dw = 0;
    if (!ReadDWORD(src, &dw)) {
      return FALSE;
    }
    *pDst = static_cast<T>(dw);
    TraceNumber(pszPath, static_cast<DWORD>(*pDst));
    return TRUE;
  }
  BOOL Int(const DETAIL_SOURCE& src, int* pDst, const char* pszPath);
  BOOL IPv4(const DETAIL_SOURCE& src, DWORD* pDst, const char* pszPath);
  // At most nSize - 1 characters and a terminator.
  BOOL Text(const DETAIL_SOURCE& src, char* pDst, int nSize, const char* pszPath);
  // As Text, without a trace line.
  BOOL SecretText(const DETAIL_SOURCE& src, char* pDst, int nSize);
  // At most nSize bytes, no terminator.
  BOOL Octets(const DETAIL_SOURCE& src, BYTE* pDst, int nSize, const char* pszPath);

  // The records of LANX reply array field dwParamID that the stored reply
  // holds in full, at most nMax: *ppFirst points at the first, each is
  // *pdwSize bytes, and *pnCount of them follow one another. FALSE when the
  // field cannot be read at all.
  BOOL Records(DWORD dwParamID, int nMax, const BYTE** ppFirst, DWORD* pdwSize, int* pnCount);

  // Trace lines of values a decoder set by a rule of its own.
  void TraceBool(const char* pszPath, BOOL fValue);
  void TraceNumber(const char* pszPath, DWORD dwValue);
  void TraceInt(const char* pszPath, int nValue);
  void TraceIPv4(const char* pszPath, DWORD dwValue);
  void TraceText(const char* pszPath, const char* pszValue);
  void TraceOctets(const char* pszPath, const BYTE* pValue, int nLength);
  // A decoder's own line: "<decoder>\t<text>\n".
  void TraceNote(const char* pszText);

  // The big-endian 32-bit value at p (four bytes the caller checked).
  static DWORD BigEndian32(const BYTE* p) {
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
           (static_cast<DWORD>(p[2]) << 8) | p[3];
  }

  // "<pattern>" with its one %d replaced by nIndex: paths of table entries.
  static std::string Indexed(const char* pszPattern, int nIndex);

  CDetailInfo* Info() { return m_pInfo; }

 private:
  BOOL ReadDWORD(const DETAIL_SOURCE& src, DWORD* pdw);
  void TraceValue(const char* pszPath, const char* pszValue);

  CDetailInfo* m_pInfo;
  const char* m_pszDecoder;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_DETAILREADER_H
