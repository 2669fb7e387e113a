// One SNMP version 1 message (RFC 1157, section 4.1), built or parsed.
//
// The SNMP engine builds every request with it (one variable binding) and
// parses every reply datagram into it. Wire layout, built and accepted
// (L: a BER length, short or long form; the one-octet INTEGERs carry exactly
// one content octet):
//
//   30 L                           Message ::= SEQUENCE
//     02 01 vv                       version (0: SNMPv1)
//     04 n  <n octets>               community
//     tt L                           PDU: A0 GetRequest, A1 GetNextRequest,
//                                         A2 GetResponse, A3 SetRequest
//       02 01 id                       request-id
//       02 01 es                       error-status
//       02 01 ei                       error-index
//       30 L                           variable-bindings
//         30 L  06 k <oid octets>  <value element>   (each binding)
//
// The request id is one octet and goes on the wire as that raw octet, so ids
// 0x80 to 0xFF are one-octet INTEGERs with the high bit set (the values -128
// to -1); an agent echoes the same octet. A reply whose request id, error
// status or error index takes more than one content octet is not accepted.
// In GetRequests and GetNextRequests each binding's value is NULL (05 00).
//
// Trace: building and parsing write the element tree to the trace; the
// community and every binding value of a community-name object
// (IsCommunityObject) are shown as 00 octets there, never in the clear.
//
// Building writes the message straight into its packet data; parsing reads
// the packet data in place and makes elements only of the binding list,
// whose values stay in the packet data's buffer (shared, SharedBytes).
//
// Ownership: the message owns its variable-binding list (and every binding
// added to it) and its packet data; pointers returned by the getters stay
// valid until the message is changed or deleted. One thread at a time.
#ifndef ZEVO_SNMP_SNMPPACK_H
#define ZEVO_SNMP_SNMPPACK_H

