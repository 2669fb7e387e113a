// BER type-length-value elements, the way SNMP version 1 messages (RFC 1157,
// encoded by the basic encoding rules of X.690) are built and parsed here.
//
// An element keeps two forms of itself: the parsed form (identifier octet,
// content length, content octets of a primitive element, list of child
// elements of a constructed one) and the flat encoded form (its field array).
// ListToArray turns the parsed form into the encoded one, ArrayToList the
// other way round. Object identifiers are carried as their encoded content
// octets; this codec never splits them into sub-identifiers.
//
// Storage: a tree shares one octet buffer (SharedBytes). ListToArray writes
// the whole encoding once, into one buffer, and every element's field array
// is its own stretch of it; ArrayToList reads in place, every child's field
// array and every decoded value pointing into the buffer of the field array
// decoded. A subtree taken out of its tree keeps the buffer alive. Values
// set by the caller are copied, short ones into the element itself.
//
// Element layout (definite lengths only):
//
//   +------------+-------------------+------------------------+
//   | identifier | length            | contents               |
//   | 1 octet    | 1 octet (0..127)  | `length` octets:       |
//   | (tag < 31) | or 0x80+k, then k | the value (primitive)  |
//   |            | octets (k = 1..4) | or the children        |
//   +------------+-------------------+------------------------+
//
// Constructed types: 0x30 (SEQUENCE) and every type with both bits 0x80 and
// 0x20 set (the SNMP PDUs 0xA0 to 0xA4 among them). Every other type is
// primitive. Encodable primitives: 0x02 INTEGER, 0x04 OCTET STRING, 0x05
// NULL, 0x06 OBJECT IDENTIFIER, 0x40 IpAddress. Other primitives (0x41
// Counter, 0x42 Gauge, 0x43 TimeTicks, the 0x80 to 0x82 exception values,
// ...) are decoded but refused by the encoder.
//
// Decoding outside input: every length read from the field array is checked
// against the octets that remain before it is used, and elements nest at
// most kMaxDepth levels below the root, so a hostile datagram can neither
// read past its end nor recurse without bound.
//
// Ownership: an element owns its children (deleting it deletes the subtree),
// its value buffer and its field array. Pointers returned by the getters
// stay valid until the element is changed or deleted. Elements are not
// copyable. One thread at a time per tree.
#ifndef ZEVO_SNMP_FIELDPACK_H
#define ZEVO_SNMP_FIELDPACK_H

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/snmp/SharedBytes.h>

namespace ZEVOSDK {

// One BER length: its value and its encoded octets. Size 0 marks the
// invalid length (value 0).
class ZEVOAPI_EXPORT ASN1Length {
 public:
  // Most octets of an encoded length: 0x84 and four value octets.
  static constexpr int kMaxSize = 5;

