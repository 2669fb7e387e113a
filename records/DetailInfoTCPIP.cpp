// The decoders of the information and TCP/IP groups of the detail tree.
#include <cstdio>
#include <cstring>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/DetailReader.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

namespace {

// printServerProtocolCapability bit of IPP.
constexpr DWORD kCapabilityIPP = 0x04000000;

// Support-IP word of a 00-0010 reply too short to hold it.
constexpr WORD kDefaultSupportIP = 0x800F;
// Data length of a 00-0010 reply that holds NICSupportIP (offset 21, 2 bytes).
constexpr DWORD kSupportIPEnd = 23;

// Rendezvous limits.
constexpr BYTE kMaxRendezvousPrinters = 2;

// Joins two packet bytes, high byte first: 0x00 and 0x17 give 23. The offset is not checked here,
// so the caller passes a packet that exists and an offset whose following byte also lies inside
// bData.
WORD HeaderWord(const _PACKET* pPacket, int nOffset) {
  return static_cast<WORD>((pPacket->bData[nOffset] << 8) | pPacket->bData[nOffset + 1]);
}

// Whether a sysObjectID value marks a card that takes at most 128 location
// characters: longer than 10 bytes, and the text from its first alphanumeric
// character at or after index 10 names an "NW1" or "NW2" model.
BOOL IsMax128CharsModel(const _PARAMETER& oid) {
  // Zeroed before the copy, so a value that yields no characters reads as empty text in the search
  // below.
  char szText[1024];
  std::memset(szText, 0, sizeof(szText));
  CDetailInfo::CopyString(szText, sizeof(szText), &oid);
  // This tests the stored length of the value, while the loop below goes by strlen. A long value
  // with a zero byte among its first characters passes here but gives the loop nothing to scan,
  // and the answer is still FALSE.
  if (oid.dwLength <= 10) {
    return FALSE;
  }
  size_t nText = std::strlen(szText);
  for (size_t i = 10; i < nText; ++i) {
    unsigned char c = static_cast<unsigned char>(szText[i]);
    // The ASCII ranges are spelled out, so the result does not depend on the process's locale as
    // isalnum would.
    bool fAlnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (fAlnum) {
      // The first alphanumeric character settles the answer, and the loop never goes on to a
      // second one. The name may still stand further on, because strstr searches to the end of the
      // text: ten characters followed by "-ABNW2" stop the scan at index 11, and "NW2" is found at
      // 13.
      return (std::strstr(szText + i, "NW1") != nullptr ||
              std::strstr(szText + i, "NW2") != nullptr)
                 ? TRUE
                 : FALSE;
    }
  }
  // Reached when the text ends by index 10 or holds only punctuation from there on.
  return FALSE;
}

}  // namespace

// ---- Information ----------------------------------------------------------

void CDetailInfo::PacketToParamInformation() {
  ZEVO_TRACE("CDetailInfo::PacketToParamInformation\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamInformation");
  DETAIL_INFORMATION_BASIC& b = m_Param.Information.Basic;

  // Set without asking for a reply, unlike the other groups here, so support for the location has
  // to be read from its own flag.
  b.IsSupportGroup = TRUE;
  r.TraceBool("Information.Basic.IsSupportGroup", b.IsSupportGroup);

  b.Location.IsSupport = r.Has(SnmpObject(SNMP_DETAIL_SYS_LOCATION));
  r.TraceBool("Information.Basic.Location.IsSupport", b.Location.IsSupport);
  if (b.Location.IsSupport) {
    r.Text(SnmpObject(SNMP_DETAIL_SYS_LOCATION), b.Location.cSysLocation,
           sizeof(b.Location.cSysLocation), "Information.Basic.Location.cSysLocation");
    _PARAMETER oid;
    // The model matters only as a limit on the location, so it is looked up only when there is
    // one. If the object ID cannot be read, IsMax128Chars keeps the value it had.
    if (r.Read(SnmpObject(SNMP_DETAIL_SYS_OBJECT_ID), &oid)) {
      b.Location.IsMax128Chars = IsMax128CharsModel(oid);
      r.TraceBool("Information.Basic.Location.IsMax128Chars", b.Location.IsMax128Chars);
    }
  }

  // The wireless values belong to the information group and are decoded whether or not the card
  // has a location.
  PacketToParamWireless();
}

