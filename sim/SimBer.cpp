/*
 * Reads BER elements through a cursor and converts integers and object identifiers between content
 * octets, values and text. Next hands out pointers into the caller's buffer, so that buffer must
 * outlive the elements; nested content can be read by a new cursor over pContent and nLength.
 */
#include "sim/SimBer.h"

#include <cstdlib>

namespace ZEVOSDK {

bool CSimBer::Next(SIM_BER_ELEMENT* pOut) {
  if (m_n - m_at < 2) return false;
  const BYTE type = m_p[m_at];
  if ((type & 0x1F) == 0x1F) return false;  // tags of 31 and more are not SNMP's
  size_t at = m_at + 1;
  size_t len = m_p[at++];
  if (len & 0x80) {
    const size_t k = len & 0x7F;
    if (k == 0 || k > 4 || m_n - at < k) return false;
    len = 0;
    for (size_t i = 0; i < k; ++i) len = len << 8 | m_p[at++];
  }
  // Comparing with what remains, instead of adding len to at, keeps a huge length from wrapping
  // around.
  if (len > m_n - at) return false;
  pOut->bType = type;
  pOut->pContent = m_p + at;
  pOut->nLength = len;
  m_at = at + len;
  return true;
}

// On a wrong type the element is already consumed; the cursor does not go back.
bool CSimBer::Next(BYTE bType, SIM_BER_ELEMENT* pOut) { return Next(pOut) && pOut->bType == bType; }

bool CSimBer::IntegerValue(const SIM_BER_ELEMENT& e, long long* pValue) {
  if (e.nLength < 1 || e.nLength > 8) return false;
  // Starting from all ones extends the sign: FF 7F becomes -129.
  unsigned long long v = (e.pContent[0] & 0x80) ? ~0ull : 0;
  for (size_t i = 0; i < e.nLength; ++i) v = v << 8 | e.pContent[i];
  *pValue = static_cast<long long>(v);
  return true;
}

std::vector<BYTE> CSimBer::IntegerOctets(long long n) {
  std::vector<BYTE> out;
  for (int i = 7; i >= 0; --i)
    out.push_back(static_cast<BYTE>(static_cast<unsigned long long>(n) >> (8 * i)));
  // A leading octet goes when the next one already carries the same sign: 128 stays 00 80, -1
  // shrinks to FF.
  while (out.size() > 1 &&
         ((out[0] == 0x00 && !(out[1] & 0x80)) || (out[0] == 0xFF && (out[1] & 0x80))))
    out.erase(out.begin());
  return out;
}

bool CSimBer::OidArcs(const BYTE* p, size_t n, SIM_OID* pOut) {
  pOut->clear();
  if (n == 0 || (p[0] & 0x80)) return false;  // a first sub-identifier of one octet
  // The first octet holds two arcs: 0x2B is 43, hence 1 and 3. From 80 on the first arc is 2 and
  // the remainder is the second.
  pOut->push_back(p[0] < 80 ? p[0] / 40 : 2);
  pOut->push_back(p[0] < 80 ? p[0] % 40 : p[0] - 80);
  unsigned long long v = 0;
  bool fOpen = false;
  for (size_t i = 1; i < n; ++i) {
    v = v << 7 | (p[i] & 0x7F);
    if (v > 0xFFFFFFFFull) return false;
    fOpen = (p[i] & 0x80) != 0;
    if (!fOpen) {
      pOut->push_back(static_cast<unsigned long>(v));
      v = 0;
    }
  }
  return !fOpen;
}

std::vector<BYTE> CSimBer::OidOctets(const SIM_OID& oid) {
  std::vector<BYTE> out;
  if (oid.size() < 2) return out;
  out.push_back(static_cast<BYTE>(oid[0] * 40 + oid[1]));
  for (size_t i = 2; i < oid.size(); ++i) {
    // Seven bits a group, gathered lowest first, then written in reverse with the top bit set on
    // all but the last: 311 becomes 82 37. Five groups cover 32 bits.
    BYTE groups[5];
    int n = 0;
    unsigned long v = oid[i];
    do {
      groups[n++] = static_cast<BYTE>(v & 0x7F);
      v >>= 7;
    } while (v && n < 5);
    while (n > 0) {
      --n;
      out.push_back(static_cast<BYTE>(groups[n] | (n ? 0x80 : 0)));
    }
  }
  return out;
}

bool CSimBer::ParseOid(const std::string& text, SIM_OID* pOut) {
  pOut->clear();
  size_t at = 0;
  std::string t = text.size() && text[0] == '.' ? text.substr(1) : text;
  while (at <= t.size()) {
    size_t dot = t.find('.', at);
    if (dot == std::string::npos) dot = t.size();
    // An empty arc, as from two dots in a row or a final dot, fails here. Ten digits are enough
    // for 4294967295 and cannot overflow strtoull.
    if (dot == at || dot - at > 10) return false;
    for (size_t i = at; i < dot; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    unsigned long long v = std::strtoull(t.substr(at, dot - at).c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    pOut->push_back(static_cast<unsigned long>(v));
    at = dot + 1;
  }
  return pOut->size() >= 2 && (*pOut)[0] <= 2 && (*pOut)[1] < 40;
}

std::string CSimBer::OidText(const SIM_OID& oid) {
  std::string out;
  for (size_t i = 0; i < oid.size(); ++i) out += (i ? "." : "") + std::to_string(oid[i]);
  return out;
}

void CSimBer::AppendLength(std::vector<BYTE>* pOut, size_t nLength) {
  if (nLength < 0x80) {
    pOut->push_back(static_cast<BYTE>(nLength));
    return;
  }
  BYTE octets[4];
  int k = 0;
  // Octets are gathered lowest first and written highest first: 300 gives 82 01 2C.
  for (size_t v = nLength; v && k < 4; v >>= 8) octets[k++] = static_cast<BYTE>(v);
  pOut->push_back(static_cast<BYTE>(0x80 | k));
  while (k > 0) pOut->push_back(octets[--k]);
}

void CSimBer::Append(std::vector<BYTE>* pOut, BYTE bType, const BYTE* pContent, size_t nLength) {
  pOut->push_back(bType);
  AppendLength(pOut, nLength);
  pOut->insert(pOut->end(), pContent, pContent + nLength);
}

}  // namespace ZEVOSDK