  ASN1Length() : m_nValue(0), m_nSize(1), m_bOctets{0, 0, 0, 0, 0} {}  // as SetValue(0)
  explicit ASN1Length(int nValue);                                     // as SetValue(nValue)
  ASN1Length(const ASN1Length& other) { *this = other; }
  ASN1Length& operator=(const ASN1Length& other) {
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
  virtual ~ASN1Length() {}

  // Encodes nValue in the minimal definite form: 0..127 in one octet,
  // larger values as 0x80+k and k octets, most significant first.
  // Returns 1, or 0 for a negative value (which leaves the invalid length).
  int SetValue(int nValue) {
    if (nValue < 0 || nValue >= 0x80) return SetLongValue(nValue);
    // The short form, by far the most common: one octet.
    m_nValue = nValue;
    m_nSize = 1;
    m_bOctets[0] = static_cast<BYTE>(nValue);
    m_bOctets[1] = m_bOctets[2] = m_bOctets[3] = m_bOctets[4] = 0;
    return 1;
  }

  // Decodes the length octets at p, of which nAvailable may be read.
  // Non-minimal long forms (81 05) are accepted. Returns 1, or 0 for the
  // indefinite form (80), more than four length octets, a value of 2^31 or
  // more, or length octets that do not fit in nAvailable; the length is then
  // the invalid one.
  int ReadArray(const BYTE* p, int nAvailable);

  int GetValue() const { return m_nValue; }
  int GetSize() const { return m_nSize; }
  const BYTE* GetBytes() const { return m_bOctets; }

 private:
  friend class FieldPack;

  // Decodes the length octets at p (n may be read) into the value and the
  // number of length octets; false for the forms ReadArray refuses.
  static bool Parse(const BYTE* p, size_t n, unsigned int* pValue, int* pSize) {
    if (n < 1) return false;
    if (p[0] < 0x80) {
      *pValue = p[0];
      *pSize = 1;
      return true;
    }
    size_t k = p[0] & 0x7F;
    if (k == 0 || k > kMaxSize - 1 || n < k + 1) return false;
    unsigned int v = 0;
    for (size_t i = 1; i <= k; i++) v = (v << 8) | p[i];
    if (v > 0x7FFFFFFFu) return false;
    *pValue = v;
    *pSize = static_cast<int>(k) + 1;
    return true;
  }
  void SetInvalid();
  // SetValue of a value outside 0..127.
  int SetLongValue(int nValue);
  // Takes a length Parse read: nValue, and its nSize octets at p.
  void SetParsed(unsigned int nValue, int nSize, const BYTE* p) {
    m_nValue = static_cast<int>(nValue);
    m_nSize = nSize;
    m_bOctets[0] = p[0];
    m_bOctets[1] = m_bOctets[2] = m_bOctets[3] = m_bOctets[4] = 0;
    for (int i = 1; i < nSize; i++) m_bOctets[i] = p[i];  // the long form only
  }

  int m_nValue;
  int m_nSize;
  BYTE m_bOctets[kMaxSize];
};

// One element of a BER tree; the vector base is its child list, in wire
// order, each child owned by this element.
class ZEVOAPI_EXPORT FieldPack : public std::vector<FieldPack*> {
 public:
  // Deepest nesting ArrayToList accepts below the root element (the root is
  // level 0). SNMP messages need 5 levels (message, PDU, binding list,
  // binding, value) and a little more for constructed values.
  static constexpr int kMaxDepth = 32;

  // Sets type and length and copies nValueLen octets of pValue when
  // nValueLen is positive; no field array, no children. If the value cannot
  // be copied, "NEW\texception\n" is traced and the value stays empty
  // (Create reports that case as a null result).
  explicit FieldPack(BYTE bType = 0, const ASN1Length& length = ASN1Length(),
                     const BYTE* pValue = nullptr, int nValueLen = 0);
  virtual ~FieldPack();
  FieldPack(const FieldPack&) = delete;
  FieldPack& operator=(const FieldPack&) = delete;

  // Elements come from the codec's chunk cache (ChunkPool); new and delete
  // are used as always.
  static void* operator new(size_t nSize);
  static void* operator new(size_t nSize, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, size_t nSize) noexcept;

  // The constructor without exceptions: a new element holding its whole
  // value, owned by the caller, or null when memory runs out.
  static FieldPack* Create(BYTE bType, const BYTE* pValue = nullptr, int nValueLen = 0);

  static BOOL IsConstructedType(BYTE bType) { return bType == 0x30 || (bType & 0xA0) == 0xA0; }
  static BOOL IsEncodableType(BYTE bType) {
    // INTEGER, OCTET STRING, NULL, OBJECT IDENTIFIER, IpAddress
    return (bType >= 0x02 && bType <= 0x06 && bType != 0x03) || bType == 0x40;
  }

  void SetFieldType(BYTE bType) { m_bFieldType = bType; }
  BYTE GetFieldType() const { return m_bFieldType; }

  void SetFieldLength(const ASN1Length& length) { m_FieldLength = length; }
  const ASN1Length& GetFieldLength() const { return m_FieldLength; }

  // Replaces the value with a copy of nLength octets (none when nLength is
  // 0 or less). Returns FALSE when memory runs out (value unchanged).
  BOOL SetFieldValue(const BYTE* pValue, int nLength);
  // Sets the value length; octets added at the end are 0, so the value
  // buffer always holds exactly that many octets. FALSE when memory runs out.
  BOOL SetFieldValueLen(int nLength);
  // The value octets, or null when the value is empty.
  BYTE* GetFieldValue();
  const BYTE* GetFieldValue() const { return m_nValueLen ? m_pValue : nullptr; }
  int GetFieldValueLen() const { return m_nValueLen; }

