// The address query record: its setters' length rules, the query address,
// and the comparison of addresses and interface names.
#include <gtest/gtest.h>

#include <string>

#include <zevo/records/AddrInfo.h>

using namespace ZEVOSDK;

TEST(AddrInfo, SettersRefuseTextsThatDoNotFitAndNeverCut) {
  struct Case {
    const char* pszField;
    void (CAddrInfo::*pfnSet)(const char*);
    const char* (CAddrInfo::*pfnGet)() const;
    // The longest text the field takes, without the terminating null.
    size_t nMax;
  } cases[] = {
      {"IP address", &CAddrInfo::SetIPAddress, &CAddrInfo::GetIPAddress, 15},
      {"interface name", &CAddrInfo::SetNICName, &CAddrInfo::GetNICName, 32},
      {"MAC address", &CAddrInfo::SetMACAddress, &CAddrInfo::GetMACAddress, 12},
      {"name", &CAddrInfo::SetName, &CAddrInfo::GetName, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszField);
    CAddrInfo info;
    // For the IP address 15 sevens are taken and a 16th character is refused; the digits form no
    // real address, so the setters look at the length and not at the form.
    const std::string strFits(c.nMax, '7');
    (info.*c.pfnSet)(strFits.c_str());
    EXPECT_EQ((info.*c.pfnGet)(), strFits);
    (info.*c.pfnSet)((strFits + "8").c_str());
    EXPECT_EQ((info.*c.pfnGet)(), strFits) << "a text one too long is refused, the old one stays";
    (info.*c.pfnSet)("");
    EXPECT_STREQ((info.*c.pfnGet)(), "");
    (info.*c.pfnSet)("1");
    (info.*c.pfnSet)(nullptr);
    // Null empties the field, where a text too long leaves it alone. The "1" set just before
    // proves that the null did the clearing.
    EXPECT_STREQ((info.*c.pfnGet)(), "");
  }

  CAddrInfo ip;
  ip.SetIPAddress("192.168.100.200");
  EXPECT_STREQ(ip.GetIPAddress(), "192.168.100.200");
  // The longest dotted address has 15 characters, four times three digits and three dots; this one
  // has 16.
  ip.SetIPAddress("192.168.100.2001");
  EXPECT_STREQ(ip.GetIPAddress(), "192.168.100.200");
}

TEST(AddrInfo, ResolutionAddressAndCopies) {
  CAddrInfo info;
  // These two types name no field that could hold the text, and a null text is refused before the
  // type is taken: after the three refusals the record still has no query type.
  EXPECT_FALSE(info.SetResolutionAddress(AI_ADDRTYPE_CURRENT, "0000481A2B3C"));
  EXPECT_FALSE(info.SetResolutionAddress(AI_ADDRTYPE_NONE, "0000481A2B3C"));
  EXPECT_FALSE(info.SetResolutionAddress(AI_ADDRTYPE_MACADDRESS, nullptr));
  EXPECT_EQ(info.GetResolutionAddressType(), AI_ADDRTYPE_NONE);
  // Without a query type the address is null, not an empty text; compare longName below, which has
  // a type but no text.
  EXPECT_EQ(info.GetResolutionAddress(), nullptr);

  info.SetResolutionType(AI_RESOLUTIONTYPE_MACADDRESS);
  ASSERT_TRUE(info.SetResolutionAddress(AI_ADDRTYPE_MACADDRESS, "0000481A2B3C"));
  EXPECT_EQ(info.GetResolutionAddressType(), AI_ADDRTYPE_MACADDRESS);
  EXPECT_STREQ(info.GetResolutionAddress(), "0000481A2B3C");
  // The two conversions give the same as GetResolutionAddress and GetResolutionType.
  EXPECT_STREQ(static_cast<const char*>(info), "0000481A2B3C");
  EXPECT_EQ(static_cast<AI_RESOLUTIONTYPE>(info), AI_RESOLUTIONTYPE_MACADDRESS);

  // A text the field refuses: the type is taken, the text is not.
  CAddrInfo longName;
  // TRUE does not say that the text was stored: 16 characters do not fit the name field of 15.
  EXPECT_TRUE(longName.SetResolutionAddress(AI_ADDRTYPE_NAME, "SIXTEEN-CHARS-XX"));
  EXPECT_EQ(longName.GetResolutionAddressType(), AI_ADDRTYPE_NAME);
  EXPECT_STREQ(longName.GetResolutionAddress(), "");

  info.SetIPAddress("10.0.0.7");
  CAddrInfo copy(&info);
  EXPECT_EQ(copy.GetResolutionType(), AI_RESOLUTIONTYPE_MACADDRESS);
  EXPECT_EQ(copy.GetResolutionAddressType(), AI_ADDRTYPE_MACADDRESS);
  // The query address has no store of its own here: given with the MAC type, it is read back from
  // the MAC address field.
  EXPECT_STREQ(copy.GetMACAddress(), "0000481A2B3C");
  EXPECT_STREQ(copy.GetIPAddress(), "10.0.0.7");
  CAddrInfo assigned;
  // Assigned from the copy and not from info, so a field lost in either step would show below.
  assigned = &copy;
  EXPECT_STREQ(assigned.GetResolutionAddress(), "0000481A2B3C");
  assigned.Clear();
  EXPECT_EQ(assigned.GetResolutionType(), AI_RESOLUTIONTYPE_NONE);
  EXPECT_STREQ(assigned.GetMACAddress(), "");
}

