// The settings write of CLANX: the setup frames of every group the detail
// tree marks for writing, between an unlock frame and a commit frame.
//
// Every frame is a setup frame of the record (type 'S' to a unicast record,
// else 'I', the record's device number) whose data area starts cleared, so a
// field the frame does not name is 0. Fields are found by their names in the
// parameter table (lanx/ParamTable.cpp) and written in the table's kind:
// numbers big-endian, BOOLs as 1 or 0, texts as their characters without a
// terminator. A field the card itself told (its MAC address, switches the
// tree does not hold) is copied from the card's stored reply, so a GetDetail
// must have run on the record. A value that does not fit its field is never
// cut: the build fails and nothing is sent.
//
// The frames, in order, and when each is sent:
//   00-0100  always: unlock (LockMode 0xF0) for GetTimeout x frames seconds
//   00-0006  Network.Basic802_3                 wired link
//   00-0051  Network.Basic802_11b/Detail, or Security before revision I
//   00-0062  Network.Basic802_11g               mode, rate, channel
//   00-0063  Network.Basic802_11g/Detail        station mode, SSID, fine settings
//   00-0064  Network.Security from revision I   authentication, security mode
//   00-0052  Network.Security with WEP          the WEP keys
//   00-0065  Network.Security.IsSetupPassword   the pass phrase (security mode 3)
//   00-0010  TCPIP.Basic                        addresses
//   00-0011  TCPIP.DNS                          host and domain names
//   00-0012  TCPIP.DNS with DNS servers         the server list
//   00-0013  TCPIP.Rendezvous from revision I   switch
//   00-0014  ... with Rendezvous.Detail         name
//   00-0015  ... with Rendezvous.Detail         printer names
//   00-0020  NetWare                            IPX switch, frame type
//   00-0021  NetWare, NDS print server          tree, context (first half)
//   00-0022  NetWare, NDS print server          context (second half)
//   01-0021  NetWare, bindery or NDS print server
//   01-0022  NetWare, remote printer or standby
//   00-0030  AppleTalk                          switch, network, zone
//   01-0030  AppleTalk                          printer object name
//   01-0031  AppleTalk                          entity type
//   00-0040  MSNetwork to a unicast record      (00-0041 by broadcast)
//   01-0040  MSNetwork.PrinterDevice unicast    (01-0041 by broadcast)
//   05-0010  MSNetwork.Shared                   shared name
//   01-0001  printer service off on a printer from revision E: switched on
//   00-0100  always: commit (LockMode 0x01, 0x81 to a card that enciphers)
//            with the new password
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/lanx/LANXSetupData.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/SecureZero.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

namespace {

constexpr DWORD kDevicePrinter = 0x1;  // support-device bit 0

// The NDS context travels as UTF-16LE in two values of 256 bytes.
constexpr int kNDSContextPart = 256;

// The wireless fine settings (Network.Detail), which the 802.11b frame
// (00-0051) and the 802.11g frame (00-0063) both carry.
void WriteFineSettings(CLANXSetupData* pData, const DETAIL_NETWORK_DETAIL& d) {
  pData->Bool("PowerManagement", d.bPowerManagement);
  pData->Bool("HiddenStationMode", d.bHiddenStationMode);
  pData->Number("RTSThreshold", d.wRTSThreshold);
  pData->Bool("FragmentThresholdMode", d.bFragmentThresholdMode);
  pData->Number("FragmentThreshold", d.wFragmentThreshold);
  pData->Bool("RoamingMode", d.bRoamingMode);
  pData->Number("APDensity", d.bAPDensity);
}

// A text of the process's multibyte encoding as UTF-16LE (no terminator)
// into pOut of nSize bytes; the number of bytes, or -1 when the text is not
// valid in the encoding or does not fit.
int MultibyteToUTF16LE(const char* pszText, size_t nLength, BYTE* pOut, int nSize) {
  std::mbstate_t state;
  std::memset(&state, 0, sizeof(state));
  int nOut = 0;
  size_t i = 0;
  while (i < nLength) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, pszText + i, nLength - i, &state);
    if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      return -1;
    }
    i += n;
    unsigned long cp = static_cast<unsigned long>(wc);
    WORD units[2];
    int nUnits = 1;
    if (cp >= 0x10000) {
      if (cp > 0x10FFFF) return -1;
      cp -= 0x10000;
      units[0] = static_cast<WORD>(0xD800 + (cp >> 10));
      units[1] = static_cast<WORD>(0xDC00 + (cp & 0x3FF));
      nUnits = 2;
    } else {
      units[0] = static_cast<WORD>(cp);
    }
    if (nOut + 2 * nUnits > nSize) {
      return -1;
    }
    for (int u = 0; u < nUnits; ++u) {
      pOut[nOut++] = static_cast<BYTE>(units[u]);
      pOut[nOut++] = static_cast<BYTE>(units[u] >> 8);
    }
  }
  return nOut;
}

}  // namespace