void CDetailInfo::PacketToParamWireless() {
  ZEVO_TRACE("CDetailInfo::PacketToParamWireless\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamWireless");
  DETAIL_INFORMATION_WIRELESS& w = m_Param.Information.Wireless;
  // Cleared before any read, because the results of the reads below are not checked. A physical
  // type that could not be read then stays 0 and counts as no wireless support.
  std::memset(&w, 0, sizeof(w));

  // From revision 'I' the current state is the reply to 00-0061, before it
  // the physical type comes from 00-0050 and the state from 00-0053.
  const bool fNew = IsAfterLANXRev('I') != FALSE;
  // A field code holds the reply number and, in its last byte, the value within that reply:
  // 0x00006108 is value 08 of 00-0061. Values 01 to 07 line up between 00-0061 and 00-0053; only
  // the physical type comes from a different place, 00-0050.
  r.Number(LanxField(fNew ? 0x00006108 : 0x00005001), &w.wPhysicalType,
           "Information.Wireless.wPhysicalType");
  // Either bit is enough. With neither, the method ends below and the remaining wireless fields
  // stay zero.
  w.IsSupportGroup = (w.wPhysicalType & (PHYSICAL_TYPE_802_11B | PHYSICAL_TYPE_802_11G)) != 0;
  r.TraceBool("Information.Wireless.IsSupportGroup", w.IsSupportGroup);
  if (!w.IsSupportGroup) {
    return;
  }
  r.Number(LanxField(fNew ? 0x00006101 : 0x00005301), &w.bSTAMode, "Information.Wireless.bSTAMode");
  r.Number(LanxField(fNew ? 0x00006102 : 0x00005302), &w.wbDataRate,
           "Information.Wireless.wbDataRate");
  r.Number(LanxField(fNew ? 0x00006103 : 0x00005303), &w.bChannel, "Information.Wireless.bChannel");
  r.Number(LanxField(fNew ? 0x00006104 : 0x00005304), &w.bNoiseLevel,
           "Information.Wireless.bNoiseLevel");
  r.Number(LanxField(fNew ? 0x00006105 : 0x00005305), &w.bSignalLevel,
           "Information.Wireless.bSignalLevel");
  r.Octets(LanxField(fNew ? 0x00006106 : 0x00005306), w.bConnectAPAddress,
           sizeof(w.bConnectAPAddress), "Information.Wireless.bConnectAPAddress");
  r.Text(LanxField(fNew ? 0x00006107 : 0x00005307), w.cSSID, sizeof(w.cSSID),
         "Information.Wireless.cSSID");
}

// ---- TCPIP ----------------------------------------------------------------

