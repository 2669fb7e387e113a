// CPrinterInfo: the record that the printer-information request hands to
// the application: the addressing facts a printer set-up tool needs about one
// card (how it obtains its IPv4 address, address, mask and gateway, DNS host
// and domain names, MS network node name). It is a replica of the probe
// record the application passed in, receives the LANX replies of the
// request (00-0010, 00-0011, 00-0040) and decodes them once with
// PacketToParam. A card reached by broadcast only decodes nothing.
//
// Address-assignment bits (GetNICAutoIP and the card's supported methods):
//   0x8000 manual, 0x0010 APIPA, 0x0004 DHCP, 0x0002 BOOTP, 0x0001 RARP.
// IsManual ... IsRARP are TRUE when the bit is set both in the methods in use
// and in those the card supports (0x800F when the card does not say).
//
// Owned by whoever holds it (the library until it passes the record on with
// ZEVO_RESULT_DONE); one thread at a time. The texts returned point into the
// record.
#ifndef ZEVO_RECORDS_PRINTERINFO_H
#define ZEVO_RECORDS_PRINTERINFO_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/ProbeInfo.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT CPrinterInfo : public CProbeInfo {
 public:
  // A replica of *pProbeInfo (see CProbeInfo's replica constructor) with
  // every member below cleared.
  explicit CPrinterInfo(CProbeInfo* pProbeInfo);
  ~CPrinterInfo() override;

  // Changes no field (kept for the record's life cycle).
  void Clear();
  // Decodes the stored replies: TCP/IP, then MS network. A value that cannot
  // be read leaves its member as it was.
  void PacketToParam();

  WORD GetNICAutoIP() const { return m_wNICAutoIP; }
  BOOL IsManual();
  BOOL IsAPIPA();
  BOOL IsDHCP();
  BOOL IsBOOTP();
  BOOL IsRARP();
  // The DNS host name and the MS network node name; null when empty.
  const char* GetHostName();
  const char* GetNodeName();

  using CProbeInfo::CopyOctet;
  using CProbeInfo::CopyString;

  WORD m_wNICAutoIP;    // address-assignment methods in use
  DWORD m_dwIPAddress;  // first octet most significant
  DWORD m_dwSubnetMask;
  DWORD m_dwGateway;
  WORD m_wNICSupportIP;  // methods the card supports; 0x800F when it does not say
  BYTE m_bDNSRequest;
  BYTE m_bDomainType;
  char m_szHostName[64];
  char m_szDomainName[253];
  BYTE m_bEnableNetBEUI;
  char m_szMSDomainName[16];
  char m_szMSNodeName[16];

 private:
  void PacketToParamTCPIP();
  void PacketToParamMSNetwork();
  // TRUE when bit is set in both address-assignment words (traced as
  // "CPrinterInfo::<pszTest>\tTRUE").
  BOOL TestBoth(WORD wBit, const char* pszTest) const;
  // Reads a number reply field into *p; FALSE when it cannot be read.
  template <typename T>
  BOOL ReadNumber(DWORD dwParamID, T* p);
  BOOL ReadText(DWORD dwParamID, char* pDest, int nSize);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PRINTERINFO_H
