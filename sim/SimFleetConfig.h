// Fleets of virtual cards: the fleet file (JSON, documented in docs/sim.md,
// example in sim/examples/fleet.json) and the generated varied fleet of
// `zevo-sim --count N`.
#ifndef ZEVO_SIM_SIMFLEETCONFIG_H
#define ZEVO_SIM_SIMFLEETCONFIG_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/SimCardDesc.h"

namespace ZEVOSDK {

struct SIM_FLEET_CONFIG {
  int nSubnet = 0;       // N of 127.0.N.0/24 and of the broadcast 127.0.N.255; 0: first free
  WORD wPort = 3289;     // LANX port of every card and of the broadcast address
  WORD wSnmpPort = 161;  // SNMP port of the SNMP-capable cards; 0: no SNMP agents
  unsigned nSeed = 1;    // seeds the generated cards' MACs and the loss faults
  int nSpreadUs = 20;    // card i answers a broadcast i x nSpreadUs microseconds late
  std::vector<SIM_CARD_DESC> cards;
};

class CSimFleetConfig {
 public:
  // Reads a fleet file's JSON into *pConfig (cards are appended after any
  // generated ones the file asks for). Unknown keys are refused, so that a
  // misspelt setting is reported rather than ignored. False with a message.
  static bool FromJson(const nlohmann::json& j, SIM_FLEET_CONFIG* pConfig, std::string* pError);
  static bool FromFile(const std::string& path, SIM_FLEET_CONFIG* pConfig, std::string* pError);

  // The description of card `index` of a varied fleet: revisions 'E' to '9',
  // every protocol and support-device bit, some "SN" names, some POS
  // printers, some enciphering cards, some broadcast-only, some wireless,
  // every password cipher type. Deterministic for (index, seed).
  static SIM_CARD_DESC Varied(size_t nIndex, unsigned nSeed);
  // Appends nCount varied cards (indexes continue after the cards present).
  static void AddVaried(SIM_FLEET_CONFIG* pConfig, size_t nCount);
};

}  // namespace ZEVOSDK

#endif