// ---- The frame count ----------------------------------------------------------

int CLANX::GetSetDetailPackets() {
  CDetailInfo* pDetail = static_cast<CDetailInfo*>(m_pProbeInfo);
  const DETAIL_PARAM& p = pDetail->m_Param;
  const bool fRevE = pDetail->IsAfterLANXRev('E') != 0;
  const bool fRevI = pDetail->IsAfterLANXRev('I') != 0;
  const DETAIL_NETWORK& n = p.Network;
  int c = 1;
  if (n.Basic802_3.IsSetupGroup) ++c;
  if (n.Basic802_11b.IsSupportGroup) {
    if (n.Basic802_11b.IsSetupGroup || n.Detail.IsSetupGroup) {
      ++c;
    } else if (n.Security.IsSetupGroup && !fRevI) {
      ++c;
    }
  }
  if (n.Basic802_11g.IsSetupGroup) ++c;
  if (n.Basic802_11g.IsSupportGroup && (n.Basic802_11g.IsSetupGroup || n.Detail.IsSetupGroup)) ++c;
  if (n.Security.IsSetupGroup) {
    if (fRevI) {
      ++c;
      if (n.Security.bSecurityMode == 1 || n.Security.bSecurityMode == 2) ++c;
    } else if (n.Security.bEncryption) {
      ++c;
    }
  }
  if (n.Security.IsSetupPassword && fRevI && n.Security.bSecurityMode == 3) ++c;
  const DETAIL_TCPIP& t = p.TCPIP;
  if (t.Basic.IsSetupGroup) ++c;
  if (t.DNS.IsSetupGroup) {
    ++c;
    if (t.DNS.DNSServer.IsSupport) ++c;
  }
  if (t.Rendezvous.IsSetupGroup && fRevI) {
    ++c;
    if (t.Rendezvous.Detail.IsSupport) c += 2;
  }
  if (p.NetWare.IsSetupGroup) {
    ++c;
    switch (p.NetWare.Basic.eRunMode) {
      case NETWARE_RUNMODE_PSERVER_NDS:
        c += 3;
        break;
      default:  // bindery, remote printer, standby: one frame each
        ++c;
        break;
    }
  }
  if (p.AppleTalk.IsSetupGroup) c += 2;
  if (p.MSNetwork.IsSetupGroup) ++c;
  if (p.MSNetwork.PrinterDevice.IsSetup) ++c;
  ++c;
  if (fRevE && (pDetail->GetSupportDevice() & kDevicePrinter) != 0 &&
      !p.PrintService.bPrinterService) {
    ++c;
  }
  return c;
}

// ---- The operation --------------------------------------------------------------

ZEVO_RESULT CLANX::SetDetail(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                             CDetailInfo* pDetailInfo, const char* pszPassword,
                             const char* pszNewPassword) {
  ZEVO_TRACE("CLANX::SetDetail\t%p\n", static_cast<void*>(pDetailInfo));
  const ZEVO_RESULT result =
      StartWithPasswords("SetDetail", LANX_CALL_SETDETAIL, pfnCallback, lParam, pDetailInfo,
                         pszPassword, pszNewPassword, &CLANX::MakeSetDetailPacket);
  if (result == ZEVO_RESULT_START) {
    // No reply can have arrived yet: replies come from the message loop.
    pDetailInfo->SetProgressInfo(pDetailInfo->GetProgress(), 50, m_RequestList.GetCount());
  }
  return result;
}

