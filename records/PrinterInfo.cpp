#include "records/PrinterInfo.h"

#include "runtime/Trace.h"

namespace ZEVOSDK {

CPrinterInfo::CPrinterInfo(CProbeInfo* pProbeInfo) : CProbeInfo(pProbeInfo) {
  ZEVO_TRACE("CPrinterInfo::CPrinterInfo\n");
}

CPrinterInfo::~CPrinterInfo() { ZEVO_TRACE("CPrinterInfo::~CPrinterInfo\n"); }

}  // namespace ZEVOSDK
