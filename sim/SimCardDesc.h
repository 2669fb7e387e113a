// The description of one virtual card: who it is, what it announces, how it
// guards its settings, which settings it holds, and which faults it shows.
// Filled from a fleet file (CSimFleetConfig) or by hand in tests; the card
// (CSimCard) is built from it and keeps its own copy.
#ifndef ZEVO_SIM_SIMCARDDESC_H
#define ZEVO_SIM_SIMCARDDESC_H

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>
#include "sim/SimHostile.h"

namespace ZEVOSDK {

// Password cipher types a card asks for in its lock-status reply.
enum : WORD {
  SIM_CIPHER_CLEAR = 0,
  SIM_CIPHER_BASE64 = 1,
  SIM_CIPHER_NONE = 0xFFFF,
};

// Faults of one card. Every fault is off by default.
struct SIM_FAULTS {
  double dLoss = 0;          // probability (0..1) that a request is lost unanswered
  int nDelayMs = 0;          // every reply is sent this much later
  bool fDuplicate = false;   // every reply is sent twice
  int nLateMs = 0;           // the reply to a first attempt comes this much later, a
                             // repeated request (the client's resend) is answered at once
  bool fWrongMAC = false;    // MACAddress fields of replies carry another MAC
  std::map<DWORD, WORD> results;  // request key -> result word to answer with
  int nTruncate = 0;         // bytes cut off the end of every reply frame
  int nOversize = 0;         // zero bytes added to the end of every reply frame
  bool fWrongSource = false; // replies come from the fleet's stray address
  bool fEndlessWalk = false;  // the SNMP agent never leaves the print server's version
                              // description column: every GetNextRequest inside it is
                              // answered with its next instance (CSimSnmpMib::Next)
  SIM_HOSTILE hostile;        // a hostile or broken LAN's faults, by rate (CSimHostile)
};

struct SIM_CARD_DESC {
  // Identity and discovery reply (00-0000).
  BYTE bMAC[6] = {0x00, 0x00, 0x48, 0x00, 0x00, 0x01};
  std::string strNICName = "ZN-0001";
  char cLANXRev = '4';  // revision I, as the card reports it: 'E', '1'..'9', older 'A'..'D'
  bool fShortProbe = false;  // an old card: discovery reply without the extended fields
  BYTE bDeviceNumber = 1;
  DWORD dwNICType = 0x00010001;
  WORD wVersionH = 0x0100;
  WORD wVersionF = 0x0210;
  DWORD dwProtocol = 0x0F;        // NICProtocol bits: 1 TCP/IP, 2 NetWare, 4 AppleTalk, 8 MS network
  DWORD dwEnableProtocol = 0x0F;  // NICEnableProtocol
  BYTE bPhysicalType = 0;         // 0 wired, 2 wireless
  DWORD dwSupportDevice = 0x01;   // 1 printer, 2 category-2 device, 4 POS, 8 scanner, 16 shared
  BYTE bEncryptionMode = 0;
  BYTE bEncryptionType = 0;
  WORD wWireless = 0;             // PhysicalType word of 00-0050: 1 802.11b, 2 802.11g

  // Password and lock.
  std::string strPassword;         // current password
  std::string strFactoryPassword;  // password after a factory reset
  WORD wCipherType = SIM_CIPHER_CLEAR;
  std::string strLockHolder;  // client address holding an unlock at start, or empty
  int nLockSeconds = 0;       // how long that unlock lasts from start
  bool fTwainBusy = false;    // busy with its scanner: unlock and writes get 0x3000
  bool fBroadcastOnly = false;  // answers only frames sent to the broadcast address
  int nRebootMs = 3000;         // silence after a commit or a factory reset

  // Settings: the card's plausible defaults for its capabilities (unless
  // fDefaults is false), then "factory" (giving the factory defaults), then
  // "settings" (giving the current values); each is {"CC-FFFF": {"Field":
  // value, ...}, ...} in the forms of CSimValue. "unsupported" requests are
  // removed from both.
  bool fDefaults = true;
  nlohmann::json factory = nlohmann::json::object();
  nlohmann::json settings = nlohmann::json::object();
  std::vector<DWORD> unsupported;  // request keys
  // Requests the card never answers at all (an old card that does not know
  // them), whatever their packet type.
  std::vector<DWORD> silent;

  SIM_FAULTS faults;

  // The card's SNMP agent (CSimSnmpMib): "snmp" changes its objects
  // (communities, trap form, clock, objects by identifier); strCommunity is
  // its read and write community where "snmp" names none. Only a card whose
  // name marks it SNMP-capable runs an agent (CSimCard::IsSnmpCapable).
  nlohmann::json snmp = nlohmann::json::object();
  std::string strCommunity = "quill";
};

}  // namespace ZEVOSDK

#endif
