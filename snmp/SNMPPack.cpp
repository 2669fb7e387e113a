#include <zevo/snmp/SNMPPack.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

namespace {

const BYTE kTypeInteger = 0x02;
const BYTE kTypeOctetString = 0x04;
const BYTE kTypeObjectID = 0x06;
const BYTE kTypeSequence = 0x30;

// Children of the message SEQUENCE and of the PDU, in wire order.
enum { kMsgVersion, kMsgCommunity, kMsgPDU, kMsgChildren };
enum { kPduRequestID, kPduErrorStatus, kPduErrorIndex, kPduBindings, kPduChildren };
// The binding list's level in the message tree (message 0, PDU 1).
const int kListLevel = 2;
// The bindings a new list has room for before it grows.
const size_t kFirstBindings = 8;

// The rows of the detail set whose values are community names: a binding
// whose identifier lies under one of these objects carries a secret.
const DWORD kCommunityObjects[] = {
    SNMP_DETAIL_COMMUNITY_NAME1,         SNMP_DETAIL_COMMUNITY_NAME2,
    SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME,  SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1,
    SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2, SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME,
};

// Marks the value of every binding of a community-name object as a secret.
void MarkBindingSecrets(FieldPack* pList) {
  for (const FieldPack* pBinding : *pList) {
    const FieldPack* pOID = SNMPPacket::GetObjectIDFieldPtr(pBinding);
    if (pOID && SNMPPacket::IsCommunityObject(pOID->GetFieldValue(), pOID->GetFieldValueLen())) {
      SNMPPacket::GetValueFieldPtr(pBinding)->SetSecret(TRUE);
    }
  }
}

// Marks the elements of a message tree that the trace must not show: the
// community, and the value of every binding of a community-name object.
// Works on any tree shape, also before the message has been checked.
void MarkSecrets(FieldPack* pRoot) {
  if (pRoot->size() > kMsgCommunity && (*pRoot)[kMsgCommunity]) {
    (*pRoot)[kMsgCommunity]->SetSecret(TRUE);
  }
  if (pRoot->size() <= kMsgPDU || !(*pRoot)[kMsgPDU]) return;
  FieldPack* pPDU = (*pRoot)[kMsgPDU];
  if (pPDU->size() <= kPduBindings || !(*pPDU)[kPduBindings]) return;
  MarkBindingSecrets((*pPDU)[kPduBindings]);
}

// Writes an element's identifier and length octets at p; returns the
// position after them.
BYTE* PutHeader(BYTE* p, BYTE bType, const ASN1Length& length) {
  *p++ = bType;
  memcpy(p, length.GetBytes(), static_cast<size_t>(length.GetSize()));
  return p + length.GetSize();
}

// Writes a one-octet INTEGER (02 01 vv).
BYTE* PutOctetInteger(BYTE* p, BYTE bValue) {
  p[0] = kTypeInteger;
  p[1] = 1;
  p[2] = bValue;
  return p + 3;
}

}  // namespace

// One child of a constructed element read in place: where it starts and
// its header.
struct SNMPPacket::Child {
  const BYTE* p;
  FieldPack::Span span;
  BOOL IsOneOctetInteger() const { return span.bType == kTypeInteger && span.nContent == 1; }
  BYTE FirstOctet() const { return p[span.nHeader]; }
};

size_t SNMPPacket::FirstChildren(const BYTE* p, size_t n, Child* pChildren, size_t nMax) {
  size_t nFound = 0;
  while (n > 0 && nFound < nMax) {
    Child& child = pChildren[nFound];
    if (!FieldPack::ReadSpan(p, n, &child.span)) break;
    child.p = p;
    p += child.span.Total();
    n -= child.span.Total();
    nFound++;
  }
  return nFound;
}

SNMPPacket::SNMPPacket() { AllClear(); }

SNMPPacket::SNMPPacket(BYTE bPDUType, BYTE bRequestID, const std::string& strCommunity) {
  AllClear();
  m_bPDUType = bPDUType;
  m_bRequestID = bRequestID;
  SetCommunityName(strCommunity);
}

