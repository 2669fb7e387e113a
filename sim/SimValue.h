// Field values of the virtual cards' fleet files, turned into wire bytes.
//
// A field value in a fleet file is written in the form that suits its kind in
// the parameter table (see docs/sim.md for the full list):
//   text kinds (STRING, NWNAME)   "text"             the characters, NUL padded
//   NDSNAME                       "text"             UTF-16LE of the text
//   NUMBER, BOOL                  123, true          big-endian in the field
//   OCTET                         123                big-endian in the field
//                                 "192.168.0.10"     four octets (4-byte field)
//                                 "00:00:48:1A:2B:3C" hex digits, ':' '-' ' ' allowed
//   any field                     {"hex": "0A0B"}    the bytes as given
//   arrays (count > 0)            [v1, v2, ...]      one element each, as above
//   byte arrays (element 1 byte)  "text"             the characters
// A value longer than its field is refused with a message; shorter values are
// padded with zero bytes.
#ifndef ZEVO_SIM_SIMVALUE_H
#define ZEVO_SIM_SIMVALUE_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/SimParams.h"

namespace ZEVOSDK {

class CSimValue {
 public:
  // Encodes a fleet-file value for a field. Returns false with a message in
  // *pError when the value does not suit the field. For an array field the
  // result holds the elements given (possibly fewer than the field's count);
  // for a single field it is exactly the field's length.
  static bool Encode(const SIM_FIELD_ROW& row, const nlohmann::json& value,
                     std::vector<BYTE>* pOut, std::string* pError);

  // Big-endian bytes of a number in a field of nLength bytes.
  static std::vector<BYTE> Number(unsigned long long v, size_t nLength);

  // The value of one hex digit (either case), or -1.
  static int HexDigit(char c);

  // Parses hex digits with optional ':' '-' ' ' separators; false on anything
  // else or an odd number of digits.
  static bool ParseHex(const std::string& text, std::vector<BYTE>* pOut);

  // Parses a dotted IPv4 address into four octets.
  static bool ParseIPv4(const std::string& text, BYTE out[4]);

  // Twelve upper-case hex digits of a MAC address.
  static std::string MACText(const BYTE mac[6]);
};

}  // namespace ZEVOSDK

#endif
