// CParamConvert: turns a _PARAMETER (a view into a stored frame or SNMP
// object) into numbers and strings. The device records use these helpers;
// they read only the bytes the _PARAMETER describes and touch nothing else.
//
// Numbers in the stored values are big-endian. Stateless: any thread.
#ifndef ZEVO_RECORDS_PARAMCONVERT_H
#define ZEVO_RECORDS_PARAMCONVERT_H

#include <zevo/ZevoTypes.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

class CParamConvert {
 public:
  // By dwLength: 1 -> signed 8-bit; 2 -> big-endian signed 16-bit; 3 ->
  // big-endian 24-bit, bits 24..31 set when the first byte is above 127;
  // 4 or more -> the first four bytes as a big-endian 32-bit value. A value
  // of no bytes (or a null parameter or pointer) gives 0.
  static int ParamToInt(const _PARAMETER* pParam);

  // As ParamToInt, zero-extended: 1, 2 and 3 bytes unsigned; 4 or more the
  // first four bytes; no bytes 0.
  static DWORD ParamToDWORD(const _PARAMETER* pParam);

  // Copies min(nSize, dwLength) bytes (none when that is not positive) from
  // pValue to pDest. Adds no terminator; the rest of pDest is untouched.
  static void CopyOctet(unsigned char* pDest, int nSize, const _PARAMETER* pParam);
  static void CopyOctet(char* pDest, int nSize, const _PARAMETER* pParam);

  // CopyOctet with nSize - 1, then pDest[nSize - 1] = 0 (when nSize is
  // positive). Bytes between the copied value and the terminator keep what
  // they held, so callers clear the destination first.
  static void CopyString(unsigned char* pDest, int nSize, const _PARAMETER* pParam);
  static void CopyString(char* pDest, int nSize, const _PARAMETER* pParam);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PARAMCONVERT_H