#include <memory>
#include <string>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/snmp/FieldPack.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT SNMPPacket {
 public:
  // PDU types (RFC 1157, section 4.1.1).
  static constexpr BYTE kGetRequest = 0xA0;
  static constexpr BYTE kGetNextRequest = 0xA1;
  static constexpr BYTE kGetResponse = 0xA2;
  static constexpr BYTE kSetRequest = 0xA3;

  // All fields cleared.
  SNMPPacket();
  // A request: version 0, error status and index 0, no bindings yet.
  SNMPPacket(BYTE bPDUType, BYTE bRequestID, const std::string& strCommunity);
  // A reply: stores a copy of the nLength octets and parses them
  // (ExtractRcvPacket); the result code is -1 when that fails.
  SNMPPacket(const BYTE* pData, int nLength);
  virtual ~SNMPPacket();
  SNMPPacket(const SNMPPacket&) = delete;
  SNMPPacket& operator=(const SNMPPacket&) = delete;

  void SetVerNo(BYTE bVerNo) { m_bVerNo = bVerNo; }
  BYTE GetVerNo() const { return m_bVerNo; }
  void SetContextSpec(BYTE bPDUType) { m_bPDUType = bPDUType; }
  BYTE GetPDUType() const { return m_bPDUType; }
  void SetRequestID(BYTE bRequestID) { m_bRequestID = bRequestID; }
  BYTE GetRequestID() const { return m_bRequestID; }
  void SetErrorStatus(BYTE bErrorStatus) { m_bErrorStatus = bErrorStatus; }
  BYTE GetErrorStatus() const { return m_bErrorStatus; }
  void SetErrorIndex(BYTE bErrorIndex) { m_bErrorIndex = bErrorIndex; }
  BYTE GetErrorIndex() const { return m_bErrorIndex; }
  void SetResultCode(int nResultCode) { m_nResultCode = nResultCode; }
  int GetResultCode() const { return m_nResultCode; }
  void SetCommunityName(const std::string& strCommunity);
  std::string GetCommunityName() const { return m_strCommunity; }

  // Replaces the packet data with a copy of nLength octets (none for 0 or
  // less). FALSE when memory runs out (packet data then empty).
  BOOL SetPacketData(const BYTE* pData, int nLength);
  // The encoded message, or null when there is none.
  const BYTE* GetPacketData() const;
  int GetPacketLen() const { return static_cast<int>(m_Packet.Size()); }

  // Replaces the variable-binding list with an empty one. FALSE when memory
  // runs out.
  BOOL MIBObjectFieldInit();
  // Appends pBinding to the list (created first when there is none); the
  // message takes ownership, also on failure (FALSE), when it is deleted.
  BOOL AddMIBObjectField(FieldPack* pBinding);
  // A new binding SEQUENCE { 06 <oid octets>, <bType> <value octets> }, its
  // lengths computed and encoded; owned by the caller. Null when memory runs
  // out or bType cannot be encoded (TimeTicks and the other decode-only
  // types).
  static FieldPack* MakeMIBObjectField(const BYTE* pOID, int nOIDLen, BYTE bType,
                                       const BYTE* pValue, int nValueLen);
  // MakeMIBObjectField, then AddMIBObjectField. Returns 1, or 0.
  int SetMIBObjectData(const BYTE* pOID, int nOIDLen, BYTE bType, const BYTE* pValue,
                       int nValueLen);

  // The variable-binding list, or null before the first binding or parse.
  FieldPack* GetMIBObjectField() const { return m_pMIBObjectField.get(); }
  int GetFieldCountOfMIBObject() const {
    return m_pMIBObjectField ? static_cast<int>(m_pMIBObjectField->size()) : 0;
  }
  // The n-th binding counted from 0, or null when n is out of range.
  FieldPack* GetFieldOfMIBObject(int n) const {
    if (n < 0 || n >= GetFieldCountOfMIBObject()) return nullptr;
    return (*m_pMIBObjectField)[static_cast<size_t>(n)];
  }
  // A binding's first child when that is an OBJECT IDENTIFIER, else null.
  static FieldPack* GetObjectIDFieldPtr(const FieldPack* pBinding) {
    if (!pBinding || pBinding->empty()) return nullptr;
    FieldPack* pFirst = pBinding->front();
    return pFirst && pFirst->GetFieldType() == kObjectIDType ? pFirst : nullptr;
  }
  // A binding's last child (its value), or null without children.
  static FieldPack* GetValueFieldPtr(const FieldPack* pBinding) {
    if (!pBinding || pBinding->empty()) return nullptr;
    return pBinding->back();
  }

  // Encodes the message into the packet data. Returns 1, or 0 when an
  // element cannot be created or encoded, or the PDU type is not a
  // context-specific constructed type.
  int MakeSendPacket();
  // Parses the packet data into the message fields and the binding list.
  // Returns 0, or -1 when the octets are not a message of the layout above
  // (the fields are then unchanged).
  int ExtractRcvPacket();

  // Resets every field without freeing anything: the binding list is
  // forgotten (whoever took it with GetMIBObjectField keeps it and must
  // delete it; a list nobody took is lost, so use AllDelete then) and the
  // packet data emptied.
  void AllClear();
  // Frees the binding list and the packet data, then clears.
  void AllDelete();

  // Whether the object identifier (content octets) names one of the card's
  // community-name objects, whose values are secrets.
  static BOOL IsCommunityObject(const BYTE* pOID, int nOIDLen);

 private:
  static constexpr BYTE kObjectIDType = 0x06;  // OBJECT IDENTIFIER
  struct Child;
  // Reads the headers of the first children (at most nMax) of the n content
  // octets at p; returns how many there are.
  static size_t FirstChildren(const BYTE* p, size_t n, Child* pChildren, size_t nMax);
  // Writes the decoded form of the packet data to the trace, secrets masked.
  // Returns FALSE when the octets do not decode.
  BOOL TracePacket() const;

  BYTE m_bVerNo;
  std::string m_strCommunity;
  BYTE m_bPDUType;
  BYTE m_bRequestID;
  BYTE m_bErrorStatus;
  BYTE m_bErrorIndex;
  std::unique_ptr<FieldPack> m_pMIBObjectField;
  SharedBytes m_Packet;  // the packet data; a parsed binding list points into it
  int m_nResultCode;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_SNMPPACK_H
