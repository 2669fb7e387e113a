/*
 * Creates the control window on construction and destroys it on destruction, with m_fCreated
 * recording whether there is one. A failed creation is only traced, so a derived class has to test
 * m_fCreated before it relies on the window.
 */
#include <zevo/runtime/WinSockSuper.h>

#include <zevo/runtime/MessageBox.h>
#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

CWinSockSuper::CWinSockSuper() : m_fCreated(FALSE) {
  ZEVO_TRACE("CWinSockSuper::CWinSockSuper\n");
  if (m_ControlWnd.Create("WinSock super Control", nullptr)) {
    m_fCreated = TRUE;
  } else {
    ZEVO_TRACE("CWinSockSuper::CWinSockSuper\tcan't create control window\n");
  }
}

CWinSockSuper::~CWinSockSuper() {
  ZEVO_TRACE("CWinSockSuper::~CWinSockSuper\n");
  if (m_fCreated) {
    m_ControlWnd.Destroy();
    m_fCreated = FALSE;
  }
}

void CWinSockSuper::OnReceive(void* /*pSource*/, void* /*pFrom*/, unsigned char* /*pData*/,
                              int /*nLen*/) {
  ZEVO_TRACE("CWinSockSuper::OnReceive\n");
  ZevoMessageBox("call base class CWinSockSuper::OnReceive", "WinSockSuper",
                 MB_OK | MB_ICONINFORMATION);
}

}  // namespace ZEVOSDK
