// The objects of the detail set a virtual card's SNMP agent serves, read
// from the card itself, for the tests that compare `zevo detail` with the
// card (ExpectedDetail::SetSnmp).
#ifndef ZEVO_TESTS_SNMPAGENTOBJECTS_H
#define ZEVO_TESTS_SNMPAGENTOBJECTS_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include "DetailExpectation.h"
#include "sim/SimBer.h"
#include "sim/SimCard.h"

namespace zevotest {

// Row by row, each column in the order of its instances, at nowMs of the
// fleet's clock.
inline SnmpObjects AgentObjects(ZEVOSDK::CSimCard& card, int64_t nowMs) {
  SnmpObjects out;
  const ZEVOSDK::SIM_SNMP_CONTEXT ctx = card.SnmpContext(nowMs);
  for (const ZEVOSDK::_SNMP_OBJECT_INFO* pRow = ZEVOSDK::g_SNMPDetailObjectInfo;
       pRow->dwType != ZEVOSDK::SNMP_OBJECT_END; ++pRow) {
    ZEVOSDK::SIM_OID prefix;
    if (!ZEVOSDK::CSimBer::OidArcs(pRow->bIdentifier, pRow->dwIdentifierLength, &prefix)) continue;
    prefix.pop_back();  // the instance
    ZEVOSDK::SIM_OID name = prefix;
    BYTE bType = 0;
    std::vector<BYTE> value;
    while (card.Snmp().Next(name, ctx, &name, &bType, &value) && name.size() == prefix.size() + 1 &&
           std::equal(prefix.begin(), prefix.end(), name.begin())) {
      out[pRow->dwID].push_back({bType, value});
    }
  }
  return out;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_SNMPAGENTOBJECTS_H
