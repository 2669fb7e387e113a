// Decoding of the SNMP-sourced parts of the detail tree: location, UPnP,
// IPP, Rendezvous of older cards, the card's agent and traps, its clock.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include "DetailTestCards.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// ---- Information.Basic ------------------------------------------------------

struct LocationCase {
  const char* pszName;
  const char* pszLocation;  // null: no sysLocation object
  const char* pszObjectID;  // null: no sysObjectID object
  // Expected IsMax128Chars, which depends on both the sysObjectID text and the presence of a
  // location.
  BOOL fMax128;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages. Without it the
// raw bytes of the case, pointers included, would be printed.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.pszName; }

class DetailLocation : public ::testing::TestWithParam<LocationCase> {};

// Runs once per row of kLocationCases. A null text means the object is not added at all, so an
// absent object is tested rather than an empty one.
TEST_P(DetailLocation, Decodes) {
  const LocationCase& c = GetParam();
  DetailCard card;
  if (c.pszLocation != nullptr) card.Object(SNMP_DETAIL_SYS_LOCATION, c.pszLocation);
  if (c.pszObjectID != nullptr) card.Object(SNMP_DETAIL_SYS_OBJECT_ID, c.pszObjectID);
  card.Detail().PacketToParamInformation();
  const DETAIL_INFORMATION_BASIC& b = card.Param().Information.Basic;
  // Holds even for the NoObjects row: the group is supported without either object, and only
  // Location.IsSupport follows sysLocation.
  EXPECT_TRUE(b.IsSupportGroup);
  EXPECT_EQ(b.Location.IsSupport, c.pszLocation != nullptr ? TRUE : FALSE);
  EXPECT_STREQ(b.Location.cSysLocation, c.pszLocation != nullptr ? c.pszLocation : "");
  EXPECT_EQ(b.Location.IsMax128Chars, c.fMax128);
  EXPECT_FALSE(b.Location.IsSetup);
}

// The first ten bytes of sysObjectID are skipped, then any punctuation, and the model must follow.
// In "KALDO:....-NW2 print server" index 10 is '-', so the model starts at index 11 and is
// accepted. In "NW2-567890-other" the text found there is "other", so the NW2 at the front does
// not count. The last row has a matching model but no location, and the flag stays FALSE.
const LocationCase kLocationCases[] = {
    {"NoObjects", nullptr, nullptr, FALSE},
    {"LocationOnly", "Room 5", nullptr, FALSE},
    {"ModelAfterIndexTen", "Room 5", "KALDO:....-NW2 print server", TRUE},
    {"NW1Model", "Room 5", "0123456789NW1", TRUE},
    {"ModelBeforeIndexTen", "Room 5", "NW2-567890-other", FALSE},
    {"ExactlyTenBytes", "Room 5", "NW1NW1NW1N", FALSE},
    {"PunctuationBeforeTheModel", "Room 5", "0123456789.-.-NW2", TRUE},
    {"NoAlphanumericAfterIndexTen", "Room 5", "NW2NW2NW2N.-.-", FALSE},
    {"ObjectIDWithoutLocation", nullptr, "0123456789NW1", FALSE},
};

// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores, or gtest rejects it.
INSTANTIATE_TEST_SUITE_P(Objects, DetailLocation, ::testing::ValuesIn(kLocationCases),
                         [](const ::testing::TestParamInfo<LocationCase>& info) {
                           return std::string(info.param.pszName);
                         });

// ---- UPnP, IPP, Rendezvous before revision 'I' -------------------------------

TEST(DetailSNMPTCPIP, UPnPAndIPP) {
  DetailCard card;
  card.Object(SNMP_DETAIL_ENABLE_SSDP, Bytes{0x01})
      .Object(SNMP_DETAIL_SSDP_FRIENDLY_NAME, "Lobby printer")
      .Object(SNMP_DETAIL_PROTOCOL_CAPABILITY, Bytes{0x04, 0x00, 0x00, 0x01})
      .Object(SNMP_DETAIL_IPP_PORT_NAME, "ipp/port1")
      .Object(SNMP_DETAIL_IPP_PRT_LOCATION, "2nd floor");
  card.Detail().PacketToParamTCPIP();
  const DETAIL_TCPIP& t = card.Param().TCPIP;
  EXPECT_TRUE(t.UPnP.IsSupportGroup);
  EXPECT_TRUE(t.UPnP.bEnableSSDP);
  EXPECT_STREQ(t.UPnP.cSsdpFriendlyName, "Lobby printer");
  EXPECT_TRUE(t.IPP.IsSupportGroup);
  EXPECT_STREQ(t.IPP.cIppSettingPortName, "ipp/port1");
  EXPECT_STREQ(t.IPP.cIppSettingPrtLocation, "2nd floor");
}

TEST(DetailSNMPTCPIP, IPPNeedsItsCapabilityBit) {
  DetailCard card;
  // 0x7B leaves out 0x04 in the first octet, the bit that the capability in UPnPAndIPP has set.
  // The low bit of the last octet is set in both tests, so it cannot be the one that enables IPP.
  card.Object(SNMP_DETAIL_PROTOCOL_CAPABILITY, Bytes{0x7B, 0xFF, 0xFF, 0xFF})
      .Object(SNMP_DETAIL_IPP_PORT_NAME, "ipp/port1");
  card.Detail().PacketToParamTCPIP();
  EXPECT_FALSE(card.Param().TCPIP.IPP.IsSupportGroup);
  // The port name object is present, yet it must not reach the parameters while the group is
  // unsupported.
  EXPECT_STREQ(card.Param().TCPIP.IPP.cIppSettingPortName, "");
}

TEST(DetailSNMPTCPIP, RendezvousOfAnOlderCardFromItsObject) {
  // Both cards get the same object with the same value, so the constructor's argument alone
  // decides whether it is used.
  DetailCard older('3');
  older.Object(SNMP_DETAIL_RENDEZVOUS_ENABLE, Bytes{0x01});
  older.Detail().PacketToParamTCPIP();
  EXPECT_TRUE(older.Param().TCPIP.Rendezvous.IsSupportGroup);
  EXPECT_TRUE(older.Param().TCPIP.Rendezvous.bKalRendezvousEnable);
  // The object supplies just the enable flag; the Detail block below it stays unsupported.
  EXPECT_FALSE(older.Param().TCPIP.Rendezvous.Detail.IsSupport);

  // From revision 'I' the object is not used.
  DetailCard newer('4');
  newer.Object(SNMP_DETAIL_RENDEZVOUS_ENABLE, Bytes{0x01});
  newer.Detail().PacketToParamTCPIP();
  EXPECT_FALSE(newer.Param().TCPIP.Rendezvous.IsSupportGroup);
}

// ---- SNMP group ----------------------------------------------------------------

struct TrapCase {
  const char* pszName;
  // Adds the objects of this case on top of the two community names that the test body has already
  // stored.
  std::function<void(DetailCard&)> objects;
  // Receives the decoded group after the checks common to all cases have run.
  std::function<void(const DETAIL_SNMP&)> check;
};

void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.pszName; }

