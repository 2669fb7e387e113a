#include <zevo/snmp/SNMPPack.h>

#include <algorithm>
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

// The rows of the detail set whose values are community names: a binding
// whose identifier lies under one of these objects carries a secret.
const DWORD kCommunityObjects[] = {
    SNMP_DETAIL_COMMUNITY_NAME1,         SNMP_DETAIL_COMMUNITY_NAME2,
    SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME,  SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1,
    SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2, SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME,
};

bool IsOneOctetInteger(const FieldPack* p) {
  return p && p->GetFieldType() == kTypeInteger && p->GetFieldValueLen() == 1;
}

// Marks the elements of a message tree that the trace must not show: the
// community, and the value of every binding of a community-name object.
// Works on any tree shape, also before the message has been checked.
void MarkSecrets(FieldPack* pRoot) {
  if (pRoot->size() > kMsgCommunity && (*pRoot)[kMsgCommunity]) {
    (*pRoot)[kMsgCommunity]->SetSecret(TRUE);
  }
  if (pRoot->size() <= kMsgPDU || !(*pRoot)[kMsgPDU]) return;
  const FieldPack* pPDU = (*pRoot)[kMsgPDU];
  if (pPDU->size() <= kPduBindings || !(*pPDU)[kPduBindings]) return;
  for (const FieldPack* pBinding : *(*pPDU)[kPduBindings]) {
    const FieldPack* pOID = SNMPPacket::GetObjectIDFieldPtr(pBinding);
    if (pOID && SNMPPacket::IsCommunityObject(pOID->GetFieldValue(), pOID->GetFieldValueLen())) {
      SNMPPacket::GetValueFieldPtr(pBinding)->SetSecret(TRUE);
    }
  }
}

// Lends the message's binding list to the temporary tree of one build:
// appended to the PDU on construction, taken out again (not deleted) on
// destruction.
class LentChild {
 public:
  LentChild(FieldPack* pParent, FieldPack* pChild) : m_pParent(pParent), m_pChild(pChild) {
    try {
      pParent->push_back(pChild);
      m_fAdded = true;
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
    }
  }
  ~LentChild() {
    if (m_fAdded && !m_pParent->empty() && m_pParent->back() == m_pChild) m_pParent->pop_back();
  }
  LentChild(const LentChild&) = delete;
  LentChild& operator=(const LentChild&) = delete;
  bool Added() const { return m_fAdded; }

 private:
  FieldPack* m_pParent;
  FieldPack* m_pChild;
  bool m_fAdded = false;
};

}  // namespace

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
  try {
    if (pData && nLength > 0) {
      m_PacketData.assign(pData, pData + nLength);
    } else {
      m_PacketData.clear();
    }
    return TRUE;
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    m_PacketData.clear();
    return FALSE;
  }
}

const BYTE* SNMPPacket::GetPacketData() const {
  return m_PacketData.empty() ? nullptr : m_PacketData.data();
}

BOOL SNMPPacket::MIBObjectFieldInit() {
  FieldPack* pList = FieldPack::Create(kTypeSequence);
  if (!pList) return FALSE;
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
  if (!pBinding || !pBinding->ListAdd(FieldPack::Create(kTypeObjectID, pOID, nOIDLen)) ||
      !pBinding->ListAdd(FieldPack::Create(bType, pValue, nValueLen)) ||
      pBinding->GetAllFieldLength() < 0 || pBinding->ListToArray() < 0) {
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

int SNMPPacket::GetFieldCountOfMIBObject() const {
  return m_pMIBObjectField ? static_cast<int>(m_pMIBObjectField->size()) : 0;
}

FieldPack* SNMPPacket::GetFieldOfMIBObject(int n) const {
  if (n < 0 || n >= GetFieldCountOfMIBObject()) return nullptr;
  return (*m_pMIBObjectField)[static_cast<size_t>(n)];
}

FieldPack* SNMPPacket::GetObjectIDFieldPtr(const FieldPack* pBinding) {
  if (!pBinding || pBinding->empty()) return nullptr;
  FieldPack* pFirst = pBinding->front();
  return pFirst && pFirst->GetFieldType() == kTypeObjectID ? pFirst : nullptr;
}

FieldPack* SNMPPacket::GetValueFieldPtr(const FieldPack* pBinding) {
  if (!pBinding || pBinding->empty()) return nullptr;
  return pBinding->back();
}

int SNMPPacket::MakeSendPacket() {
  ZEVO_TRACE("SNMPPacket::MakeSendPacket\n");
  if ((m_bPDUType & 0xA0) != 0xA0) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tinvalid PDU type %02X\n", m_bPDUType);
    return 0;
  }
  if (!m_pMIBObjectField && !MIBObjectFieldInit()) return 0;

  std::unique_ptr<FieldPack> pRoot(FieldPack::Create(kTypeSequence));
  std::unique_ptr<FieldPack> pNewPDU(FieldPack::Create(m_bPDUType));
  FieldPack* pPDU = pNewPDU.get();
  const BYTE* pCommunity = reinterpret_cast<const BYTE*>(m_strCommunity.data());
  if (!pRoot || !pPDU || !pPDU->ListAdd(FieldPack::Create(kTypeInteger, &m_bRequestID, 1)) ||
      !pPDU->ListAdd(FieldPack::Create(kTypeInteger, &m_bErrorStatus, 1)) ||
      !pPDU->ListAdd(FieldPack::Create(kTypeInteger, &m_bErrorIndex, 1)) ||
      !pRoot->ListAdd(FieldPack::Create(kTypeInteger, &m_bVerNo, 1)) ||
      !pRoot->ListAdd(FieldPack::Create(kTypeOctetString, pCommunity,
                                        static_cast<int>(m_strCommunity.size()))) ||
      !pRoot->ListAdd(pNewPDU.release())) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tcan't create field\n");
    return 0;
  }
  LentChild bindings(pPDU, m_pMIBObjectField.get());
  if (!bindings.Added()) return 0;

  MarkSecrets(pRoot.get());
  int nLength = pRoot->GetAllFieldLength();
  if (nLength < 0 || pRoot->ListToArray() != nLength) {
    ZEVO_TRACE("SNMPPacket::MakeSendPacket\tcan't encode\n");
    return 0;
  }
  pRoot->DebugPrint(0, 0);
  return SetPacketData(pRoot->GetFieldArray(), nLength) ? 1 : 0;
}

