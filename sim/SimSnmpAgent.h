// The SNMP version 1 agent of the virtual cards (RFC 1157), on UDP port 161
// of each card's address.
//
// Handle() takes one received datagram and a card's objects (CSimSnmpMib,
// with the card state they read and write) and returns the GetResponse to
// send, or nothing:
//   - a message that is not an SNMPv1 message (another version, malformed
//     BER, octets after the message) is dropped, as is any PDU but
//     GetRequest, GetNextRequest and SetRequest;
//   - the community must be the card's read community (GetRequest,
//     GetNextRequest) or its write community (all three); another one is
//     dropped unanswered (these agents send no authentication trap);
//   - GetRequest answers every binding with the object's value, or
//     noSuchName (2) with the index of the first binding the card does not
//     have; GetNextRequest answers each binding with the first object after
//     it, or noSuchName past the last object;
//   - SetRequest checks every binding first (noSuchName for an absent or
//     read-only object, as RFC 1157 4.1.5 answers both; badValue (3) for
//     another type or a value the object cannot hold) and stores them all
//     only when all pass, then answers with the values as stored;
//   - a reply that would exceed kMaxReply octets gets tooBig (1).
// An error reply carries the request's bindings unchanged with the error
// status and the 1-based index of the binding at fault. The request id is
// echoed as the octets it came in (one to four).
//
// Stateless: the objects hold all state. Not thread-safe for one card's
// objects: the fleet serialises calls.
#ifndef ZEVO_SIM_SIMSNMPAGENT_H
#define ZEVO_SIM_SIMSNMPAGENT_H

#include <string>
#include <vector>

#include "sim/SimSnmpMib.h"

namespace ZEVOSDK {

class CSimSnmpAgent {
 public:
  // PDU types (RFC 1157, 4.1).
  static constexpr BYTE kGetRequest = 0xA0;
  static constexpr BYTE kGetNextRequest = 0xA1;
  static constexpr BYTE kGetResponse = 0xA2;
  static constexpr BYTE kSetRequest = 0xA3;
  // Largest reply the agent sends.
  static constexpr size_t kMaxReply = 1472;

  // What the agent did with one datagram.
  struct OUTCOME {
    std::string strRequest = "SNMP:?";  // "SNMP:GET", "SNMP:GETNEXT", "SNMP:SET"
    int nStatus = -1;                   // error status answered, -1 when nothing was sent
    std::string strNote;                // the first object asked, or why nothing was sent
    std::vector<BYTE> reply;
  };
  static OUTCOME Handle(CSimSnmpMib& mib, const SIM_SNMP_CONTEXT& ctx, const BYTE* p, size_t n);
};

}  // namespace ZEVOSDK

#endif
