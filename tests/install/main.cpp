// A program outside the project that uses the installed package the way an
// application does: <zevo/zevo.h> (and, through all_headers.cpp, every
// installed header) with only the prefix's include/ on its path. It opens
// the facade, which loads the installed UDP transport module, and opens the
// discovery socket; it sends nothing.
#include <zevo/zevo.h>

#include <cstdio>

int main() {
  ZEVOSDK::CCriticalSectionWrap cs;
  ZEVOSDK::CCSLock lock(cs);

  ZEVOSDK::CZEVOOption option;
  ZEVOSDK::CNetAPI api;
  if (!api.Initialize(nullptr, &option)) {
    std::fprintf(stderr, "install check: Initialize failed\n");
    return 1;
  }
  // The probe socket is the transport module's: the mask names the
  // protocols whose module was loaded and opened.
  const DWORD dwProtocols = api.CreateProbeSocket();
  if ((dwProtocols & ZEVOSDK::PROTOCOL_UDP) == 0 || api.GetAvailableProtocol() != dwProtocols) {
    std::fprintf(stderr,
                 "install check: the UDP transport module was not loaded (protocols 0x%lx)\n",
                 static_cast<unsigned long>(dwProtocols));
    return 1;
  }
  std::printf("install check: %s, protocols 0x%lx\n",
              ZEVOSDK::CNetAPI::GetResultString(ZEVOSDK::ZEVO_RESULT_DONE),
              static_cast<unsigned long>(dwProtocols));
  return 0;
}
