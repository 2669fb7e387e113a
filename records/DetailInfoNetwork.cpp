// The decoders of the network groups of the detail tree: the wired link,
// the 802.11b and 802.11g settings, the wireless fine settings and security.
#include <cstring>
#include <string>

#include <zevo/records/DetailInfo.h>
#include <zevo/records/DetailReader.h>
#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// Bit 0x2 of NICPhysicalSetup: the wired link can be set up.
constexpr BYTE kPhysicalSetupSupported = 0x02;
// Station modes an older 802.11b card supports.
constexpr BYTE kOlderSupportSTAMode = 7;

// Sizes of the records of the survey and set-up mode arrays.
constexpr DWORD kSSIDNameBytes = 32;  // ESSID/IBSSID record: 32 name bytes, channel byte
constexpr DWORD kModeNameBytes = 32;  // set-up mode: number, 32 name bytes, speed, channels

// A count field and the table of survey records it counts (ESSIDs or
// IBSSIDs): the records are copied as far as the count, the table and the
// stored reply go.
template <typename Entry, char (Entry::*Name)[33]>
void DecodeSurvey(CDetailReader& r, DWORD dwCountID, DWORD dwTableID, BYTE* pCount, Entry* pTable,
                  const char* pszCountPath, const char* pszNamePath, const char* pszChannelPath) {
  // The count has to be decoded before the table, because Records is given *pCount as the number
  // of entries to expect.
  r.Number(LanxField(dwCountID), pCount, pszCountPath);
  const BYTE* pRecord = nullptr;
  DWORD dwSize = 0;
  int nRecords = 0;
  // A record must hold at least 33 bytes, the 32 name bytes and the channel byte read below.
  // Shorter records leave the table as PacketToParam cleared it.
  if (!r.Records(dwTableID, *pCount, &pRecord, &dwSize, &nRecords) || dwSize < kSSIDNameBytes + 1) {
    return;
  }
  // The count comes from the card, so the loop is also held to the size of the table in m_Param.
  for (int i = 0; i < nRecords && i < DETAIL_SSID_TABLE_SIZE; ++i) {
    // Steps by the record size the reader reports, not by 33, so records with extra trailing bytes
    // still line up.
    const BYTE* p = pRecord + i * dwSize;
    Entry& e = pTable[i];
    // Copies 32 bytes into a 33-character array; the last character stays 0 from the clearing in
    // PacketToParam and terminates a name that uses all 32 bytes.
    std::memcpy(e.*Name, p, kSSIDNameBytes);
    e.bChannel = p[kSSIDNameBytes];
    r.TraceText(CDetailReader::Indexed(pszNamePath, i).c_str(), e.*Name);
    r.TraceNumber(CDetailReader::Indexed(pszChannelPath, i).c_str(), e.bChannel);
  }
}

void DecodeESSIDs(CDetailReader& r, BYTE* pCount, DETAIL_ESSID_ENTRY* pTable,
                  const char* pszGroup) {
  std::string sGroup(pszGroup);
  // The "%d" in these paths is left for Indexed to fill in with the entry number. The temporary
  // strings live until the call returns, which is as long as DecodeSurvey uses their pointers. The
  // table ids are fixed, so the 802.11b and 802.11g groups are filled from the same survey
  // replies.
  DecodeSurvey<DETAIL_ESSID_ENTRY, &DETAIL_ESSID_ENTRY::ESSID>(
      r, 0x00005401, 0x00005402, pCount, pTable, (sGroup + ".bESSIDCount").c_str(),
      (sGroup + ".ESSIDTable[%d].ESSID").c_str(), (sGroup + ".ESSIDTable[%d].bChannel").c_str());
}

void DecodeIBSSIDs(CDetailReader& r, BYTE* pCount, DETAIL_IBSSID_ENTRY* pTable,
                   const char* pszGroup) {
  std::string sGroup(pszGroup);
  DecodeSurvey<DETAIL_IBSSID_ENTRY, &DETAIL_IBSSID_ENTRY::IBSSID>(
      r, 0x00005501, 0x00005502, pCount, pTable, (sGroup + ".bIBSSIDCount").c_str(),
      (sGroup + ".IBSSIDTable[%d].IBSSID").c_str(), (sGroup + ".IBSSIDTable[%d].bChannel").c_str());
}

