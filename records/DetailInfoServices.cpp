// The decoders of the service groups of the detail tree: NetWare, MS
// network, AppleTalk, the card's SNMP agent, its clock and the printer
// service.
#include <climits>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>

#include <zevo/records/DetailInfo.h>
#include <zevo/records/DetailReader.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

namespace {

// The DateAndTime octets of the year, the least a card clock is built from.
constexpr DWORD kDateAndTimeYear = 2;

// "PrintMode" bits of 01-0021.
constexpr BYTE kPrintModeActive = 0x40;
constexpr BYTE kPrintModeRemote = 0x01;
constexpr BYTE kPrintModeNDS = 0x80;

// NDS context names: two UTF-16LE values of 256 bytes.
constexpr int kNDSContextPart = 256;

// Bit 0x1 of kalTimeSetupSupport: the card reports its supported time range.
constexpr BYTE kTimeRangeReported = 0x01;

const char* RunModeName(NETWARE_RUNMODE e) {
  switch (e) {
    case NETWARE_RUNMODE_STANDBY:
      return "Standby";
    case NETWARE_RUNMODE_PSERVER_BINDERY:
      return "PrintServer/Bindery";
    case NETWARE_RUNMODE_PSERVER_NDS:
      return "PrintServer/NDS";
    case NETWARE_RUNMODE_REMOTE_PRINTER:
      return "RemotePrinter";
  }
  return "Unknown";
}

// Run mode from the "PrintMode" byte: inactive -> standby; else the remote
// bit -> remote printer; else the NDS bit -> NDS print server; else bindery.
NETWARE_RUNMODE RunModeFromPrintMode(BYTE m) {
  if ((m & kPrintModeActive) == 0) {
    return NETWARE_RUNMODE_STANDBY;
  }
  if ((m & kPrintModeRemote) != 0) {
    return NETWARE_RUNMODE_REMOTE_PRINTER;
  }
  if ((m & kPrintModeNDS) != 0) {
    return NETWARE_RUNMODE_PSERVER_NDS;
  }
  return NETWARE_RUNMODE_PSERVER_BINDERY;
}

// UTF-16LE text (nBytes bytes, up to its first zero unit) into the
// multibyte encoding of the process's C locale, at most nSize - 1 bytes and a
// terminator. A character the locale cannot show, or that this platform's
// wchar_t cannot hold, becomes '?'; a character that would not fit whole is
// left out with everything after it.
void WideToMultibyte(const BYTE* pWide, int nBytes, char* pDst, int nSize) {
  if (nSize <= 0) {
    return;
  }
  std::mbstate_t state;
  std::memset(&state, 0, sizeof(state));
  int nOut = 0;
  for (int i = 0; i + 1 < nBytes;) {
    unsigned long cp = pWide[i] | (static_cast<unsigned long>(pWide[i + 1]) << 8);
    i += 2;
    if (cp == 0) {
      break;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < nBytes) {
      unsigned long lo = pWide[i] | (static_cast<unsigned long>(pWide[i + 1]) << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    char mb[MB_LEN_MAX];
    size_t n = static_cast<size_t>(-1);
    bool fSurrogate = cp >= 0xD800 && cp <= 0xDFFF;
    bool fFits = cp <= static_cast<unsigned long>(WCHAR_MAX);
    if (!fSurrogate && fFits) {
      n = std::wcrtomb(mb, static_cast<wchar_t>(cp), &state);
    }
    if (n == static_cast<size_t>(-1)) {
      std::memset(&state, 0, sizeof(state));
      mb[0] = '?';
      n = 1;
    }
    if (nOut + static_cast<int>(n) > nSize - 1) {
      break;
    }
    std::memcpy(pDst + nOut, mb, n);
    nOut += static_cast<int>(n);
  }
  pDst[nOut] = '\0';
}

// The server password of a print server: the first wPasswordLength bytes of
// the stored value, at most what the field and the reply hold. Not traced.
void DecodeServerPassword(CDetailReader& r, WORD wPasswordLength, char* pDst, int nSize) {
  const BYTE* p = nullptr;
  DWORD dwSize = 0;
  int nBytes = 0;
  int nMax = wPasswordLength < nSize - 1 ? wPasswordLength : nSize - 1;
  if (r.Records(0x0100210C, nMax, &p, &dwSize, &nBytes) && dwSize == 1) {
    std::memcpy(pDst, p, static_cast<size_t>(nBytes));
  }
}

// One trap entry from three objects, in the order enable, community name,
// address: TRUE when all three were read. The community name is a secret
// and is not traced.
template <typename Entry, int nAddress>
BOOL DecodeTrapEntry(CDetailReader& r, Entry& e, BYTE (Entry::*pAddress)[nAddress],
                     const DETAIL_SOURCE& enable, const DETAIL_SOURCE& community,
                     const DETAIL_SOURCE& address, const std::string& sPath) {
  if (!r.Number(enable, &e.dwEnable, (sPath + ".dwEnable").c_str())) {
    return FALSE;
  }
  if (!r.SecretText(community, e.cCommunityName, sizeof(e.cCommunityName))) {
    return FALSE;
  }
  if (!r.Octets(address, e.*pAddress, nAddress,
                (sPath + (nAddress == 4 ? ".bIPAddress" : ".bIPXAddress")).c_str())) {
    return FALSE;
  }
  e.IsSupport = TRUE;
  r.TraceBool((sPath + ".IsSupport").c_str(), e.IsSupport);
  return TRUE;
}

}  // namespace

// ---- NetWare --------------------------------------------------------------

void CDetailInfo::PacketToParamNetWare() {
  ZEVO_TRACE("CDetailInfo::PacketToParamNetWare\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamNetWare");
  DETAIL_NETWARE& w = m_Param.NetWare;

  w.IsSupportGroup = r.Has(LanxField(0x00002002));
  r.TraceBool("NetWare.IsSupportGroup", w.IsSupportGroup);
  if (!w.IsSupportGroup) {
    return;
  }
  r.Bool(LanxField(0x00002002), &w.bEnableIPX, "NetWare.bEnableIPX");
  r.Number(LanxField(0x00002003), &w.Basic.bFrameType, "NetWare.Basic.bFrameType");
  _PARAMETER param;
  if (r.Read(LanxField(0x01002106), &param)) {
    w.Basic.eRunMode = RunModeFromPrintMode(static_cast<BYTE>(ParamToDWORD(&param)));
    ZEVO_TRACE("CDetailInfo::PacketToParamNetWare\tNetWare.Basic.eRunMode = %s\n",
               RunModeName(w.Basic.eRunMode));
  }
  DecodeNetWarePrintServer(r);

  DETAIL_NETWARE_REMOTE& rp = w.RemotePrinter;
  r.Text(LanxField(0x01002204), rp.cPrimaryPrintServerName, sizeof(rp.cPrimaryPrintServerName),
         "NetWare.RemotePrinter.cPrimaryPrintServerName");
  r.Number(LanxField(0x01002205), &rp.bPrimaryPrintServerPort,
           "NetWare.RemotePrinter.bPrimaryPrintServerPort");
}

// NetWare.BinderyPrintServer and NetWare.NDSPrintServer: each filled in its
// own run mode, the polling interval in both whatever the mode.
void CDetailInfo::DecodeNetWarePrintServer(CDetailReader& r) {
  DETAIL_NETWARE& w = m_Param.NetWare;
  const bool fBindery = w.Basic.eRunMode == NETWARE_RUNMODE_PSERVER_BINDERY;
  const bool fNDS = w.Basic.eRunMode == NETWARE_RUNMODE_PSERVER_NDS;

  DETAIL_NETWARE_BINDERY& b = w.BinderyPrintServer;
  if (fBindery) {
    r.Text(LanxField(0x01002107), b.cPrintServerName, sizeof(b.cPrintServerName),
           "NetWare.BinderyPrintServer.cPrintServerName");
    r.Text(LanxField(0x01002108), b.cPrimaryFileServerName, sizeof(b.cPrimaryFileServerName),
           "NetWare.BinderyPrintServer.cPrimaryFileServerName");
  }
  r.Number(LanxField(0x01002109), &b.wPollingInterval,
           "NetWare.BinderyPrintServer.wPollingInterval");
  if (fBindery) {
    r.Number(LanxField(0x0100210A), &b.wCipherType, "NetWare.BinderyPrintServer.wCipherType");
    r.Number(LanxField(0x0100210B), &b.wPasswordLength,
             "NetWare.BinderyPrintServer.wPasswordLength");
    DecodeServerPassword(r, b.wPasswordLength, b.cServerPassword, sizeof(b.cServerPassword));
  }

  DETAIL_NETWARE_NDS& d = w.NDSPrintServer;
  if (fNDS) {
    r.Text(LanxField(0x00002104), d.cNDSTreeName, sizeof(d.cNDSTreeName),
           "NetWare.NDSPrintServer.cNDSTreeName");
    // The context name is UTF-16LE text in two 256-byte values (00-0021
    // and 00-0022), shown in the process's multibyte encoding.
    BYTE wide[2 * kNDSContextPart];
    std::memset(wide, 0, sizeof(wide));
    _PARAMETER param;
    if (r.Read(LanxField(0x00002105), &param)) {
      CopyString(wide, kNDSContextPart, &param);
    }
    if (r.Read(LanxField(0x00002201), &param)) {
      CopyString(wide + kNDSContextPart, kNDSContextPart, &param);
    }
    WideToMultibyte(wide, sizeof(wide), d.cNDSContext, sizeof(d.cNDSContext));
    r.TraceText("NetWare.NDSPrintServer.cNDSContext", d.cNDSContext);
    r.Text(LanxField(0x01002107), d.cPrintServerName, sizeof(d.cPrintServerName),
           "NetWare.NDSPrintServer.cPrintServerName");
  }
  r.Number(LanxField(0x01002109), &d.wPollingInterval, "NetWare.NDSPrintServer.wPollingInterval");
  if (fNDS) {
    r.Number(LanxField(0x0100210A), &d.wCipherType, "NetWare.NDSPrintServer.wCipherType");
    r.Number(LanxField(0x0100210B), &d.wPasswordLength, "NetWare.NDSPrintServer.wPasswordLength");
    DecodeServerPassword(r, d.wPasswordLength, d.cServerPassword, sizeof(d.cServerPassword));
  }
}

// ---- MSNetwork ------------------------------------------------------------

void CDetailInfo::PacketToParamMSNetwork() {
  ZEVO_TRACE("CDetailInfo::PacketToParamMSNetwork\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamMSNetwork");
  DETAIL_MSNETWORK& m = m_Param.MSNetwork;

  // A unicast card answered 00-0040 and 01-0040, a broadcast-only card
  // 00-0041 and 01-0041.
  const bool fUnicast = IsUnicast() != FALSE;
  const DWORD dwEnable = fUnicast ? 0x00004003 : 0x00004105;
  m.IsSupportGroup = r.Has(LanxField(dwEnable));
  r.TraceBool("MSNetwork.IsSupportGroup", m.IsSupportGroup);
  if (m.IsSupportGroup) {
    r.Bool(LanxField(dwEnable), &m.bEnableNetBEUI, "MSNetwork.bEnableNetBEUI");
    r.Text(LanxField(fUnicast ? 0x00004004 : 0x00004106), m.cDomainName, sizeof(m.cDomainName),
           "MSNetwork.cDomainName");
    r.Text(LanxField(fUnicast ? 0x00004005 : 0x00004107), m.cNodeName, sizeof(m.cNodeName),
           "MSNetwork.cNodeName");
  }

  const DWORD dwDevice = fUnicast ? 0x01004001 : 0x01004103;
  m.PrinterDevice.IsSupport = r.Has(LanxField(dwDevice));
  r.TraceBool("MSNetwork.PrinterDevice.IsSupport", m.PrinterDevice.IsSupport);
  if (m.PrinterDevice.IsSupport) {
    r.Text(LanxField(dwDevice), m.PrinterDevice.cPrinterDeviceName,
           sizeof(m.PrinterDevice.cPrinterDeviceName),
           "MSNetwork.PrinterDevice.cPrinterDeviceName");
  }

  m.Shared.IsSupport = r.Has(LanxField(0x05001003));
  r.TraceBool("MSNetwork.Shared.IsSupport", m.Shared.IsSupport);
  if (m.Shared.IsSupport) {
    r.Text(LanxField(0x05001003), m.Shared.cSharedName, sizeof(m.Shared.cSharedName),
           "MSNetwork.Shared.cSharedName");
  }
}

// ---- AppleTalk ------------------------------------------------------------

void CDetailInfo::PacketToParamAppleTalk() {
  ZEVO_TRACE("CDetailInfo::PacketToParamAppleTalk\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamAppleTalk");
  DETAIL_APPLETALK& a = m_Param.AppleTalk;

  a.IsSupportGroup = r.Has(LanxField(0x00003004));
  r.TraceBool("AppleTalk.IsSupportGroup", a.IsSupportGroup);
  if (!a.IsSupportGroup) {
    return;
  }
  r.Bool(LanxField(0x00003004), &a.bEnableAppleTalk, "AppleTalk.bEnableAppleTalk");
  r.Number(LanxField(0x00003005), &a.bNICATNetID, "AppleTalk.bNICATNetID");
  r.Number(LanxField(0x00003006), &a.wNetworkID, "AppleTalk.wNetworkID");
  r.Text(LanxField(0x00003007), a.cZoneName, sizeof(a.cZoneName), "AppleTalk.cZoneName");
  r.Text(LanxField(0x01003002), a.cPrinterObjectName, sizeof(a.cPrinterObjectName),
         "AppleTalk.cPrinterObjectName");
  r.Number(LanxField(0x01003005), &a.bMaxEntities, "AppleTalk.bMaxEntities");
  r.Text(LanxField(0x01003101), a.cEntityType, sizeof(a.cEntityType), "AppleTalk.cEntityType");
  // Records of 32 bytes, each into the first 32 bytes of an entry.
  const BYTE* p = nullptr;
  DWORD dwSize = 0;
  int nEntities = 0;
  if (r.Records(0x01003200, a.bMaxEntities, &p, &dwSize, &nEntities) &&
      dwSize < sizeof(a.cEntityTypeTable[0])) {
    for (int i = 0; i < nEntities && i < DETAIL_ENTITY_TYPE_COUNT; ++i) {
      std::memcpy(a.cEntityTypeTable[i], p + i * dwSize, dwSize);
      r.TraceText(CDetailReader::Indexed("AppleTalk.cEntityTypeTable[%d]", i).c_str(),
                  a.cEntityTypeTable[i]);
    }
  }
}

// ---- SNMP -----------------------------------------------------------------

void CDetailInfo::PacketToParamSNMP() {
  ZEVO_TRACE("CDetailInfo::PacketToParamSNMP\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamSNMP");
  DETAIL_SNMP& s = m_Param.SNMP;

  s.IsSupportGroup = r.Has(SnmpObject(SNMP_DETAIL_COMMUNITY_NAME1));
  r.TraceBool("SNMP.IsSupportGroup", s.IsSupportGroup);
  if (!s.IsSupportGroup) {
    return;
  }
  // The community names are the agent's passwords: stored, never traced.
  r.SecretText(SnmpObject(SNMP_DETAIL_COMMUNITY_NAME1), s.cCommunityName1,
               sizeof(s.cCommunityName1));
  r.SecretText(SnmpObject(SNMP_DETAIL_COMMUNITY_NAME2), s.cCommunityName2,
               sizeof(s.cCommunityName2));
  DecodeIPTraps(r);
  DecodeIPXTraps(r);
}

// SNMP.IPTrap: the trap table (objects 2 to 4, one row per destination) or,
// on cards without it, the two fixed destinations (objects 5 to 10).
void CDetailInfo::DecodeIPTraps(CDetailReader& r) {
  DETAIL_SNMP_IP_TRAP& t = m_Param.SNMP.IPTrap;
  for (int i = 0; i < DETAIL_TRAP_COUNT; ++i) {
    if (!DecodeTrapEntry(r, t.Table[i], &DETAIL_SNMP_IP_TRAP_ENTRY::bIPAddress,
                         SnmpObject(SNMP_DETAIL_TRAP_IP_ENABLE, i),
                         SnmpObject(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME, i),
                         SnmpObject(SNMP_DETAIL_TRAP_IP_ADDRESS, i),
                         CDetailReader::Indexed("SNMP.IPTrap.Table[%d]", i))) {
      break;
    }
    t.IsSupport = TRUE;
  }
  if (!t.IsSupport) {
    struct FIXED_TRAP {
      DWORD dwEnable, dwCommunity, dwAddress;
    };
    const FIXED_TRAP fixed[] = {
        {SNMP_DETAIL_TRAP_IP_ENABLE1, SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1,
         SNMP_DETAIL_TRAP_IP_ADDRESS1},
        {SNMP_DETAIL_TRAP_IP_ENABLE2, SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2,
         SNMP_DETAIL_TRAP_IP_ADDRESS2},
    };
    for (int i = 0; i < 2; ++i) {
      if (!DecodeTrapEntry(r, t.Table[i], &DETAIL_SNMP_IP_TRAP_ENTRY::bIPAddress,
                           SnmpObject(fixed[i].dwEnable), SnmpObject(fixed[i].dwCommunity),
                           SnmpObject(fixed[i].dwAddress),
                           CDetailReader::Indexed("SNMP.IPTrap.Table[%d]", i))) {
        break;
      }
      t.IsSupport = TRUE;
    }
  }
  r.TraceBool("SNMP.IPTrap.IsSupport", t.IsSupport);
}

// SNMP.IPXTrap: the IPX trap table (objects 11 to 13).
void CDetailInfo::DecodeIPXTraps(CDetailReader& r) {
  DETAIL_SNMP_IPX_TRAP& t = m_Param.SNMP.IPXTrap;
  for (int i = 0; i < DETAIL_TRAP_COUNT; ++i) {
    if (!DecodeTrapEntry(r, t.Table[i], &DETAIL_SNMP_IPX_TRAP_ENTRY::bIPXAddress,
                         SnmpObject(SNMP_DETAIL_TRAP_IPX_ENABLE, i),
                         SnmpObject(SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME, i),
                         SnmpObject(SNMP_DETAIL_TRAP_IPX_ADDRESS, i),
                         CDetailReader::Indexed("SNMP.IPXTrap.Table[%d]", i))) {
      break;
    }
    t.IsSupport = TRUE;
  }
  r.TraceBool("SNMP.IPXTrap.IsSupport", t.IsSupport);
}

// ---- Time -----------------------------------------------------------------

void CDetailInfo::PacketToParamTime(int64_t tNow) {
  ZEVO_TRACE("CDetailInfo::PacketToParamTime\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamTime");
  DETAIL_TIME& t = m_Param.Time;
  m_NIFTime = 0;
  m_TimeSpan = 0;
  m_OrgTimeSpan = 0;

  _PARAMETER param;
  t.IsSupportGroup = r.Read(SnmpObject(SNMP_DETAIL_TIME_SETUP_SUPPORT), &param);
  r.TraceBool("Time.IsSupportGroup", t.IsSupportGroup);
  if (!t.IsSupportGroup) {
    return;
  }
  t.bTimeSetupSupport = static_cast<BYTE>(ParamToDWORD(&param) & 0xFF);
  r.TraceNumber("Time.bTimeSetupSupport", t.bTimeSetupSupport);
  if (r.Read(SnmpObject(SNMP_DETAIL_TIME_DATE_AND_TIME), &param)) {
    CopyOctet(t.bDateAndTime, sizeof(t.bDateAndTime), &param);
    r.TraceOctets("Time.bDateAndTime", t.bDateAndTime, sizeof(t.bDateAndTime));
    // The clock is built from what was read: a value shorter than the
    // calendar's seven octets leaves the missing ones 0, and a later clock
    // write still adds the card's span. Without its year there is no clock.
    if (param.dwLength >= kDateAndTimeYear) DecodeCardClock(tNow);
  }
  r.Int(SnmpObject(SNMP_DETAIL_TIME_DIFFERENCE), &t.nTimeDifference, "Time.nTimeDifference");
  if ((t.bTimeSetupSupport & kTimeRangeReported) != 0) {
    r.Octets(SnmpObject(SNMP_DETAIL_TIME_MIN_DATE_AND_TIME), t.bMinDateAndTime,
             sizeof(t.bMinDateAndTime), "Time.bMinDateAndTime");
    r.Octets(SnmpObject(SNMP_DETAIL_TIME_MAX_DATE_AND_TIME), t.bMaxDateAndTime,
             sizeof(t.bMaxDateAndTime), "Time.bMaxDateAndTime");
  }
  r.Number(SnmpObject(SNMP_DETAIL_TIME_SERVER_ENABLE), &t.dwTimeServerEnable,
           "Time.dwTimeServerEnable");
  r.Text(SnmpObject(SNMP_DETAIL_TIME_SERVER_ADDRESS), t.cTimeServerAddress,
         sizeof(t.cTimeServerAddress), "Time.cTimeServerAddress");
  r.Number(SnmpObject(SNMP_DETAIL_TIME_SERVER_INTERVAL), &t.dwTimeServerInterval,
           "Time.dwTimeServerInterval");
}

// The card's clock from Time.bDateAndTime (RFC 2579 DateAndTime: year
// big-endian in two octets, month, day, hour, minutes, seconds; the
// deci-seconds and the offset from UTC are not used), taken as the
// computer's local time, and its span to the computer's clock tNow.
void CDetailInfo::DecodeCardClock(int64_t tNow) {
  const BYTE* d = m_Param.Time.bDateAndTime;
  std::tm tm;
  std::memset(&tm, 0, sizeof(tm));
  tm.tm_year = ((d[0] << 8) | d[1]) - 1900;
  // A DateAndTime cut short leaves month and day 0, which no date has:
  // they count as the first, as mktime would otherwise step back into the
  // month and the year before.
  tm.tm_mon = d[2] == 0 ? 0 : d[2] - 1;
  tm.tm_mday = d[3] == 0 ? 1 : d[3];
  tm.tm_hour = d[4];
  tm.tm_min = d[5];
  tm.tm_sec = d[6];
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) {
    ZEVO_TRACE("CDetailInfo::PacketToParamTime\tcan't convert the card's clock\n");
    return;
  }
  m_NIFTime = static_cast<int64_t>(t);
  m_TimeSpan = m_NIFTime - tNow;
  m_OrgTimeSpan = m_TimeSpan;
  ZEVO_TRACE("CDetailInfo::PacketToParamTime\ttime span %s\n",
             std::to_string(static_cast<long long>(m_TimeSpan)).c_str());
}

// ---- PrintService ---------------------------------------------------------

void CDetailInfo::PacketToParamPrintService() {
  ZEVO_TRACE("CDetailInfo::PacketToParamPrintService\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamPrintService");
  r.Bool(LanxField(0x01000103), &m_Param.PrintService.bPrinterService,
         "PrintService.bPrinterService");
}

}  // namespace ZEVOSDK
