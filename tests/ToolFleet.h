// A fleet of virtual cards for the `zevo` end-to-end tests, from fleet-file
// card objects laid on top of a base card (no SNMP agents).
#ifndef ZEVO_TESTS_TOOLFLEET_H
#define ZEVO_TESTS_TOOLFLEET_H

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"

namespace zevotest {

// Starts the fleet: false and the reason in *pError when it cannot.
inline bool StartToolFleet(const char* pszBase, const std::vector<std::string>& cards,
                           ZEVOSDK::SIM_FLEET_CONFIG* pCfg,
                           std::unique_ptr<ZEVOSDK::CSimFleet>* pFleet, std::string* pError) {
  nlohmann::json j;
  j["snmp_port"] = 0;
  j["cards"] = nlohmann::json::array();
  for (const std::string& s : cards) {
    nlohmann::json card = nlohmann::json::parse(pszBase);
    card.update(nlohmann::json::parse(s));
    j["cards"].push_back(card);
  }
  if (!ZEVOSDK::CSimFleetConfig::FromJson(j, pCfg, pError)) return false;
  pFleet->reset(new ZEVOSDK::CSimFleet(*pCfg));
  return (*pFleet)->Start(pError);
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_TOOLFLEET_H
