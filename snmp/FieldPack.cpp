#include <zevo/snmp/FieldPack.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

const BYTE kTypeSequence = 0x30;
const BYTE kTypeGetRequest = 0xA0;

// Reads octets of one buffer front to back; every read is checked against
// what remains, and a failed read moves nothing.
class Cursor {
 public:
  Cursor(const BYTE* p, size_t n) : m_p(p), m_n(p ? n : 0), m_pos(0) {}

  size_t Offset() const { return m_pos; }
  size_t Remaining() const { return m_n - m_pos; }
  const BYTE* Here() const { return m_p + m_pos; }

  bool ReadByte(BYTE* pb) {
    if (Remaining() < 1) return false;
    *pb = m_p[m_pos++];
    return true;
  }

  // A BER length; fails for an unsupported form or one that runs past the end.
  bool ReadLength(ASN1Length* pLength) {
    int nAvail = Remaining() > INT_MAX ? INT_MAX : static_cast<int>(Remaining());
    if (!pLength->ReadArray(Here(), nAvail)) return false;
    m_pos += static_cast<size_t>(pLength->GetSize());
    return true;
  }

  bool Skip(size_t n) {
    if (Remaining() < n) return false;
    m_pos += n;
    return true;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_pos;
};

// Fills a buffer of fixed size front to back; a write that does not fit
// fails and writes nothing.
class Writer {
 public:
  explicit Writer(std::vector<BYTE>* pBuf) : m_pBuf(pBuf), m_pos(0) {}

  bool Put(const BYTE* p, size_t n) {
    if (m_pBuf->size() - m_pos < n) return false;
    if (n) memcpy(m_pBuf->data() + m_pos, p, n);
    m_pos += n;
    return true;
  }
  bool Full() const { return m_pos == m_pBuf->size(); }

 private:
  std::vector<BYTE>* m_pBuf;
  size_t m_pos;
};

// Copies n octets into a byte vector; false (and "NEW\texception\n") when
// memory runs out, the vector then unchanged.
bool AssignBytes(std::vector<BYTE>* pDst, const BYTE* p, int n) {
  try {
    if (n > 0 && p) {
      pDst->assign(p, p + n);
    } else {
      pDst->clear();
    }
    return true;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return false;
  }
}

// Type names of the trace lines. Universal and application types by their
// whole octet; context-specific constructed types (the PDUs) by the low four
// bits.
struct TypeName {
  BYTE bType;
  const char* pszFormat;
};
const TypeName kUniversalNames[] = {
    {0x30, "(%02X)SEQUENCE"}, {0x02, "(%02X)INTEGER"}, {0x04, "(%02X)OCTETSTR"},
    {0x06, "(%02X)OBJECTID"}, {0x05, "(%02X)NULL"},
};
const char* const kPDUNames[] = {
    "(%02X)GET", "(%02X)GET NEXT", "(%02X)GET RESPONSE", "(%02X)SET", "(%02X)TRAP",
};

const char* TypeNameFormat(BYTE bType) {
  for (const TypeName& row : kUniversalNames) {
    if (row.bType == bType) return row.pszFormat;
  }
  if ((bType & 0xA0) != 0xA0) return "(%02X)unknown";
  size_t nPDU = bType & 0x0F;
  if (nPDU < sizeof(kPDUNames) / sizeof(kPDUNames[0])) return kPDUNames[nPDU];
  return "(%02X)unknown PDU";
}

}  // namespace

// ---------------------------------------------------------------------------
// ASN1Length

ASN1Length::ASN1Length() { SetValue(0); }

ASN1Length::ASN1Length(int nValue) { SetValue(nValue); }

ASN1Length::ASN1Length(const ASN1Length& other) { *this = other; }

ASN1Length& ASN1Length::operator=(const ASN1Length& other) {
  if (this == &other) return *this;
  if (other.m_nSize < 0 || other.m_nSize > kMaxSize) {
    SetInvalid();
    return *this;
  }
  m_nValue = other.m_nValue;
  m_nSize = other.m_nSize;
  memcpy(m_bOctets, other.m_bOctets, sizeof(m_bOctets));
  return *this;
}

