#include "fuzz/SnmpPacketFuzz.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/FieldPack.h>
#include <zevo/snmp/SNMPPack.h>

using ZEVOSDK::FieldPack;
using ZEVOSDK::SNMPPacket;

namespace zevofuzz {

namespace {

typedef std::vector<BYTE> Bytes;

// Reads every octet, so that a buffer shorter than it claims is caught by
// the sanitizers.
unsigned Touch(const BYTE* p, int n) {
  unsigned sum = 0;
  for (int i = 0; i < n; i++) sum += p[i];
  return sum;
}

// Calls every accessor of the subtree; false when the tree is deeper than
// the decoder allows or an element's forms disagree.
bool Walk(const FieldPack* p, int nLevel, unsigned* pSum) {
  if (!p || nLevel > FieldPack::kMaxDepth) return false;
  *pSum += p->GetFieldType();
  *pSum += Touch(p->GetFieldValue(), p->GetFieldValueLen());
  *pSum += Touch(p->GetFieldArray(), p->GetFieldArrayLen());
  *pSum += Touch(p->GetFieldLength().GetBytes(), p->GetFieldLength().GetSize());
  if (p->GetFieldValueLen() > 0 && !p->empty()) return false;  // value or children, not both
  char szLine[FieldPack::kMaxLineText + 1];
  if (p->MakeDebugLine(nLevel, 0, szLine, sizeof(szLine)) != static_cast<int>(strlen(szLine))) {
    return false;
  }
  FieldPack::const_iterator it = p->begin();
  for (const FieldPack* pChild = p->ListGetAt(it); pChild; pChild = p->ListGetNext(it)) {
    if (!Walk(pChild, nLevel + 1, pSum)) return false;
  }
  return true;
}

Bytes Encoding(const FieldPack& p) {
  return Bytes(p.GetFieldArray(), p.GetFieldArray() + p.GetFieldArrayLen());
}

// Decodes the octets as one element, re-encodes it, and checks that the
// re-encoding decodes and encodes to itself.
bool CheckTree(const BYTE* pData, int nSize, unsigned* pSum) {
  FieldPack root;
  if (root.SetFieldArray(pData, nSize) != nSize) return nSize <= 0;
  int nTotal = root.ArrayToList();
  if (nTotal <= 0) return nTotal == 0 || nTotal == -1;
  if (nTotal > nSize) return false;
  if (nTotal != 1 + root.GetFieldLength().GetSize() + root.GetFieldLength().GetValue()) {
    return false;
  }
  if (!Walk(&root, 0, pSum)) return false;
  root.DebugPrint(0, 0);

  int nLength = root.GetAllFieldLength();
  if (nLength < 0 || root.ListToArray() != nLength) return true;  // decode-only types
  Bytes first = Encoding(root);

  FieldPack again;
  again.SetFieldArray(first.data(), static_cast<int>(first.size()));
  if (again.ArrayToList() != nLength) return false;
  if (again.GetAllFieldLength() != nLength || again.ListToArray() != nLength) return false;
  return Encoding(again) == first;
}

// A binding's identifier and value as type and content octets (the length
// form of the wire is not part of it).
std::string BindingText(const FieldPack* pBinding) {
  std::string text;
  const FieldPack* pParts[] = {SNMPPacket::GetObjectIDFieldPtr(pBinding),
                               SNMPPacket::GetValueFieldPtr(pBinding)};
  for (const FieldPack* p : pParts) {
    if (!p) continue;
    text += static_cast<char>(p->GetFieldType());
    text += std::to_string(p->GetFieldValueLen()) + ':';
    text.append(reinterpret_cast<const char*>(p->GetFieldValue()),
                static_cast<size_t>(p->GetFieldValueLen()));
  }
  return text;
}

// Parses the octets as a message; when they parse, builds the same message
// again from its fields and encodable bindings and parses that.
bool CheckMessage(const BYTE* pData, int nSize, unsigned* pSum) {
  SNMPPacket pkt(pData, nSize);
  if (pkt.GetPacketLen() != (nSize > 0 ? nSize : 0)) return false;
  *pSum += Touch(pkt.GetPacketData(), pkt.GetPacketLen());
  if (pkt.GetResultCode() != 0) return pkt.GetResultCode() == -1;

  std::string strCommunity = pkt.GetCommunityName();
  if (strCommunity.find('\0') != std::string::npos) return false;
  SNMPPacket out(pkt.GetPDUType(), pkt.GetRequestID(), strCommunity);
  out.SetVerNo(pkt.GetVerNo());
  out.SetErrorStatus(pkt.GetErrorStatus());
  out.SetErrorIndex(pkt.GetErrorIndex());
  if (!out.MIBObjectFieldInit()) return false;

  std::vector<std::string> sent;
  for (int i = 0; i < pkt.GetFieldCountOfMIBObject(); i++) {
    const FieldPack* pBinding = pkt.GetFieldOfMIBObject(i);
    if (!Walk(pBinding, 3, pSum)) return false;
    const FieldPack* pOID = SNMPPacket::GetObjectIDFieldPtr(pBinding);
    const FieldPack* pValue = SNMPPacket::GetValueFieldPtr(pBinding);
    if (!pOID || !pValue || !FieldPack::IsEncodableType(pValue->GetFieldType())) continue;
    if (!out.SetMIBObjectData(pOID->GetFieldValue(), pOID->GetFieldValueLen(),
                              pValue->GetFieldType(), pValue->GetFieldValue(),
                              pValue->GetFieldValueLen())) {
      return false;
    }
    sent.push_back(BindingText(pBinding));
  }
  if (pkt.GetFieldOfMIBObject(pkt.GetFieldCountOfMIBObject()) != nullptr) return false;
  if (out.MakeSendPacket() != 1) return false;

  SNMPPacket back(out.GetPacketData(), out.GetPacketLen());
  if (back.GetResultCode() != 0 || back.GetVerNo() != pkt.GetVerNo() ||
      back.GetCommunityName() != strCommunity || back.GetPDUType() != pkt.GetPDUType() ||
      back.GetRequestID() != pkt.GetRequestID() ||
      back.GetErrorStatus() != pkt.GetErrorStatus() ||
      back.GetErrorIndex() != pkt.GetErrorIndex() ||
      back.GetFieldCountOfMIBObject() != static_cast<int>(sent.size())) {
    return false;
  }
  for (size_t i = 0; i < sent.size(); i++) {
    if (BindingText(back.GetFieldOfMIBObject(static_cast<int>(i))) != sent[i]) return false;
  }
  return true;
}

}  // namespace

bool FuzzSnmpPacket(const uint8_t* pData, size_t nSize) {
  int n = nSize > INT_MAX ? INT_MAX : static_cast<int>(nSize);
  unsigned sum = 0;
  bool ok = CheckTree(pData, n, &sum) && CheckMessage(pData, n, &sum);
  volatile unsigned sink = sum;
  (void)sink;
  return ok;
}

}  // namespace zevofuzz