SNMPPacket::SNMPPacket(const BYTE* pData, int nLength) {
  AllClear();
  if (!SetPacketData(pData, nLength) || ExtractRcvPacket() != 0) m_nResultCode = -1;
}

SNMPPacket::~SNMPPacket() { AllDelete(); }

void SNMPPacket::SetCommunityName(const std::string& strCommunity) {
  try {
    m_strCommunity = strCommunity;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    m_strCommunity.clear();
  }
}

BOOL SNMPPacket::SetPacketData(const BYTE* pData, int nLength) {
  if (!pData || nLength <= 0) {
    m_Packet.Reset();
    return TRUE;
  }
  return m_Packet.Assign(pData, static_cast<size_t>(nLength));
}

const BYTE* SNMPPacket::GetPacketData() const { return m_Packet.Data(); }

BOOL SNMPPacket::MIBObjectFieldInit() {
  FieldPack* pList = FieldPack::Create(kTypeSequence);
  if (!pList) return FALSE;
  // Room for a few bindings at once, instead of growing one at a time; the
  // list grows further as it must.
  try {
    pList->reserve(kFirstBindings);
  } catch (...) {
  }
  m_pMIBObjectField.reset(pList);
  return TRUE;
}

BOOL SNMPPacket::AddMIBObjectField(FieldPack* pBinding) {
  if (!pBinding) return FALSE;
  if (!m_pMIBObjectField && !MIBObjectFieldInit()) {
    delete pBinding;
    return FALSE;
  }
  return m_pMIBObjectField->ListAdd(pBinding);
}

FieldPack* SNMPPacket::MakeMIBObjectField(const BYTE* pOID, int nOIDLen, BYTE bType,
                                          const BYTE* pValue, int nValueLen) {
  if (!FieldPack::IsEncodableType(bType)) {
    ZEVO_TRACE("SNMPPacket::MakeMIBObjectField\tnot encodable type %02X\n", bType);
    return nullptr;
  }
  std::unique_ptr<FieldPack> pBinding(FieldPack::Create(kTypeSequence));
  try {
    if (pBinding) pBinding->reserve(2);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    pBinding.reset();
  }
  // Room for both children is reserved: adding them cannot fail.
  FieldPack* pID = pBinding ? FieldPack::Create(kTypeObjectID, pOID, nOIDLen) : nullptr;
  if (pID) pBinding->push_back(pID);
  FieldPack* pData = pID ? FieldPack::Create(bType, pValue, nValueLen) : nullptr;
  if (pData) pBinding->push_back(pData);
  if (!pData || pBinding->GetAllFieldLength() < 0 || pBinding->ListToArray() < 0) {
    ZEVO_TRACE("SNMPPacket::MakeMIBObjectField\tcan't create field\n");
    return nullptr;
  }
  return pBinding.release();
}

int SNMPPacket::SetMIBObjectData(const BYTE* pOID, int nOIDLen, BYTE bType, const BYTE* pValue,
                                 int nValueLen) {
  FieldPack* pBinding = MakeMIBObjectField(pOID, nOIDLen, bType, pValue, nValueLen);
  return pBinding && AddMIBObjectField(pBinding) ? 1 : 0;
}

