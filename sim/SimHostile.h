// The faults of a hostile or broken LAN, applied to a card's replies.
//
// A card's description holds a rate (0..1) per kind of fault; every reply
// the card would send goes through Apply() once, in one place for LANX
// frames and one for SNMP messages, and each kind whose draw hits changes
// the reply or adds datagrams beside it. Kinds that do not fit the protocol
// of a reply (a MAC for SNMP, bindings for LANX) leave it alone.
//
// Beside the reply:
//   duplicate       a second copy at once
//   late            a second copy after nLateMs (after the client's
//                   time-out, or after its operation ended)
//   third_address   a second copy from the fleet's stray address
// In place of the reply:
//   other_request   LANX: another request code; SNMP: another request id
//   other_mac       LANX: the MACAddress field names another card (never in
//                   a discovery reply, which answers no MAC); applied by the
//                   card before the frame is built (OtherMAC())
//   length_short    LANX: the length field says half the data; SNMP: one
//                   element's length is one short
//   length_long     LANX: the length field says one more than the datagram
//                   holds; SNMP: one element's length one beyond its content
//   length_beyond   LANX: the length field says 0xFFFF; SNMP: one element's
//                   length reaches far beyond the message
//   oversized       random octets added up to a datagram of 60000 octets
//   random_bytes    1 to 600 random octets instead of the reply
//   indefinite_length  SNMP: the message and its PDU in BER's indefinite form
//   deep_nesting    SNMP: the first binding's value nested 1000 SEQUENCEs deep
//   empty_bindings  SNMP: the binding list emptied
//   extra_binding   SNMP: a binding the request did not ask for added
// The element an SNMP length lie hits (the message, the PDU, the binding
// list or its first binding) is drawn too.
//
// Draws come from a generator of its own seeded per card, so a fleet of one
// seed shows the same faults in every run for the same requests.
#ifndef ZEVO_SIM_SIMHOSTILE_H
#define ZEVO_SIM_SIMHOSTILE_H

#include <map>
#include <random>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

struct SIM_REPLY;

enum SIM_HOSTILE_KIND {
  SIM_HOSTILE_DUPLICATE,
  SIM_HOSTILE_LATE,
  SIM_HOSTILE_THIRD_ADDRESS,
  SIM_HOSTILE_OTHER_REQUEST,
  SIM_HOSTILE_OTHER_MAC,
  SIM_HOSTILE_LENGTH_SHORT,
  SIM_HOSTILE_LENGTH_LONG,
  SIM_HOSTILE_LENGTH_BEYOND,
  SIM_HOSTILE_OVERSIZED,
  SIM_HOSTILE_RANDOM_BYTES,
  SIM_HOSTILE_INDEFINITE_LENGTH,
  SIM_HOSTILE_DEEP_NESTING,
  SIM_HOSTILE_EMPTY_BINDINGS,
  SIM_HOSTILE_EXTRA_BINDING,
  SIM_HOSTILE_KINDS
};

// A card's hostile faults: rate per kind, and the delay of late copies.
struct SIM_HOSTILE {
  std::map<SIM_HOSTILE_KIND, double> rates;
  int nLateMs = 1500;
  // The protocols whose replies the faults reach.
  bool fLanx = true;
  bool fSnmp = true;
};

class CSimHostile {
 public:
  enum PROTOCOL { LANX, SNMP };

  // The fleet file's name of a kind, and the kind of a name (false for an
  // unknown one).
  static const char* Name(SIM_HOSTILE_KIND kind);
  static bool FromName(const std::string& name, SIM_HOSTILE_KIND* pKind);

  explicit CSimHostile(unsigned nSeed);

  // One draw of a kind of the faults: whether it hits this reply.
  bool Draw(const SIM_HOSTILE& faults, SIM_HOSTILE_KIND kind);
  // One draw of other_mac, for a card about to build a reply.
  bool OtherMAC(const SIM_HOSTILE& faults) { return Draw(faults, SIM_HOSTILE_OTHER_MAC); }

  // The datagrams to send for one reply of the protocol under the faults:
  // the reply as changed, and the copies beside it. What was done is added
  // to *pNote (for the request log).
  std::vector<SIM_REPLY> Apply(const SIM_HOSTILE& faults, PROTOCOL protocol, const SIM_REPLY& reply,
                               std::string* pNote);

 private:
  std::vector<BYTE> RandomBytes(size_t n);

  std::mt19937 m_rng;
};

}  // namespace ZEVOSDK

#endif
