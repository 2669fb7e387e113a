/*
 * Gives a protocol record its defaults from a constant table. SetProtocolType copies the limit and
 * the priority into the record, where they can be changed later; the name and the direct flag are
 * looked up from the stored type on every call.
 */
#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

namespace {

struct ProtocolRow {
  DWORD dwProtocolType;
  const char* pszName;
  BOOL fDirect;
  int nMaxInstance;
  DWORD dwPriority;
};

// One row per known protocol type; the last row is for every other value.
const ProtocolRow kProtocols[] = {
    {PROTOCOL_UDP, "UDP", FALSE, 16, 2},
    {PROTOCOL_USB, "USB", TRUE, 1, 1},
};
const ProtocolRow kUnknownProtocol = {0, "unknown", FALSE, 1, 0};

const ProtocolRow& FindRow(DWORD dwProtocolType) {
  for (const ProtocolRow& row : kProtocols) {
    if (row.dwProtocolType == dwProtocolType) return row;
  }
  return kUnknownProtocol;
}

}  // namespace

CProtocolType::CProtocolType() : m_fUseProbeEx(FALSE) { SetProtocolType(0); }

CProtocolType::CProtocolType(const CProtocolType* pSrc) : CProtocolType() {
  if (pSrc != nullptr) *this = *pSrc;
}

CProtocolType::CProtocolType(const CProtocolType& src) = default;

CProtocolType& CProtocolType::operator=(const CProtocolType& src) = default;

CProtocolType::~CProtocolType() = default;

void CProtocolType::SetProtocolType(DWORD dwProtocolType) {
  const ProtocolRow& row = FindRow(dwProtocolType);
  // Stores the caller's value, not the row's: type 0x10 stays 0x10 although it takes the limit and
  // priority of the unknown row.
  m_dwProtocolType = dwProtocolType;
  m_nMaxInstance = row.nMaxInstance;
  m_dwPriority = row.dwPriority;
}

const char* CProtocolType::GetProtocolName() const { return FindRow(m_dwProtocolType).pszName; }

BOOL CProtocolType::IsDirect() const { return FindRow(m_dwProtocolType).fDirect; }

}  // namespace ZEVOSDK
