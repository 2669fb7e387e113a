// CPrinterInfo: the record that the printer-information request hands to
// the application: a replica of the probe record the application passed
// in, which receives the LANX replies of the request.
//
// This first form is the replica alone; the decoded addressing members and
// PacketToParam come with the printer-information request.
//
// Owned by whoever holds it (the library until it passes the record on with
// ZEVO_RESULT_DONE); one thread at a time.
#ifndef ZEVO_RECORDS_PRINTERINFO_H
#define ZEVO_RECORDS_PRINTERINFO_H

#include "ZevoExport.h"
#include "records/ProbeInfo.h"

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CPrinterInfo : public CProbeInfo {
 public:
  // A replica of *pProbeInfo (see CProbeInfo's replica constructor).
  explicit CPrinterInfo(CProbeInfo* pProbeInfo);
  ~CPrinterInfo() override;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PRINTERINFO_H
