// One virtual card: answers LANX frames as a print server's interface card
// does, from its description and its settings store.
//
// Handle() takes one received datagram and returns what the card does with
// it: the reply frames to send (none, one, or two with the duplicate fault),
// each with a delay and a source choice, plus the result word and a note for
// the request log. It does no I/O and reads no clock of its own: the caller
// passes the time, so tests drive lock time-outs and restarts exactly.
//
// The card's rules (docs/sim.md has the full text):
// - Discovery 00-0000 ('P'/'Q') is answered from the identity fields, never
//   enciphered. Any other read is answered from the store; a request the
//   card does not hold gets result 0xFF00 and no data. The lock-status read
//   00-0100 answers MACAddress, LockStatus (0 locked, 1 unlocked by a
//   client), CipherType and KeyLength 0.
// - Setup frames name the card by MACAddress where their request has that
//   field; a frame naming another card is ignored. Replies ('i'/'s') echo
//   the setup data, whatever the result.
// - The lock belongs to a client, named by its IP address (each engine of
//   one client sends from a port of its own). 00-0100 lock modes: 0xF0
//   unlocks for the frame's time-out (seconds) when the password is right
//   (0x1000 otherwise), unless another client holds an unexpired unlock
//   (0x2000) or the card is busy with its scanner (0x3000); the same client
//   may renew it. 0x00 ends the client's own unlock and discards uncommitted
//   writes (0x2000 when another client holds the lock). 0x01 and 0x81
//   commit: the writes take effect, the frame's password becomes the card's
//   password, and the card restarts. 0xFE restores the factory defaults and
//   restarts. Commit and reset need the client's own unlock (0x2000 when
//   another client holds it, 0x1000 when none does).
// - Other setup frames need the client's own unlock: without it a frame
//   addressed to the card (unicast, or naming its MAC) gets 0x2000 (another
//   client holds the lock) or 0x1000 (nobody does); a broadcast frame that
//   does not name the card is ignored. Writes are kept apart until commit.
//   A setup frame of a request the card does not answer gets 0xFF00.
// - Requests the description lists as silent are never answered.
// - A restarting card is silent for its reboot time, then answers again
//   (the reboot poll is a 00-0100 lock-mode 0x00 frame with the card's MAC).
// - Cards of encryption mode 1, type 1, revision 'E' or later decipher every
//   request but 00-0000 and encipher their replies (key: their MAC); a card
//   of type 1 always deciphers 00-0052 and 00-0065.
// - An SNMP-capable card (its name says so, IsSnmpCapable) answers SNMP v1
//   with HandleSnmp from its SNMP objects (CSimSnmpMib), some of which are
//   its LANX settings; it is silent while it restarts, and its loss, delay
//   and duplicate faults apply. A factory reset restores its SNMP objects
//   too.
// - The hostile faults (CSimHostile) apply to every reply on both sides,
//   after the others.
//
// Not thread-safe: the fleet serialises calls.
#ifndef ZEVO_SIM_SIMCARD_H
#define ZEVO_SIM_SIMCARD_H

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sim/SimCardDesc.h"
#include "sim/SimFrame.h"
#include "sim/SimHostile.h"
#include "sim/SimSnmpMib.h"
#include "sim/SimStore.h"

namespace ZEVOSDK {

// One frame to send in answer.
struct SIM_REPLY {
  std::vector<BYTE> frame;
  int nDelayMs = 0;           // from now
  bool fWrongSource = false;  // send from the fleet's stray address
};

// What the card did with one received datagram.
struct SIM_OUTCOME {
  std::string strRequest = "?";  // "CC-FFFF", "?" when not a LANX frame
  char cType = '?';              // packet type of the request
  int nResult = -1;              // result word answered, -1 when nothing was sent
  std::string strNote;           // why nothing was sent, or what was done
  std::vector<SIM_REPLY> replies;
};

// Where a setup field is stored: a reply field of some request.
struct SIM_HOME {
  DWORD dwRequest;  // request key of the reply
  std::string strName;
};

class CSimCard {
 public:
  // dwIPAddress: the card's own address (host order), announced in its
  // TCP/IP settings. nSeed seeds the card's loss fault.
  CSimCard(const SIM_CARD_DESC& desc, DWORD dwIPAddress, unsigned nSeed);

  // Builds the factory defaults and current settings from the description,
  // with nowMs as the start of any lock the description gives. False with a
  // message on a bad setting.
  bool Build(int64_t nowMs, std::string* pError);

