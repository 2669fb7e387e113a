// CAddrInfo: the record of one address query. An application fills it with
// the resolution it asks for and one address of a card it knows
// (SetResolutionType, SetResolutionAddress); the address resolution
// (CNetAPI::GetAddress) writes the missing address into it and compares the
// cards' answers with it (Compare).
//
// Resolutions and the address types they accept (CNetAPI::GetAddress):
//   1 (NICNAME)     interface name <-> IP address
//   2 (MACADDRESS)  MAC address    <-> IP address
//   3 (NAME)        name           <-> IP address
//
// Every text is a fixed field, always terminated: IP address at most 15
// characters, interface name 32, MAC address 12 (hexadecimal digits, no
// separators), name 15. A setter refuses a text that does not fit and
// leaves its field as it was; nothing is ever cut to fit.
//
// Interface names are compared by the part that identifies the card
// (GetNICNameForCompare): they begin with "KA", and whatever follows the
// first "LANX" (else the first "VOSK") after that is left out, so that
// KA12AB34LANX5 and ka12ab34VOSK9 name the same card.
//
// A plain record owned by the application; the texts returned point into
// it. One thread at a time.
#ifndef ZEVO_RECORDS_ADDRINFO_H
#define ZEVO_RECORDS_ADDRINFO_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// The resolution asked for: 1 interface name <-> IP address, 2 MAC address
// <-> IP address, 3 name <-> IP address.
enum AI_RESOLUTIONTYPE : DWORD {
  AI_RESOLUTIONTYPE_NONE = 0,
  AI_RESOLUTIONTYPE_NICNAME = 1,
  AI_RESOLUTIONTYPE_MACADDRESS = 2,
  AI_RESOLUTIONTYPE_NAME = 3
};

// Which text holds the query's address.
enum AI_ADDRTYPE : DWORD {
  AI_ADDRTYPE_NONE = 0,
  AI_ADDRTYPE_IPADDRESS = 1,
  AI_ADDRTYPE_NICNAME = 2,
  AI_ADDRTYPE_CURRENT = 3,  // only as an argument of the comparison: the record's own type
  AI_ADDRTYPE_MACADDRESS = 4,
  AI_ADDRTYPE_NAME = 5
};

// Sizes of the text fields, terminator included.
constexpr int AI_IPADDRESS_SIZE = 16;
constexpr int AI_NICNAME_SIZE = 33;
constexpr int AI_MACADDRESS_SIZE = 13;
constexpr int AI_NAME_SIZE = 16;

class ZEVOAPI_EXPORT CAddrInfo {
 public:
  // An empty query, or a copy of *pSrc.
  explicit CAddrInfo(CAddrInfo* pSrc = nullptr);
  virtual ~CAddrInfo();
  CAddrInfo(const CAddrInfo&) = delete;
  CAddrInfo& operator=(const CAddrInfo&) = delete;
  // Copies both types and the four texts of *pSrc (nothing when null).
  CAddrInfo& operator=(CAddrInfo* pSrc);

  // Both types 0, all texts empty.
  void Clear();

  AI_RESOLUTIONTYPE GetResolutionType() const { return m_eResolutionType; }
  void SetResolutionType(AI_RESOLUTIONTYPE eType) { m_eResolutionType = eType; }

  const char* GetIPAddress() const { return m_szIPAddress; }
  const char* GetNICName() const { return m_szNICName; }
  const char* GetMACAddress() const { return m_szMACAddress; }
  const char* GetName() const { return m_szName; }

  // A null or empty text empties the field; a text that does not fit is
  // refused (the field keeps its value); otherwise it is copied.
  void SetIPAddress(const char* pszAddress);
  void SetNICName(const char* pszName);
  void SetMACAddress(const char* pszAddress);
  void SetName(const char* pszName);

  // The query's address: its type (1, 2, 4 or 5) and text, stored with the
  // setter of that type. FALSE for a null text or another type; TRUE
  // otherwise, even when the setter refused the text (its field then keeps
  // what it held: compare GetResolutionAddress with the text to know).
  BOOL SetResolutionAddress(AI_ADDRTYPE eType, const char* pszAddress);
  AI_ADDRTYPE GetResolutionAddressType() const { return m_eAddrType; }
  // The text of the query's address type; null for any other type.
  const char* GetResolutionAddress() const;

  operator const char*() const { return GetResolutionAddress(); }
  operator AI_RESOLUTIONTYPE() const { return m_eResolutionType; }
  operator AI_ADDRTYPE() const { return m_eAddrType; }

  // Whether pszAddress equals this record's text of type eType
  // (AI_ADDRTYPE_CURRENT: of the query's own type), without regard to case;
  // interface names by their reduced forms (GetNICNameForCompare). FALSE
  // for a null or empty address, type 0, or a type without text.
  BOOL Compare(const char* pszAddress, AI_ADDRTYPE eType);

  // Reduces an interface name in place to the part that identifies the
  // card (see above) and returns pszName; null for a null name or one that
  // does not begin with "KA" (any case).
  static const char* GetNICNameForCompare(char* pszName);

 private:
  AI_ADDRTYPE GetAddrType() const { return m_eAddrType; }
  void SetAddrType(AI_ADDRTYPE eType) { m_eAddrType = eType; }
  // TRUE for the types that hold an address (1, 2, 4, 5).
  static BOOL CheckAddrType(AI_ADDRTYPE eType);
  void Set(CAddrInfo* pSrc);
  // The text of address type eType, or null.
  const char* TextOf(AI_ADDRTYPE eType) const;

  AI_RESOLUTIONTYPE m_eResolutionType;
  AI_ADDRTYPE m_eAddrType;
  char m_szIPAddress[AI_IPADDRESS_SIZE];
  char m_szNICName[AI_NICNAME_SIZE];
  char m_szMACAddress[AI_MACADDRESS_SIZE];
  char m_szName[AI_NAME_SIZE];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_ADDRINFO_H