ASN1Length::~ASN1Length() {}

void ASN1Length::SetInvalid() {
  m_nValue = 0;
  m_nSize = 0;
  memset(m_bOctets, 0, sizeof(m_bOctets));
}

int ASN1Length::SetValue(int nValue) {
  SetInvalid();
  if (nValue < 0) return 0;
  m_nValue = nValue;
  if (nValue < 0x80) {
    m_bOctets[0] = static_cast<BYTE>(nValue);
    m_nSize = 1;
    return 1;
  }
  int k = 0;
  for (unsigned int v = static_cast<unsigned int>(nValue); v; v >>= 8) k++;
  m_bOctets[0] = static_cast<BYTE>(0x80 + k);
  for (int i = 0; i < k; i++) {
    m_bOctets[k - i] = static_cast<BYTE>(static_cast<unsigned int>(nValue) >> (8 * i));
  }
  m_nSize = k + 1;
  return 1;
}

int ASN1Length::ReadArray(const BYTE* p, int nAvailable) {
  SetInvalid();
  if (!p || nAvailable < 1) return 0;
  if (p[0] < 0x80) {
    m_nValue = p[0];
    m_bOctets[0] = p[0];
    m_nSize = 1;
    return 1;
  }
  int k = p[0] & 0x7F;
  if (k == 0 || k > kMaxSize - 1 || nAvailable < k + 1) return 0;
  unsigned int v = 0;
  for (int i = 1; i <= k; i++) v = (v << 8) | p[i];
  if (v > static_cast<unsigned int>(INT_MAX)) return 0;
  m_nValue = static_cast<int>(v);
  memcpy(m_bOctets, p, static_cast<size_t>(k) + 1);
  m_nSize = k + 1;
  return 1;
}

// ---------------------------------------------------------------------------
// FieldPack

FieldPack::FieldPack(BYTE bType, const ASN1Length& length, const BYTE* pValue, int nValueLen)
    : m_bFieldType(bType), m_FieldLength(length), m_nFieldArrayLen(0), m_fSecret(FALSE) {
  AssignBytes(&m_Value, pValue, nValueLen);
}

FieldPack::~FieldPack() { Delete(); }

FieldPack* FieldPack::Create(BYTE bType, const BYTE* pValue, int nValueLen) {
  FieldPack* pPack = new (std::nothrow) FieldPack(bType, ASN1Length(0), pValue, nValueLen);
  if (!pPack) {
    ZEVO_TRACE("NEW\texception\n");
    return nullptr;
  }
  if (nValueLen > 0 && pValue && pPack->GetFieldValueLen() != nValueLen) {
    delete pPack;
    return nullptr;
  }
  return pPack;
}

BOOL FieldPack::IsConstructedType(BYTE bType) {
  return bType == kTypeSequence || (bType & 0xA0) == 0xA0;
}

