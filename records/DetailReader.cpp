/*
 * Fetches single values out of a detail record, converts them to the type of the caller's field
 * and traces them, secrets excepted. The store functions share one path: Read picks the reply
 * field or the SNMP object, a CDetailInfo helper converts the raw bytes, and a Trace function
 * formats the result for the log. Records works differently: it computes from the parameter table
 * and the stored packet how many whole array entries a decoder may walk.
 */
#include <zevo/records/DetailReader.h>

#include <cstdio>
#include <cstring>

#include <zevo/lanx/LANX.h>
#include <zevo/lanx/ParamTable.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// Bytes a byte array may show in one trace line (the line is cut beyond).
constexpr int kMaxTracedOctets = 256;

}  // namespace

// Both pointers are kept as they are, so the record and the name text must outlive the reader.
CDetailReader::CDetailReader(CDetailInfo* pInfo, const char* pszDecoder)
    : m_pInfo(pInfo), m_pszDecoder(pszDecoder) {}

BOOL CDetailReader::Read(const DETAIL_SOURCE& src, _PARAMETER* pParam) {
  if (src.fSNMP) {
    return m_pInfo->GetSNMPReplyParam(src.dwID, pParam, src.nIndex);
  }
  return m_pInfo->GetReplyParam(src.dwID, pParam);
}

BOOL CDetailReader::Has(const DETAIL_SOURCE& src) {
  _PARAMETER param;
  return Read(src, &param);
}

BOOL CDetailReader::ReadDWORD(const DETAIL_SOURCE& src, DWORD* pdw) {
  _PARAMETER param;
  if (!Read(src, &param)) {
    return FALSE;
  }
  *pdw = CDetailInfo::ParamToDWORD(&param);
  return TRUE;
}

BOOL CDetailReader::Bool(const DETAIL_SOURCE& src, BOOL* pDst, const char* pszPath) {
  DWORD dw = 0;
  if (!ReadDWORD(src, &dw)) {
    return FALSE;
  }
  *pDst = static_cast<BOOL>(dw);
  // The value is stored as read, not reduced to 0 or 1: a reply of 2 stores 2 and is traced as
  // TRUE.
  TraceBool(pszPath, *pDst);
  return TRUE;
}

BOOL CDetailReader::Int(const DETAIL_SOURCE& src, int* pDst, const char* pszPath) {
  _PARAMETER param;
  if (!Read(src, &param)) {
    return FALSE;
  }
  *pDst = CDetailInfo::ParamToInt(&param);
  TraceInt(pszPath, *pDst);
  return TRUE;
}

BOOL CDetailReader::IPv4(const DETAIL_SOURCE& src, DWORD* pDst, const char* pszPath) {
  DWORD dw = 0;
  if (!ReadDWORD(src, &dw)) {
    return FALSE;
  }
  *pDst = dw;
  TraceIPv4(pszPath, dw);
  return TRUE;
}

BOOL CDetailReader::SecretText(const DETAIL_SOURCE& src, char* pDst, int nSize) {
  _PARAMETER param;
  if (!Read(src, &param)) {
    return FALSE;
  }
  CDetailInfo::CopyString(pDst, nSize, &param);
  return TRUE;
}

BOOL CDetailReader::Text(const DETAIL_SOURCE& src, char* pDst, int nSize, const char* pszPath) {
  if (!SecretText(src, pDst, nSize)) {
    return FALSE;
  }
  // Traces the copy in pDst, so the line shows the text as cut to the field.
  TraceText(pszPath, pDst);
  return TRUE;
}

BOOL CDetailReader::Octets(const DETAIL_SOURCE& src, BYTE* pDst, int nSize, const char* pszPath) {
  _PARAMETER param;
  if (!Read(src, &param)) {
    return FALSE;
  }
  CDetailInfo::CopyOctet(pDst, nSize, &param);
  TraceOctets(pszPath, pDst, nSize);
  return TRUE;
}

