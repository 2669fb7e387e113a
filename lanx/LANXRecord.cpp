// CLANX's view of its probe record: the three encryption values that frames
// are built and read with when no forced setting is present.
#include <zevo/lanx/LANX.h>
#include <zevo/records/ProbeInfo.h>

namespace ZEVOSDK {

BOOL CLANX::RecordIsEncrypt(CProbeInfo* pRecord) { return pRecord->IsEncrypt(); }

BYTE CLANX::RecordEncryptionType(CProbeInfo* pRecord) { return pRecord->GetEncryptionType(); }

const BYTE* CLANX::RecordMACAddressOctet(CProbeInfo* pRecord) {
  return pRecord->GetMACAddressOctet();
}

}  // namespace ZEVOSDK