class DetailTraps : public ::testing::TestWithParam<TrapCase> {};

TEST_P(DetailTraps, Decodes) {
  DetailCard card;
  // Community name 1 has to be there in every case, since without it PacketToParamSNMP leaves the
  // whole group zero and no trap would be decoded.
  card.Object(SNMP_DETAIL_COMMUNITY_NAME1, "public1").Object(SNMP_DETAIL_COMMUNITY_NAME2, "admin2");
  GetParam().objects(card);
  card.Detail().PacketToParamSNMP();
  const DETAIL_SNMP& s = card.Param().SNMP;
  EXPECT_TRUE(s.IsSupportGroup);
  EXPECT_STREQ(s.cCommunityName1, "public1");
  EXPECT_STREQ(s.cCommunityName2, "admin2");
  GetParam().check(s);
}

// Stores one complete row of the IP trap table under index i. All three objects are needed for the
// row to count as supported. dwEnable is cut to one byte, so values above 255 would lose their
// upper bits.
void TableEntry(DetailCard& card, int i, DWORD dwEnable, const std::string& community,
                const Bytes& address) {
  card.Object(SNMP_DETAIL_TRAP_IP_ENABLE, Bytes{static_cast<BYTE>(dwEnable)}, i)
      .Object(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME, community, i)
      .Object(SNMP_DETAIL_TRAP_IP_ADDRESS, address, i);
}

