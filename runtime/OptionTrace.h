// Writes every value of an option object to the trace, one line per value,
// each line beginning with the caller's "Class::Function" name and a tab:
//
//   CLANXProbe::Initialize\tGetTimeout=3
//   CLANXProbe::Initialize\tnet[0A0102FF]
//   CLANXProbe::Initialize\tloadinfo[0] fDynamic=TRUE szLibName=netsub_udp
//
// Library path ("NULL" when none), time-out, retries, IsSelectProtocol and
// GetUseUDPProbeNet as "TRUE"/"FALSE", the protocol mask as "%08X", the SNMP
// list switch, each probe network and mask, each priority entry and each
// plug-in row field by field. A null option object writes nothing.
#ifndef ZEVO_RUNTIME_OPTIONTRACE_H
#define ZEVO_RUNTIME_OPTIONTRACE_H

namespace ZEVOSDK {

class CZEVOOption;

void TraceOptionValues(const char* pszFunction, const CZEVOOption* pOption);

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_OPTIONTRACE_H
