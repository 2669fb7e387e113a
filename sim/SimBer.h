// The BER elements (X.690, definite lengths) the cards' SNMP agent reads and
// writes, apart from the library's codec so that the two check each other.
//
// Reading goes through a bounded cursor over one buffer: every length is
// checked against the octets that remain before anything is read, and a
// malformed element makes the read fail. Writing appends elements to a byte
// vector with minimal lengths.
//
// Object identifiers are handled as their sub-identifiers (arcs) for
// ordering and as dotted text for the fleet file.
#ifndef ZEVO_SIM_SIMBER_H
#define ZEVO_SIM_SIMBER_H

#include <cstddef>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

typedef std::vector<unsigned long> SIM_OID;  // sub-identifiers, in SNMP order

struct SIM_BER_ELEMENT {
  BYTE bType = 0;
  const BYTE* pContent = nullptr;  // inside the buffer read
  size_t nLength = 0;
};

class CSimBer {
 public:
  // BER identifier octets used by SNMP v1 (RFC 1157, RFC 1155).
  static constexpr BYTE kInteger = 0x02;
  static constexpr BYTE kOctetString = 0x04;
  static constexpr BYTE kNull = 0x05;
  static constexpr BYTE kObjectID = 0x06;
  static constexpr BYTE kSequence = 0x30;
  static constexpr BYTE kIpAddress = 0x40;

  // A cursor over n octets at p.
  CSimBer(const BYTE* p, size_t n) : m_p(p), m_n(n) {}

  // Reads the next element; false when none is left or it is malformed
  // (long tag, indefinite length, more than four length octets, content
  // beyond the buffer).
  bool Next(SIM_BER_ELEMENT* pOut);
  // Reads the next element and checks its type.
  bool Next(BYTE bType, SIM_BER_ELEMENT* pOut);
  bool AtEnd() const { return m_at == m_n; }

  // The value of INTEGER content (1 to 8 octets).
  static bool IntegerValue(const SIM_BER_ELEMENT& e, long long* pValue);
  // Minimal two's-complement content octets of n.
  static std::vector<BYTE> IntegerOctets(long long n);

  // Sub-identifiers of OBJECT IDENTIFIER content; false when it is empty,
  // ends inside a sub-identifier or has one beyond 32 bits.
  static bool OidArcs(const BYTE* p, size_t n, SIM_OID* pOut);
  static std::vector<BYTE> OidOctets(const SIM_OID& oid);
  // "1.3.6.1.2.1.1.6.0"; false on anything else or fewer than two arcs.
  static bool ParseOid(const std::string& text, SIM_OID* pOut);
  static std::string OidText(const SIM_OID& oid);

  // Appends nLength in the minimal definite form.
  static void AppendLength(std::vector<BYTE>* pOut, size_t nLength);
  // Appends one element with its minimal definite length.
  static void Append(std::vector<BYTE>* pOut, BYTE bType, const BYTE* pContent, size_t nLength);
  static void Append(std::vector<BYTE>* pOut, BYTE bType, const std::vector<BYTE>& content) {
    Append(pOut, bType, content.data(), content.size());
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_at = 0;
};

}  // namespace ZEVOSDK

#endif