// Stores the single trap destination that lies outside the table, hence no index. The decoder puts
// it in Table[0] when the table itself has no entries.
void FixedEntries(DetailCard& card) {
  card.Object(SNMP_DETAIL_TRAP_IP_ENABLE1, Bytes{0x01})
      .Object(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1, "trap1")
      .Object(SNMP_DETAIL_TRAP_IP_ADDRESS1, IPv4(127, 0, 0, 1));
}

const TrapCase kTrapCases[] = {
    {"TableOfTwo",
     [](DetailCard& card) {
       TableEntry(card, 0, 1, "t0", IPv4(127, 0, 0, 10));
       TableEntry(card, 1, 0, "t1", IPv4(127, 0, 0, 11));
       // The fixed destination is added as well to show that the table takes precedence: Table[0]
       // must read "t0", not "trap1".
       FixedEntries(card);
     },
     [](const DETAIL_SNMP& s) {
       EXPECT_TRUE(s.IPTrap.IsSupport);
       EXPECT_TRUE(s.IPTrap.Table[0].IsSupport);
       EXPECT_EQ(s.IPTrap.Table[0].dwEnable, 1u);
       EXPECT_STREQ(s.IPTrap.Table[0].cCommunityName, "t0");
       const BYTE a0[4] = {127, 0, 0, 10};
       EXPECT_EQ(std::memcmp(s.IPTrap.Table[0].bIPAddress, a0, 4), 0);
       // Entry 1 was stored with enable 0. IsSupport says that the entry exists on the card, not
       // that the trap is switched on.
       EXPECT_TRUE(s.IPTrap.Table[1].IsSupport);
       EXPECT_STREQ(s.IPTrap.Table[1].cCommunityName, "t1");
       EXPECT_FALSE(s.IPTrap.Table[2].IsSupport);
       EXPECT_FALSE(s.IPTrap.Table[1].IsSetup);
     }},
    {"FixedDestinationOnly", [](DetailCard& card) { FixedEntries(card); },
     [](const DETAIL_SNMP& s) {
       // With no table rows, the fixed objects alone make the IP trap group supported and fill
       // entry 0 only.
       EXPECT_TRUE(s.IPTrap.IsSupport);
       EXPECT_TRUE(s.IPTrap.Table[0].IsSupport);
       EXPECT_EQ(s.IPTrap.Table[0].dwEnable, 1u);
       EXPECT_STREQ(s.IPTrap.Table[0].cCommunityName, "trap1");
       const BYTE a[4] = {127, 0, 0, 1};
       EXPECT_EQ(std::memcmp(s.IPTrap.Table[0].bIPAddress, a, 4), 0);
       EXPECT_FALSE(s.IPTrap.Table[1].IsSupport);
     }},
    {"TableEntryMissingAnObject",
     [](DetailCard& card) {
       TableEntry(card, 0, 1, "t0", IPv4(127, 0, 0, 10));
       card.Object(SNMP_DETAIL_TRAP_IP_ENABLE, Bytes{0x01}, 1);  // no name, no address
       // This row is complete, but it lies behind the incomplete row 1 and so must not be reached.
       TableEntry(card, 2, 1, "t2", IPv4(127, 0, 0, 12));
     },
     [](const DETAIL_SNMP& s) {
       EXPECT_TRUE(s.IPTrap.Table[0].IsSupport);
       EXPECT_FALSE(s.IPTrap.Table[1].IsSupport);
       // The enable value was stored before the missing name was noticed, so an unsupported entry
       // can hold a non-zero field. Check IsSupport before using the others.
       EXPECT_EQ(s.IPTrap.Table[1].dwEnable, 1u);
       // Reading stops at the first incomplete entry, so the valid row 2 stays empty instead of
       // being moved up or decoded in place.
       EXPECT_FALSE(s.IPTrap.Table[2].IsSupport);
       EXPECT_STREQ(s.IPTrap.Table[2].cCommunityName, "");
     }},
    {"NoTraps", [](DetailCard&) {},
     [](const DETAIL_SNMP& s) {
       EXPECT_FALSE(s.IPTrap.IsSupport);
       EXPECT_FALSE(s.IPXTrap.IsSupport);
       EXPECT_FALSE(s.IPTrap.Table[0].IsSupport);
     }},
    {"IPXTable",
     [](DetailCard& card) {
       // Three rows, each with a ten-byte address: four bytes of network number, then six of node.
       // The row index goes into byte 3, so the check can tell which row was decoded.
       for (int i = 0; i < 3; ++i) {
         card.Object(SNMP_DETAIL_TRAP_IPX_ENABLE, Bytes{0x01}, i)
             .Object(SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME, "x" + std::to_string(i), i)
             .Object(SNMP_DETAIL_TRAP_IPX_ADDRESS,
                     Bytes{0, 0, 0, static_cast<BYTE>(i), 0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C}, i);
       }
     },
     [](const DETAIL_SNMP& s) {
       // The IP and IPX tables are independent: rows of one do not make the other supported.
       EXPECT_FALSE(s.IPTrap.IsSupport);
       EXPECT_TRUE(s.IPXTrap.IsSupport);
       EXPECT_TRUE(s.IPXTrap.Table[2].IsSupport);
       EXPECT_STREQ(s.IPXTrap.Table[2].cCommunityName, "x2");
       EXPECT_EQ(s.IPXTrap.Table[2].bIPXAddress[3], 2);
       // Byte 9 is the last one of the address, so this fails if fewer than ten bytes are copied.
       EXPECT_EQ(s.IPXTrap.Table[2].bIPXAddress[9], 0x3C);
       EXPECT_FALSE(s.IPXTrap.Table[3].IsSupport);
     }},
};