// The fine settings of Network.Detail: the 802.11g reply (00-0063) when the
// card has an 802.11g interface, else the 802.11b reply (00-0051).
struct FINE_SETTING_IDS {
  // The two constants below are filled by position, so a field added or moved here must be added
  // or moved in both of them.
  DWORD dwPowerManagement;
  DWORD dwHiddenStationMode;
  DWORD dwRTSThreshold;
  DWORD dwFragmentThresholdMode;
  DWORD dwFragmentThreshold;
  DWORD dwRoamingMode;
  DWORD dwAPDensity;
};
// The upper digits of an id name the reply and the last two the field in it: 0x0000630E is field
// 0E of reply 00-0063.
constexpr FINE_SETTING_IDS k802_11gFine = {0x0000630E, 0x00006310, 0x00006311, 0x00006312,
                                           0x00006313, 0x00006314, 0x00006315};
// The ids are not a fixed distance from the 802.11g ones (15 against 0E, but 18 against 10), hence
// two full lists.
constexpr FINE_SETTING_IDS k802_11bFine = {0x00005115, 0x00005118, 0x00005119, 0x0000511A,
                                           0x0000511B, 0x0000511C, 0x0000511D};

// A support flag of 00-0060, or its default when the card does not say.
struct SUPPORT_FLAG {
  DWORD dwParamID;
  // A pointer to member, so that one loop in PacketToParamNetwork can fill every flag of the
  // table.
  BOOL DETAIL_NETWORK_SUPPORT_FLAGS::*pFlag;
  // Used only when the flag cannot be read; a flag the card reports as off stays off.
  BOOL fDefault;
  const char* pszPath;
};
// Power management and roaming count as unsupported unless the card reports them; the other five
// settings count as supported.
const SUPPORT_FLAG kSupportFlags[] = {
    {0x00006002, &DETAIL_NETWORK_SUPPORT_FLAGS::bPowerManagement, FALSE,
     "Network.Detail.SupportFlags.bPowerManagement"},
    {0x00006003, &DETAIL_NETWORK_SUPPORT_FLAGS::bHiddenStationMode, TRUE,
     "Network.Detail.SupportFlags.bHiddenStationMode"},
    {0x00006004, &DETAIL_NETWORK_SUPPORT_FLAGS::bRTSThreshold, TRUE,
     "Network.Detail.SupportFlags.bRTSThreshold"},
    {0x00006005, &DETAIL_NETWORK_SUPPORT_FLAGS::bFragmentThresholdMode, TRUE,
     "Network.Detail.SupportFlags.bFragmentThresholdMode"},
    {0x00006006, &DETAIL_NETWORK_SUPPORT_FLAGS::bFragmentThreshold, TRUE,
     "Network.Detail.SupportFlags.bFragmentThreshold"},
    {0x00006007, &DETAIL_NETWORK_SUPPORT_FLAGS::bRoamingMode, FALSE,
     "Network.Detail.SupportFlags.bRoamingMode"},
    {0x00006008, &DETAIL_NETWORK_SUPPORT_FLAGS::bAPDensity, TRUE,
     "Network.Detail.SupportFlags.bAPDensity"},
};

}  // namespace

