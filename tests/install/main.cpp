// Uses the installed headers and libraries the way an application does.
#include <cstdio>

#include "runtime/Trace.h"
#include "util/CSLock.h"

int main() {
  ZEVOSDK::CCriticalSectionWrap cs;
  ZEVOSDK::CCSLock lock(cs);
  // Unconfigured trace: every call returns 1 and writes nothing.
  int written = ZEVO_TRACE("install_check\n");
  std::printf("install check: trace returned %d\n", written);
  return written == 1 ? 0 : 1;
}
