/*
 * Turns named setup fields into the bytes of one frame: Row looks the name up among the setup rows
 * of the frame's category and code, and Bytes passes the value on under that row's identifier.
 * Number, Text and Value all end in Bytes. A failure is sticky: later calls still run, but nothing
 * clears the flag, so check Failed once all fields are written.
 */
#include <zevo/lanx/LANXSetupData.h>

#include <cstring>

#include <zevo/runtime/Trace.h>
#include <zevo/util/SecureZero.h>

namespace ZEVOSDK {

CLANXSetupData::CLANXSetupData(const char* pszFunc, BYTE bCategory, WORD wCode)
    : m_pszFunc(pszFunc),
      m_bCategory(bCategory),
      m_wCode(wCode),
      m_nArrayBytes(0),
      m_fFailed(false),
      m_nSecrets(0) {
  std::memset(m_bData, 0, sizeof(m_bData));
  std::memset(m_pSecrets, 0, sizeof(m_pSecrets));
}

CLANXSetupData::~CLANXSetupData() { SecureZero(m_bData, sizeof(m_bData)); }

int CLANXSetupData::DataLength() const {
  return CLANX::GetSetupDataFieldLength(m_bCategory, m_wCode) + m_nArrayBytes;
}

size_t CLANXSetupData::TextLength(const char* pszText, size_t nSize) {
  const void* pEnd = std::memchr(pszText, 0, nSize);
  return pEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(pEnd) - pszText) : nSize;
}

void CLANXSetupData::Bytes(const char* pszName, const void* pValue, size_t nLength, bool fSecret) {
  const PARSE_INFO* pRow = Row(pszName);
  if (pRow == nullptr) return;
  _PARAMETER param;
  param.dwType = pRow->dwType;
  param.pValue = static_cast<unsigned char*>(const_cast<void*>(pValue));
  param.dwLength = static_cast<DWORD>(nLength);
  // The secret limit is tested before the write, so a secret that could not be recorded for
  // HideSecrets never reaches the data.
  if (nLength > 0xFFFF || (fSecret && m_nSecrets == kMaxSecrets) ||
      !CLANX::SetSetupParam(m_bData, LANX_MAX_DATA, pRow->dwParamID, &param)) {
    Fail(pszName);
    return;
  }
  // Lengths add up per call, so write an array field only once per frame.
  if (pRow->dwCount != 0) m_nArrayBytes += static_cast<int>(nLength);
  if (fSecret) m_pSecrets[m_nSecrets++] = pRow;
}

void CLANXSetupData::Number(const char* pszName, DWORD dwValue) {
  const PARSE_INFO* pRow = Row(pszName);
  if (pRow == nullptr) return;
  const DWORD dwLength = pRow->dwLength;
  // A 1-byte field refuses 256, since 256 >> 8 is 1. Four-byte fields skip the shift, because
  // shifting a 32-bit value by 32 is undefined.
  if (dwLength == 0 || dwLength > 4 || (dwLength < 4 && (dwValue >> (8 * dwLength)) != 0)) {
    Fail(pszName);
    return;
  }
  BYTE b[4];
  for (DWORD i = 0; i < dwLength; ++i) {
    // 0x0102 in a 2-byte field is shifted by 8, then 0, giving 01 02.
    b[i] = static_cast<BYTE>(dwValue >> (8 * (dwLength - 1 - i)));
  }
  Bytes(pszName, b, dwLength);
}

void CLANXSetupData::Text(const char* pszName, const char* pszText, size_t nSize) {
  Bytes(pszName, pszText, TextLength(pszText, nSize));
}

void CLANXSetupData::Value(const char* pszName, const _PARAMETER* pParam, DWORD dwReplyID) {
  if (pParam == nullptr) {
    ZEVO_TRACE("CLANX::%s\tno stored reply field %08X\n", m_pszFunc, (unsigned int)dwReplyID);
    m_fFailed = true;
    return;
  }
  Bytes(pszName, pParam->pValue, pParam->dwLength);
}

void CLANXSetupData::HideSecrets(BYTE* pCopy, int nDataLength) const {
  for (int i = 0; i < m_nSecrets; ++i) {
    const PARSE_INFO& row = *m_pSecrets[i];
    // Covers the field's full span, not just the bytes written: WEPKey clears up to 485 bytes from
    // offset 10, cut at nDataLength.
    const DWORD dwSpan = row.dwLength * (row.dwCount == 0 ? 1 : row.dwCount);
    for (DWORD j = 0; j < dwSpan && static_cast<int>(row.dwOffset + j) < nDataLength; ++j) {
      pCopy[row.dwOffset + j] = 0;
    }
  }
}

const PARSE_INFO* CLANXSetupData::Find(const char* pszName) const {
  for (int i = 0; g_LANXParseInfo[i].dwParamID != LANX_PARAM_END; ++i) {
    const PARSE_INFO& row = g_LANXParseInfo[i];
    // Setup and reply rows can share name, category and code, as NICLocation does, so replies are
    // skipped.
    if (!row.bReply && row.bCategory == m_bCategory && row.wCode == m_wCode &&
        std::strcmp(row.szName, pszName) == 0) {
      return &row;
    }
  }
  return nullptr;
}

const PARSE_INFO* CLANXSetupData::Row(const char* pszName) {
  const PARSE_INFO* pRow = Find(pszName);
  if (pRow == nullptr) Fail(pszName);
  return pRow;
}

void CLANXSetupData::Fail(const char* pszName) {
  ZEVO_TRACE("CLANX::%s\tcan't set %02X-%04X %s\n", m_pszFunc, (unsigned int)m_bCategory,
             (unsigned int)m_wCode, pszName);
  m_fFailed = true;
}

}  // namespace ZEVOSDK
