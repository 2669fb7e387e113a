// CLANX's view of its probe record: the three encryption values that frames
// are built and read with when no forced setting is present.
//
// The probe record (CProbeInfo) provides IsEncrypt, GetEncryptionType and
// GetMACAddressOctet; these functions are where the engine reads them. This
// build has no probe record class, so no engine ever holds a record
// (m_pProbeInfo stays null and GetCipherState never calls these) and they
// answer "no encryption values". They become
//   return pRecord->IsEncrypt();
//   return pRecord->GetEncryptionType();
//   return pRecord->GetMACAddressOctet();
// when the record class is added.
#include "lanx/LANX.h"

namespace ZEVOSDK {

BOOL CLANX::RecordIsEncrypt(CProbeInfo* /*pRecord*/) { return FALSE; }

BYTE CLANX::RecordEncryptionType(CProbeInfo* /*pRecord*/) { return 0; }

const BYTE* CLANX::RecordMACAddressOctet(CProbeInfo* /*pRecord*/) { return nullptr; }

}  // namespace ZEVOSDK