int SNMPPacket::MakeSendPacket() {
  ZEVO_TRACE("SNMPPacket::MakeSendPacket\n");
  if ((m_bPDUType & 0xA0) != 0xA0) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tinvalid PDU type %02X\n", m_bPDUType);
    return 0;
  }
  if (!m_pMIBObjectField && !MIBObjectFieldInit()) return 0;
  FieldPack* pList = m_pMIBObjectField.get();

  // The sizes, inside out: the binding list, the PDU (three one-octet
  // INTEGERs and the list), the message (version, community, PDU).
  const int nList = pList->AllFieldLength(kListLevel);
  const long long nCommunity = static_cast<long long>(m_strCommunity.size());
  ASN1Length communityLength, pduLength, msgLength;
  const long long nPduContent = 3 * 3 + static_cast<long long>(nList);
  if (nList < 0 || nCommunity > INT_MAX || nPduContent > INT_MAX ||
      !communityLength.SetValue(static_cast<int>(nCommunity)) ||
      !pduLength.SetValue(static_cast<int>(nPduContent))) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tcan't encode\n");
    return 0;
  }
  const long long nMsgContent =
      3 + (1 + communityLength.GetSize() + nCommunity) + (1 + pduLength.GetSize() + nPduContent);
  if (nMsgContent > INT_MAX || !msgLength.SetValue(static_cast<int>(nMsgContent)) ||
      1 + msgLength.GetSize() + nMsgContent > INT_MAX) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tcan't encode\n");
    return 0;
  }
  const size_t nTotal = static_cast<size_t>(1 + msgLength.GetSize() + nMsgContent);

  // Written front to back into the packet data; the binding list's elements
  // take their stretches of it as their field arrays.
  SharedBytes packet;
  if (!packet.Allocate(nTotal)) return 0;
  BYTE* const pEnd = packet.Data() + nTotal;
  BYTE* p = PutHeader(packet.Data(), kTypeSequence, msgLength);
  p = PutOctetInteger(p, m_bVerNo);
  p = PutHeader(p, kTypeOctetString, communityLength);
  if (nCommunity) memcpy(p, m_strCommunity.data(), static_cast<size_t>(nCommunity));
  p += nCommunity;
  p = PutHeader(p, m_bPDUType, pduLength);
  p = PutOctetInteger(p, m_bRequestID);
  p = PutOctetInteger(p, m_bErrorStatus);
  p = PutOctetInteger(p, m_bErrorIndex);
  if (pList->Write(kListLevel, packet, p, static_cast<size_t>(pEnd - p)) != nList ||
      p + nList != pEnd) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tcan't encode\n");
    return 0;
  }
  m_Packet = std::move(packet);
  if (!ZEVO_TqIsOff()) TracePacket();
  return 1;
}

BOOL SNMPPacket::TracePacket() const {
  FieldPack root;
  root.ShareArray(m_Packet, m_Packet.Data(), GetPacketLen());
  if (root.ArrayToList() <= 0) return FALSE;
  MarkSecrets(&root);
  root.DebugPrint(0, 0);
  return TRUE;
}

int SNMPPacket::ExtractRcvPacket() {
  ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\n");
  // With the trace on, the whole message as decoded goes to it first.
  const BYTE* pData = m_Packet.Data();
  const size_t nData = m_Packet.Size();
  if (!ZEVO_TqIsOff() && !TracePacket()) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tcan't decode\n");
    return -1;
  }

  // The layout is read in place. Whatever follows the elements read must be
  // well-formed too (RowIsWellFormed), as the binding list is (DecodeSpan).
  Child msg;
  Child fields[kMsgChildren];
  Child pdu[kPduChildren];
  if (FirstChildren(pData, nData, &msg, 1) != 1 || msg.span.bType != kTypeSequence ||
      FirstChildren(msg.p + msg.span.nHeader, msg.span.nContent, fields, kMsgChildren) !=
          kMsgChildren) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid message\n");
    return -1;
  }
  const Child& version = fields[kMsgVersion];
  const Child& community = fields[kMsgCommunity];
  const Child& pduElement = fields[kMsgPDU];
  if (!version.IsOneOctetInteger() || community.span.bType != kTypeOctetString ||
      (pduElement.span.bType & 0xA0) != 0xA0) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid message\n");
    return -1;
  }
  if (FirstChildren(pduElement.p + pduElement.span.nHeader, pduElement.span.nContent, pdu,
                    kPduChildren) != kPduChildren ||
      !pdu[kPduRequestID].IsOneOctetInteger() || !pdu[kPduErrorStatus].IsOneOctetInteger() ||
      !pdu[kPduErrorIndex].IsOneOctetInteger() || pdu[kPduBindings].span.bType != kTypeSequence) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid PDU\n");
    return -1;
  }
  const BYTE* pMsgEnd = msg.p + msg.span.Total();
  const BYTE* pPduEnd = pduElement.p + pduElement.span.Total();
  const BYTE* pListEnd = pdu[kPduBindings].p + pdu[kPduBindings].span.Total();
  if (!FieldPack::RowIsWellFormed(pPduEnd, static_cast<size_t>(pMsgEnd - pPduEnd), 1) ||
      !FieldPack::RowIsWellFormed(pListEnd, static_cast<size_t>(pPduEnd - pListEnd), 2)) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tcan't decode\n");
    return -1;
  }

  // Only the binding list becomes elements; they read the packet data in
  // place.
  const Child& bindings = pdu[kPduBindings];
  m_Packet.AddRefs(1);  // the list's reference, which it takes as it is made
  std::unique_ptr<FieldPack> pList(new (std::nothrow) FieldPack(
      FieldPack::InPlace(), m_Packet, bindings.p, static_cast<int>(bindings.span.Total())));
  if (!pList) {
    m_Packet.GiveBack(1);
    ZEVO_TRACE("NEW\texception\n");
    return -1;
  }
  if (!pList->DecodeSpan(kListLevel, bindings.span)) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tcan't decode\n");
    return -1;
  }
  MarkBindingSecrets(pList.get());

  // The community name ends at its first zero octet.
  const char* pName = reinterpret_cast<const char*>(community.p + community.span.nHeader);
  const char* pNameEnd = std::find(pName, pName + community.span.nContent, '\0');
  try {
    m_strCommunity.assign(pName, pNameEnd);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return -1;
  }
  m_bVerNo = version.FirstOctet();
  m_bPDUType = pduElement.span.bType;
  m_bRequestID = pdu[kPduRequestID].FirstOctet();
  m_bErrorStatus = pdu[kPduErrorStatus].FirstOctet();
  m_bErrorIndex = pdu[kPduErrorIndex].FirstOctet();
  m_pMIBObjectField = std::move(pList);
  return 0;
}

