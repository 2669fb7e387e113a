/*
 * Walks a detail record as raw bytes, guided by a tree of member descriptors, and renders it as
 * nested JSON or as one line per value. Member and Element call each other to build the JSON;
 * TextLines and TextElement recurse the same way and borrow Element for values that are not plain
 * text. A byte pointer and a descriptor travel down together, each step adding a child's offset or
 * an element's size, so the two must always describe the same place. ToJson and ToText check the
 * group paths first, so a bad path fails before any output is made.
 */
#include "DetailJson.h"

#include <cstdio>

#include "TextSafe.h"

namespace zevotool {

using json = nlohmann::ordered_json;

namespace {

std::string HexText(const BYTE* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(kDigits[p[i] >> 4]);
    s.push_back(kDigits[p[i] & 0x0F]);
  }
  return s;
}

std::string DottedText(unsigned a, unsigned b, unsigned c, unsigned d) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%u.%u.%u.%u", a & 0xFF, b & 0xFF, c & 0xFF, d & 0xFF);
  return sz;
}

// The member's support flag (IsSupportGroup, else IsSupport), or null.
const DETAIL_MEMBER* SupportFlag(const DETAIL_MEMBER& block) {
  const DETAIL_MEMBER* pFlag = CDetailFields::Child(block, "IsSupportGroup");
  return pFlag ? pFlag : CDetailFields::Child(block, "IsSupport");
}

std::string Dump(const json& value) {
  // Indent -1 keeps the value on one line, which the line format depends on. The replace handler
  // substitutes U+FFFD for invalid UTF-8, where the default handler would throw.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void TextLines(const BYTE* p, const DETAIL_MEMBER& m, const std::string& strPath, bool fShowSecrets,
               std::ostream& out);

// TRUE when every element of the member at p is all zero.
bool IsEmptyMember(const BYTE* p, const DETAIL_MEMBER& m) {
  // A count of 0 marks a plain member, not an empty array, so there is still one element to test.
  const size_t nCount = m.nCount == 0 ? 1 : m.nCount;
  for (size_t i = 0; i < nCount; ++i) {
    if (!CDetailFields::IsZero(p + i * m.nSize, m)) return false;
  }
  return true;
}

// The lines of one element (a whole structure, or a value).
void TextElement(const BYTE* p, const DETAIL_MEMBER& m, const std::string& strPath,
                 bool fShowSecrets, std::ostream& out) {
  // A hidden secret text fails this test and goes to the next branch, where Element supplies the
  // mask instead of the content.
  if (m.eKind == DetailKind::Text && !(m.fSecret && !fShowSecrets)) {
    out << strPath << " = \"" << CTextSafe::ToTerminal(CDetailFields::ReadText(p, m)) << "\"\n";
    return;
  }
  if (m.eKind != DetailKind::Block) {
    out << strPath << " = " << Dump(CDetailJson::Element(p, m, fShowSecrets)) << '\n';
    return;
  }
  // Below a support flag that is false the decoders still fill some
  // members: the lines show the flag and every member that holds
  // something, as the JSON form does, and leave out the empty rest.
  const DETAIL_MEMBER* pFlag = SupportFlag(m);
  // A block with neither flag counts as supported, and all its members are shown.
  const bool fUnsupported = pFlag && CDetailFields::ReadUnsigned(p + pFlag->nOffset, *pFlag) == 0;
  for (const DETAIL_MEMBER& child : m) {
    const BYTE* pChild = p + child.nOffset;
    // The flag is recognised by its address in the table, so its own line survives although its
    // value is zero.
    if (fUnsupported && &child != pFlag && IsEmptyMember(pChild, child)) continue;
    TextLines(pChild, child, strPath + "." + child.pszName, fShowSecrets, out);
  }
}

void TextLines(const BYTE* p, const DETAIL_MEMBER& m, const std::string& strPath, bool fShowSecrets,
               std::ostream& out) {
  if (m.nCount == 0) {
    TextElement(p, m, strPath, fShowSecrets, out);
    return;
  }
  for (size_t i = 0; i < m.nCount; ++i) {
    const BYTE* pElem = p + i * m.nSize;
    // The index printed is the element's real position, so skipping leaves gaps: with elements 0
    // and 2 filled, the lines are [0] and [2].
    if (!CDetailFields::IsZero(pElem, m)) {
      TextElement(pElem, m, strPath + "[" + std::to_string(i) + "]", fShowSecrets, out);
    }
  }
}

}  // namespace

const char* const CDetailJson::kSecretMask = "********";

