// Hands a datagram to a transport's notification target, as a transport
// does when one arrives from the "host:port" pszFrom.
#ifndef ZEVO_FUZZ_FUZZDELIVER_H
#define ZEVO_FUZZ_FUZZDELIVER_H

#include <string>
#include <vector>

#include <zevo/runtime/WinSockSuper.h>
#include "DiscoveryTransport.h"

namespace zevofuzz {

inline void Deliver(ZEVOSDK::CWinSockSuper* pTarget, void* pSource, const std::string& from,
                    std::vector<BYTE> datagram) {
  ZEVOSDK::_NODEADDR addr = zevotest::AddressOf(from);
  pTarget->OnReceive(pSource, &addr, datagram.empty() ? nullptr : datagram.data(),
                     static_cast<int>(datagram.size()));
}

}  // namespace zevofuzz

#endif  // ZEVO_FUZZ_FUZZDELIVER_H