void SNMPPacket::AllClear() {
  m_bVerNo = 0;
  m_strCommunity.clear();
  m_bPDUType = 0;
  m_bRequestID = 0;
  m_bErrorStatus = 0;
  m_bErrorIndex = 0;
  // Forgotten, not freed: a caller that took the list with
  // GetMIBObjectField owns it from now on.
  (void)m_pMIBObjectField.release();
  m_Packet.Reset();
  m_nResultCode = 0;
}

void SNMPPacket::AllDelete() {
  m_pMIBObjectField.reset();
  AllClear();
}

BOOL SNMPPacket::IsCommunityObject(const BYTE* pOID, int nOIDLen) {
  // The rows' shortest identifier and the octets they all begin with, found
  // once: most identifiers are told apart by them alone.
  struct Rows {
    int nShortest;
    int nCommon;
    Rows() : nShortest(INT_MAX), nCommon(INT_MAX) {
      const _SNMP_OBJECT_INFO& first = g_SNMPDetailObjectInfo[kCommunityObjects[0]];
      for (DWORD dwRow : kCommunityObjects) {
        const _SNMP_OBJECT_INFO& row = g_SNMPDetailObjectInfo[dwRow];
        const int nRow = static_cast<int>(row.dwIdentifierLength);
        nShortest = std::min(nShortest, nRow);
        int nSame = 0;
        while (nSame < nRow - 1 && row.bIdentifier[nSame] == first.bIdentifier[nSame]) nSame++;
        nCommon = std::min(nCommon, nSame);
      }
    }
  };
  static const Rows rows;
  if (!pOID || nOIDLen < rows.nShortest ||
      memcmp(pOID, g_SNMPDetailObjectInfo[kCommunityObjects[0]].bIdentifier,
             static_cast<size_t>(rows.nCommon)) != 0) {
    return FALSE;
  }
  for (DWORD dwRow : kCommunityObjects) {
    const _SNMP_OBJECT_INFO& row = g_SNMPDetailObjectInfo[dwRow];
    // The rows share their leading octets; the one before the last tells
    // most of them apart, so it is looked at before the whole comparison.
    const int nRow = static_cast<int>(row.dwIdentifierLength);
    if (nRow >= 2 && nOIDLen >= nRow && pOID[nRow - 2] != row.bIdentifier[nRow - 2]) {
      continue;
    }
    if (IsUnderSNMPObject(&row, pOID, nOIDLen)) return TRUE;
  }
  return FALSE;
}

}  // namespace ZEVOSDK