INSTANTIATE_TEST_SUITE_P(Objects, DetailTraps, ::testing::ValuesIn(kTrapCases),
                         [](const ::testing::TestParamInfo<TrapCase>& info) {
                           return std::string(info.param.pszName);
                         });

// Community name 1 gates the group. Here the second name and a full trap destination are present,
// and still nothing may be written.
TEST(DetailSNMPGroup, NoCommunityNameLeavesTheGroupEmpty) {
  DetailCard card;
  card.Object(SNMP_DETAIL_COMMUNITY_NAME2, "admin2");
  FixedEntries(card);
  card.Detail().PacketToParamSNMP();
  DETAIL_SNMP zero;
  // The comparison below covers the whole struct, padding included, so the reference must be
  // cleared with memset and not only member by member.
  std::memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(std::memcmp(&card.Param().SNMP, &zero, sizeof(zero)), 0);
}

// ---- Time --------------------------------------------------------------------

// Local time of a calendar moment, as the computer's clock shows it.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm;
  std::memset(&tm, 0, sizeof(tm));
  // std::tm counts years from 1900 and months from 0, so March 2005 is stored as 105 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies, so the tests do
  // not depend on the zone of the computer.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// 2005-03-01 10:00:00.5, UTC+09:00.
const Bytes kCardClock = {0x07, 0xD5, 3, 1, 10, 0, 0, 5, '+', 9, 0};

// Stores a full set of time objects; bSupport alone varies. Multi-byte values have the high byte
// first: 0x07D0 is the year 2000, 0x0833 is 2099, and 0x0E10 is 3600. The difference is signed:
// 0xFE20 is 65056, and 65056 - 65536 = -480.
void TimeObjects(DetailCard& card, BYTE bSupport) {
  card.Object(SNMP_DETAIL_TIME_SETUP_SUPPORT, Bytes{bSupport})
      .Object(SNMP_DETAIL_TIME_DATE_AND_TIME, kCardClock)
      .Object(SNMP_DETAIL_TIME_DIFFERENCE, Bytes{0xFE, 0x20})  // -480 minutes
      .Object(SNMP_DETAIL_TIME_MIN_DATE_AND_TIME, Bytes{0x07, 0xD0, 1, 1, 0, 0, 0, 0, '+', 0, 0})
      .Object(SNMP_DETAIL_TIME_MAX_DATE_AND_TIME,
              Bytes{0x08, 0x33, 12, 31, 23, 59, 59, 9, '+', 0, 0})
      .Object(SNMP_DETAIL_TIME_SERVER_ENABLE, Bytes{0x01})
      .Object(SNMP_DETAIL_TIME_SERVER_ADDRESS, "ntp.example.test")
      .Object(SNMP_DETAIL_TIME_SERVER_INTERVAL, Bytes{0x0E, 0x10});
}