// Fills the five network groups one after another. Each group first settles IsSupportGroup, from a
// field in the replies or, for Detail, from the physical type, and traces it even when it is off;
// its other fields are decoded only when the group's own condition holds. Relies on m_Param having
// been cleared and Information decoded, as PacketToParam does.
void CDetailInfo::PacketToParamNetwork() {
  ZEVO_TRACE("CDetailInfo::PacketToParamNetwork\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamNetwork");
  DETAIL_NETWORK& n = m_Param.Network;
  // Chooses where several values come from: from revision 'I' the station modes and the security
  // settings are read from other replies than before.
  const bool fNew = IsAfterLANXRev('I') != FALSE;

  // Network.Basic802_3: the reply to 00-0006. The link values are read
  // whenever the reply is there, also when the card cannot set them up.
  DETAIL_NETWORK_802_3& e = n.Basic802_3;
  _PARAMETER param;
  // The result is kept because it governs the rest of the group: without this field none of the
  // link values below are read and IsSupportGroup stays 0.
  BOOL fSetup = r.Read(LanxField(0x00000604), &param);
  if (fSetup) {
    e.bNICPhysicalSetup = static_cast<BYTE>(ParamToDWORD(&param));
    // Tests a single bit, so a setup value of 3 (binary 11) turns the group on and 1 does not.
    e.IsSupportGroup = (e.bNICPhysicalSetup & kPhysicalSetupSupported) != 0;
  }
  r.TraceBool("Network.Basic802_3.IsSupportGroup", e.IsSupportGroup);
  if (fSetup) {
    r.TraceNumber("Network.Basic802_3.bNICPhysicalSetup", e.bNICPhysicalSetup);
    r.Number(LanxField(0x00000605), &e.bNICAutoPhysical, "Network.Basic802_3.bNICAutoPhysical");
    r.Number(LanxField(0x00000606), &e.dwNICPhysical, "Network.Basic802_3.dwNICPhysical");
    r.Number(LanxField(0x00000607), &e.bNICMaxPhysical, "Network.Basic802_3.bNICMaxPhysical");
    const BYTE* pList = nullptr;
    DWORD dwSize = 0;
    int nModes = 0;
    // Each mode is a 4-byte big-endian number, so shorter records cannot be decoded. Passes
    // bNICMaxPhysical as the expected count, which is why that field is read first.
    if (r.Records(0x00000608, e.bNICMaxPhysical, &pList, &dwSize, &nModes) && dwSize >= 4) {
      // The count is a byte sent by the card and may be as high as 255; no more than 16 modes are
      // stored.
      for (int i = 0; i < nModes && i < 16; ++i) {
        e.dwNICSupportPhysical[i] = CDetailReader::BigEndian32(pList + i * dwSize);
        r.TraceNumber(
            CDetailReader::Indexed("Network.Basic802_3.dwNICSupportPhysical[%d]", i).c_str(),
            e.dwNICSupportPhysical[i]);
      }
    }
  }

  // Network.Basic802_11b: the replies to 00-0051, 00-0054, 00-0055 and,
  // from revision 'I', 00-0060.
  DETAIL_NETWORK_802_11B& b = n.Basic802_11b;
  // The presence of the station mode field stands for the whole group; the same field is then read
  // as bSTAMode.
  b.IsSupportGroup = r.Has(LanxField(0x00005112));
  r.TraceBool("Network.Basic802_11b.IsSupportGroup", b.IsSupportGroup);
  if (b.IsSupportGroup) {
    r.Number(LanxField(0x00005112), &b.bSTAMode, "Network.Basic802_11b.bSTAMode");
    r.Number(LanxField(0x00005113), &b.bChannel, "Network.Basic802_11b.bChannel");
    r.Text(LanxField(0x00005114), b.cSSID, sizeof(b.cSSID), "Network.Basic802_11b.cSSID");
    r.Number(LanxField(0x00005116), &b.bDataRate, "Network.Basic802_11b.bDataRate");
    r.Number(LanxField(0x00005122), &b.wSupportChannel, "Network.Basic802_11b.wSupportChannel");
    DecodeESSIDs(r, &b.bESSIDCount, b.ESSIDTable, "Network.Basic802_11b");
    DecodeIBSSIDs(r, &b.bIBSSIDCount, b.IBSSIDTable, "Network.Basic802_11b");
    if (fNew) {
      r.Number(LanxField(0x00006001), &b.bSupportSTAMode, "Network.Basic802_11b.bSupportSTAMode");
    } else {
      // Cards before revision 'I' are given a fixed value here instead of a read from 00-0060, and
      // it is traced by hand because no reader call does it.
      b.bSupportSTAMode = kOlderSupportSTAMode;
      r.TraceNumber("Network.Basic802_11b.bSupportSTAMode", b.bSupportSTAMode);
    }
  }

  // Network.Basic802_11g: the replies to 00-0054, 00-0055, 00-0060, 00-0062
  // and 00-0063.
  DETAIL_NETWORK_802_11G& g = n.Basic802_11g;
  g.IsSupportGroup = r.Has(LanxField(0x00006205));
  r.TraceBool("Network.Basic802_11g.IsSupportGroup", g.IsSupportGroup);
  if (g.IsSupportGroup) {
    DecodeESSIDs(r, &g.bESSIDCount, g.ESSIDTable, "Network.Basic802_11g");
    DecodeIBSSIDs(r, &g.bIBSSIDCount, g.IBSSIDTable, "Network.Basic802_11g");
    r.Number(LanxField(0x00006001), &g.bSupportSTAMode, "Network.Basic802_11g.bSupportSTAMode");
    r.Number(LanxField(0x00006205), &g.b802_11Mode, "Network.Basic802_11g.b802_11Mode");
    r.Number(LanxField(0x00006206), &g.bDataRate, "Network.Basic802_11g.bDataRate");
    r.Number(LanxField(0x00006207), &g.bChannel, "Network.Basic802_11g.bChannel");
    r.Number(LanxField(0x00006208), &g.bSupportModeNum, "Network.Basic802_11g.bSupportModeNum");
    // Records of 39 bytes: number, 32 name bytes, speed (4), channel set (2).
    const BYTE* pRecord = nullptr;
    DWORD dwSize = 0;
    int nModes = 0;
    // The smallest accepted record is 1 + 32 + 4 + 2 = 39 bytes, which covers the highest offset
    // read below, 38.
    if (r.Records(0x00006209, g.bSupportModeNum, &pRecord, &dwSize, &nModes) &&
        dwSize >= 1 + kModeNameBytes + 4 + 2) {
      for (int i = 0; i < nModes && i < DETAIL_SETUP_MODE_COUNT; ++i) {
        const BYTE* p = pRecord + i * dwSize;
        DETAIL_SETUP_MODE& m = g.SetupMode[i];
        m.bModeNumber = p[0];
        std::memcpy(m.cModeName, p + 1, kModeNameBytes);
        // The speed follows the number and the name, at offsets 33 to 36, most significant byte
        // first.
        m.dwSupportSpeed = CDetailReader::BigEndian32(p + 1 + kModeNameBytes);
        // Offsets 37 and 38, high byte first: bytes 07 and FF give 0x07FF.
        m.wSupportChannel = static_cast<WORD>((p[5 + kModeNameBytes] << 8) | p[6 + kModeNameBytes]);
        r.TraceNumber(
            CDetailReader::Indexed("Network.Basic802_11g.SetupMode[%d].bModeNumber", i).c_str(),
            m.bModeNumber);
        r.TraceText(
            CDetailReader::Indexed("Network.Basic802_11g.SetupMode[%d].cModeName", i).c_str(),
            m.cModeName);
        r.TraceNumber(
            CDetailReader::Indexed("Network.Basic802_11g.SetupMode[%d].dwSupportSpeed", i).c_str(),
            m.dwSupportSpeed);
        r.TraceNumber(
            CDetailReader::Indexed("Network.Basic802_11g.SetupMode[%d].wSupportChannel", i).c_str(),
            m.wSupportChannel);
      }
    }
    // Station mode and SSID come from 00-0063, while the group is switched on by a field of
    // 00-0062; if only the latter reply is stored, both stay 0.
    r.Number(LanxField(0x0000630C), &g.bSTAMode, "Network.Basic802_11g.bSTAMode");
    r.Text(LanxField(0x0000630D), g.cSSID, sizeof(g.cSSID), "Network.Basic802_11g.cSSID");
  }

  // Network.Detail: wireless fine settings, for any wireless interface.
  DETAIL_NETWORK_DETAIL& d = n.Detail;
  // Written by the information decoder earlier in the same run. If the order in PacketToParam
  // changed, this would still be 0 and the group would be switched off for every card.
  const WORD wPhysical = m_Param.Information.Wireless.wPhysicalType;
  d.IsSupportGroup = (wPhysical & (PHYSICAL_TYPE_802_11B | PHYSICAL_TYPE_802_11G)) != 0;
  r.TraceBool("Network.Detail.IsSupportGroup", d.IsSupportGroup);
  if (d.IsSupportGroup) {
    // A card with both physical type bits set takes the 802.11g ids; the two replies are not
    // mixed.
    const FINE_SETTING_IDS& ids =
        (wPhysical & PHYSICAL_TYPE_802_11G) != 0 ? k802_11gFine : k802_11bFine;
    r.Bool(LanxField(ids.dwPowerManagement), &d.bPowerManagement,
           "Network.Detail.bPowerManagement");
    r.Bool(LanxField(ids.dwHiddenStationMode), &d.bHiddenStationMode,
           "Network.Detail.bHiddenStationMode");
    r.Number(LanxField(ids.dwRTSThreshold), &d.wRTSThreshold, "Network.Detail.wRTSThreshold");
    r.Bool(LanxField(ids.dwFragmentThresholdMode), &d.bFragmentThresholdMode,
           "Network.Detail.bFragmentThresholdMode");
    r.Number(LanxField(ids.dwFragmentThreshold), &d.wFragmentThreshold,
             "Network.Detail.wFragmentThreshold");
    r.Bool(LanxField(ids.dwRoamingMode), &d.bRoamingMode, "Network.Detail.bRoamingMode");
    r.Number(LanxField(ids.dwAPDensity), &d.bAPDensity, "Network.Detail.bAPDensity");
    for (const SUPPORT_FLAG& f : kSupportFlags) {
      BOOL& flag = d.SupportFlags.*(f.pFlag);
      // The return value tells a missing flag from one that was read as off; only a missing one
      // gets its default. The default is traced here so that it shows up in the trace as well.
      if (!r.Bool(LanxField(f.dwParamID), &flag, f.pszPath)) {
        flag = f.fDefault;
        r.TraceBool(f.pszPath, flag);
      }
    }
  }

  // Network.Security: 00-0051 before revision 'I', 00-0064 from it.
  DETAIL_NETWORK_SECURITY& s = n.Security;
  // The field tested is one the group also stores: wSupportSecurity from revision 'I',
  // bSupportWEPKeyMode before it.
  s.IsSupportGroup = r.Has(LanxField(fNew ? 0x00006405 : 0x00005123));
  r.TraceBool("Network.Security.IsSupportGroup", s.IsSupportGroup);
  if (s.IsSupportGroup) {
    // These three exist only in the older layout. For newer cards they stay 0, just as the three
    // fields of the last block stay 0 for older ones.
    if (!fNew) {
      r.Bool(LanxField(0x0000511F), &s.bEncryption, "Network.Security.bEncryption");
      r.Number(LanxField(0x00005120), &s.bWEPKeyMode, "Network.Security.bWEPKeyMode");
      r.Number(LanxField(0x00005123), &s.bSupportWEPKeyMode, "Network.Security.bSupportWEPKeyMode");
    }
    // Stored in the same member for both layouts; only the id depends on the revision.
    r.Number(LanxField(fNew ? 0x00006408 : 0x0000511E), &s.bAuthenticationAlgorithm,
             "Network.Security.bAuthenticationAlgorithm");
    r.Number(LanxField(fNew ? 0x00006410 : 0x00005121), &s.bDefaultWEPKey,
             "Network.Security.bDefaultWEPKey");
    // SupportWEPKeyNum: 8 bytes, the 64-bit key count in byte 7, the
    // 128-bit key count in byte 6.
    if (r.Read(LanxField(fNew ? 0x00006406 : 0x00005124), &param) && param.dwLength >= 8) {
      s.bSupportWEPKeyNum64 = param.pValue[7];
      s.bSupportWEPKeyNum128 = param.pValue[6];
      r.TraceNumber("Network.Security.bSupportWEPKeyNum64", s.bSupportWEPKeyNum64);
      r.TraceNumber("Network.Security.bSupportWEPKeyNum128", s.bSupportWEPKeyNum128);
    }
    if (fNew) {
      r.Number(LanxField(0x00006405), &s.wSupportSecurity, "Network.Security.wSupportSecurity");
      r.Bool(LanxField(0x00006407), &s.bSupportAuthenticationAuto,
             "Network.Security.bSupportAuthenticationAuto");
      r.Number(LanxField(0x00006409), &s.bSecurityMode, "Network.Security.bSecurityMode");
    }
  }
}

}  // namespace ZEVOSDK
