/*
 * Reads an option object through its const getters and sends what it finds to the trace, single
 * values first and then three lists. Each list runs from index 0 up to what its count getter
 * returns, and an entry's pointer is tested before it is read. The function name passed in
 * prefixes every line, so output of different callers can be told apart.
 */
#include <zevo/runtime/OptionTrace.h>

#include <zevo/runtime/Trace.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

namespace {

const char* BoolText(BOOL f) { return f ? "TRUE" : "FALSE"; }

}  // namespace

void TraceOptionValues(const char* pszFunction, const CZEVOOption* pOption) {
  if (pOption == nullptr) return;
  const char* f = pszFunction;
  const char* pszPath = pOption->GetLibraryPath();
  // A null pointer must not reach %s, where it would be undefined behaviour.
  ZEVO_TRACE("%s\tGetLibraryPath=%s\n", f, pszPath != nullptr ? pszPath : "NULL");
  ZEVO_TRACE("%s\tGetTimeout=%d\n", f, pOption->GetTimeout());
  ZEVO_TRACE("%s\tGetMaxRetry=%d\n", f, pOption->GetMaxRetry());
  ZEVO_TRACE("%s\tIsSelectProtocol=%s\n", f, BoolText(pOption->IsSelectProtocol()));
  ZEVO_TRACE("%s\tGetUseUDPProbeNet=%s\n", f, BoolText(pOption->GetUseUDPProbeNet()));
  ZEVO_TRACE("%s\tGetUseProtocols=%08X\n", f, static_cast<unsigned>(pOption->GetUseProtocols()));
  ZEVO_TRACE("%s\tIsUseSNMPGetList=%d\n", f, pOption->IsUseSNMPGetList());
  for (int i = 0; i < pOption->GetUDPProbeNetCount(); ++i) {
    const BYTE* n = pOption->GetUDPProbeNet(i);
    const BYTE* m = pOption->GetUDPProbeMask(i);
    // Network and mask are tested separately, so one can appear without the other.
    if (n != nullptr) ZEVO_TRACE("%s\tnet[%02X%02X%02X%02X]\n", f, n[0], n[1], n[2], n[3]);
    if (m != nullptr) ZEVO_TRACE("%s\tmsk[%02X%02X%02X%02X]\n", f, m[0], m[1], m[2], m[3]);
  }
  for (int i = 0; i < pOption->GetProtocolPriorityNum(); ++i) {
    const _OPTION_PROTOCOL_PRIORITY* p = pOption->GetProtocolPriority(i);
    // The index still advances past a null entry, so a gap in the traced numbers marks it.
    if (p == nullptr) continue;
    ZEVO_TRACE("%s\tpriority[%d] dwProtocolType=%08X dwPriority=%u\n", f, i,
               static_cast<unsigned>(p->dwProtocolType), static_cast<unsigned>(p->dwPriority));
  }
  for (int i = 0; i < pOption->GetLoadInfoNum(); ++i) {
    const _OPTION_LOADINFO* p = pOption->GetLoadInfo(i);
    if (p == nullptr) continue;
    ZEVO_TRACE("%s\tloadinfo[%d] fDynamic=%s szLibName=%s\n", f, i, BoolText(p->fDynamic),
               p->szLibName);
    ZEVO_TRACE("%s\tloadinfo[%d] dwProtocolType=%08X fUseProbeEx=%s\n", f, i,
               static_cast<unsigned>(p->dwProtocolType), BoolText(p->fUseProbeEx));
    ZEVO_TRACE("%s\tloadinfo[%d] nSNMPPort=%d nLANXPort=%d\n", f, i, p->nSNMPPort, p->nLANXPort);
  }
}

}  // namespace ZEVOSDK
