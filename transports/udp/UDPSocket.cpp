#include "transports/udp/UDPSocket.h"

namespace ZEVOSDK {

void CUDPSocket::NotifyReadable() {
  if (!m_fOpen || !m_fnReadable) return;
  // A copy: the callback may close or destroy this object.
  std::function<void()> fn = m_fnReadable;
  fn();
}

}  // namespace ZEVOSDK
