// The SNMP engine tests' peer: a recording transport (SNMPTestNetSub) and a
// small SNMP v1 agent (TestAgent) that answers the requests the transport
// recorded, as the test tells it to.
//
// Addresses are text inside the _NODEADDR (DiscoveryTransport.h's
// AddressOf and AddressText): SetAddress writes "host:port", SetPort
// replaces the port, so the log shows where each request went and a test
// builds sender addresses the same way.
//
// The agent keeps objects in OID order (dotted text) and serves GetRequest
// (exact match), GetNextRequest (the first object after the identifier
// asked for) and SetRequest (stored); anything it does not have is answered
// with noSuchName (error status 2), as SNMPv1 agents do, also at the end of
// its MIB, and for the identifiers the test lists in `failing`. Replies are
// built here from BER octets, apart from the codec.
#ifndef ZEVO_TESTS_SNMPTESTAGENT_H
#define ZEVO_TESTS_SNMPTESTAGENT_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/snmp/SNMPPack.h>
#include <zevo/util/ProtocolType.h>
#include "DiscoveryTransport.h"
#include "ScopedTransport.h"
#include "TestBytes.h"

namespace zevotest {

struct SentRequest {
  ZEVOSDK::CWinSockSuper* pTarget;
  std::string dest;  // "host:port"
  Bytes message;
};

struct SNMPTransportLog {
  std::vector<SentRequest> sent;
  std::vector<std::string> calls;  // "Initialize", "Create <param>", "Close"
  void Reset() { *this = SNMPTransportLog(); }
};

inline SNMPTransportLog& SNMPLog() {
  static SNMPTransportLog log;
  return log;
}

class SNMPTestNetSub final : public ZEVOSDK::INetSub {
 public:
  explicit SNMPTestNetSub(DWORD dwProtocolType) { m_Type.SetProtocolType(dwProtocolType); }
  SNMPTestNetSub(const SNMPTestNetSub&) = delete;
  SNMPTestNetSub& operator=(const SNMPTestNetSub&) = delete;

  void Release() override { delete this; }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override {
    SNMPLog().calls.push_back("Initialize");
    return TRUE;
  }
  BOOL Create(DWORD dwCreateParam) override {
    SNMPLog().calls.push_back("Create " + std::to_string(dwCreateParam));
    return TRUE;
  }
  void SetAddress(const char* pszHost, WORD wPort, ZEVOSDK::_NODEADDR* pAddr, int) override {
    *pAddr = AddressOf(std::string(pszHost ? pszHost : "*") + ":" + std::to_string(wPort));
  }
  void StringToIPAddress(const char*, BYTE* pbIP4) override { std::memset(pbIP4, 0, 4); }
  const char* AddressToString(ZEVOSDK::_NODEADDR*) override { return "127.0.0.1"; }
  void Close() override { SNMPLog().calls.push_back("Close"); }
  void SetPort(ZEVOSDK::_NODEADDR* pAddr, int nPort) override {
    std::string text = AddressText(pAddr);
    *pAddr = AddressOf(text.substr(0, text.find(':')) + ":" + std::to_string(nPort));
  }
  DWORD GetCreateParam(ZEVOSDK::_NODEADDR*) override { return 0x7F000905; }
  int SendTo(ZEVOSDK::CWinSockSuper* pTarget, ZEVOSDK::_NODEADDR* pTo, const BYTE* pData,
             int nLen) override {
    SNMPLog().sent.push_back({pTarget, AddressText(pTo), Bytes(pData, pData + nLen)});
    return nLen;
  }
  ZEVOSDK::CProtocolType* GetProtocolType() override { return &m_Type; }

