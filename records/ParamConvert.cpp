/*
 * Turns the bytes behind a parameter view into integers or fixed-size buffers. Both number readers
 * go through ReadBigEndian and differ only in how they fill the upper bits. The char overloads
 * forward to the unsigned char ones, and CopyString adds a terminator to CopyOctet.
 */
#include <zevo/records/ParamConvert.h>

#include <cstring>

namespace ZEVOSDK {

namespace {

// The value bytes as an unsigned big-endian number of at most four bytes,
// and how many bytes that took (0 when there is no value).
DWORD ReadBigEndian(const _PARAMETER* pParam, DWORD* pdwUsed) {
  *pdwUsed = 0;
  if (pParam == nullptr || pParam->pValue == nullptr || pParam->dwLength == 0) {
    return 0;
  }
  DWORD dwUsed = pParam->dwLength < 4 ? pParam->dwLength : 4;
  DWORD dwValue = 0;
  for (DWORD i = 0; i < dwUsed; ++i) {
    dwValue = (dwValue << 8) | pParam->pValue[i];
  }
  *pdwUsed = dwUsed;
  return dwValue;
}

}  // namespace

int CParamConvert::ParamToInt(const _PARAMETER* pParam) {
  DWORD dwUsed = 0;
  DWORD dwValue = ReadBigEndian(pParam, &dwUsed);
  if (dwUsed > 0 && dwUsed < 4 && (pParam->pValue[0] & 0x80) != 0) {
    // The single byte FE arrives as 0x000000FE; the mask is 0xFFFFFF00, so the result is
    // 0xFFFFFFFE, or -2. Four bytes already carry their sign, and leaving them out keeps the shift
    // below 32, where it would be undefined.
    dwValue |= 0xFFFFFFFFu << (8 * dwUsed);  // sign-extend
  }
  return static_cast<int>(dwValue);
}

DWORD CParamConvert::ParamToDWORD(const _PARAMETER* pParam) {
  DWORD dwUsed = 0;
  return ReadBigEndian(pParam, &dwUsed);
}

void CParamConvert::CopyOctet(unsigned char* pDest, int nSize, const _PARAMETER* pParam) {
  if (pDest == nullptr || pParam == nullptr || pParam->pValue == nullptr || nSize <= 0) {
    return;
  }
  size_t nCopy = static_cast<size_t>(nSize);
  if (pParam->dwLength < nCopy) {
    nCopy = pParam->dwLength;
  }
  std::memcpy(pDest, pParam->pValue, nCopy);
}

void CParamConvert::CopyOctet(char* pDest, int nSize, const _PARAMETER* pParam) {
  CopyOctet(reinterpret_cast<unsigned char*>(pDest), nSize, pParam);
}

void CParamConvert::CopyString(unsigned char* pDest, int nSize, const _PARAMETER* pParam) {
  if (pDest == nullptr || nSize <= 0) {
    return;
  }
  // For nSize 1 this asks for 0 bytes, CopyOctet returns at once and just the terminator is
  // written.
  CopyOctet(pDest, nSize - 1, pParam);
  pDest[nSize - 1] = 0;
}

void CParamConvert::CopyString(char* pDest, int nSize, const _PARAMETER* pParam) {
  CopyString(reinterpret_cast<unsigned char*>(pDest), nSize, pParam);
}

}  // namespace ZEVOSDK