int SNMPPacket::ExtractRcvPacket() {
  ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\n");
  std::unique_ptr<FieldPack> pRoot(FieldPack::Create(0));
  if (!pRoot) return -1;
  if (pRoot->SetFieldArray(GetPacketData(), GetPacketLen()) != GetPacketLen() ||
      pRoot->ArrayToList() <= 0) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tcan't decode\n");
    return -1;
  }
  MarkSecrets(pRoot.get());
  pRoot->DebugPrint(0, 0);

  if (pRoot->GetFieldType() != kTypeSequence || pRoot->size() < kMsgChildren) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid message\n");
    return -1;
  }
  const FieldPack* pVersion = (*pRoot)[kMsgVersion];
  const FieldPack* pCommunity = (*pRoot)[kMsgCommunity];
  FieldPack* pPDU = (*pRoot)[kMsgPDU];
  if (!IsOneOctetInteger(pVersion) || pCommunity->GetFieldType() != kTypeOctetString ||
      (pPDU->GetFieldType() & 0xA0) != 0xA0) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid message\n");
    return -1;
  }
  if (pPDU->size() < kPduChildren || !IsOneOctetInteger((*pPDU)[kPduRequestID]) ||
      !IsOneOctetInteger((*pPDU)[kPduErrorStatus]) || !IsOneOctetInteger((*pPDU)[kPduErrorIndex]) ||
      (*pPDU)[kPduBindings]->GetFieldType() != kTypeSequence) {
    ZEVO_TRACE("SNMPPacket::ExtractRcvPacket\tinvalid PDU\n");
    return -1;
  }

  // The community name ends at its first zero octet.
  const char* pName = reinterpret_cast<const char*>(pCommunity->GetFieldValue());
  const char* pNameEnd =
      pName ? std::find(pName, pName + pCommunity->GetFieldValueLen(), '\0') : nullptr;
  try {
    m_strCommunity.assign(pName, pNameEnd);
  } catch (...) {
    ZEVO_TRACE("NEW\texception\n");
    return -1;
  }
  m_bVerNo = pVersion->GetFieldValue()[0];
  m_bPDUType = pPDU->GetFieldType();
  m_bRequestID = (*pPDU)[kPduRequestID]->GetFieldValue()[0];
  m_bErrorStatus = (*pPDU)[kPduErrorStatus]->GetFieldValue()[0];
  m_bErrorIndex = (*pPDU)[kPduErrorIndex]->GetFieldValue()[0];
  m_pMIBObjectField.reset(pPDU->ListDetach(kPduBindings));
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
  m_PacketData.clear();
  m_nResultCode = 0;
}

void SNMPPacket::AllDelete() {
  m_pMIBObjectField.reset();
  std::vector<BYTE>().swap(m_PacketData);
  AllClear();
}

BOOL SNMPPacket::IsCommunityObject(const BYTE* pOID, int nOIDLen) {
  for (DWORD dwRow : kCommunityObjects) {
    if (IsUnderSNMPObject(&g_SNMPDetailObjectInfo[dwRow], pOID, nOIDLen)) return TRUE;
  }
  return FALSE;
}

}  // namespace ZEVOSDK
