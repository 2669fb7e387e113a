// The trace lines of the interface list and of the version tree's build,
// read back from a temporary log file.
#include <gtest/gtest.h>

#include <memory>

#include <zevo/records/AddrInfo.h>
#include <zevo/records/NIFList.h>
#include <zevo/version/VersionInfoApplication.h>
#include "NIFTestRecords.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

class NIFListTrace : public TraceCaseFixture {};

// The steps share one list and build on each other, so their order matters. The UDP record has
// priority 2 against 1 for USB, hence "old(2),new(1)" and no overwriting. Both carry the same MAC
// address and meet in one entry, while last octet 0x40 makes the broadcast record a second one,
// which is why two entries are destroyed at the end. The expected texts include their tabs and
// must change together with the trace calls.
TEST_F(NIFListTrace, MergesAndVersionTree) {
  CNIFList list;
  RecordSpec udp;
  udp.fVersionRows = true;
  RecordSpec usb;
  usb.dwProtocol = PROTOCOL_USB;
  RecordSpec broadcast;
  broadcast.bUnicast = 0;
  broadcast.bMACLast = 0x40;
  broadcast.fVersionRows = true;
  ExpectInOrder({
      {"a new card builds its tree",
       [&] { list.AddNIF(MakeRecord(udp), 0, 0); },
       {"CNIFList::AddNIF\t0000481A2B3C", "CNIFList::AddNIF\tadd new NI/F 0000481A2B3C 00000004",
        "CNIF::CNIF\t0000481A2B3C", "UpdateProbeInfo::UpdateProbeInfo\tUSE_OPTION_PRIORITY",
        "CNIF::UpdateProbeInfo\told(0),new(2)", "CNIF::UpdateProbeInfo\tbOverwrite(1)",
        "CNIF::CNIF\tenable protocols 0000000B", "CNIF::UpdateProbeInfo\tpi->m_pNetSub == NULL",
        "CProbeInfo::BuildVersionInfo\t\tno VersionUpdateable",
        "CProbeInfo::BuildVersionInfo\t\tno VersionPackageComponentIndex",
        "CProbeInfo::BuildVersionInfo\t\tno VersionNumber",
        "CVersionInfoApplication::EnumComponent\tPush Application[Firmware]",
        "CNIF::UpdateProbeInfo\tsetup verinfo [0000481A2B3C]"}},
      {"a lower priority is freed",
       [&] { list.AddNIF(MakeRecord(usb), 0, 0); },
       {"CNIFList::AddNIF\tupdate NI/F 0000481A2B3C 00000008",
        "CNIF::UpdateProbeInfo\told(2),new(1)", "CNIF::UpdateProbeInfo\tbOverwrite(0)",
        "CProbeInfo::~CProbeInfo"}},
      {"a broadcast card has no tree",
       [&] { list.AddNIF(MakeRecord(broadcast), 0, 0); },
       {"CNIF::UpdateProbeInfo\tno unicast [0000481A2B40]"}},
      {"the list goes",
       [&] { list.DeleteAllItems(); },
       {"CNIFList::DeleteAllItems", "CNIF::~CNIF\t0000481A2B3C", "CNIF::~CNIF\t0000481A2B40"}},
  });
}

// The first step creates the entry that the replica step then asks for a copy, so the two calls
// cannot be swapped.
TEST_F(NIFListTrace, NoTreeNoMIBAndReplicas) {
  RecordSpec noMIB;
  noMIB.fVersionRows = true;
  std::unique_ptr<CNIF> pNIF;
  ProbeInfoView* pRecord = MakeRecord(noMIB);
  // Has to be cleared before the entry is built, because the constructor already decides whether
  // there will be a tree.
  pRecord->m_bSupportMIB = FALSE;
  ExpectInOrder({{"no MIB",
                  [&] { pNIF.reset(new CNIF(pRecord)); },
                  {"CNIF::UpdateProbeInfo\tno mib [0000481A2B3C]", "CNIF::CNIF\t    "}}});
  // No tree: the copy is null and nothing is written.
  Expect({{"replica of no tree", [&] { EXPECT_EQ(pNIF->GetReplicaVersionInfo(), nullptr); }, {}},
          {"entry without a record",
           [&] { CNIF empty(nullptr); },
           {"CNIF::CNIF\tpi == NULL", "CNIF::~CNIF\t"}}});
}

}  // namespace

// Texts a card sent reach the trace escaped: a line feed in an interface name
// or a version description cannot end a line and forge the next one.
class CardTextTrace : public zevotest::TraceLogFixture {};

// Both texts hold a line feed followed by what looks like the start of a trace line. The first
// check finds no such line in the log.
TEST_F(CardTextTrace, InterfaceNamesAndVersionTextsCannotForgeALine) {
  char szName[] = "KA12\n[] forged line";
  ZEVOSDK::CAddrInfo::GetNICNameForCompare(szName);
  ZEVOSDK::CVersionInfoApplication app;
  app.SetDescription("Firmware\n[] forged line");
  app.Dump();
  const std::string log = ReadLog();
  EXPECT_EQ(log.find("\n[] forged line"), std::string::npos) << log;
  // The escaped forms must be present too; otherwise the check above would also pass if nothing
  // had been written.
  EXPECT_NE(log.find("KA12\\x0A[] forged line"), std::string::npos) << log;
  EXPECT_NE(log.find("Firmware\\x0A[] forged line"), std::string::npos) << log;
}
