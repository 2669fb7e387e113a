#include <zevo/records/NIFList.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <zevo/records/NIF.h>
#include <zevo/util/ProtocolType.h>
#include "NIFTestRecords.h"
#include "VersionTreeText.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

const BYTE kIP[4] = {192, 168, 0, 10};

}  // namespace

TEST(NIFList, HigherPriorityFirstKeepsIt) {
  CNIFList list;
  RecordSpec udp;
  udp.pszModel = "LP-9000";
  RecordSpec usb;
  usb.dwProtocol = PROTOCOL_USB;
  usb.pszModel = "Other";
  ProbeInfoView* pUDP = MakeRecord(udp);
  ASSERT_TRUE(list.AddNIF(pUDP, 0, 0));
  ASSERT_TRUE(list.AddNIF(MakeRecord(usb), 0, 0));  // freed by the entry
  ASSERT_EQ(list.size(), 1u);
  CNIF* pNIF = list[0];
  EXPECT_EQ(pNIF->GetProbedProtocol(), PROTOCOL_UDP | PROTOCOL_USB);
  EXPECT_STREQ(pNIF->GetModelName(), "LP-9000");
  std::unique_ptr<CProbeInfo, void (*)(CProbeInfo*)> pReplica(pNIF->GetReplicaProbeInfo(),
                                                              CNIF::DisposeReplicaProbeInfo);
  ASSERT_NE(pReplica, nullptr);
  // Read through a copy of the replica (the view's own replica flag is 0).
  ProbeInfoView view(pReplica.get());
  EXPECT_EQ(view.GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);
}

TEST(NIFList, LowerPriorityFirstIsReplacedAndItsFieldsSurvive) {
  CNIFList list;
  RecordSpec usb;
  usb.dwProtocol = PROTOCOL_USB;
  usb.pszModel = "LP-9000";
  usb.pbIP = kIP;
  RecordSpec udp;  // no device identification, no transport to name its address
  ASSERT_TRUE(list.AddNIF(MakeRecord(usb), 0, 0));
  EXPECT_STREQ(list[0]->GetIPAddress(), "192.168.0.10");
  ASSERT_TRUE(list.AddNIF(MakeRecord(udp), 0, 0));
  ASSERT_EQ(list.size(), 1u);
  CNIF* pNIF = list[0];
  EXPECT_STREQ(pNIF->GetModelName(), "LP-9000");
  EXPECT_STREQ(pNIF->GetIPAddress(), "192.168.0.10");
  EXPECT_EQ(std::memcmp(pNIF->GetIPAddressOctet(), kIP, 4), 0);
  EXPECT_EQ(pNIF->GetProbedProtocol(), PROTOCOL_UDP | PROTOCOL_USB);
  EXPECT_TRUE(pNIF->IsUDPUnicast());  // the kept record is the UDP one now
}

TEST(NIFList, EqualPrioritiesKeepTheFirst) {
  CNIFList list;
  RecordSpec first;
  first.pszModel = "First";
  RecordSpec second;
  second.pszModel = "Second";
  ASSERT_TRUE(list.AddNIF(MakeRecord(first), 0, 0));
  ASSERT_TRUE(list.AddNIF(MakeRecord(second), 0, 0));
  EXPECT_STREQ(list[0]->GetModelName(), "First");

  // With bUpdate the model name is read from the record, which stays the
  // caller's.
  std::unique_ptr<ProbeInfoView> pThird(MakeRecord(second));
  ASSERT_TRUE(list.AddNIF(pThird.get(), 1, 1));
  EXPECT_STREQ(list[0]->GetModelName(), "Second");
  EXPECT_EQ(list[0]->GetProbedProtocol(), PROTOCOL_UDP | NIF_PROBED_SAP);
  EXPECT_EQ(list.size(), 1u);
}

TEST(NIFList, FindNIF) {
  CNIFList list;
  RecordSpec a;
  RecordSpec b;
  b.bMACLast = 0x3D;
  ASSERT_TRUE(list.AddNIF(MakeRecord(a), 0, 0));
  ASSERT_TRUE(list.AddNIF(MakeRecord(b), 0, 0));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.FindNIF("0000481a2b3cXYZ"), list[0]);
  EXPECT_EQ(list.FindNIF("0000481A2B3D"), list[1]);
  EXPECT_EQ(list.FindNIF("0000481A2B"), nullptr);
  EXPECT_EQ(list.FindNIF(""), nullptr);
  EXPECT_EQ(list.FindNIF(nullptr), nullptr);
  EXPECT_FALSE(list.AddNIF(nullptr, 0, 0));
  list.DeleteAllItems();
  EXPECT_TRUE(list.empty());
}