// The outputs are cleared first, so a failed call leaves null and zeros, unlike the store
// functions, which keep the old value.
BOOL CDetailReader::Records(DWORD dwParamID, int nMax, const BYTE** ppFirst, DWORD* pdwSize,
                            int* pnCount) {
  *ppFirst = nullptr;
  *pdwSize = 0;
  *pnCount = 0;
  int nRow = CLANX::FindParseInfoIndex(dwParamID);
  _PARAMETER param;
  // The row must be tested before it indexes g_LANXParseInfo.
  if (nRow < 0 || !m_pInfo->GetReplyParam(dwParamID, &param)) {
    return FALSE;
  }
  const PARSE_INFO& row = g_LANXParseInfo[nRow];
  _PACKET* pPacket = m_pInfo->FindPacket(row.bCategory, row.wCode);
  // A zero record length would make the count below divide by zero.
  if (pPacket == nullptr || row.dwLength == 0) {
    return FALSE;
  }
  // The data the reply holds: its header's data length, within the stored bytes.
  DWORD dwStored = pPacket->dwLength > static_cast<DWORD>(PACKET_DATA_SIZE)
                       ? static_cast<DWORD>(PACKET_DATA_SIZE)
                       : pPacket->dwLength;
  DWORD dwData = (static_cast<DWORD>(pPacket->bData[12]) << 8) | pPacket->bData[13];
  // Must come before the subtraction: the sizes are unsigned, so a reply shorter than the header
  // would wrap to a huge length.
  if (dwStored < static_cast<DWORD>(LANX_HEADER_SIZE)) {
    return FALSE;
  }
  if (dwData > dwStored - LANX_HEADER_SIZE) {
    dwData = dwStored - LANX_HEADER_SIZE;
  }
  // At least one whole record must fit, which also keeps dwData - row.dwOffset from wrapping.
  if (dwData < row.dwOffset + row.dwLength) {
    return FALSE;
  }
  // A trailing partial record is dropped: with 37 data bytes, offset 4 and length 10, (37 - 4) /
  // 10 gives 3 records and leaves 3 bytes out.
  DWORD dwRecords = (dwData - row.dwOffset) / row.dwLength;
  // A table count of 0 still allows one record.
  DWORD dwLimit = row.dwCount == 0 ? 1 : row.dwCount;
  if (dwRecords > dwLimit) {
    dwRecords = dwLimit;
  }
  // A negative nMax would turn into a huge limit in the unsigned cast. With nMax 0 the call
  // returns TRUE and a count of 0.
  if (nMax < 0) {
    nMax = 0;
  }
  if (dwRecords > static_cast<DWORD>(nMax)) {
    dwRecords = static_cast<DWORD>(nMax);
  }
  *ppFirst = param.pValue;
  *pdwSize = row.dwLength;
  *pnCount = static_cast<int>(dwRecords);
  return TRUE;
}

void CDetailReader::TraceValue(const char* pszPath, const char* pszValue) {
  ZEVO_TRACE("%s\t%s = %s\n", m_pszDecoder, pszPath, pszValue);
}

void CDetailReader::TraceBool(const char* pszPath, BOOL fValue) {
  TraceValue(pszPath, fValue ? "TRUE" : "FALSE");
}

void CDetailReader::TraceNumber(const char* pszPath, DWORD dwValue) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%u", static_cast<unsigned int>(dwValue));
  TraceValue(pszPath, sz);
}

void CDetailReader::TraceInt(const char* pszPath, int nValue) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%d", nValue);
  TraceValue(pszPath, sz);
}

void CDetailReader::TraceIPv4(const char* pszPath, DWORD dwValue) {
  char sz[20];
  // Highest byte first: 0xC0A80001 is written as 192.168.0.1. The longest text takes 15 characters
  // and a terminator.
  std::snprintf(sz, sizeof(sz), "%d.%d.%d.%d", static_cast<int>((dwValue >> 24) & 0xFF),
                static_cast<int>((dwValue >> 16) & 0xFF), static_cast<int>((dwValue >> 8) & 0xFF),
                static_cast<int>(dwValue & 0xFF));
  TraceValue(pszPath, sz);
}

// A card's text is escaped: a line feed in a host name must not start a
// forged trace line.
void CDetailReader::TraceText(const char* pszPath, const char* pszValue) {
  if (ZEVO_TqIsOff()) return;
  char szValue[ZEVO_TRACE_HEADER_SIZE];
  ZEVO_TRACE("%s\t%s = \"%s\"\n", m_pszDecoder, pszPath,
             ZEVO_TraceEscape(pszValue, szValue, sizeof(szValue)));
}

void CDetailReader::TraceOctets(const char* pszPath, const BYTE* pValue, int nLength) {
  char sz[kMaxTracedOctets * 2 + 1];
  int n = nLength < kMaxTracedOctets ? nLength : kMaxTracedOctets;
  sz[0] = '\0';
  for (int i = 0; i < n; ++i) {
    // Each turn writes two digits and a terminator, which the next turn overwrites. 256 bytes need
    // 513 characters, the size of sz.
    std::snprintf(sz + i * 2, 3, "%02X", static_cast<unsigned int>(pValue[i]));
  }
  TraceValue(pszPath, sz);
}

void CDetailReader::TraceNote(const char* pszText) {
  ZEVO_TRACE("%s\t%s\n", m_pszDecoder, pszText);
}

std::string CDetailReader::Indexed(const char* pszPattern, int nIndex) {
  std::string s(pszPattern);
  std::string::size_type pos = s.find("%d");
  // The pattern is not used as a format string, so other percent signs stay. "Port[%d].Name" with
  // 3 gives "Port[3].Name"; without a %d the pattern comes back unchanged.
  if (pos != std::string::npos) {
    s.replace(pos, 2, std::to_string(nIndex));
  }
  return s;
}

}  // namespace ZEVOSDK