  // Handles one datagram from sender ("ip:port"; the lock is the address
  // part's); fBroadcast when it was sent to the fleet's broadcast address.
  SIM_OUTCOME Handle(const BYTE* p, size_t n, const std::string& sender, bool fBroadcast,
                     int64_t nowMs);

  // Handles one SNMP datagram from sender ("ip:port"): what the agent
  // (CSimSnmpAgent) answers, as replies the fleet sends from the card's SNMP
  // socket. The request names "SNMP:GET", "SNMP:GETNEXT" or "SNMP:SET", the
  // result is the error status.
  SIM_OUTCOME HandleSnmp(const BYTE* p, size_t n, int64_t nowMs);
  // Whether a card has an SNMP agent: its name carries "SN" just before the
  // support-device word in hex (at its very end for an old card whose
  // discovery reply has no support-device word), as discovery reads it.
  static bool IsSnmpCapable(const SIM_CARD_DESC& desc);
  bool IsSnmpCapable() const { return IsSnmpCapable(m_desc); }
  CSimSnmpMib& Snmp() { return m_snmp; }
  // The card state its SNMP objects read and write, at nowMs.
  SIM_SNMP_CONTEXT SnmpContext(int64_t nowMs);

  const SIM_CARD_DESC& Desc() const { return m_desc; }
  SIM_FAULTS& Faults() { return m_desc.faults; }
  CSimStore& Settings() { return m_settings; }
  const CSimStore& FactorySettings() const { return m_factory; }
  const std::string& Password() const { return m_strPassword; }
  DWORD IPAddress() const { return m_dwIP; }
  void SetTwainBusy(bool f) { m_desc.fTwainBusy = f; }
  bool IsRebooting(int64_t nowMs) const { return nowMs < m_nRebootUntil; }
  // The client (IP address) holding an unexpired unlock, or empty.
  std::string LockHolder(int64_t nowMs) const;
  bool IsEncrypted() const;

  // Where a setup field of a request is stored (empty: the value is consumed
  // by the frame itself, such as a count of list entries). Requests without
  // reply fields keep their setup data write-only instead.
  static std::vector<SIM_HOME> SetupHomes(BYTE bCategory, WORD wCode, const std::string& name);
  // 'E' or a digit '1'..'9': revision E or later.
  static bool IsRevisionEOrLater(char c);

 private:
  struct SESSION {
    std::string strHolder;  // client address
    int64_t nExpiry = 0;
    CSimStore pending;  // settings with the uncommitted writes
  };

  bool ApplyJson(const nlohmann::json& j, CSimStore* pStore, std::string* pError);
  void ExpireSession(int64_t nowMs);
  // One draw of the loss fault: whether this request is lost.
  bool IsLost();
  bool CheckPassword(const std::vector<BYTE>& pw) const;
  bool DecodePassword(const std::vector<BYTE>& pw, std::string* pOut) const;
  WORD HandleLock(const std::vector<BYTE>& data, const std::string& sender, int64_t nowMs,
                  std::string* pNote);
  int HandleSetup(const SIM_HEADER& h, const std::vector<BYTE>& data, const std::string& sender,
                  bool fAddressed, int64_t nowMs, std::string* pNote);
  void StoreSetup(const SIM_HEADER& h, const std::vector<BYTE>& data, CSimStore* pStore);
  void SpoilMAC(BYTE bCategory, WORD wCode, bool fReply, std::vector<BYTE>* pData) const;
  // The datagrams that carry reply r: the hostile faults' changes and
  // copies, and the duplicate fault's copy.
  std::vector<SIM_REPLY> Send(CSimHostile::PROTOCOL protocol, const SIM_REPLY& r,
                              std::string* pNote);

  SIM_CARD_DESC m_desc;
  DWORD m_dwIP;
  CSimStore m_factory;
  CSimStore m_settings;
  CSimSnmpMib m_snmp;
  CSimSnmpMib m_snmpFactory;
  std::string m_strPassword;
  bool m_fSession = false;
  SESSION m_session;
  int64_t m_nRebootUntil = INT64_MIN;
  std::map<std::string, DWORD> m_lastRequest;  // "ip:port" -> last request (late fault)
  std::mt19937 m_rng;
  CSimHostile m_hostile;
};

}  // namespace ZEVOSDK

#endif