  // Replaces the field array with a copy of nLength octets. Returns the
  // length, or 0 when the buffer cannot be allocated or nLength is not
  // positive (the field array is then empty).
  int SetFieldArray(const BYTE* pData, int nLength);
  // The encoded element, or null when there is none, or while the field
  // array length is one GetAllFieldLength computed and ListToArray has not
  // yet written the octets.
  const BYTE* GetFieldArray() const;
  // The field array length: set by SetFieldArray, GetAllFieldLength and
  // ListToArray.
  int GetFieldArrayLen() const { return m_nFieldArrayLen; }

  // Computes the lengths bottom-up: a constructed element's length is the
  // sum of its children's totals, an encodable primitive's the value length,
  // any other element keeps its length. Returns the total encoded size
  // (identifier, length octets, contents), or -1 for a tree nested deeper
  // than kMaxDepth, a null child or a total of 2^31 octets or more.
  int GetAllFieldLength();

  // Encodes the tree into field arrays, after GetAllFieldLength. Returns the
  // root's total size, or -1 when an element is not encodable, the tree has
  // changed since GetAllFieldLength, or memory runs out.
  int ListToArray();

  // Decodes the field array into this element and its subtree (earlier
  // children and value are dropped first). Octets after the element's own
  // total are ignored. Returns the total size, 0 when the field array is
  // shorter than 2 octets, or -1 for malformed input or lack of memory; a
  // failed decode may leave a partial subtree, which is deleted with this
  // element.
  int ArrayToList();

  // The child at it, or null at the end.
  FieldPack* ListGetAt(const_iterator it) const { return it == end() ? nullptr : *it; }
  // Advances it and returns the child it then designates, or null at the end.
  FieldPack* ListGetNext(const_iterator& it) const;

  // Appends pChild and takes ownership of it; when the list cannot grow the
  // child is deleted and FALSE returned.
  BOOL ListAdd(FieldPack* pChild);
  // Removes the child at nIndex from the list without deleting it; the
  // caller owns it. Null when nIndex is out of range.
  FieldPack* ListDetach(size_t nIndex);
  // Deletes every child and empties the list.
  void ListRemoveAll();

  // Sets the length to 0, frees value and field array, removes all children.
  void Delete();
  // Resets type, length, value, field array and the secret mark; the
  // children stay.
  void Clear();

  // A secret element (a community name) shows neither its value nor its
  // length in DebugPrint ("*: ........"); the encoding is not affected.
  void SetSecret(BOOL fSecret) { m_fSecret = fSecret; }
  BOOL IsSecret() const { return m_fSecret; }

  // Writes the subtree to the trace, one line per element,
  // "FieldPack::DebugPrint\t<line>\n" at level 0x80.
  void DebugPrint(int nDepth, int nIndex) const;

  // Formats this element's own trace line into pszLine (nSize characters
  // including the terminator, at most kMaxLineText of text):
  // "%02d-%02d: %-17s %3d: %s" with depth, index, type name, length and the
  // value octets (characters for OCTET STRING, "%02X " otherwise). Returns
  // the line's length.
  static constexpr int kMaxLineText = 511;
  int MakeDebugLine(int nDepth, int nIndex, char* pszLine, int nSize) const;

 private:
  friend class SNMPPacket;

  // Values up to this many octets are kept in the element itself.
  static constexpr int kInlineValue = 24;

  // One element's place in an encoding: identifier, header size (identifier
  // and length octets) and content size.
  struct Span {
    BYTE bType;
    size_t nHeader;
    size_t nContent;
    size_t Total() const { return nHeader + nContent; }
  };
  // Reads the header at p, of which n octets may be read, and checks that
  // the content fits in them. FALSE for a malformed header or content that
  // runs past n.
  static BOOL ReadSpan(const BYTE* p, size_t n, Span* pSpan) {
    unsigned int nContent = 0;
    int nLengthSize = 0;
    if (!p || n < 2 || !ASN1Length::Parse(p + 1, n - 1, &nContent, &nLengthSize)) return FALSE;
    pSpan->bType = p[0];
    pSpan->nHeader = 1 + static_cast<size_t>(nLengthSize);
    pSpan->nContent = nContent;
    return nContent <= n - pSpan->nHeader ? TRUE : FALSE;
  }
  // The total size of the element at p when it and its whole subtree are
  // well-formed (the rules of ArrayToList, the element at level nLevel),
  // else -1. Builds nothing.
  static int Measure(const BYTE* p, size_t n, int nLevel);
  // Whether the n octets at p are a row of elements Measure accepts, at
  // level nLevel.
  static BOOL RowIsWellFormed(const BYTE* p, size_t n, int nLevel);

