// The LANX parameter table as the virtual cards see it.
//
// The cards locate every field of a request's setup data and reply data
// through the library's own parameter table (the protocol's definition), read
// here once into a flat list of rows with plain types. Nothing else of the
// library is used: the cards build and check frames with their own code, so
// that a fault in the library's frame code shows up against them instead of
// being shared.
//
// All functions are static, thread-safe after the first call (the list is
// built once, on first use) and return pointers into that list, valid for the
// life of the process.
#ifndef ZEVO_SIM_SIMPARAMS_H
#define ZEVO_SIM_SIMPARAMS_H

#include <cstddef>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

// One field of one request, in one direction (setup data or reply data).
struct SIM_FIELD_ROW {
  DWORD dwParamID;      // category << 24 | code << 8 | index
  std::string strName;  // field name
  bool fReply;          // reply field (true) or setup field (false)
  DWORD dwKind;         // PARAM_TYPE
  BYTE bCategory;
  WORD wCode;
  DWORD dwOffset;  // within the frame data
  DWORD dwLength;  // of one element
  DWORD dwCount;   // 0: single value; else number of elements of an array

  // Bytes the field may occupy: dwLength x max(dwCount, 1).
  size_t Span() const { return (size_t)dwLength * (dwCount ? dwCount : 1); }
  bool IsArray() const { return dwCount != 0; }
};

// A request key: category << 16 | code.
inline DWORD SimRequestKey(BYTE bCategory, WORD wCode) { return ((DWORD)bCategory << 16) | wCode; }
inline BYTE SimKeyCategory(DWORD dwKey) { return (BYTE)(dwKey >> 16); }
inline WORD SimKeyCode(DWORD dwKey) { return (WORD)(dwKey & 0xFFFF); }

class CSimParams {
 public:
  // Every row of the table, in table order.
  static const std::vector<SIM_FIELD_ROW>& Rows();

  // The row of a request and direction with that name, or null.
  static const SIM_FIELD_ROW* Find(BYTE bCategory, WORD wCode, bool fReply, const std::string& name);

  // The rows of one request and direction, in table order (empty when none).
  static std::vector<const SIM_FIELD_ROW*> RowsOf(BYTE bCategory, WORD wCode, bool fReply);

  // Length of the fixed part of a request's data in one direction: the end of
  // its last single field, with every array counted as empty.
  static size_t FixedLength(BYTE bCategory, WORD wCode, bool fReply);

  // Every request key that has rows in the given direction, ascending.
  static std::vector<DWORD> Requests(bool fReply);

  // "CC-FFFF" for a request (category two hex digits, code four).
  static std::string RequestName(BYTE bCategory, WORD wCode);
  // Parses "CC-FFFF" (hex digits, either case); false on any other text.
  static bool ParseRequestName(const std::string& text, DWORD* pdwKey);
};

}  // namespace ZEVOSDK

#endif
