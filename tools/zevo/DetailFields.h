// CDetailFields: the detail tree (DETAIL_PARAM, records/DetailParam.h) as a
// table of member descriptors, so that the tool shows, selects and (later)
// edits settings by their dotted paths (TCPIP.Basic.dwIPAddress) without
// code per field.
//
// Every structure of the tree has one constant table of its members in
// declaration order: name, offset in the structure, size and count of its
// elements, and how its value is shown. The compiler checks each member's
// kind against its declared type; the tests check the tables against the
// structures' layout (members follow each other with only alignment padding
// between them) and against the declarations of records/DetailParam.h, so a
// member added to the tree and forgotten here fails a test.
//
// How values are shown (DetailKind):
//   Bool        BOOL, true/false
//   Byte, Word, Dword, Int, Enum   numbers (Int signed)
//   IPv4        DWORD holding an address, first octet most significant
//   IPv4Octets  four bytes in wire order
//   Text        NUL-terminated char array
//   Hex         byte array, upper-case hexadecimal digits
//   Block       a structure; its members in pMembers
// A member with nCount > 0 is an array of nCount such elements.
//
// Secret members (passwords, keys, SNMP community names) are marked so that
// the tool can hide their values.
//
// The tables are constant data; every function is static and may be called
// from any thread. Pointers returned stay valid for the process.
#ifndef ZEVO_TOOLS_ZEVO_DETAILFIELDS_H
#define ZEVO_TOOLS_ZEVO_DETAILFIELDS_H

#include <cstddef>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace zevotool {

enum class DetailKind { Bool, Byte, Word, Dword, Int, Enum, IPv4, IPv4Octets, Text, Hex, Block };

struct DETAIL_MEMBER {
  const char* pszName;
  size_t nOffset;  // within the enclosing structure
  size_t nSize;    // bytes of one element (a whole text or byte array)
  size_t nCount;   // 0: one element; else the number of array elements
  size_t nAlign;   // alignment of the element
  DetailKind eKind;
  bool fSecret;
  const DETAIL_MEMBER* pMembers;  // Block: the structure's members
  size_t nMembers;

  const DETAIL_MEMBER* begin() const { return pMembers; }
  const DETAIL_MEMBER* end() const { return pMembers + nMembers; }
  // Bytes the member occupies: nSize x max(nCount, 1).
  size_t Span() const { return nSize * (nCount ? nCount : 1); }
};

class CDetailFields {
 public:
  // The whole tree as one Block member named "" at offset 0.
  static const DETAIL_MEMBER& Root();

  // The members from the root's child down to the member named by a dotted
  // path ("TCPIP", "TCPIP.DNS", "TCPIP.Basic.dwIPAddress"); names compare
  // without regard to case. Empty when the path names nothing. *pnOffset
  // (when given) receives the member's offset from the start of the tree.
  static std::vector<const DETAIL_MEMBER*> Find(const std::string& strPath,
                                                size_t* pnOffset = nullptr);

  // The member named (without regard to case) in a Block, or null.
  static const DETAIL_MEMBER* Child(const DETAIL_MEMBER& block, const std::string& strName);

  // The dotted paths of every Block of the tree, depth first in tree order
  // ("Information", "Information.Basic", "Information.Basic.Location", ...).
  static std::vector<std::string> BlockPaths();

  // The numeric value of a Bool, Byte, Word, Dword, Enum or IPv4 element at
  // p (any alignment).
  static DWORD ReadUnsigned(const BYTE* p, const DETAIL_MEMBER& m);
  // The signed value of an Int element at p.
  static int ReadInt(const BYTE* p);
  // The text of a Text element at p: up to its first NUL, at most m.nSize
  // bytes.
  static std::string ReadText(const BYTE* p, const DETAIL_MEMBER& m);
  // Whether every byte of the element at p is zero.
  static bool IsZero(const BYTE* p, const DETAIL_MEMBER& m);
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_DETAILFIELDS_H
