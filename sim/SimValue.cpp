/*
 * Turns JSON values into field bytes and back-checks them against the field's row in the parameter
 * table. Encode sends a single field, or each element of a list, through EncodeElement, which
 * appends exactly one padded element to the output. Hex objects and plain texts given for a whole
 * array bypass it and keep their own length, so that the caller can see how far the array is
 * filled.
 */
#include "sim/SimValue.h"

#include <cstdio>

namespace ZEVOSDK {

namespace {

// Always returns false, so that callers can report and leave in one statement; pError may be null.
bool Fail(std::string* pError, const SIM_FIELD_ROW& row, const std::string& why) {
  if (pError) *pError = "field " + row.strName + ": " + why;
  return false;
}

// One element (or a single field) of nLength bytes.
bool EncodeElement(const SIM_FIELD_ROW& row, size_t nLength, const nlohmann::json& v,
                   std::vector<BYTE>* pOut, std::string* pError) {
  std::vector<BYTE> bytes;
  if (v.is_object()) {
    if (!v.contains("hex") || !v["hex"].is_string() ||
        !CSimValue::ParseHex(v["hex"].get<std::string>(), &bytes))
      return Fail(pError, row, "an object value must be {\"hex\": \"...\"}");
  } else if (v.is_boolean() || v.is_number_integer() || v.is_number_unsigned()) {
    if (row.dwKind == PARAM_STRING || row.dwKind == PARAM_NWNAME ||
        row.dwKind == PARAM_NDSNAME)
      return Fail(pError, row, "a text field takes a string");
    unsigned long long n;
    if (v.is_boolean()) {
      n = v.get<bool>() ? 1 : 0;
    } else {
      if (v.is_number_integer() && v.get<long long>() < 0)
        return Fail(pError, row, "negative number");
      n = v.get<unsigned long long>();
    }
    // Whatever is left after shifting out the field's bits does not fit: in one byte, 255 >> 8 is
    // 0 and passes, 256 >> 8 is 1 and is refused. From 8 bytes on any value fits, and a shift by
    // 64 would be undefined.
    if (nLength < 8 && n >> (8 * nLength))
      return Fail(pError, row, "number does not fit " + std::to_string(nLength) + " bytes");
    bytes = CSimValue::Number(n, nLength);
  } else if (v.is_string()) {
    const std::string s = v.get<std::string>();
    switch (row.dwKind) {
      case PARAM_STRING:
      case PARAM_NWNAME:
        bytes.assign(s.begin(), s.end());
        break;
      // Each character takes two bytes, so "AB" becomes 41 00 42 00 and needs a field of 4.
      case PARAM_NDSNAME:
        // Little-endian 16-bit units; texts in the fleet files are expected
        // to be ASCII, other bytes are carried over as single units.
        for (unsigned char c : s) {
          bytes.push_back(c);
          bytes.push_back(0);
        }
        break;
      case PARAM_OCTET: {
        BYTE ip[4];
        // The address form is tried only in four-byte fields. Hex digits without dots fail it and
        // go on to ParseHex.
        if (nLength == 4 && CSimValue::ParseIPv4(s, ip))
          bytes.assign(ip, ip + 4);
        else if (!CSimValue::ParseHex(s, &bytes))
          return Fail(pError, row, "an octet field takes hex digits or an IPv4 address");
        break;
      }
      default:
        return Fail(pError, row, "a number field takes a number");
    }
  } else {
    return Fail(pError, row, "unsupported value");
  }
  // Must come before the resize, which would otherwise cut a long value silently.
  if (bytes.size() > nLength)
    return Fail(pError, row, "value longer than " + std::to_string(nLength) + " bytes");
  bytes.resize(nLength, 0);
  // Appends instead of assigning, because Encode gathers the elements of a list in the same
  // vector.
  pOut->insert(pOut->end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace

bool CSimValue::Encode(const SIM_FIELD_ROW& row, const nlohmann::json& value,
                       std::vector<BYTE>* pOut, std::string* pError) {
  pOut->clear();
  if (!row.IsArray()) return EncodeElement(row, row.dwLength, value, pOut, pError);
  // Here the hex covers the whole array, not one element, and is not padded.
  if (value.is_object()) {
    std::vector<BYTE> bytes;
    if (!value.contains("hex") || !value["hex"].is_string() ||
        !ParseHex(value["hex"].get<std::string>(), &bytes))
      return Fail(pError, row, "an object value must be {\"hex\": \"...\"}");
    if (bytes.size() > row.Span()) return Fail(pError, row, "value longer than the field");
    *pOut = bytes;
    return true;
  }
  if (value.is_string() && row.dwLength == 1) {
    const std::string s = value.get<std::string>();
    if (s.size() > row.dwCount) return Fail(pError, row, "text longer than the field");
    pOut->assign(s.begin(), s.end());
    return true;
  }
  if (!value.is_array()) return Fail(pError, row, "an array field takes a list");
  if (value.size() > row.dwCount)
    return Fail(pError, row, "more than " + std::to_string(row.dwCount) + " elements");
  // A bad element ends the list with the earlier ones still in *pOut, so the result counts only
  // when true is returned.
  for (const auto& e : value)
    if (!EncodeElement(row, row.dwLength, e, pOut, pError)) return false;
  return true;
}

// Fills from the last byte backwards: 0x1234 in 4 bytes gives 00 00 12 34. Bytes past the eighth
// stay zero, and high bytes that do not fit are dropped, which is why EncodeElement checks the
// range first.
std::vector<BYTE> CSimValue::Number(unsigned long long v, size_t nLength) {
  std::vector<BYTE> out(nLength, 0);
  for (size_t i = 0; i < nLength && i < 8; ++i) out[nLength - 1 - i] = (BYTE)(v >> (8 * i));
  return out;
}

int CSimValue::HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// hi holds the first digit of a pair, or -1 between bytes. Empty text succeeds with no bytes.
bool CSimValue::ParseHex(const std::string& text, std::vector<BYTE>* pOut) {
  pOut->clear();
  int hi = -1;
  for (char c : text) {
    int d = HexDigit(c);
    // Separators count only between whole bytes: "0A:0B" passes, "0:A0" does not.
    if (d < 0 && (c == ':' || c == '-' || c == ' ') && hi < 0) continue;
    if (d < 0) return false;
    if (hi < 0) {
      hi = d;
    } else {
      pOut->push_back((BYTE)(hi << 4 | d));
      hi = -1;
    }
  }
  return hi < 0;
}

bool CSimValue::ParseIPv4(const std::string& text, BYTE out[4]) {
  unsigned a[4];
  char tail;
  if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4)
    return false;
  // Octets are stored before the character check below, so out may be changed even when the result
  // is false.
  for (int i = 0; i < 4; ++i) {
    if (a[i] > 255) return false;
    out[i] = (BYTE)a[i];
  }
  // sscanf accepts leading signs and blanks; the text must be digits and dots.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}

std::string CSimValue::MACText(const BYTE mac[6]) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return sz;
}

}  // namespace ZEVOSDK