 private:
  ZEVOSDK::CProtocolType m_Type;
};

typedef ZevoTest::ScopedTransport<SNMPTestNetSub> ScopedSNMPTransport;

// An INTEGER value element of 4 octets, most significant first.
inline Bytes Int4(uint32_t v) {
  return Bytes{0x02,
               0x04,
               static_cast<BYTE>(v >> 24),
               static_cast<BYTE>(v >> 16),
               static_cast<BYTE>(v >> 8),
               static_cast<BYTE>(v)};
}
inline Bytes OctetString(const std::string& s) { return Tlv(0x04, Text(s)); }

// A GetResponse with the given id, error status and bindings (OID octets
// and an encoded value element each).
inline Bytes GetResponse(BYTE bID, BYTE bStatus, const std::vector<std::pair<Bytes, Bytes>>& binds,
                         const std::string& community = "quill") {
  Bytes list;
  for (const auto& b : binds) list = Cat({list, Tlv(0x30, Cat({Tlv(0x06, b.first), b.second}))});
  Bytes pdu = Cat(
      {Bytes{0x02, 0x01, bID, 0x02, 0x01, bStatus, 0x02, 0x01, static_cast<BYTE>(bStatus ? 1 : 0)},
       Tlv(0x30, list)});
  return Tlv(0x30, Cat({Bytes{0x02, 0x01, 0x00}, OctetString(community), Tlv(0xA2, pdu)}));
}

class TestAgent {
 public:
  // One object: dotted OID and its encoded value element.
  void Put(const std::string& dotted, const Bytes& value) { m_Objects[Arcs(dotted)] = value; }
  void Remove(const std::string& dotted) { m_Objects.erase(Arcs(dotted)); }
  bool Has(const std::string& dotted) const { return m_Objects.count(Arcs(dotted)) != 0; }
  Bytes Value(const std::string& dotted) const {
    auto it = m_Objects.find(Arcs(dotted));
    return it == m_Objects.end() ? Bytes() : it->second;
  }

  // The reply to a request message; empty when the message does not parse.
  // The request's PDU type, id and binding are left in the last* fields.
  Bytes Answer(const Bytes& request) {
    ZEVOSDK::SNMPPacket pkt(request.data(), static_cast<int>(request.size()));
    if (pkt.GetResultCode() != 0 || pkt.GetFieldCountOfMIBObject() != 1) return Bytes();
    const ZEVOSDK::FieldPack* pBinding = pkt.GetFieldOfMIBObject(0);
    const ZEVOSDK::FieldPack* pOID = ZEVOSDK::SNMPPacket::GetObjectIDFieldPtr(pBinding);
    const ZEVOSDK::FieldPack* pValue = ZEVOSDK::SNMPPacket::GetValueFieldPtr(pBinding);
    lastType = pkt.GetPDUType();
    lastID = pkt.GetRequestID();
    lastCommunity = pkt.GetCommunityName();
    std::vector<unsigned long> asked =
        ArcsOf(pOID->GetFieldValue(), static_cast<size_t>(pOID->GetFieldValueLen()));
    lastOID = Dotted(asked);
    lastValueType = pValue->GetFieldType();
    lastValue.assign(pValue->GetFieldValue(), pValue->GetFieldValue() + pValue->GetFieldValueLen());
    Bytes askedOctets(pOID->GetFieldValue(), pOID->GetFieldValue() + pOID->GetFieldValueLen());
    const Bytes fail = GetResponse(lastID, 2, {{askedOctets, Bytes{0x05, 0x00}}});
    if (failing.count(lastOID) != 0) return fail;
    switch (lastType) {
      case 0xA0: {
        auto it = m_Objects.find(asked);
        if (it == m_Objects.end()) return fail;
        return GetResponse(lastID, 0, {{askedOctets, it->second}});
      }
      case 0xA1: {
        auto it = m_Objects.upper_bound(asked);
        if (it == m_Objects.end()) return fail;
        return GetResponse(lastID, 0, {{OIDOctets(it->first), it->second}});
      }
      case 0xA3: {
        auto it = m_Objects.find(asked);
        if (it == m_Objects.end()) return fail;
        it->second = Tlv(lastValueType, lastValue);
        return GetResponse(lastID, 0, {{askedOctets, it->second}});
      }
      default:
        return fail;
    }
  }

  // Requests for these dotted OIDs are answered with noSuchName.
  std::set<std::string> failing;

  BYTE lastType = 0;
  BYTE lastID = 0;
  std::string lastCommunity;
  std::string lastOID;
  BYTE lastValueType = 0;
  Bytes lastValue;

 private:
  std::map<std::vector<unsigned long>, Bytes> m_Objects;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_SNMPTESTAGENT_H