json CDetailJson::Element(const BYTE* p, const DETAIL_MEMBER& m, bool fShowSecrets) {
  // Tested before the kind, so that a secret number or byte array is masked just as a text is.
  if (m.fSecret && !fShowSecrets) {
    return CDetailFields::IsZero(p, m) ? "" : kSecretMask;
  }
  switch (m.eKind) {
    case DetailKind::Bool:
      return CDetailFields::ReadUnsigned(p, m) != 0;
    case DetailKind::Byte:
    case DetailKind::Word:
    case DetailKind::Dword:
    case DetailKind::Enum:
      return CDetailFields::ReadUnsigned(p, m);
    case DetailKind::Int:
      return CDetailFields::ReadInt(p);
    case DetailKind::IPv4: {
      DWORD dw = CDetailFields::ReadUnsigned(p, m);
      return DottedText(dw >> 24, dw >> 16, dw >> 8, dw);
    }
    case DetailKind::IPv4Octets:
      // These octets already lie in address order in memory, so they are read one by one and need
      // no shifting.
      return DottedText(p[0], p[1], p[2], p[3]);
    case DetailKind::Text:
      return CTextSafe::ToUtf8(CDetailFields::ReadText(p, m));
    case DetailKind::Hex:
      return HexText(p, m.nSize);
    case DetailKind::Block: {
      json obj = json::object();
      for (const DETAIL_MEMBER& child : m) {
        // Member rather than Element, so that a child with a count becomes an array. The ordered
        // JSON type keeps the keys in table order.
        obj[child.pszName] = Member(p + child.nOffset, child, fShowSecrets);
      }
      return obj;
    }
  }
  // Every case above returns, so this null is reached only for a kind value that none of them
  // names.
  return nullptr;
}

json CDetailJson::Member(const BYTE* p, const DETAIL_MEMBER& m, bool fShowSecrets) {
  if (m.nCount == 0) {
    return Element(p, m, fShowSecrets);
  }
  json arr = json::array();
  for (size_t i = 0; i < m.nCount; ++i) {
    // Zero elements are kept here, unlike in the text form, so an index in the JSON array equals
    // the index in the record.
    arr.push_back(Element(p + i * m.nSize, m, fShowSecrets));
  }
  return arr;
}

bool CDetailJson::CheckGroups(const std::vector<std::string>& groups, std::string* pError) {
  for (const std::string& strGroup : groups) {
    // Find returns the members from the top of the tree down to the named one; an empty chain
    // means no match. The first bad path ends the check.
    if (CDetailFields::Find(strGroup).empty()) {
      if (pError) {
        std::string strKnown;
        for (const std::string& strPath : CDetailFields::BlockPaths()) {
          strKnown += (strKnown.empty() ? "" : ", ") + strPath;
        }
        *pError = "no group " + strGroup + " in the detail tree; groups: " + strKnown;
      }
      return false;
    }
  }
  return true;
}

bool CDetailJson::ToJson(const ZEVOSDK::DETAIL_PARAM& param, const std::vector<std::string>& groups,
                         bool fShowSecrets, json* pOut, std::string* pError) {
  const BYTE* pTree = reinterpret_cast<const BYTE*>(&param);
  if (groups.empty()) {
    *pOut = Element(pTree, CDetailFields::Root(), fShowSecrets);
    return true;
  }
  if (!CheckGroups(groups, pError)) {
    return false;
  }
  // Built aside and moved at the end, so *pOut is untouched when the groups are refused.
  json out = json::object();
  for (const std::string& strGroup : groups) {
    size_t nOffset = 0;
    std::vector<const DETAIL_MEMBER*> chain = CDetailFields::Find(strGroup, &nOffset);
    json* pAt = &out;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      // Indexing creates a missing parent and reuses an existing one, so two groups below TCPIP
      // end up in the same object. The last name is assigned as a whole: a parent listed after its
      // child replaces the partial object with the full one.
      pAt = &(*pAt)[chain[i]->pszName];
    }
    (*pAt)[chain.back()->pszName] = Member(pTree + nOffset, *chain.back(), fShowSecrets);
  }
  *pOut = std::move(out);
  return true;
}

bool CDetailJson::ToText(const ZEVOSDK::DETAIL_PARAM& param, const std::vector<std::string>& groups,
                         bool fShowSecrets, std::ostream& out, std::string* pError) {
  const BYTE* pTree = reinterpret_cast<const BYTE*>(&param);
  if (!CheckGroups(groups, pError)) {
    return false;
  }
  if (groups.empty()) {
    // Starting from the root's children keeps the root's own name out of the printed paths.
    for (const DETAIL_MEMBER& m : CDetailFields::Root()) {
      TextLines(pTree + m.nOffset, m, m.pszName, fShowSecrets, out);
    }
    return true;
  }
  for (const std::string& strGroup : groups) {
    size_t nOffset = 0;
    std::vector<const DETAIL_MEMBER*> chain = CDetailFields::Find(strGroup, &nOffset);
    std::string strPath;
    for (const DETAIL_MEMBER* pm : chain) {
      // Rebuilt from the table's names, so the path is printed in the tree's spelling, whatever
      // case the user typed. Groups are not merged here: one named twice is printed twice.
      strPath += (strPath.empty() ? "" : ".") + std::string(pm->pszName);
    }
    TextLines(pTree + nOffset, *chain.back(), strPath, fShowSecrets, out);
  }
  return true;
}

}  // namespace zevotool
