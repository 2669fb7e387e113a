// The builders that the password, lock and factory-reset stages of CLANX
// append while an operation runs (after the card's 00-0100 reply has told
// the password cipher type).
//
// The operations that lead to these stages (Unlock, CheckPasswd, Lock,
// FactReset, SetDetail) are not part of this build, so no engine reaches
// them: the builders refuse, and an operation that did reach one would end
// with ZEVO_RESULT_RESOURCE_ERROR ("add packet failed").
#include "lanx/LANX.h"
#include "runtime/Trace.h"

namespace ZEVOSDK {

ZEVO_RESULT CLANX::AddPasswordCheckPacket(int fNoLock) {
  ZEVO_TRACE("CLANX::AddPasswordCheckPacket\t%d\n", fNoLock);
  return ZEVO_RESULT_FAILED;
}

ZEVO_RESULT CLANX::AddFactResetPacket() {
  ZEVO_TRACE("CLANX::AddFactResetPacket\n");
  return ZEVO_RESULT_FAILED;
}

ZEVO_RESULT CLANX::AddLockPacket() {
  ZEVO_TRACE("CLANX::AddLockPacket\n");
  return ZEVO_RESULT_FAILED;
}

}  // namespace ZEVOSDK