TEST(DetailTime, CardClockAndTimeSpan) {
  DetailCard card;
  TimeObjects(card, 0x01);
  // The computer's time is passed in rather than read from the system, which makes the expected
  // span exact.
  card.Detail().PacketToParamTime(LocalTime(2005, 3, 1, 10, 0, 30));
  const DETAIL_TIME& t = card.Param().Time;
  EXPECT_TRUE(t.IsSupportGroup);
  EXPECT_EQ(t.bTimeSetupSupport, 1);
  EXPECT_EQ(std::memcmp(t.bDateAndTime, kCardClock.data(), 11), 0);
  EXPECT_EQ(t.nTimeDifference, -480);
  EXPECT_EQ(t.bMinDateAndTime[1], 0xD0);
  EXPECT_EQ(t.bMaxDateAndTime[2], 12);
  EXPECT_EQ(t.dwTimeServerEnable, 1u);
  EXPECT_STREQ(t.cTimeServerAddress, "ntp.example.test");
  EXPECT_EQ(t.dwTimeServerInterval, 3600u);
  // The card's fields are taken as local time as they stand. Neither the +09:00 in the object nor
  // the -480 minutes shifts them, and the half second is dropped.
  EXPECT_EQ(card.Detail().GetNIFTime(), LocalTime(2005, 3, 1, 10, 0, 0));
  // The span is card time minus computer time: 10:00:00 - 10:00:30 = -30 seconds, negative when
  // the card is behind.
  EXPECT_EQ(card.Detail().GetTimeSpan(), -30);

  int64_t span = 3600;
  card.Detail().SetTimeSpan(span);
  EXPECT_EQ(card.Detail().GetTimeSpan(), 3600);
  // Resetting goes back to the span found while decoding, not to zero.
  card.Detail().ResetTimeSpan();
  EXPECT_EQ(card.Detail().GetTimeSpan(), -30);
}

TEST(DetailTime, RangeOnlyWhenTheCardReportsIt) {
  DetailCard card;
  // The minimum and maximum objects are stored here too. With 0x02 in place of 0x01 they are
  // ignored, and the time server fields are still read.
  TimeObjects(card, 0x02);
  card.Detail().PacketToParamTime(0);
  const DETAIL_TIME& t = card.Param().Time;
  EXPECT_EQ(t.bTimeSetupSupport, 2);
  const BYTE zero[11] = {};
  EXPECT_EQ(std::memcmp(t.bMinDateAndTime, zero, 11), 0);
  EXPECT_EQ(std::memcmp(t.bMaxDateAndTime, zero, 11), 0);
  EXPECT_EQ(t.dwTimeServerInterval, 3600u);
}

// The setup object gates the group just as community name 1 gates the SNMP group. A valid clock
// object without it sets neither the parameters nor the card's clock.
TEST(DetailTime, WithoutTheSetupObjectTheGroupStaysEmpty) {
  DetailCard card;
  card.Object(SNMP_DETAIL_TIME_DATE_AND_TIME, kCardClock)
      .Object(SNMP_DETAIL_TIME_SERVER_ADDRESS, "ntp.example.test");
  card.Detail().PacketToParamTime(LocalTime(2005, 3, 1, 10, 0, 30));
  DETAIL_TIME zero;
  std::memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(std::memcmp(&card.Param().Time, &zero, sizeof(zero)), 0);
  EXPECT_EQ(card.Detail().GetNIFTime(), 0);
  EXPECT_EQ(card.Detail().GetTimeSpan(), 0);
}

