/*
 * Decodes a card's stored replies into plain members that an application can read directly. The
 * constructor copies the probe record, packets included, and zeroes the members; PacketToParam
 * then fills them, TCP/IP first and MS network second. Each field goes through ReadNumber or
 * ReadText, which look the value up with the inherited GetReplyParam and leave the member alone
 * when that fails. The address-method tests work on the decoded members, so they mean something
 * only after PacketToParam has run.
 */
#include <zevo/records/PrinterInfo.h>

#include <cstring>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// The reply fields read (LANX parameter table).
constexpr DWORD kNICAutoIP = 0x00001008;
constexpr DWORD kIPAddress = 0x00001009;
constexpr DWORD kSubnetMask = 0x0000100A;
constexpr DWORD kGateway = 0x0000100B;
constexpr DWORD kNICSupportIP = 0x0000100C;
constexpr DWORD kDNSRequest = 0x00001104;
constexpr DWORD kDomainType = 0x00001105;
constexpr DWORD kHostName = 0x00001106;
constexpr DWORD kDomainName = 0x00001107;
constexpr DWORD kEnableNetBEUI = 0x00004003;
constexpr DWORD kMSDomainName = 0x00004004;
constexpr DWORD kMSNodeName = 0x00004005;

// The supported methods of a card that does not report them.
constexpr WORD kDefaultSupportIP = 0x800F;

}  // namespace

CPrinterInfo::CPrinterInfo(CProbeInfo* pProbeInfo)
    : CProbeInfo(pProbeInfo),
      m_wNICAutoIP(0),
      m_dwIPAddress(0),
      m_dwSubnetMask(0),
      m_dwGateway(0),
      m_wNICSupportIP(0),
      m_bDNSRequest(0),
      m_bDomainType(0),
      m_bEnableNetBEUI(0) {
  // The zero fill matters beyond tidiness: CopyString writes the value and the last byte of the
  // buffer, so a shorter text is ended by the zeros put here.
  std::memset(m_szHostName, 0, sizeof(m_szHostName));
  std::memset(m_szDomainName, 0, sizeof(m_szDomainName));
  std::memset(m_szMSDomainName, 0, sizeof(m_szMSDomainName));
  std::memset(m_szMSNodeName, 0, sizeof(m_szMSNodeName));
  ZEVO_TRACE("CPrinterInfo::CPrinterInfo\n");
}

CPrinterInfo::~CPrinterInfo() {
  ZEVO_TRACE("CPrinterInfo::~CPrinterInfo\n");
  Clear();
}

void CPrinterInfo::Clear() { ZEVO_TRACE("CPrinterInfo::Clear\n"); }

void CPrinterInfo::PacketToParam() {
  ZEVO_TRACE("CPrinterInfo::PacketToParam\n");
  Clear();
  PacketToParamTCPIP();
  PacketToParamMSNetwork();
}

template <typename T>
BOOL CPrinterInfo::ReadNumber(DWORD dwParamID, T* p) {
  _PARAMETER param;
  if (!GetReplyParam(dwParamID, &param)) {
    return FALSE;
  }
  *p = static_cast<T>(ParamToDWORD(&param));
  return TRUE;
}

BOOL CPrinterInfo::ReadText(DWORD dwParamID, char* pDest, int nSize) {
  _PARAMETER param;
  if (!GetReplyParam(dwParamID, &param)) {
    return FALSE;
  }
  CopyString(pDest, nSize, &param);
  return TRUE;
}

void CPrinterInfo::PacketToParamTCPIP() {
  ZEVO_TRACE("CPrinterInfo::PacketToParamTCPIP\n");
  // This return comes before the support default is applied, so on a fresh record m_wNICSupportIP
  // stays 0 and all the method tests give FALSE.
  if (!IsUnicast()) {
    return;
  }
  ReadNumber(kNICAutoIP, &m_wNICAutoIP);
  if (!ReadNumber(kNICSupportIP, &m_wNICSupportIP)) {
    m_wNICSupportIP = kDefaultSupportIP;
  }
  ReadNumber(kIPAddress, &m_dwIPAddress);
  ReadNumber(kSubnetMask, &m_dwSubnetMask);
  ReadNumber(kGateway, &m_dwGateway);
  // It is the presence of this field that counts, not its value: a request flag of 0 still lets
  // the type and both names be read.
  if (ReadNumber(kDNSRequest, &m_bDNSRequest)) {
    ReadNumber(kDomainType, &m_bDomainType);
    ReadText(kHostName, m_szHostName, sizeof(m_szHostName));
    ReadText(kDomainName, m_szDomainName, sizeof(m_szDomainName));
  }
}

void CPrinterInfo::PacketToParamMSNetwork() {
  ZEVO_TRACE("CPrinterInfo::PacketToParamMSNetwork\n");
  if (!IsUnicast() || !ReadNumber(kEnableNetBEUI, &m_bEnableNetBEUI)) {
    return;
  }
  // Here, unlike the DNS flag above, the value decides: a card that reports 0 keeps its two MS
  // names empty, and GetNodeName then returns null.
  if (m_bEnableNetBEUI == 0) {
    ZEVO_TRACE("CPrinterInfo::PacketToParamMSNetwork\tm_bEnableNetBEUI is FALSE\n");
    return;
  }
  ReadText(kMSDomainName, m_szMSDomainName, sizeof(m_szMSDomainName));
  ReadText(kMSNodeName, m_szMSNodeName, sizeof(m_szMSNodeName));
}

// Example: methods in use 0x0004 with the default support word 0x800F make IsDHCP TRUE. With
// 0x0010 in use, IsAPIPA is FALSE under that default, because 0x800F lacks the bit.
BOOL CPrinterInfo::TestBoth(WORD wBit, const char* pszTest) const {
  if ((m_wNICAutoIP & wBit) != 0 && (m_wNICSupportIP & wBit) != 0) {
    ZEVO_TRACE("CPrinterInfo::%s\tTRUE\n", pszTest);
    return TRUE;
  }
  return FALSE;
}

BOOL CPrinterInfo::IsManual() { return TestBoth(0x8000, "IsManual"); }
BOOL CPrinterInfo::IsAPIPA() { return TestBoth(0x0010, "IsAPIPA"); }
BOOL CPrinterInfo::IsDHCP() { return TestBoth(0x0004, "IsDHCP"); }
BOOL CPrinterInfo::IsBOOTP() { return TestBoth(0x0002, "IsBOOTP"); }
BOOL CPrinterInfo::IsRARP() { return TestBoth(0x0001, "IsRARP"); }

const char* CPrinterInfo::GetHostName() {
  if (m_szHostName[0] == '\0') {
    ZEVO_TRACE("CPrinterInfo::GetHostName\tnone\n");
    return nullptr;
  }
  return m_szHostName;
}

const char* CPrinterInfo::GetNodeName() {
  if (m_szMSNodeName[0] == '\0') {
    ZEVO_TRACE("CPrinterInfo::GetNodeName\tnone\n");
    return nullptr;
  }
  return m_szMSNodeName;
}

}  // namespace ZEVOSDK