BOOL FieldPack::IsEncodableType(BYTE bType) {
  switch (bType) {
    case 0x02:  // INTEGER
    case 0x04:  // OCTET STRING
    case 0x05:  // NULL
    case 0x06:  // OBJECT IDENTIFIER
    case 0x40:  // IpAddress
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL FieldPack::SetFieldValue(const BYTE* pValue, int nLength) {
  return AssignBytes(&m_Value, pValue, nLength) ? TRUE : FALSE;
}

BOOL FieldPack::SetFieldValueLen(int nLength) {
  try {
    m_Value.resize(nLength > 0 ? static_cast<size_t>(nLength) : 0, 0);
    return TRUE;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
}

BYTE* FieldPack::GetFieldValue() { return m_Value.empty() ? nullptr : m_Value.data(); }

const BYTE* FieldPack::GetFieldValue() const { return m_Value.empty() ? nullptr : m_Value.data(); }

int FieldPack::SetFieldArray(const BYTE* pData, int nLength) {
  if (!AssignBytes(&m_Array, pData, nLength)) {
    m_Array.clear();
    m_nFieldArrayLen = 0;
    return 0;
  }
  m_nFieldArrayLen = static_cast<int>(m_Array.size());
  return m_nFieldArrayLen;
}

const BYTE* FieldPack::GetFieldArray() const {
  // Never a buffer shorter than the length that goes with it.
  if (m_Array.empty() || m_Array.size() != static_cast<size_t>(m_nFieldArrayLen)) return nullptr;
  return m_Array.data();
}

int FieldPack::GetAllFieldLength() { return AllFieldLength(0); }

int FieldPack::AllFieldLength(int nLevel) {
  if (nLevel > kMaxDepth) return -1;
  if (IsConstructedType(m_bFieldType)) {
    long long nSum = 0;
    for (FieldPack* pChild : *this) {
      int n = pChild ? pChild->AllFieldLength(nLevel + 1) : -1;
      if (n < 0) return -1;
      nSum += n;
      if (nSum > INT_MAX) return -1;
    }
    m_FieldLength.SetValue(static_cast<int>(nSum));
  } else if (IsEncodableType(m_bFieldType)) {
    m_FieldLength.SetValue(GetFieldValueLen());
  }
  long long nTotal = 1LL + m_FieldLength.GetSize() + m_FieldLength.GetValue();
  if (nTotal > INT_MAX) return -1;
  m_nFieldArrayLen = static_cast<int>(nTotal);
  return m_nFieldArrayLen;
}

int FieldPack::ListToArray() { return Encode(0); }

int FieldPack::Encode(int nLevel) {
  if (nLevel > kMaxDepth || m_FieldLength.GetSize() == 0 || m_nFieldArrayLen < 2) return -1;
  BOOL fConstructed = IsConstructedType(m_bFieldType);
  if (!fConstructed && !IsEncodableType(m_bFieldType)) return -1;
  std::vector<BYTE> buf;
  try {
    buf.resize(static_cast<size_t>(m_nFieldArrayLen));
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return -1;
  }
  Writer out(&buf);
  if (!out.Put(&m_bFieldType, 1)) return -1;
  if (!out.Put(m_FieldLength.GetBytes(), static_cast<size_t>(m_FieldLength.GetSize()))) return -1;
  if (fConstructed) {
    for (FieldPack* pChild : *this) {
      if (!pChild || pChild->Encode(nLevel + 1) < 0) return -1;
      if (!out.Put(pChild->m_Array.data(), pChild->m_Array.size())) return -1;
    }
  } else if (!out.Put(m_Value.data(), m_Value.size())) {
    return -1;
  }
  if (!out.Full()) return -1;
  m_Array.swap(buf);
  return m_nFieldArrayLen;
}

int FieldPack::ArrayToList() { return Decode(0); }

int FieldPack::Decode(int nLevel) {
  if (m_Array.size() < 2) return 0;
  if (nLevel > kMaxDepth) return -1;
  ListRemoveAll();
  m_Value.clear();

  Cursor in(m_Array.data(), m_Array.size());
  BYTE bType = 0;
  ASN1Length length;
  if (!in.ReadByte(&bType) || !in.ReadLength(&length)) return -1;
  size_t nHeader = in.Offset();
  size_t nValue = static_cast<size_t>(length.GetValue());
  if (nValue > in.Remaining()) return -1;
  m_bFieldType = bType;
  m_FieldLength = length;
  int nTotal = static_cast<int>(nHeader + nValue);

  if (!IsConstructedType(bType)) {
    return AssignBytes(&m_Value, in.Here(), static_cast<int>(nValue)) ? nTotal : -1;
  }

  Cursor body(in.Here(), nValue);
  while (body.Remaining() > 0) {
    const BYTE* pStart = body.Here();
    size_t nStart = body.Offset();
    BYTE bChildType = 0;
    ASN1Length childLength;
    if (!body.ReadByte(&bChildType) || !body.ReadLength(&childLength)) return -1;
    if (!body.Skip(static_cast<size_t>(childLength.GetValue()))) return -1;
    int nChild = static_cast<int>(body.Offset() - nStart);

    FieldPack* pChild = Create(0);
    if (!pChild) return -1;
    if (pChild->SetFieldArray(pStart, nChild) != nChild) {
      delete pChild;
      return -1;
    }
    if (!ListAdd(pChild)) return -1;
    if (pChild->Decode(nLevel + 1) < 0) return -1;
  }
  return nTotal;
}

FieldPack* FieldPack::ListGetNext(const_iterator& it) const {
  if (it == end()) return nullptr;
  ++it;
  return ListGetAt(it);
}

BOOL FieldPack::ListAdd(FieldPack* pChild) {
  if (!pChild) return FALSE;
  try {
    push_back(pChild);
    return TRUE;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    delete pChild;
    return FALSE;
  }
}

FieldPack* FieldPack::ListDetach(size_t nIndex) {
  if (nIndex >= size()) return nullptr;
  FieldPack* pChild = (*this)[nIndex];
  erase(begin() + static_cast<std::ptrdiff_t>(nIndex));
  return pChild;
}

void FieldPack::ListRemoveAll() {
  for (FieldPack* pChild : *this) delete pChild;
  clear();
}

void FieldPack::Delete() {
  m_FieldLength.SetValue(0);
  std::vector<BYTE>().swap(m_Value);
  std::vector<BYTE>().swap(m_Array);
  m_nFieldArrayLen = 0;
  ListRemoveAll();
}

void FieldPack::Clear() {
  m_bFieldType = 0;
  m_FieldLength.SetValue(0);
  m_Value.clear();
  m_Array.clear();
  m_nFieldArrayLen = 0;
  m_fSecret = FALSE;
}

int FieldPack::MakeDebugLine(int nDepth, int nIndex, char* pszLine, int nSize) const {
  if (!pszLine || nSize < 1) return 0;
  char szName[32];
  snprintf(szName, sizeof(szName), TypeNameFormat(m_bFieldType), m_bFieldType);

  int nNumber = (m_bFieldType == kTypeSequence || m_bFieldType == kTypeGetRequest)
                    ? m_FieldLength.GetValue()
                    : GetFieldValueLen();

  // A secret shows neither its octets nor its length: a fixed mask, and
  // "*" for the length.
  char szNumber[16] = "*";
  char szData[kMaxLineText + 1] = "........";
  if (!m_fSecret) {
    snprintf(szNumber, sizeof(szNumber), "%d", nNumber);
    size_t nData = 0;
    const bool fText = m_bFieldType == 0x04;
    const size_t nCell = fText ? 1 : 3;
    for (BYTE b : m_Value) {
      if (nData + nCell > kMaxLineText) break;
      if (fText) {
        szData[nData] = (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
      } else {
        snprintf(szData + nData, 4, "%02X ", b);
      }
      nData += nCell;
    }
    szData[nData] = '\0';
  }

  size_t nCap =
      static_cast<size_t>(nSize) < kMaxLineText + 1 ? static_cast<size_t>(nSize) : kMaxLineText + 1;
  int n =
      snprintf(pszLine, nCap, "%02d-%02d: %-17s %3s: %s", nDepth, nIndex, szName, szNumber, szData);
  if (n < 0) {
    pszLine[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(n) < nCap ? n : static_cast<int>(nCap - 1);
}

void FieldPack::DebugPrint(int nDepth, int nIndex) const {
  // Every element's line is formatted before the trace filters it; with the
  // trace off that formatting would be most of the cost of building and
  // parsing a message.
  if (ZEVO_TqIsOff()) return;
  Print(nDepth, nIndex, 0);
}

void FieldPack::Print(int nDepth, int nIndex, int nLevel) const {
  if (nLevel > kMaxDepth) return;
  char szLine[kMaxLineText + 1];
  MakeDebugLine(nDepth, nIndex, szLine, sizeof(szLine));
  ZEVO_TRACE("FieldPack::DebugPrint\t%s\n", szLine);
  if (m_bFieldType != kTypeSequence && m_bFieldType < 0xA0) return;
  int nChild = 0;
  for (const FieldPack* pChild : *this) {
    if (pChild) pChild->Print(nDepth + 1, nChild, nLevel + 1);
    nChild++;
  }
}

}  // namespace ZEVOSDK