ZEVO_RESULT CLANX::MakeSetDetailPacket() {
  ZEVO_TRACE("CLANX::MakeSetDetailPacket\n");
  CDetailInfo* pRecord = static_cast<CDetailInfo*>(m_pProbeInfo);
  const DETAIL_PARAM& p = pRecord->m_Param;
  const DETAIL_NETWORK& n = p.Network;
  const DETAIL_TCPIP& t = p.TCPIP;
  const DETAIL_NETWARE& w = p.NetWare;
  const DETAIL_APPLETALK& a = p.AppleTalk;
  const DETAIL_MSNETWORK& m = p.MSNetwork;
  const bool fRevE = pRecord->IsAfterLANXRev('E') != 0;
  const bool fRevI = pRecord->IsAfterLANXRev('I') != 0;
  const bool fUnicast = pRecord->IsUnicast() != 0;

  // Adds a built frame; false after "can't create packet".
  auto add = [&](const CLANXSetupData& d) -> bool {
    if (d.Failed()) {
      ZEVO_TRACE("CLANX::MakeSetDetailPacket\tcan't create packet\n");
      return false;
    }
    return AddSetupFrame("MakeSetDetailPacket", d) != FALSE;
  };
  // A field copied from the card's stored reply dwReplyID.
  auto reply = [&](CLANXSetupData& d, const char* pszName, DWORD dwReplyID) {
    _PARAMETER param;
    d.Value(pszName, pRecord->GetReplyParam(dwReplyID, &param) ? &param : nullptr, dwReplyID);
  };
  // The unlock and commit frames carry their passwords in the form the
  // card's lock-status reply asked for.
  auto password = [&](BYTE bLockMode, int nTimeout, const char* pszPassword) {
    return AddPasswordFrame("MakeSetDetailPacket", bLockMode, nTimeout, pszPassword);
  };
  // A tree value that no frame can carry.
  auto refuse = [](const char* pszWhat, int nValue) {
    ZEVO_TRACE("CLANX::MakeSetDetailPacket\t%s %d\n", pszWhat, nValue);
    ZEVO_TRACE("CLANX::MakeSetDetailPacket\tcan't create packet\n");
    return ZEVO_RESULT_RESOURCE_ERROR;
  };

  // 1: unlock long enough for every frame.
  const int nTimeout = static_cast<int>(
      (static_cast<int64_t>(m_pOption->GetTimeout()) * GetSetDetailPackets()) % 65536);
  ZEVO_TRACE("CLANX::MakeSetDetailPacket\tunlock timeout %d\n", nTimeout);
  ZEVO_RESULT r = password(0xF0, nTimeout, m_szPassword);
  if (r != ZEVO_RESULT_DONE) return r;

  // 2: the wired link.
  if (n.Basic802_3.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0006);
    reply(d, "MACAddress", 0x00000603);
    d.Number("NICAutoPhysical", n.Basic802_3.bNICAutoPhysical);
    d.Number("NICManualPhysical", n.Basic802_3.dwNICPhysical);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 3: 802.11b.
  if (n.Basic802_11b.IsSupportGroup && (n.Basic802_11b.IsSetupGroup || n.Detail.IsSetupGroup ||
                                        (n.Security.IsSetupGroup && !fRevI))) {
    const DETAIL_NETWORK_802_11B& b = n.Basic802_11b;
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0051);
    reply(d, "MACAddress", 0x00005111);
    d.Number("STAMode", b.bSTAMode);
    d.Number("Channel", b.bChannel);
    d.Number("DataRate", b.bDataRate);
    d.Text("SSID", b.cSSID, sizeof(b.cSSID));
    reply(d, "CommunityType", 0x00005117);
    WriteFineSettings(&d, n.Detail);
    // From revision I the security settings have frames of their own.
    d.Number("AuthenticationAlgorithm", fRevI ? 0 : n.Security.bAuthenticationAlgorithm);
    d.Bool("Encryption", fRevI ? FALSE : n.Security.bEncryption);
    d.Number("WEPKeyMode", fRevI ? 0 : n.Security.bWEPKeyMode);
    d.Number("DefaultWEPKey", fRevI ? 0 : n.Security.bDefaultWEPKey);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 4 and 5: 802.11g.
  if (n.Basic802_11g.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0062);
    reply(d, "MACAddress", 0x00006204);
    d.Number("802.11Mode", n.Basic802_11g.b802_11Mode);
    d.Number("DataRate", n.Basic802_11g.bDataRate);
    d.Number("Channel", n.Basic802_11g.bChannel);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (n.Basic802_11g.IsSupportGroup && (n.Basic802_11g.IsSetupGroup || n.Detail.IsSetupGroup)) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0063);
    reply(d, "MACAddress", 0x0000630B);
    d.Number("STAMode", n.Basic802_11g.bSTAMode);
    d.Text("SSID", n.Basic802_11g.cSSID, sizeof(n.Basic802_11g.cSSID));
    reply(d, "CommunityType", 0x0000630F);
    WriteFineSettings(&d, n.Detail);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 6, 7, 8: security.
  const DETAIL_NETWORK_SECURITY& s = n.Security;
  if (s.IsSetupGroup && fRevI) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0064);
    reply(d, "MACAddress", 0x00006404);
    d.Number("AuthenticationAlgorithm", s.bAuthenticationAlgorithm);
    d.Number("SecurityMode", s.bSecurityMode);
    d.Number("DefaultWEPKey", s.bDefaultWEPKey);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (s.IsSetupGroup &&
      (fRevI ? (s.bSecurityMode == 1 || s.bSecurityMode == 2) : s.bEncryption != 0)) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0052);
    reply(d, "MACAddress", 0x00005000);
    d.Number("SetupWEPKey", s.wSetupWEPKey);
    d.Number("SetupCount", s.bSetupCount);
    d.Number("WEPKeyLength", s.bWEPKeyLength);
    // bSetupCount keys of bWEPKeyLength bytes, key i from row i.
    if (s.bSetupCount > DETAIL_WEP_KEY_COUNT) return refuse("WEP keys:", s.bSetupCount);
    if (s.bWEPKeyLength > DETAIL_WEP_KEY_SIZE) return refuse("WEP key length", s.bWEPKeyLength);
    BYTE keys[DETAIL_WEP_KEY_COUNT * DETAIL_WEP_KEY_SIZE];
    size_t nKeys = 0;
    for (int i = 0; i < s.bSetupCount; ++i) {
      std::memcpy(keys + nKeys, s.bWEPKey[i], s.bWEPKeyLength);
      nKeys += s.bWEPKeyLength;
    }
    d.Bytes("WEPKey", keys, nKeys, true);
    SecureZero(keys, sizeof(keys));
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (s.IsSetupPassword && fRevI && s.bSecurityMode == 3) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0065);
    const size_t nLength = CLANXSetupData::TextLength(s.cPassword, sizeof(s.cPassword));
    reply(d, "MACAddress", 0x00005000);
    d.Number("PasswordLength", static_cast<DWORD>(nLength));
    d.Bytes("Password", s.cPassword, nLength, true);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 9 to 14: TCP/IP.
  if (t.Basic.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0010);
    reply(d, "EnableIP", 0x00001006);
    reply(d, "MACAddress", 0x00000004);
    d.Number("NICAutoIP", t.Basic.wNICAutoIP);
    d.Number("IPAddress", t.Basic.dwIPAddress);
    d.Number("SubnetMask", t.Basic.dwSubnetMask);
    d.Number("Gateway", t.Basic.dwGateway);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (t.DNS.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0011);
    d.Number("DNSRequest", t.DNS.bDNSRequest);
    d.Number("DomainType", t.DNS.bDomainType);
    d.Text("HostName", t.DNS.cHostName, sizeof(t.DNS.cHostName));
    d.Text("DomainName", t.DNS.cDomainName, sizeof(t.DNS.cDomainName));
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
    if (t.DNS.DNSServer.IsSupport) {
      const DETAIL_TCPIP_DNS_SERVER& v = t.DNS.DNSServer;
      CLANXSetupData e("MakeSetDetailPacket", 0x00, 0x0012);
      e.Bool("UpdateServer", v.bUpdateServer);
      e.Number("GetDNSServer", v.bGetDNSServer);
      e.Number("SetupDNSServerList", v.bSetupDNSServerList);
      if (v.bSupportDNSSeverList > DETAIL_DNS_SERVER_COUNT) {
        return refuse("DNS servers:", v.bSupportDNSSeverList);
      }
      BYTE list[4 * DETAIL_DNS_SERVER_COUNT];
      for (int i = 0; i < v.bSupportDNSSeverList; ++i) {
        for (int j = 0; j < 4; ++j)
          list[4 * i + j] = static_cast<BYTE>(v.dwDNSServer[i] >> (24 - 8 * j));
      }
      e.Bytes("DNSServerList", list, 4u * v.bSupportDNSSeverList);
      if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
    }
  }
  if (t.Rendezvous.IsSetupGroup && fRevI) {
    const DETAIL_TCPIP_RENDEZVOUS_DETAIL& v = t.Rendezvous.Detail;
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0013);
    reply(d, "MACAddress", 0x00001302);
    d.Bool("EnableRendezvous", t.Rendezvous.bKalRendezvousEnable);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
    if (v.IsSupport) {
      CLANXSetupData e("MakeSetDetailPacket", 0x00, 0x0014);
      reply(e, "MACAddress", 0x00001402);
      e.Text("RendezvousName", v.cRendezvousName, sizeof(v.cRendezvousName));
      if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
      CLANXSetupData f("MakeSetDetailPacket", 0x00, 0x0015);
      reply(f, "MACAddress", 0x00001503);
      f.Number("PrinterNum", v.bPrinterNum);
      if (v.bPrinterNum > DETAIL_RENDEZVOUS_PRINTER_COUNT) {
        return refuse("printer names:", v.bPrinterNum);
      }
      // Elements of 50 bytes: the printer type, then the name.
      constexpr size_t kElement = 50;
      BYTE names[kElement * DETAIL_RENDEZVOUS_PRINTER_COUNT];
      std::memset(names, 0, sizeof(names));
      for (int i = 0; i < v.bPrinterNum; ++i) {
        const DETAIL_RENDEZVOUS_PRINTER& e1 = v.PrinterName[i];
        const size_t nName = CLANXSetupData::TextLength(e1.cPrinterName, sizeof(e1.cPrinterName));
        if (nName > kElement - 1) {
          return refuse("printer name too long:", i);
        }
        names[kElement * i] = e1.bPrinterType;
        std::memcpy(names + kElement * i + 1, e1.cPrinterName, nName);
      }
      f.Bytes("PrinterName", names, kElement * v.bPrinterNum);
      if (!add(f)) return ZEVO_RESULT_RESOURCE_ERROR;
    }
  }
  // 15 to 19: NetWare.
  if (w.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0020);
    d.Bool("EnableIPX", w.bEnableIPX);
    d.Number("FrameType", w.Basic.bFrameType);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
    const NETWARE_RUNMODE eMode = w.Basic.eRunMode;
    if (eMode == NETWARE_RUNMODE_PSERVER_NDS) {
      const DETAIL_NETWARE_NDS& v = w.NDSPrintServer;
      // The context as the card reads it back: UTF-16LE, first half in
      // 00-0021, the rest in 00-0022.
      BYTE wide[2 * kNDSContextPart];
      std::memset(wide, 0, sizeof(wide));
      const int nWide = MultibyteToUTF16LE(
          v.cNDSContext, CLANXSetupData::TextLength(v.cNDSContext, sizeof(v.cNDSContext)), wide,
          sizeof(wide));
      if (nWide < 0) {
        return refuse(
            "NDS context does not fit, characters:",
            static_cast<int>(CLANXSetupData::TextLength(v.cNDSContext, sizeof(v.cNDSContext))));
      }
      CLANXSetupData e("MakeSetDetailPacket", 0x00, 0x0021);
      e.Bool("NDSMode", TRUE);
      e.Text("NDSTreeName", v.cNDSTreeName, sizeof(v.cNDSTreeName));
      e.Bytes("NDSContextName1", wide, static_cast<size_t>(std::min(nWide, kNDSContextPart)));
      if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
      CLANXSetupData f("MakeSetDetailPacket", 0x00, 0x0022);
      f.Bytes("NDSContextName2", wide + kNDSContextPart,
              static_cast<size_t>(std::max(nWide - kNDSContextPart, 0)));
      if (!add(f)) return ZEVO_RESULT_RESOURCE_ERROR;
    }
    if (eMode == NETWARE_RUNMODE_PSERVER_BINDERY || eMode == NETWARE_RUNMODE_PSERVER_NDS) {
      const bool fNDS = eMode == NETWARE_RUNMODE_PSERVER_NDS;
      const DETAIL_NETWARE_BINDERY& b = w.BinderyPrintServer;
      const DETAIL_NETWARE_NDS& v = w.NDSPrintServer;
      const WORD wPasswordLength = fNDS ? v.wPasswordLength : b.wPasswordLength;
      CLANXSetupData e("MakeSetDetailPacket", 0x01, 0x0021);
      e.Number("PrintMode", fNDS ? 0xC0 : 0x40);
      if (fNDS) {
        e.Text("PrintServerName", v.cPrintServerName, sizeof(v.cPrintServerName));
      } else {
        e.Text("PrintServerName", b.cPrintServerName, sizeof(b.cPrintServerName));
        e.Text("PrimaryFileServerName", b.cPrimaryFileServerName, sizeof(b.cPrimaryFileServerName));
      }
      e.Number("PollingInterval", fNDS ? v.wPollingInterval : b.wPollingInterval);
      e.Number("PasswordLength", wPasswordLength);
      if (wPasswordLength > DETAIL_SERVER_PASSWORD_SIZE) {
        return refuse("server password length", wPasswordLength);
      }
      e.Bytes("ServerPassword", fNDS ? v.cServerPassword : b.cServerPassword, wPasswordLength,
              true);
      if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
    }
    if (eMode == NETWARE_RUNMODE_REMOTE_PRINTER || eMode == NETWARE_RUNMODE_STANDBY) {
      const DETAIL_NETWARE_REMOTE& v = w.RemotePrinter;
      CLANXSetupData e("MakeSetDetailPacket", 0x01, 0x0022);
      e.Number("PrintMode", eMode == NETWARE_RUNMODE_REMOTE_PRINTER ? 0x43 : 0x00);
      e.Text("PrimaryPrintServerName", v.cPrimaryPrintServerName,
             sizeof(v.cPrimaryPrintServerName));
      e.Number("PrimaryPrintServerPort", v.bPrimaryPrintServerPort);
      if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
    }
  }
  // 20 to 22: AppleTalk.
  if (a.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, 0x0030);
    d.Bool("EnableAppleTalk", a.bEnableAppleTalk);
    d.Number("NICATNetID", a.bNICATNetID);
    d.Number("NetworkID", a.wNetworkID);
    d.Text("ZoneName", a.cZoneName, sizeof(a.cZoneName));
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
    CLANXSetupData e("MakeSetDetailPacket", 0x01, 0x0030);
    e.Text("PrinterObjectName", a.cPrinterObjectName, sizeof(a.cPrinterObjectName));
    if (!add(e)) return ZEVO_RESULT_RESOURCE_ERROR;
    CLANXSetupData f("MakeSetDetailPacket", 0x01, 0x0031);
    f.Text("EntityType", a.cEntityType, sizeof(a.cEntityType));
    if (!add(f)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 23 to 25: MS network.
  if (m.IsSetupGroup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x00, fUnicast ? 0x0040 : 0x0041);
    d.Bool("EnableNetBEUI", m.bEnableNetBEUI);
    d.Text("DomainName", m.cDomainName, sizeof(m.cDomainName));
    d.Text("NodeName", m.cNodeName, sizeof(m.cNodeName));
    if (!fUnicast) reply(d, "MACAddress", 0x00004109);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (m.PrinterDevice.IsSetup) {
    const DETAIL_MSNETWORK_PRINTER_DEVICE& v = m.PrinterDevice;
    CLANXSetupData d("MakeSetDetailPacket", 0x01, fUnicast ? 0x0040 : 0x0041);
    d.Text("PrinterDeviceName", v.cPrinterDeviceName, sizeof(v.cPrinterDeviceName));
    if (!fUnicast) {
      reply(d, "PrnNumber", 0x01004104);
      reply(d, "MACAddress", 0x01004105);
    }
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (m.Shared.IsSetup) {
    CLANXSetupData d("MakeSetDetailPacket", 0x05, 0x0010);
    reply(d, "EnableShared", 0x05001002);
    d.Text("SharedName", m.Shared.cSharedName, sizeof(m.Shared.cSharedName));
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 26: a printer whose print service is off gets it back.
  if (fRevE && (pRecord->GetSupportDevice() & kDevicePrinter) != 0 &&
      !p.PrintService.bPrinterService) {
    CLANXSetupData d("MakeSetDetailPacket", 0x01, 0x0001);
    reply(d, "MACAddress", 0x01000102);
    d.Bool("PrinterService", TRUE);
    if (!add(d)) return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // 27: commit with the new password.
  return password(pRecord->IsEncrypt() ? 0x81 : 0x01, 0, m_szNewPassword);
}

}  // namespace ZEVOSDK
