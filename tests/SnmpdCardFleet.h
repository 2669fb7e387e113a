// A virtual card whose SNMP agent is Net-SNMP's snmpd: the card answers
// LANX on its loopback address and snmpd serves the given objects on port
// 161 of the same address (the fleet runs no agent of its own).
#ifndef ZEVO_TESTS_SNMPDCARDFLEET_H
#define ZEVO_TESTS_SNMPDCARDFLEET_H

#include <memory>
#include <string>
#include <vector>

#include "SnmpdPeer.h"
#include "sim/SimFleet.h"

namespace snmptest {

// A card description with the SNMP list objects (its name marks the MIB),
// reached by unicast, of LANX revision cRev, without faults.
inline ZEVOSDK::SIM_CARD_DESC MIBCardDesc(int nIndex, char cRev, const std::string& strName) {
  ZEVOSDK::SIM_CARD_DESC d = ZEVOSDK::CSimFleetConfig::Varied(nIndex, 5);
  d.cLANXRev = cRev;
  d.dwProtocol = d.dwEnableProtocol = 0x0F;
  d.dwSupportDevice = 0x01;
  d.bPhysicalType = 0;
  d.fBroadcastOnly = false;
  d.silent.clear();
  d.bEncryptionMode = d.bEncryptionType = 0;
  d.strNICName = strName;
  d.faults = ZEVOSDK::SIM_FAULTS();
  return d;
}

class SnmpdCardFleet {
 public:
  // Starts the fleet of card d and snmpd at its address: false with a
  // message (and snmpd's log) on failure.
  bool Start(const ZEVOSDK::SIM_CARD_DESC& d, std::vector<SnmpdObject> objects,
             std::string* pError) {
    ZEVOSDK::SIM_FLEET_CONFIG cfg;
    cfg.cards.push_back(d);
    cfg.wSnmpPort = 0;  // port 161 of the card's address is snmpd's
    m_pFleet.reset(new ZEVOSDK::CSimFleet(cfg));
    if (!m_pFleet->Start(pError)) return false;
    m_pAgent.reset(new SnmpdPeer(std::move(objects)));
    if (!m_pAgent->StartAt(m_pFleet->CardAddress(0), pError)) {
      *pError += "\n" + m_pAgent->Log();
      return false;
    }
    return true;
  }
  ZEVOSDK::CSimFleet& Fleet() { return *m_pFleet; }
  SnmpdPeer& Agent() { return *m_pAgent; }

 private:
  // The agent goes before the fleet.
  std::unique_ptr<ZEVOSDK::CSimFleet> m_pFleet;
  std::unique_ptr<SnmpdPeer> m_pAgent;
};

}  // namespace snmptest

#endif  // ZEVO_TESTS_SNMPDCARDFLEET_H