void CDetailInfo::PacketToParamTCPIP() {
  ZEVO_TRACE("CDetailInfo::PacketToParamTCPIP\n");
  CDetailReader r(this, "CDetailInfo::PacketToParamTCPIP");
  DETAIL_TCPIP& t = m_Param.TCPIP;

  // TCPIP.Basic: the reply to 00-0010.
  const _PACKET* pBasic = FindPacket(0, 0x0010);
  // Support rests on the reply itself and not on one of its values, so a short reply still counts.
  // The null test also covers the header reads further down, which use pBasic without testing it
  // again.
  t.Basic.IsSupportGroup = pBasic != nullptr && pBasic->bReply;
  r.TraceBool("TCPIP.Basic.IsSupportGroup", t.Basic.IsSupportGroup);
  if (t.Basic.IsSupportGroup) {
    r.Number(LanxField(0x00001008), &t.Basic.wNICAutoIP, "TCPIP.Basic.wNICAutoIP");
    r.IPv4(LanxField(0x00001009), &t.Basic.dwIPAddress, "TCPIP.Basic.dwIPAddress");
    r.IPv4(LanxField(0x0000100A), &t.Basic.dwSubnetMask, "TCPIP.Basic.dwSubnetMask");
    r.IPv4(LanxField(0x0000100B), &t.Basic.dwGateway, "TCPIP.Basic.dwGateway");
    // The default applies only when the read failed, the header word at offset 10 is 0 and the
    // data length at offset 12 is below 23. A length of 21 ends just before the value and gives
    // 0x800F; with 23 the value is present, so a failed read leaves the field alone.
    if (!r.Number(LanxField(0x0000100C), &t.Basic.wNICSupportIP, "TCPIP.Basic.wNICSupportIP") &&
        HeaderWord(pBasic, 10) == 0 && HeaderWord(pBasic, 12) < kSupportIPEnd) {
      // A reply that ends before the support-IP word: the card supports the
      // methods of the oldest firmware.
      t.Basic.wNICSupportIP = kDefaultSupportIP;
      r.TraceNumber("TCPIP.Basic.wNICSupportIP", t.Basic.wNICSupportIP);
    }
  }

  // TCPIP.DNS: the replies to 00-0011 and 00-0012.
  t.DNS.IsSupportGroup = r.Has(LanxField(0x00001104));
  r.TraceBool("TCPIP.DNS.IsSupportGroup", t.DNS.IsSupportGroup);
  if (t.DNS.IsSupportGroup) {
    r.Number(LanxField(0x00001104), &t.DNS.bDNSRequest, "TCPIP.DNS.bDNSRequest");
    r.Number(LanxField(0x00001105), &t.DNS.bDomainType, "TCPIP.DNS.bDomainType");
    r.Text(LanxField(0x00001106), t.DNS.cHostName, sizeof(t.DNS.cHostName), "TCPIP.DNS.cHostName");
    r.Text(LanxField(0x00001107), t.DNS.cDomainName, sizeof(t.DNS.cDomainName),
           "TCPIP.DNS.cDomainName");
    // Runs only inside the DNS group, so without that group DNSServer is left untouched.
    DecodeDNSServer(r);
  }

  // Called outside the DNS branch, since Rendezvous support does not depend on DNS.
  DecodeRendezvous(r);

  // TCPIP.UPnP: SNMP objects.
  t.UPnP.IsSupportGroup = r.Has(SnmpObject(SNMP_DETAIL_ENABLE_SSDP));
  r.TraceBool("TCPIP.UPnP.IsSupportGroup", t.UPnP.IsSupportGroup);
  if (t.UPnP.IsSupportGroup) {
    r.Bool(SnmpObject(SNMP_DETAIL_ENABLE_SSDP), &t.UPnP.bEnableSSDP, "TCPIP.UPnP.bEnableSSDP");
    r.Text(SnmpObject(SNMP_DETAIL_SSDP_FRIENDLY_NAME), t.UPnP.cSsdpFriendlyName,
           sizeof(t.UPnP.cSsdpFriendlyName), "TCPIP.UPnP.cSsdpFriendlyName");
  }

  // TCPIP.IPP: SNMP objects, when the card announces IPP among its protocols.
  _PARAMETER capability;
  // The read comes first because capability holds nothing usable until it succeeds. An unreadable
  // value and a missing IPP bit both end as an unsupported group.
  t.IPP.IsSupportGroup = r.Read(SnmpObject(SNMP_DETAIL_PROTOCOL_CAPABILITY), &capability) &&
                         (ParamToDWORD(&capability) & kCapabilityIPP) != 0;
  r.TraceBool("TCPIP.IPP.IsSupportGroup", t.IPP.IsSupportGroup);
  if (t.IPP.IsSupportGroup) {
    r.Text(SnmpObject(SNMP_DETAIL_IPP_PORT_NAME), t.IPP.cIppSettingPortName,
           sizeof(t.IPP.cIppSettingPortName), "TCPIP.IPP.cIppSettingPortName");
    r.Text(SnmpObject(SNMP_DETAIL_IPP_PRT_LOCATION), t.IPP.cIppSettingPrtLocation,
           sizeof(t.IPP.cIppSettingPrtLocation), "TCPIP.IPP.cIppSettingPrtLocation");
  }
}

