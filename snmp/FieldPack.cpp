/*
 * Turns trees of BER elements into octets and back. Encoding takes two passes that must run in
 * order: GetAllFieldLength fixes every element's size from the leaves up, then ListToArray
 * allocates the root's total once and Write fills it, refusing any element that no longer matches
 * its size. Decoding starts at ArrayToList and goes down through DecodeChildren, which checks a
 * whole row of headers before it creates a child. Elements of one tree hold references to a common
 * buffer and values may point into it, so a value is copied out, dropped or repointed before its
 * element lets go of that buffer.
 */
#include <zevo/snmp/FieldPack.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ChunkPool.h>

namespace ZEVOSDK {

namespace {

const BYTE kTypeSequence = 0x30;
const BYTE kTypeGetRequest = 0xA0;

// Copies n octets of one buffer into another (no overlap). The elements'
// octets are mostly a few, for which two fixed-size moves beat a call.
inline void CopyOctets(BYTE* pDst, const BYTE* pSrc, size_t n) {
  // The two moves may overlap in the middle: for n = 11 the first covers octets 0 to 7, the second
  // 3 to 10.
  if (n >= 8 && n <= 16) {
    memcpy(pDst, pSrc, 8);
    memcpy(pDst + n - 8, pSrc + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    memcpy(pDst, pSrc, 4);
    memcpy(pDst + n - 4, pSrc + n - 4, 4);
  } else if (n < 4) {
    // Also the path for n = 0, where nothing is read, so an empty value may come with a null pSrc.
    for (size_t i = 0; i < n; i++) pDst[i] = pSrc[i];
  } else {
    memcpy(pDst, pSrc, n);
  }
}

// Type names of the trace lines. Universal and application types by their
// whole octet; context-specific constructed types (the PDUs) by the low four
// bits.
struct TypeName {
  BYTE bType;
  // Used as a snprintf format by MakeDebugLine, which passes the type octet alone: a new name must
  // hold exactly one conversion, for that octet.
  const char* pszFormat;
};
const TypeName kUniversalNames[] = {
    {0x30, "(%02X)SEQUENCE"}, {0x02, "(%02X)INTEGER"}, {0x04, "(%02X)OCTETSTR"},
    {0x06, "(%02X)OBJECTID"}, {0x05, "(%02X)NULL"},
};
// The position is the low four bits of the type, so the order matters: 0xA2 gives index 2, GET
// RESPONSE.
const char* const kPDUNames[] = {
    "(%02X)GET", "(%02X)GET NEXT", "(%02X)GET RESPONSE", "(%02X)SET", "(%02X)TRAP",
};

const char* TypeNameFormat(BYTE bType) {
  for (const TypeName& row : kUniversalNames) {
    if (row.bType == bType) return row.pszFormat;
  }
  // Without both bits 0x80 and 0x20 the low bits are no PDU number: 0x41 is "unknown", whereas
  // 0xA7 passes here and, beyond the table, becomes "unknown PDU".
  if ((bType & 0xA0) != 0xA0) return "(%02X)unknown";
  size_t nPDU = bType & 0x0F;
  if (nPDU < sizeof(kPDUNames) / sizeof(kPDUNames[0])) return kPDUNames[nPDU];
  return "(%02X)unknown PDU";
}

}  // namespace

// ---------------------------------------------------------------------------
// ASN1Length

ASN1Length::ASN1Length(int nValue) { SetValue(nValue); }

// Size 0 is what ListToArray and WriteHeader test to refuse an element whose length could not be
// set.
void ASN1Length::SetInvalid() {
  m_nValue = 0;
  m_nSize = 0;
  memset(m_bOctets, 0, sizeof(m_bOctets));
}

int ASN1Length::SetLongValue(int nValue) {
  SetInvalid();
  if (nValue < 0) return 0;
  m_nValue = nValue;
  int k = 0;
  // Counts the octets the value needs, at most four for an int, so the first octet and the value
  // fit in kMaxSize. For 300 (0x012C) k is 2 and the result is 82 01 2C, size 3.
  for (unsigned int v = static_cast<unsigned int>(nValue); v; v >>= 8) k++;
  m_bOctets[0] = static_cast<BYTE>(0x80 + k);
  for (int i = 0; i < k; i++) {
    // Fills from the back: i = 0 puts the lowest octet at position k, the last one.
    m_bOctets[k - i] = static_cast<BYTE>(static_cast<unsigned int>(nValue) >> (8 * i));
  }
  m_nSize = k + 1;
  return 1;
}

int ASN1Length::ReadArray(const BYTE* p, int nAvailable) {
  unsigned int nValue = 0;
  int nSize = 0;
  // The count is tested before the cast, since a negative one would become a huge size_t.
  if (!p || nAvailable < 1 || !Parse(p, static_cast<size_t>(nAvailable), &nValue, &nSize)) {
    SetInvalid();
    return 0;
  }
  SetParsed(nValue, nSize, p);
  return 1;
}

// ---------------------------------------------------------------------------
// FieldPack

FieldPack::FieldPack(BYTE bType, const ASN1Length& length, const BYTE* pValue, int nValueLen)
    : m_bFieldType(bType),
      m_FieldLength(length),
      m_pValue(nullptr),
      m_nValueLen(0),
      m_fValueInArray(false),
      m_pArray(nullptr),
      m_nArrayBytes(0),
      m_nFieldArrayLen(0),
      m_fSecret(FALSE) {
  if (pValue && nValueLen > 0 && nValueLen <= kInlineValue) {
    // A short value, the common case: into the element itself.
    CopyOctets(m_bInline, pValue, static_cast<size_t>(nValueLen));
    m_pValue = m_bInline;
    m_nValueLen = nValueLen;
  } else {
    // Also taken for a null pointer or a length of 0 or less, which leave the value empty. A
    // failed allocation shows only in the value length, which Create checks.
    StoreValue(pValue, nValueLen);
  }
}

FieldPack::FieldPack(InPlace, const SharedBytes& buffer, const BYTE* p, int n)
    : m_bFieldType(0),
      m_pValue(nullptr),
      m_nValueLen(0),
      m_fValueInArray(false),
      m_pArray(p),
      m_nArrayBytes(n),
      m_nFieldArrayLen(n),
      m_fSecret(FALSE) {
  // Takes over a reference that DecodeChildren has already counted with AddRefs; used without
  // that, the buffer's count would be one too low.
  m_ArrayBuffer.TakeCounted(buffer);
}

FieldPack::~FieldPack() { ListRemoveAll(); }

void* FieldPack::operator new(size_t nSize) {
  void* p = ChunkPool::Allocate(nSize);
  // The plain form must throw, because a new expression does not test its result for null; the
  // nothrow form below returns null and the constructor is then skipped.
  if (!p) throw std::bad_alloc();
  return p;
}

void* FieldPack::operator new(size_t nSize, const std::nothrow_t&) noexcept {
  return ChunkPool::Allocate(nSize);
}

// The destructor is virtual, so delete passes the size of the object's real type, the same that
// new asked for, as ChunkPool::Free requires.
void FieldPack::operator delete(void* p, size_t nSize) noexcept { ChunkPool::Free(p, nSize); }

static_assert(sizeof(FieldPack) <= ChunkPool::kChunkSize, "an element takes one chunk");

FieldPack* FieldPack::Create(BYTE bType, const BYTE* pValue, int nValueLen) {
  FieldPack* pPack = new (std::nothrow) FieldPack(bType, ASN1Length(), pValue, nValueLen);
  if (!pPack) {
    ZEVO_TRACE("NEW\texception\n");
    return nullptr;
  }
  // The constructor cannot report a failed copy, so the length tells. A null pValue with a
  // positive length is no failure: it gives an element with an empty value.
  if (nValueLen > 0 && pValue && pPack->GetFieldValueLen() != nValueLen) {
    delete pPack;
    return nullptr;
  }
  return pPack;
}

// Only forgets the value; the storage of m_OwnValue stays allocated for Delete or the destructor
// to free.
void FieldPack::ClearValue() {
  m_pValue = nullptr;
  m_nValueLen = 0;
  m_fValueInArray = false;
}

void FieldPack::DetachValue() {
  if (m_fValueInArray && !ReplaceValue(m_pValue, m_nValueLen, m_nValueLen)) ClearValue();
}

BOOL FieldPack::StoreValue(const BYTE* p, int n) {
  if (n <= 0 || !p) {
    ClearValue();
    return TRUE;
  }
  return ReplaceValue(p, n, n);
}

// Needs nCopy <= nNew, and p may be null only when nCopy is 0. On failure the old value is still
// whole, because members change only after the allocation has succeeded.
BOOL FieldPack::ReplaceValue(const BYTE* p, int nCopy, int nNew) {
  if (nNew <= kInlineValue) {
    if (p >= m_bInline && p < m_bInline + kInlineValue) {
      memmove(m_bInline, p, static_cast<size_t>(nCopy));  // p lies in m_bInline itself
    } else {
      CopyOctets(m_bInline, p, static_cast<size_t>(nCopy));
    }
    // Growing an inline value from 3 to 5 octets keeps the three and clears octets 3 and 4, which
    // may hold remains of an earlier, longer value.
    if (nNew > nCopy) memset(m_bInline + nCopy, 0, static_cast<size_t>(nNew - nCopy));
    m_pValue = m_bInline;
  } else {
    try {
      std::vector<BYTE> value(static_cast<size_t>(nNew), 0);  // p may lie in m_OwnValue
      if (nCopy) memcpy(value.data(), p, static_cast<size_t>(nCopy));
      // Swapped in only once filled, since the old storage may be the source of the copy; m_pValue
      // is set from the new storage afterwards.
      m_OwnValue.swap(value);
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
      return FALSE;
    }
    m_pValue = m_OwnValue.data();
  }
  m_nValueLen = nNew;
  m_fValueInArray = false;
  return TRUE;
}

BOOL FieldPack::SetFieldValue(const BYTE* pValue, int nLength) {
  return StoreValue(pValue, nLength);
}

BOOL FieldPack::SetFieldValueLen(int nLength) {
  const int nNew = nLength > 0 ? nLength : 0;
  // Shrinking moves nothing, and a value read in place stays in the shared buffer. The octets cut
  // off do not come back: 10 shortened to 4 and grown to 6 ends in two zeros.
  if (nNew <= m_nValueLen) {
    m_nValueLen = nNew;
    if (nNew == 0) ClearValue();
    return TRUE;
  }
  // Growing: the old octets, then zeros, in storage of the element's own.
  return ReplaceValue(m_pValue, m_nValueLen, nNew);
}

// Writing through the result changes the value but not the field array, which needs a new
// GetAllFieldLength and ListToArray.
BYTE* FieldPack::GetFieldValue() {
  if (m_nValueLen == 0) return nullptr;
  // A value read in place lies in the buffer the tree shares; whoever may
  // write to it gets a copy of the element's own.
  if (m_fValueInArray && !ReplaceValue(m_pValue, m_nValueLen, m_nValueLen)) return nullptr;
  return const_cast<BYTE*>(m_pValue);
}

// Leaves m_nFieldArrayLen to the caller. The value is detached first, as resetting the buffer may
// free the octets it points to.
void FieldPack::ClearArray() {
  DetachValue();
  m_ArrayBuffer.Reset();
  m_pArray = nullptr;
  m_nArrayBytes = 0;
}

void FieldPack::ShareArray(const SharedBytes& buffer, const BYTE* p, int n) {
  DetachValue();
  m_ArrayBuffer = buffer;
  m_pArray = p;
  m_nArrayBytes = n;
  m_nFieldArrayLen = n;
}

int FieldPack::SetFieldArray(const BYTE* pData, int nLength) {
  SharedBytes copy;
  // The copy is made before anything is released, so pData may lie in this element's present field
  // array.
  if (nLength <= 0 || !pData || !copy.Assign(pData, static_cast<size_t>(nLength))) {
    ClearArray();
    m_nFieldArrayLen = 0;
    return 0;
  }
  DetachValue();
  m_ArrayBuffer = std::move(copy);
  m_pArray = m_ArrayBuffer.Data();
  m_nArrayBytes = nLength;
  m_nFieldArrayLen = nLength;
  return m_nFieldArrayLen;
}

const BYTE* FieldPack::GetFieldArray() const {
  // Never a buffer shorter than the length that goes with it.
  if (!m_pArray || m_nArrayBytes != m_nFieldArrayLen) return nullptr;
  return m_pArray;
}

int FieldPack::GetAllFieldLength() { return AllFieldLength(0); }

inline int FieldPack::TotalLength() {
  // Added up in 64 bits, so that a content near INT_MAX does not overflow. A content of 300 needs
  // three length octets: 1 + 3 + 300 = 304.
  long long nTotal = 1LL + m_FieldLength.GetSize() + m_FieldLength.GetValue();
  if (nTotal > INT_MAX) return -1;
  m_nFieldArrayLen = static_cast<int>(nTotal);
  return m_nFieldArrayLen;
}

// Besides returning the total it stores length and total in each element it measures, which Write
// relies on. A SEQUENCE of a one-octet INTEGER (3 in all) and a NULL (2) gets length 5 and total
// 7.
int FieldPack::AllFieldLength(int nLevel) {
  if (nLevel > kMaxDepth) return -1;
  if (IsConstructedType(m_bFieldType)) {
    long long nSum = 0;
    for (FieldPack* pChild : *this) {
      // Primitives are measured here; only constructed children go a level
      // down.
      int n = -1;
      // The empty branch leaves n at -1, so a null child or one nested too deep fails the whole
      // measurement.
      if (!pChild || nLevel + 1 > kMaxDepth) {
      } else if (IsConstructedType(pChild->m_bFieldType)) {
        n = pChild->AllFieldLength(nLevel + 1);
      } else {
        // A primitive the encoder does not support keeps the length it has and is still counted;
        // WriteLeaf is what refuses it.
        if (IsEncodableType(pChild->m_bFieldType)) {
          pChild->m_FieldLength.SetValue(pChild->m_nValueLen);
        }
        n = pChild->TotalLength();
      }
      if (n < 0) return -1;
      nSum += n;
      if (nSum > INT_MAX) return -1;
    }
    m_FieldLength.SetValue(static_cast<int>(nSum));
  } else if (IsEncodableType(m_bFieldType)) {
    m_FieldLength.SetValue(GetFieldValueLen());
  }
  return TotalLength();
}

// If writing fails partway, elements already written keep their stretch of the new buffer, while
// the root's field array is replaced only at the very end.
int FieldPack::ListToArray() {
  if (m_FieldLength.GetSize() == 0 || m_nFieldArrayLen < 2) return -1;
  SharedBytes buffer;
  if (!buffer.Allocate(static_cast<size_t>(m_nFieldArrayLen))) return -1;
  return Write(0, buffer, buffer.Data(), buffer.Size());
}

inline size_t FieldPack::WriteHeader(BYTE* pOut, size_t nRoom) const {
  // The element takes exactly the size GetAllFieldLength gave it: a tree
  // changed since then does not fit and is refused.
  if (m_FieldLength.GetSize() == 0 || m_nFieldArrayLen < 2) return 0;
  const size_t nTotal = static_cast<size_t>(m_nFieldArrayLen);
  const size_t nHeader = 1 + static_cast<size_t>(m_FieldLength.GetSize());
  // Nothing is written until both sizes are known to fit, so a refused element leaves the buffer
  // untouched.
  if (nTotal > nRoom || nHeader > nTotal) return 0;
  pOut[0] = m_bFieldType;
  CopyOctets(pOut + 1, m_FieldLength.GetBytes(), nHeader - 1);
  return nHeader;
}

inline void FieldPack::TakeWritten(const SharedBytes& buffer, BYTE* pOut, size_t nHeader) {
  // A value read in place moves with the field array: it is in the new
  // buffer now, where it was just written.
  const bool fInArray = m_fValueInArray;
  // Cleared before ShareArray, whose DetachValue would otherwise copy the value out for nothing.
  // This holds only because the value's octets have already been written at pOut.
  m_fValueInArray = false;
  ShareArray(buffer, pOut, m_nFieldArrayLen);
  if (fInArray) {
    m_pValue = pOut + nHeader;
    m_fValueInArray = true;
  }
}

inline int FieldPack::WriteLeaf(const SharedBytes& buffer, BYTE* pOut, size_t nRoom) {
  if (!IsEncodableType(m_bFieldType)) return -1;
  const size_t nHeader = WriteHeader(pOut, nRoom);
  const size_t nValue = static_cast<size_t>(m_nValueLen);
  // The value must fill the element exactly: measured with 4 octets (total 6, header 2) and since
  // given 6, it is refused.
  if (nHeader == 0 || nValue != static_cast<size_t>(m_nFieldArrayLen) - nHeader) return -1;
  CopyOctets(pOut + nHeader, m_pValue, nValue);
  TakeWritten(buffer, pOut, nHeader);
  return m_nFieldArrayLen;
}

int FieldPack::Write(int nLevel, const SharedBytes& buffer, BYTE* pOut, size_t nRoom) {
  if (nLevel > kMaxDepth) return -1;
  if (!IsConstructedType(m_bFieldType)) return WriteLeaf(buffer, pOut, nRoom);
  const size_t nHeader = WriteHeader(pOut, nRoom);
  if (nHeader == 0) return -1;
  BYTE* p = pOut + nHeader;
  // Children get the room of this element's own content, not nRoom, so none can write into what
  // follows the element.
  size_t nLeft = static_cast<size_t>(m_nFieldArrayLen) - nHeader;
  for (FieldPack* pChild : *this) {
    // Primitives are written here; only constructed children go a level
    // down.
    int n = -1;
    if (!pChild || nLevel + 1 > kMaxDepth) {
    } else if (IsConstructedType(pChild->m_bFieldType)) {
      n = pChild->Write(nLevel + 1, buffer, p, nLeft);
    } else {
      n = pChild->WriteLeaf(buffer, p, nLeft);
    }
    if (n < 0) return -1;
    p += n;
    nLeft -= static_cast<size_t>(n);
  }
  // Room left over means that children were removed or shrank after measuring; the length already
  // written would then be wrong.
  if (nLeft != 0) return -1;
  TakeWritten(buffer, pOut, nHeader);
  return m_nFieldArrayLen;
}

// Works in turn with RowIsWellFormed: this checks one header and hands the content of a
// constructed element over as a row one level down.
int FieldPack::Measure(const BYTE* p, size_t n, int nLevel) {
  Span span;
  if (nLevel > kMaxDepth || !ReadSpan(p, n, &span)) return -1;
  if (IsConstructedType(span.bType) &&
      !RowIsWellFormed(p + span.nHeader, span.nContent, nLevel + 1)) {
    return -1;
  }
  return static_cast<int>(span.Total());
}

BOOL FieldPack::RowIsWellFormed(const BYTE* p, size_t n, int nLevel) {
  while (n > 0) {
    int nElement = Measure(p, n, nLevel);
    if (nElement < 0) return FALSE;
    // An accepted element has at least two octets, identifier and length, so the loop always
    // advances. An empty row is well-formed.
    p += nElement;
    n -= static_cast<size_t>(nElement);
  }
  return TRUE;
}

int FieldPack::ArrayToList() {
  if (!m_pArray || m_nArrayBytes < 2) return 0;
  // Old children and value go before the header is checked, so they are lost even when decoding
  // then fails; only the return of 0 above leaves them in place.
  ListRemoveAll();
  ClearValue();

  Span span;
  if (!ReadSpan(m_pArray, static_cast<size_t>(m_nArrayBytes), &span)) return -1;
  // For 30 03 02 01 05 the span has a header of 2 and a content of 3; the one child is 02 01 05
  // and the result is 5.
  return DecodeSpan(0, span) ? static_cast<int>(span.Total()) : -1;
}

BOOL FieldPack::DecodeSpan(int nLevel, const Span& span) {
  if (!TakeSpan(span)) return TRUE;
  return DecodeChildren(nLevel, m_pArray + span.nHeader, span.nContent);
}

BOOL FieldPack::DecodeChildren(int nLevel, const BYTE* pContent, size_t nContent) {
  // The children's headers first, so that the list is allocated once.
  size_t nChildren = 0;
  // Also checks that the row ends exactly at nContent, so a bad header at this level is found
  // before any child exists.
  for (size_t at = 0; at < nContent; nChildren++) {
    Span child;
    if (!ReadSpan(pContent + at, nContent - at, &child)) return FALSE;
    at += child.Total();
  }
  // Tested before the depth, so an empty constructed element is accepted at the deepest level, but
  // not one with children.
  if (nChildren == 0) return TRUE;
  if (nLevel + 1 > kMaxDepth) return FALSE;
  try {
    reserve(nChildren);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  // The children's references of the buffer, counted at once; a reference
  // no child has taken is given back.
  m_ArrayBuffer.AddRefs(static_cast<long>(nChildren));
  long nUntaken = static_cast<long>(nChildren);
  BOOL fDecoded = TRUE;
  for (size_t at = 0; fDecoded && at < nContent;) {
    Span child;
    if (!ReadSpan(pContent + at, nContent - at, &child)) {  // read before: cannot fail
      fDecoded = FALSE;
      break;
    }
    FieldPack* pChild = new (std::nothrow)
        FieldPack(InPlace(), m_ArrayBuffer, pContent + at, static_cast<int>(child.Total()));
    if (!pChild) {
      ZEVO_TRACE("NEW\texception\n");
      fDecoded = FALSE;
      break;
    }
    // Counted down only once the constructor has taken its reference. If the second of three
    // allocations fails, two are still untaken and GiveBack returns them.
    nUntaken--;
    // Added before its own content is decoded, so that a child that fails below already belongs to
    // the tree and is deleted with it.
    push_back(pChild);  // within the capacity reserved
    // Primitives are done here; only constructed children go a level down.
    if (pChild->TakeSpan(child) &&
        !pChild->DecodeChildren(nLevel + 1, pContent + at + child.nHeader, child.nContent)) {
      fDecoded = FALSE;
    }
    at += child.Total();
  }
  // Every way out after AddRefs must pass here, which is why the loop breaks instead of returning.
  m_ArrayBuffer.GiveBack(nUntaken);
  return fDecoded;
}

FieldPack* FieldPack::ListGetNext(const_iterator& it) const {
  // An iterator already at the end stays there, as advancing it further would be undefined.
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
    // The child is taken over even on failure, so the caller must not use or delete it after
    // FALSE.
    delete pChild;
    return FALSE;
  }
}

FieldPack* FieldPack::ListDetach(size_t nIndex) {
  if (nIndex >= size()) return nullptr;
  FieldPack* pChild = (*this)[nIndex];
  // Only the pointer leaves the list; later children move down by one index.
  erase(begin() + static_cast<std::ptrdiff_t>(nIndex));
  return pChild;
}

void FieldPack::ListRemoveAll() {
  for (FieldPack* pChild : *this) delete pChild;
  clear();
}

void FieldPack::Delete() {
  m_FieldLength.SetValue(0);
  // Dropped before ClearArray, which would otherwise copy a value read in place only for it to be
  // thrown away.
  ClearValue();
  // The swap with an empty vector releases the memory, which clear() would keep. Type and secret
  // mark are left as they are.
  std::vector<BYTE>().swap(m_OwnValue);
  ClearArray();
  m_nFieldArrayLen = 0;
  ListRemoveAll();
}

void FieldPack::Clear() {
  m_bFieldType = 0;
  m_FieldLength.SetValue(0);
  ClearValue();
  ClearArray();
  m_nFieldArrayLen = 0;
  m_fSecret = FALSE;
}

int FieldPack::MakeDebugLine(int nDepth, int nIndex, char* pszLine, int nSize) const {
  if (!pszLine || nSize < 1) return 0;
  char szName[32];
  snprintf(szName, sizeof(szName), TypeNameFormat(m_bFieldType), m_bFieldType);

  // These two types show the length of their content. Other types show the value length, which is
  // 0 for a constructed element just decoded.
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
    for (int i = 0; i < m_nValueLen; i++) {
      const BYTE b = m_pValue[i];
      // Only whole cells are added: 511 characters take 511 octets of text, or 170 octets in hex
      // at three characters each.
      if (nData + nCell > kMaxLineText) break;
      if (fText) {
        szData[nData] = (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
      } else {
        // The size of 4 includes the terminator, for which szData has one character beyond
        // kMaxLineText.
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
  // snprintf returns the length the full line would have had; when the line was cut, the length
  // actually stored is nCap - 1.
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
  // A tree nested too deep is cut off silently here, which bounds the recursion for trees built by
  // hand as well.
  if (nLevel > kMaxDepth) return;
  char szLine[kMaxLineText + 1];
  MakeDebugLine(nDepth, nIndex, szLine, sizeof(szLine));
  ZEVO_TRACE("FieldPack::DebugPrint\t%s\n", szLine);
  if (m_bFieldType != kTypeSequence && m_bFieldType < 0xA0) return;
  int nChild = 0;
  for (const FieldPack* pChild : *this) {
    if (pChild) pChild->Print(nDepth + 1, nChild, nLevel + 1);
    // Null children count too, so the index printed is the position in the list.
    nChild++;
  }
}

}  // namespace ZEVOSDK