// A DateAndTime that ends before its seconds still sets the card's clock,
// the seconds taken as 0.
TEST(DetailTime, ShortDateAndTimeSetsTheClock) {
  DetailCard card;
  // A value of 0 is enough: the group depends on the setup object being present, not on what it
  // contains.
  card.Object(SNMP_DETAIL_TIME_SETUP_SUPPORT, Bytes{0x00})
      .Object(SNMP_DETAIL_TIME_DATE_AND_TIME, Bytes{0x07, 0xD5, 3, 1, 10, 0});
  card.Detail().PacketToParamTime(LocalTime(2005, 3, 1, 10, 0, 30));
  // The octets that did arrive are also kept in raw form; index 4 is the hour.
  EXPECT_EQ(card.Param().Time.bDateAndTime[4], 10);
  EXPECT_EQ(card.Detail().GetNIFTime(), LocalTime(2005, 3, 1, 10, 0, 0));
  EXPECT_EQ(card.Detail().GetTimeSpan(), -30);
}

// Cut before the month or the day: the missing ones are the first, never
// a day of the month or the year before.
TEST(DetailTime, DateAndTimeWithoutMonthOrDayIsTheFirst) {
  // Covers a missing month, a missing day, and a day sent as 0. Passed on unchanged, day 0 of
  // March would be normalized by mktime to 28 February, and month 0 to December 2004.
  const struct {
    Bytes clock;
    int64_t tExpected;
  } kCases[] = {
      {Bytes{0x07, 0xD5}, LocalTime(2005, 1, 1, 0, 0, 0)},
      {Bytes{0x07, 0xD5, 3}, LocalTime(2005, 3, 1, 0, 0, 0)},
      {Bytes{0x07, 0xD5, 3, 0, 10}, LocalTime(2005, 3, 1, 10, 0, 0)},
  };
  for (const auto& c : kCases) {
    // A new card for each case, so no clock from the case before can hide a failure.
    DetailCard card;
    card.Object(SNMP_DETAIL_TIME_SETUP_SUPPORT, Bytes{0x00})
        .Object(SNMP_DETAIL_TIME_DATE_AND_TIME, c.clock);
    card.Detail().PacketToParamTime(LocalTime(2005, 3, 1, 10, 0, 30));
    EXPECT_EQ(card.Detail().GetNIFTime(), c.tExpected) << c.clock.size() << " octets";
  }
}

// Supported, but no DateAndTime: there is no card clock, so no span.
TEST(DetailTime, SupportWithoutDateAndTime) {
  DetailCard card;
  card.Object(SNMP_DETAIL_TIME_SETUP_SUPPORT, Bytes{0x00});
  card.Detail().PacketToParamTime(LocalTime(2005, 3, 1, 10, 0, 30));
  EXPECT_TRUE(card.Param().Time.IsSupportGroup);
  // 0 stands for "no card clock". The span must then be 0 as well, not the difference between 0
  // and the computer's time.
  EXPECT_EQ(card.Detail().GetNIFTime(), 0);
  EXPECT_EQ(card.Detail().GetTimeSpan(), 0);
}

// ---- The reader of the detail objects ------------------------------------------

TEST(DetailSNMPReader, KindFromTheTableAndUnknownIds) {
  DetailCard card;
  // The second object is stored under index 2 only, which the lookups below rely on.
  card.Object(SNMP_DETAIL_SYS_LOCATION, "Room 5").Object(SNMP_DETAIL_ENABLE_SSDP, Bytes{1}, 2);
  _PARAMETER p;
  ASSERT_TRUE(card.Detail().GetSNMPReplyParam(SNMP_DETAIL_SYS_LOCATION, &p, 0));
  EXPECT_EQ(p.dwType, static_cast<DWORD>(PARAM_OCTET));
  // The value is read with its length, since nothing here shows that the bytes are terminated.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.pValue), p.dwLength), "Room 5");
  ASSERT_TRUE(card.Detail().GetSNMPReplyParam(SNMP_DETAIL_ENABLE_SSDP, &p, 2));
  EXPECT_EQ(p.dwType, static_cast<DWORD>(PARAM_INTEGER));
  // The id is known and has a value at index 2, but the index must match too, so this lookup
  // fails.
  EXPECT_FALSE(card.Detail().GetSNMPReplyParam(SNMP_DETAIL_ENABLE_SSDP, &p, 0));
  EXPECT_FALSE(card.Detail().GetSNMPReplyParam(30, &p, 0));
}

}  // namespace