// The MAC text of the test records with last octet b ("0000481A2B" + b).
std::string MACText(BYTE b) {
  char sz[13];
  std::snprintf(sz, sizeof sz, "0000481A2B%02X", b);
  return sz;
}

// Look-ups stay right while the vector changes behind the list's back: the
// list's own additions, entries appended, erased and replaced in place from
// outside, and emptying.
TEST(NIFList, FindNIFFollowsEveryChangeOfTheVector) {
  CNIFList list;
  auto Add = [&list](BYTE b) {
    RecordSpec spec;
    spec.bMACLast = b;
    return list.AddNIF(MakeRecord(spec), 0, 0);
  };
  for (int b = 0; b < 200; ++b) ASSERT_TRUE(Add(static_cast<BYTE>(b)));
  ASSERT_EQ(list.size(), 200u);
  // A card that answers again is merged into its entry, not added.
  ASSERT_TRUE(Add(17));
  ASSERT_EQ(list.size(), 200u);
  for (int b = 0; b < 200; ++b) {
    std::string strMAC = MACText(static_cast<BYTE>(b));
    EXPECT_EQ(list.FindNIF(strMAC.c_str()), list[static_cast<size_t>(b)]) << strMAC;
    for (char& c : strMAC) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(list.FindNIF(strMAC.c_str()), list[static_cast<size_t>(b)]) << strMAC;
  }
  EXPECT_EQ(list.FindNIF(MACText(200).c_str()), nullptr);

  // Erased from outside: found no more, and the entries after it move up.
  delete list[10];
  list.erase(list.begin() + 10);
  EXPECT_EQ(list.FindNIF(MACText(10).c_str()), nullptr);
  EXPECT_EQ(list.FindNIF(MACText(11).c_str()), list[10]);
  // Appended from outside.
  RecordSpec spec;
  spec.bMACLast = 220;
  list.push_back(new CNIF(MakeRecord(spec)));
  EXPECT_EQ(list.FindNIF(MACText(220).c_str()), list.back());
  EXPECT_TRUE(Add(221));
  EXPECT_EQ(list.FindNIF(MACText(221).c_str()), list.back());
  // Replaced in place: a look-up of the address it replaced makes the index
  // again, and the new entry is found from then on.
  spec.bMACLast = 230;
  delete list[0];
  list[0] = new CNIF(MakeRecord(spec));
  EXPECT_EQ(list.FindNIF(MACText(0).c_str()), nullptr);
  EXPECT_EQ(list.FindNIF(MACText(230).c_str()), list[0]);
  // Emptied, from outside and by the list.
  list.DeleteAllItems();
  EXPECT_EQ(list.FindNIF(MACText(11).c_str()), nullptr);
  EXPECT_TRUE(Add(5));
  EXPECT_EQ(list.FindNIF(MACText(5).c_str()), list[0]);
  delete list[0];
  list.clear();
  EXPECT_EQ(list.FindNIF(MACText(5).c_str()), nullptr);
  EXPECT_TRUE(Add(5));
  EXPECT_EQ(list.size(), 1u);
}

TEST(NIFList, DirectedUDPIsMerged) {
  struct Case {
    int bFirstUnicast;
    DWORD dwFirstProtocol;
    int bSecondUnicast;
    DWORD dwSecondProtocol;
  } cases[] = {
      {1, PROTOCOL_UDP, 0, PROTOCOL_UDP},  // kept record directed, later one not
      {0, PROTOCOL_UDP, 1, PROTOCOL_UDP},  // kept record by broadcast, later one directed
      {0, PROTOCOL_USB, 1, PROTOCOL_UDP},  // replaced by a directed one
      {1, PROTOCOL_UDP, 1, PROTOCOL_USB},  // kept, the USB one freed
  };
  for (const Case& c : cases) {
    CNIFList list;
    RecordSpec first;
    first.bUnicast = c.bFirstUnicast;
    first.dwProtocol = c.dwFirstProtocol;
    RecordSpec second;
    second.bUnicast = c.bSecondUnicast;
    second.dwProtocol = c.dwSecondProtocol;
    ASSERT_TRUE(list.AddNIF(MakeRecord(first), 0, 0));
    ASSERT_TRUE(list.AddNIF(MakeRecord(second), 0, 0));
    EXPECT_TRUE(list[0]->IsUDPUnicast());
  }
}