// TCPIP.DNS.DNSServer: the reply to 00-0012.
void CDetailInfo::DecodeDNSServer(CDetailReader& r) {
  DETAIL_TCPIP_DNS_SERVER& s = m_Param.TCPIP.DNS.DNSServer;
  s.IsSupport = r.Has(LanxField(0x00001204));
  if (s.IsSupport) {
    r.Bool(LanxField(0x00001204), &s.bUpdateServer, "TCPIP.DNS.DNSServer.bUpdateServer");
    r.Number(LanxField(0x00001205), &s.bGetDNSServer, "TCPIP.DNS.DNSServer.bGetDNSServer");
    _PARAMETER param;
    if (r.Read(LanxField(0x00001206), &param)) {
      DWORD dw = ParamToDWORD(&param);
      // Limited before the cast to a byte: 0x100 cast first would become 0 and drop the whole
      // list. The limit also bounds the index used on dwDNSServer below.
      s.bSupportDNSSeverList =
          static_cast<BYTE>(dw > DETAIL_DNS_SERVER_COUNT ? DETAIL_DNS_SERVER_COUNT : dw);
      r.TraceNumber("TCPIP.DNS.DNSServer.bSupportDNSSeverList", s.bSupportDNSSeverList);
    }
    // As many servers as the reply holds, at most as many as the card
    // supports; a server listed twice is kept once, at its first place.
    const BYTE* pList = nullptr;
    DWORD dwSize = 0;
    int nServers = 0;
    if (r.Records(0x00001207, s.bSupportDNSSeverList, &pList, &dwSize, &nServers)) {
      for (int i = 0; i < nServers; ++i) {
        // The address is stored with its first octet highest: C0 A8 00 01 becomes 0xC0A80001.
        DWORD dwServer = CDetailReader::BigEndian32(pList + i * dwSize);
        bool fRepeated = false;
        for (int j = 0; j < i; ++j) {
          fRepeated = fRepeated || s.dwDNSServer[j] == dwServer;
        }
        // A repeated server is skipped without closing the gap, so positions match the reply: A,
        // A, B fills places 0 and 2, and place 1 keeps its earlier value.
        if (!fRepeated) {
          s.dwDNSServer[i] = dwServer;
        }
        r.TraceIPv4(CDetailReader::Indexed("TCPIP.DNS.DNSServer.dwDNSServer[%d]", i).c_str(),
                    s.dwDNSServer[i]);
      }
    }
    // A count of 0 withdraws the support found above, although bUpdateServer and bGetDNSServer
    // have been read by then. The flag is therefore traced only after this point.
    if (s.bSupportDNSSeverList == 0) {
      s.IsSupport = FALSE;
    }
  }
  r.TraceBool("TCPIP.DNS.DNSServer.IsSupport", s.IsSupport);
}

