/*
 * Turns one SNMP datagram into a reply in stages: Handle unwraps the nested BER layers, checks the
 * community, runs the request against the card's objects and encodes the result. Every early
 * return leaves the status at -1 and the reply empty, with the reason in strNote. Once the
 * community is accepted a reply is always built, from the answered bindings on success or from the
 * request's own list on an error.
 */
#include "sim/SimSnmpAgent.h"

namespace ZEVOSDK {

namespace {

constexpr int kTooBig = 1;

struct BINDING {
  SIM_OID oid;
  SIM_BER_ELEMENT name;   // the identifier element as received
  SIM_BER_ELEMENT value;  // the value element as received
};

// Appends a binding SEQUENCE { OBJECT IDENTIFIER, value }.
void AppendBinding(std::vector<BYTE>* pList, const std::vector<BYTE>& oid, BYTE bType,
                   const BYTE* pValue, size_t nValue) {
  std::vector<BYTE> b;
  CSimBer::Append(&b, CSimBer::kObjectID, oid);
  CSimBer::Append(&b, bType, pValue, nValue);
  CSimBer::Append(pList, CSimBer::kSequence, b);
}

}  // namespace

CSimSnmpAgent::OUTCOME CSimSnmpAgent::Handle(CSimSnmpMib& mib, const SIM_SNMP_CONTEXT& ctx,
                                             const BYTE* p, size_t n) {
  OUTCOME out;
  // Message ::= SEQUENCE { version INTEGER, community OCTET STRING, PDU }
  CSimBer msg(p, n);
  SIM_BER_ELEMENT top, version, community, pdu;
  long long v = -1;
  if (!msg.Next(CSimBer::kSequence, &top) || !msg.AtEnd()) {
    out.strNote = "not a BER message";
    return out;
  }
  CSimBer body(top.pContent, top.nLength);
  if (!body.Next(CSimBer::kInteger, &version) || !CSimBer::IntegerValue(version, &v) ||
      !body.Next(CSimBer::kOctetString, &community) || !body.Next(&pdu) || !body.AtEnd()) {
    out.strNote = "not an SNMP message";
    return out;
  }
  // SNMPv1 carries the value 0 in its version field.
  if (v != 0) {
    out.strNote = "SNMP version " + std::to_string(v) + " is not answered";
    return out;
  }
  // The request name is set before the rest of the PDU is parsed, so a request dropped further
  // down still reports its kind.
  switch (pdu.bType) {
    case kGetRequest:
      out.strRequest = "SNMP:GET";
      break;
    case kGetNextRequest:
      out.strRequest = "SNMP:GETNEXT";
      break;
    case kSetRequest:
      out.strRequest = "SNMP:SET";
      break;
    default:
      out.strNote = "PDU type " + std::to_string(pdu.bType) + " is not answered";
      return out;
  }
  // PDU ::= [n] IMPLICIT SEQUENCE { request-id, error-status, error-index,
  //                                  variable-bindings }
  CSimBer fields(pdu.pContent, pdu.nLength);
  SIM_BER_ELEMENT id, status, index, list;
  long long dummy;
  // The id is decoded only to validate it; its original octets go into the reply. Error status and
  // index must be present as INTEGERs, but their values are not used in a request.
  if (!fields.Next(CSimBer::kInteger, &id) || id.nLength > 4 ||
      !CSimBer::IntegerValue(id, &dummy) || !fields.Next(CSimBer::kInteger, &status) ||
      !fields.Next(CSimBer::kInteger, &index) || !fields.Next(CSimBer::kSequence, &list) ||
      !fields.AtEnd()) {
    out.strNote = "malformed PDU";
    return out;
  }
  std::vector<BINDING> bindings;
  CSimBer items(list.pContent, list.nLength);
  // An empty list is accepted: no binding is evaluated and the reply has status 0 and an empty
  // list.
  while (!items.AtEnd()) {
    SIM_BER_ELEMENT seq;
    BINDING b;
    if (!items.Next(CSimBer::kSequence, &seq)) {
      out.strNote = "malformed binding list";
      return out;
    }
    CSimBer pair(seq.pContent, seq.nLength);
    if (!pair.Next(CSimBer::kObjectID, &b.name) || !pair.Next(&b.value) || !pair.AtEnd() ||
        !CSimBer::OidArcs(b.name.pContent, b.name.nLength, &b.oid)) {
      out.strNote = "malformed binding";
      return out;
    }
    bindings.push_back(b);
  }
  const std::string given(reinterpret_cast<const char*>(community.pContent), community.nLength);
  // The write community is tested first because it also grants reading; the read community is
  // compared only when that test fails and the request is not a set.
  const bool fWrite = given == mib.WriteCommunity(ctx);
  if (!fWrite && (pdu.bType == kSetRequest || given != mib.ReadCommunity(ctx))) {
    out.strNote = "wrong community";
    return out;
  }
  if (!bindings.empty()) out.strNote = CSimBer::OidText(bindings[0].oid);

  int nStatus = 0;
  size_t nIndex = 0;
  std::vector<BYTE> answered;
  BYTE bType;
  std::vector<BYTE> value;
  // Stops at the first binding that fails, so nIndex names that one: if the second of three fails,
  // the index is 2.
  for (size_t i = 0; i < bindings.size() && nStatus == 0; ++i) {
    const BINDING& b = bindings[i];
    if (pdu.bType == kGetRequest) {
      if (!mib.Get(b.oid, ctx, &bType, &value)) {
        nStatus = CSimSnmpMib::kNoSuchName;
        nIndex = i + 1;
      } else {
        AppendBinding(&answered, CSimBer::OidOctets(b.oid), bType, value.data(), value.size());
      }
    } else if (pdu.bType == kGetNextRequest) {
      // The answer carries the name of the object found, not the one asked, so a manager can walk
      // the objects by sending each name back.
      SIM_OID next;
      if (!mib.Next(b.oid, ctx, &next, &bType, &value)) {
        nStatus = CSimSnmpMib::kNoSuchName;  // past the last object (RFC 1157, 4.1.3)
        nIndex = i + 1;
      } else {
        AppendBinding(&answered, CSimBer::OidOctets(next), bType, value.data(), value.size());
      }
    } else {
      const std::vector<BYTE> given(b.value.pContent, b.value.pContent + b.value.nLength);
      // Only checks here. Storing waits until the whole list has passed, so a bad third binding
      // leaves the first two unstored.
      const int e = mib.CheckSet(b.oid, b.value.bType, given, ctx);
      if (e != 0) {
        nStatus = e;
        nIndex = i + 1;
      }
    }
  }
  if (pdu.bType == kSetRequest && nStatus == 0) {
    for (const BINDING& b : bindings)
      mib.Set(b.oid, std::vector<BYTE>(b.value.pContent, b.value.pContent + b.value.nLength), ctx);
    // Values are read back after all the stores, so the reply shows what the card now holds. A
    // clock set with 8 octets comes back as 11, and an object named twice shows its last value in
    // both places.
    for (const BINDING& b : bindings) {
      if (mib.Get(b.oid, ctx, &bType, &value))
        AppendBinding(&answered, CSimBer::OidOctets(b.oid), bType, value.data(), value.size());
    }
  }

  // Encodes from the inside out, since each BER element needs the length of its content before it
  // can be wrapped.
  auto build = [&](int nErr, size_t nErrIndex, const BYTE* pList, size_t nList) {
    std::vector<BYTE> pduBody;
    CSimBer::Append(&pduBody, CSimBer::kInteger, id.pContent, id.nLength);  // echoed as it came
    CSimBer::Append(&pduBody, CSimBer::kInteger, CSimBer::IntegerOctets(nErr));
    CSimBer::Append(&pduBody, CSimBer::kInteger, CSimBer::IntegerOctets((long long)nErrIndex));
    CSimBer::Append(&pduBody, CSimBer::kSequence, pList, nList);
    std::vector<BYTE> m;
    CSimBer::Append(&m, CSimBer::kInteger, CSimBer::IntegerOctets(0));
    CSimBer::Append(&m, CSimBer::kOctetString, community.pContent, community.nLength);
    CSimBer::Append(&m, kGetResponse, pduBody);
    std::vector<BYTE> reply;
    CSimBer::Append(&reply, CSimBer::kSequence, m);
    return reply;
  };
  // On an error the request's own bindings go back.
  out.reply = nStatus == 0 ? build(0, 0, answered.data(), answered.size())
                           : build(nStatus, nIndex, list.pContent, list.nLength);
  // The limit applies to the whole encoded message. The index is 0 because no single binding is at
  // fault.
  if (out.reply.size() > kMaxReply) {
    nStatus = kTooBig;
    out.reply = build(kTooBig, 0, list.pContent, list.nLength);
  }
  out.nStatus = nStatus;
  return out;
}

}  // namespace ZEVOSDK