TEST(NIFList, ModelNameRule) {
  struct Case {
    int nLength;
    const char* pszModel;
    const char* pszExpected;
  } cases[] = {
      {0, "LP-9000", "LP-9000"},  // length 0: the text at the start of "String"
      {2, "LP-9000", "LP-9000"},  // L - 2 = 0
      {7, "LP-9000", "LP-9000"},  // five bytes in
      {0xFFFF, "LP-9000", ""},    // beyond the reply: no model name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLength);
    RecordSpec s;
    if (c.nLength == 0xFFFF) {
      s.pszModel = "LP-9000";
      s.nModelLength = 7;
    } else {
      s.pszModel = c.pszModel;
      s.nModelLength = c.nLength;
    }
    std::unique_ptr<ProbeInfoView> p(MakeRecord(s));
    if (c.nLength == 0xFFFF) {
      // A length word that points past the end of the stored reply.
      _PACKET* pPacket = p->FindPacket(2, 0x0000);
      ASSERT_NE(pPacket, nullptr);
      pPacket->bData[14 + 3] = 0xFF;
      pPacket->bData[14 + 4] = 0xFF;
    }
    char sz[NIF_TEXT_SIZE] = {};
    CNIF::ReadModelName(p.get(), sz, sizeof(sz));
    EXPECT_STREQ(sz, c.pszExpected);
  }
}

TEST(NIFList, VersionTreeAndReplicas) {
  CNIFList list;
  RecordSpec s;
  s.fVersionRows = true;
  ASSERT_TRUE(list.AddNIF(MakeRecord(s), 0, 0));
  CNIF* pNIF = list[0];
  ASSERT_NE(pNIF->GetVersionInfo(), nullptr);
  EXPECT_EQ(TreeText(pNIF->GetVersionInfo()), "pA1vm");
  CVersionInfoRoot* pCopy = pNIF->GetReplicaVersionInfo();
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy, pNIF->GetVersionInfo());
  EXPECT_EQ(TreeText(pCopy), "pA1vm");
  CNIF::DisposeReplicaVersionInfo(pCopy);
  CNIF::DisposeReplicaVersionInfo(nullptr);

  // No tree: a broadcast record, or one without the MIB.
  for (int nCase = 0; nCase < 2; ++nCase) {
    CNIFList other;
    RecordSpec t;
    t.fVersionRows = true;
    t.bUnicast = nCase == 0 ? 0 : 1;
    ProbeInfoView* p = MakeRecord(t);
    if (nCase == 1) p->m_bSupportMIB = FALSE;
    ASSERT_TRUE(other.AddNIF(p, 0, 0));
    EXPECT_EQ(other[0]->GetVersionInfo(), nullptr);
    EXPECT_EQ(other[0]->GetReplicaVersionInfo(), nullptr);
  }
}

TEST(NIFList, SetVersionFAndForwarders) {
  RecordSpec s;
  CNIF nif(MakeRecord(s));
  unsigned char version[2] = {0x12, 0x34};
  nif.SetVersionF(version);
  nif.SetVersionF(nullptr);
  std::unique_ptr<CProbeInfo, void (*)(CProbeInfo*)> pReplica(nif.GetReplicaProbeInfo(),
                                                              CNIF::DisposeReplicaProbeInfo);
  ASSERT_NE(pReplica, nullptr);
  ProbeInfoView view(pReplica.get());
  EXPECT_EQ(view.GetNICVersionF(), 0x1234);
  EXPECT_STREQ(nif.GetMACAddress(), "0000481A2B3C");
  EXPECT_EQ(nif.GetSupportDevice(), 3u);
  EXPECT_TRUE(nif.IsUnicast());
  nif.SetUDPUnicast(0);
  EXPECT_FALSE(nif.IsUDPUnicast());
  nif.SetEncrypt(1);
  nif.SetNotSupport0041();
  EXPECT_EQ(nif.GetNICPhysicalType(), 1);
  EXPECT_TRUE(nif.IsAfterLANXRev('E'));

  // An entry without a record answers the neutral values.
  CNIF empty(nullptr);
  EXPECT_EQ(empty.GetMACAddress(), nullptr);
  EXPECT_EQ(empty.GetReplicaProbeInfo(), nullptr);
  EXPECT_EQ(empty.GetReplicaVersionInfo(), nullptr);
  empty.SetVersionF(version);
  empty.UpdateProbeInfo(nullptr, 0);
  EXPECT_EQ(empty.GetVersionInfo(), nullptr);
}