// TCPIP.Rendezvous: SNMP before revision 'I', the replies to 00-0013,
// 00-0014 and 00-0015 from it.
void CDetailInfo::DecodeRendezvous(CDetailReader& r) {
  DETAIL_TCPIP_RENDEZVOUS& v = m_Param.TCPIP.Rendezvous;
  if (!IsAfterLANXRev('I')) {
    v.IsSupportGroup = r.Has(SnmpObject(SNMP_DETAIL_RENDEZVOUS_ENABLE));
    r.TraceBool("TCPIP.Rendezvous.IsSupportGroup", v.IsSupportGroup);
    if (v.IsSupportGroup) {
      r.Bool(SnmpObject(SNMP_DETAIL_RENDEZVOUS_ENABLE), &v.bKalRendezvousEnable,
             "TCPIP.Rendezvous.bKalRendezvousEnable");
    }
    // On these cards only the enable flag is read, and Detail is left as it was.
    return;
  }

  v.IsSupportGroup = r.Has(LanxField(0x00001303));
  r.TraceBool("TCPIP.Rendezvous.IsSupportGroup", v.IsSupportGroup);
  if (!v.IsSupportGroup) {
    return;
  }
  r.Bool(LanxField(0x00001303), &v.bKalRendezvousEnable, "TCPIP.Rendezvous.bKalRendezvousEnable");

  DETAIL_TCPIP_RENDEZVOUS_DETAIL& d = v.Detail;
  // Shared by both notes below. The longer has 22 characters before its hexadecimal number, so 64
  // bytes leave ample room.
  char szNote[64];
  _PARAMETER param;
  if (r.Read(LanxField(0x00001304), &param)) {
    DWORD dw = ParamToDWORD(&param);
    // Limited while still a DWORD, so that large values are not cut by the byte cast: 5 is noted
    // as "over 2 printers 05" and stored as 2. The printer loop below does not use this value; it
    // goes by bPrinterNum and the size of the table.
    if (dw > kMaxRendezvousPrinters) {
      std::snprintf(szNote, sizeof(szNote), "over 2 printers %02X", static_cast<unsigned int>(dw));
      r.TraceNote(szNote);
      dw = kMaxRendezvousPrinters;
    }
    d.bMaxPrinter = static_cast<BYTE>(dw);
    r.TraceNumber("TCPIP.Rendezvous.Detail.bMaxPrinter", d.bMaxPrinter);
  }
  r.Number(LanxField(0x00001305), &d.wSupportPrinterType,
           "TCPIP.Rendezvous.Detail.wSupportPrinterType");
  // Only a code type other than 0 stops the detail: a reply that ends
  // before NameCodeType leaves it 0, and the name and printers are read.
  r.Number(LanxField(0x00001306), &d.bNameCodeType, "TCPIP.Rendezvous.Detail.bNameCodeType");
  if (d.bNameCodeType != 0) {
    std::snprintf(szNote, sizeof(szNote), "not support code type %02X",
                  static_cast<unsigned int>(d.bNameCodeType));
    r.TraceNote(szNote);
  } else {
    r.Text(LanxField(0x00001403), d.cRendezvousName, sizeof(d.cRendezvousName),
           "TCPIP.Rendezvous.Detail.cRendezvousName");
    r.Number(LanxField(0x00001504), &d.bPrinterNum, "TCPIP.Rendezvous.Detail.bPrinterNum");
    // Records of 50 bytes: the type byte and 49 name bytes.
    const BYTE* pRecord = nullptr;
    DWORD dwSize = 0;
    int nPrinters = 0;
    if (r.Records(0x00001505, d.bPrinterNum, &pRecord, &dwSize, &nPrinters)) {
      // Two limits apply: nPrinters is what the reply yielded for bPrinterNum, and the constant is
      // the number of entries in the table.
      for (int i = 0; i < nPrinters && i < DETAIL_RENDEZVOUS_PRINTER_COUNT; ++i) {
        DETAIL_RENDEZVOUS_PRINTER& e = d.PrinterName[i];
        const BYTE* p = pRecord + i * dwSize;
        e.bPrinterType = p[0];
        // The size comes from the field, not the record, so the field less one byte must not
        // exceed the 49 name bytes. The last byte is not written here and has to be zero already
        // for the name to end.
        std::memcpy(e.cPrinterName, p + 1, sizeof(e.cPrinterName) - 1);
        r.TraceNumber(
            CDetailReader::Indexed("TCPIP.Rendezvous.Detail.PrinterName[%d].bPrinterType", i)
                .c_str(),
            e.bPrinterType);
        r.TraceText(
            CDetailReader::Indexed("TCPIP.Rendezvous.Detail.PrinterName[%d].cPrinterName", i)
                .c_str(),
            e.cPrinterName);
      }
    }
    // Depends only on the code type being 0; a missing name or an empty printer list does not
    // prevent it.
    d.IsSupport = TRUE;
  }
  r.TraceBool("TCPIP.Rendezvous.Detail.IsSupport", d.IsSupport);
}

}  // namespace ZEVOSDK
