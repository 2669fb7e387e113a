/*
 * Start fails with a message here, so no process id is ever set and Stop has nothing to end.
 */
#include "SimProcess.h"

namespace zevotool {

CSimProcess::CSimProcess() : m_nPid(0), m_nCards(0) {}

CSimProcess::~CSimProcess() { Stop(); }

bool CSimProcess::Start(int /*nCount*/, int /*nSubnet*/, unsigned /*nReadyTimeoutMs*/,
                        std::string* pError) {
  *pError = "the virtual cards (zevo-sim) run on Linux only";
  return false;
}

void CSimProcess::Stop() {}

}  // namespace zevotool
