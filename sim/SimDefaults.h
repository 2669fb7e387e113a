// Plausible settings for a virtual card, derived from its description: the
// discovery reply from its identity, and for every request the library may
// ask of a card with those capabilities (protocol bits, support-device bits,
// revision, physical type, wireless word) a reply with believable values.
// Fleet files override any of it field by field.
#ifndef ZEVO_SIM_SIMDEFAULTS_H
#define ZEVO_SIM_SIMDEFAULTS_H

#include <string>

#include "sim/SimCardDesc.h"
#include "sim/SimStore.h"

namespace ZEVOSDK {

class CSimDefaults {
 public:
  // Fills pStore (expected empty). The discovery reply 00-0000 is always
  // built; the rest only when desc.fDefaults is set. Every MACAddress field
  // holds the card's MAC. False (with a message) only when a value does not
  // fit its field, which means the description holds a bad identity value.
  static bool Build(const SIM_CARD_DESC& desc, DWORD dwIPAddress, CSimStore* pStore,
                    std::string* pError = nullptr);

  // The card's revision character at or after the given letter, with the
  // letter-to-digit mapping of the protocol ('F' is '1' ... 'O' is '9').
  static bool IsAfterRev(char cCard, char cLetter);
};

}  // namespace ZEVOSDK

#endif