TEST(AddrInfo, CompareAddresses) {
  CAddrInfo mac;
  mac.SetResolutionAddress(AI_ADDRTYPE_MACADDRESS, "0000481A2B3C");
  // AI_ADDRTYPE_CURRENT stands for the record's own query type, here the MAC address. Letters
  // match without regard to case.
  EXPECT_TRUE(mac.Compare("0000481a2b3c", AI_ADDRTYPE_CURRENT));
  EXPECT_TRUE(mac.Compare("0000481A2B3C", AI_ADDRTYPE_MACADDRESS));
  EXPECT_FALSE(mac.Compare("0000481A2B3D", AI_ADDRTYPE_CURRENT));
  // A longer text that begins with the stored one is no match.
  EXPECT_FALSE(mac.Compare("0000481A2B3C0", AI_ADDRTYPE_CURRENT));
  EXPECT_FALSE(mac.Compare("", AI_ADDRTYPE_CURRENT));
  EXPECT_FALSE(mac.Compare(nullptr, AI_ADDRTYPE_CURRENT));
  EXPECT_FALSE(mac.Compare("0000481A2B3C", AI_ADDRTYPE_NONE));
  EXPECT_FALSE(mac.Compare("0000481A2B3C", static_cast<AI_ADDRTYPE>(6)));
  // Another type compares that type's text.
  mac.SetIPAddress("10.0.0.7");
  EXPECT_TRUE(mac.Compare("10.0.0.7", AI_ADDRTYPE_IPADDRESS));
  EXPECT_FALSE(mac.Compare("10.0.0.70", AI_ADDRTYPE_IPADDRESS));

  // A record without a query type has no text to compare with.
  CAddrInfo none;
  EXPECT_FALSE(none.Compare("10.0.0.7", AI_ADDRTYPE_CURRENT));
}

// Both names are reduced before they are compared: they must begin with KA in either case, and are
// cut at LANX or VOSK after that. KA12AB34LANX5 and ka12ab34VOSK9 become KA12AB34 and ka12ab34,
// which match since the comparison ignores case. KA12lanx holds no marker and stays whole, while
// KA12LANX becomes KA12, so these two differ.
TEST(AddrInfo, CompareInterfaceNames) {
  struct Case {
    const char* pszBase;
    const char* pszGiven;
    bool fEqual;
  } cases[] = {
      {"KA12AB34LANX5", "ka12ab34VOSK9", true},
      {"KA12AB34LANX5", "KA12AB34", true},
      {"KA12AB34LANX5", "KA12AB35LANX5", false},
      {"KB12AB34LANX5", "KB12AB34LANX5", false},  // wrong prefix: equal to nothing
      {"KA12AB34LANX5", "KB12AB34LANX5", false},
      {"KA12AB34", "KA12AB34", true},  // no marker: compared whole
      {"KA12AB34", "ka12ab34", true},
      {"KA12AB34", "KA12AB3", false},
      {"KA12AB34", "KA12AB34X", false},
      {"KA12lanx", "KA12LANX", false},  // the markers are searched with regard to case
      {"KALANX", "KAVOSK", true},
      {"KA12AB34", "KA12AB34XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXLANX", false},  // too long: no match
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszBase) + " / " + c.pszGiven);
    CAddrInfo info;
    info.SetResolutionAddress(AI_ADDRTYPE_NICNAME, c.pszBase);
    // Compare gives a BOOL; testing it against FALSE makes a bool that can be compared with
    // fEqual.
    EXPECT_EQ(info.Compare(c.pszGiven, AI_ADDRTYPE_CURRENT) != FALSE, c.fEqual);
    EXPECT_STREQ(info.GetNICName(), c.pszBase) << "the record's own name is not changed";
  }
}

// The cut is written into the caller's buffer, so the names here are arrays and not literals, and
// the pointer returned is the buffer's own.
TEST(AddrInfo, GetNICNameForCompareReducesInPlace) {
  EXPECT_EQ(CAddrInfo::GetNICNameForCompare(nullptr), nullptr);
  char szLANX[] = "KA12AB34LANX5VOSK";
  EXPECT_EQ(CAddrInfo::GetNICNameForCompare(szLANX), szLANX);
  // LANX stands at index 8 and VOSK at 13; the name ends before the first of them.
  EXPECT_STREQ(szLANX, "KA12AB34");
  char szVOSK[] = "ka9VOSK1";
  EXPECT_STREQ(CAddrInfo::GetNICNameForCompare(szVOSK), "ka9");
  char szWhole[] = "KA-PRINTER";
  EXPECT_STREQ(CAddrInfo::GetNICNameForCompare(szWhole), "KA-PRINTER");
  char szWrong[] = "XA12LANX";
  EXPECT_EQ(CAddrInfo::GetNICNameForCompare(szWrong), nullptr);
  // A refused name is left uncut although it holds a marker.
  EXPECT_STREQ(szWrong, "XA12LANX");
  char szShort[] = "K";
  // One character is too short for the prefix of two.
  EXPECT_EQ(CAddrInfo::GetNICNameForCompare(szShort), nullptr);
  char szEmpty[] = "";
  EXPECT_EQ(CAddrInfo::GetNICNameForCompare(szEmpty), nullptr);
  // The prefix itself is not searched for a marker.
  char szPrefixOnly[] = "KA";
  EXPECT_STREQ(CAddrInfo::GetNICNameForCompare(szPrefixOnly), "KA");
}