  int AllFieldLength(int nLevel);
  // The total size from the length computed; -1 from 2^31 octets on.
  int TotalLength();
  // Writes the subtree, its lengths computed, at pOut (nRoom octets left in
  // buffer); every element written takes its stretch as its field array.
  // Returns the octets written, or -1.
  int Write(int nLevel, const SharedBytes& buffer, BYTE* pOut, size_t nRoom);
  // Write of a primitive element.
  int WriteLeaf(const SharedBytes& buffer, BYTE* pOut, size_t nRoom);
  // Writes identifier and length octets at pOut; returns their number, or 0
  // when the element's computed size does not fit in nRoom.
  size_t WriteHeader(BYTE* pOut, size_t nRoom) const;
  // Takes the nHeader + content octets written at pOut as the field array.
  void TakeWritten(const SharedBytes& buffer, BYTE* pOut, size_t nHeader);
  // An element read in place: its field array the n octets at p, in buffer.
  struct InPlace {};
  FieldPack(InPlace, const SharedBytes& buffer, const BYTE* p, int n);
  // Decodes the element at the field array, whose header span is (its
  // content checked to fit), at level nLevel; no children or value yet.
  // FALSE as ArrayToList fails.
  BOOL DecodeSpan(int nLevel, const Span& span);
  // Takes type and length from span, and of a primitive its value, in
  // place. TRUE when the element is constructed: its children are next.
  bool TakeSpan(const Span& span) {
    m_bFieldType = span.bType;
    m_FieldLength.SetParsed(static_cast<unsigned int>(span.nContent),
                            static_cast<int>(span.nHeader - 1), m_pArray + 1);
    if (IsConstructedType(span.bType)) return true;
    if (span.nContent) {
      m_fValueInArray = true;
      m_pValue = m_pArray + span.nHeader;
      m_nValueLen = static_cast<int>(span.nContent);
    }
    return false;
  }
  // Decodes the nContent octets at pContent as this element's children, at
  // level nLevel + 1.
  BOOL DecodeChildren(int nLevel, const BYTE* pContent, size_t nContent);
  // Makes the field array the n octets at p, which lie in buffer (no copy),
  // and n the field array length.
  void ShareArray(const SharedBytes& buffer, const BYTE* p, int n);
  void ClearArray();
  // Copies n octets of p as the value (p may point into the current value).
  BOOL StoreValue(const BYTE* p, int n);
  // Makes the value nNew octets of the element's own storage: nCopy octets
  // of p (which may lie in the current value), then zeros.
  BOOL ReplaceValue(const BYTE* p, int nCopy, int nNew);
  void ClearValue();
  // Copies a value that lies in the field array's buffer into the element's
  // own storage (the value is emptied if memory runs out).
  void DetachValue();
  void Print(int nDepth, int nIndex, int nLevel) const;

  BYTE m_bFieldType;
  ASN1Length m_FieldLength;
  // The value: m_nValueLen octets at m_pValue, which lie in m_bInline, in
  // m_OwnValue or (decoded in place, m_fValueInArray) in m_ArrayBuffer; such a
  // value is copied out before the field array changes.
  const BYTE* m_pValue;
  int m_nValueLen;
  bool m_fValueInArray;
  std::vector<BYTE> m_OwnValue;
  BYTE m_bInline[kInlineValue];
  // The field array: m_nArrayBytes octets at m_pArray, in m_ArrayBuffer.
  SharedBytes m_ArrayBuffer;
  const BYTE* m_pArray;
  int m_nArrayBytes;
  int m_nFieldArrayLen;  // the field array length (GetFieldArrayLen)
  BOOL m_fSecret;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_FIELDPACK_H
