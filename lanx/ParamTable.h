// The LANX parameter table: one constant row per field of every LANX request.
//
// A row names one field of either the setup data of a request (the data of
// an 'I'/'S' frame and of its 'i'/'s' echo; bReply 0) or the reply data of a
// read request (the data of a 'p'/'q' reply; bReply 1): where it lies within
// the frame data (after the 14-byte header), how long one element is, how
// many elements an array field has, and the kind of value (PARAM_TYPE).
//
// Parameter identifier: category in bits 24..31, request code in bits 8..23,
// field index in bits 0..7. Within one request the setup rows come first,
// then the reply rows, and the index counts on across both. One row breaks
// the numbering: the reply field DefaultWEPKey of 00-0064 is 0x00006410
// (there is no 0x0000640A).
//
// Multi-byte numbers in the data are big-endian; text fields are NUL-padded
// to their length. The table ends with a row whose identifier is
// LANX_PARAM_END (category 0xFF, code 0xFFFF); lookups are linear from the
// start. The table is constant: any thread may read it.
#ifndef ZEVO_LANX_PARAMTABLE_H
#define ZEVO_LANX_PARAMTABLE_H

#include <zevo/ZevoTypes.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

struct PARSE_INFO {
  DWORD dwParamID;  // parameter identifier
  char szName[32];  // field name (for reading the table only)
  BOOL bReply;      // 1 reply field, 0 setup field
  DWORD dwType;     // PARAM_TYPE
  BYTE bCategory;   // category of the request
  BYTE bReserved;   // 0
  WORD wCode;       // request code
  DWORD dwOffset;   // offset of the field within the frame data
  DWORD dwLength;   // length of one element
  DWORD dwCount;    // 0 single value, else number of array elements
};

// Identifier of the end marker.
constexpr DWORD LANX_PARAM_END = 0xFFFFFFFF;
// Rows before the end marker.
constexpr int LANX_PARAM_ROWS = 454;

// The rows followed by the end marker: LANX_PARAM_ROWS + 1 entries.
extern const PARSE_INFO g_LANXParseInfo[LANX_PARAM_ROWS + 1];

// Parts of a parameter identifier.
constexpr BYTE LANXParamCategory(DWORD dwParamID) { return static_cast<BYTE>(dwParamID >> 24); }
constexpr WORD LANXParamCode(DWORD dwParamID) {
  return static_cast<WORD>((dwParamID >> 8) & 0xFFFF);
}

}  // namespace ZEVOSDK

#endif  // ZEVO_LANX_PARAMTABLE_H
