// The library's discovery engine against a varied fleet, through the UDP
// transport module with its broadcast list pointed at the fleet: every card
// but the POS printers' is reported once, with what its reply announces.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <zevo/lanx/LANXProbe.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "sim/SimFleet.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;

namespace {

// Runs one discovery over loopback against 60 generated cards and compares the collected records
// with the descriptions the fleet was built from. OnProbe fills the single shared Found while
// CMessageLoop runs, and asks the loop to quit once nExpected records are in. So nExpected must be
// set before Probe starts: left at 0, it would let the first callback end the loop. The records
// are owned here and are read after the probe is destroyed.
struct Found {
  size_t nExpected = 0;
  std::vector<std::unique_ptr<CProbeInfo>> records;
  int nOtherResults = 0;
};

Found& Got() {
  static Found f;
  return f;
}

// Takes ownership of pInfo when the result is done. Other callbacks, including a done one without
// a record, are only counted, and the test expects none.
void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR, CProbeInfo* pInfo) {
  if (result == ZEVO_RESULT_DONE && pInfo)
    Got().records.emplace_back(pInfo);
  else
    ++Got().nOtherResults;
  if (Got().records.size() >= Got().nExpected) CMessageLoop::Instance().Quit();
}

}  // namespace

TEST(SimDiscovery, LibraryFindsEveryCardOfAVariedFleet) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 60);
  CSimFleet fleet(cfg);
  std::string err;
  ASSERT_TRUE(fleet.Start(&err)) << err;
  std::map<std::string, const SIM_CARD_DESC*> byMAC;
  // Bit 4 of the support word marks a POS printer, which discovery leaves out. The map points into
  // cfg.cards, so that vector must not change while byMAC is in use.
  for (const SIM_CARD_DESC& d : cfg.cards)
    if (!(d.dwSupportDevice & 4)) byMAC[CSimValue::MACText(d.bMAC)] = &d;
  Got().nExpected = byMAC.size();
  ASSERT_LT(byMAC.size(), cfg.cards.size()) << "the fleet has POS printers";

  ASSERT_TRUE(CUDPBroadcastConfig::SetList(fleet.BroadcastAddress().c_str()));
  CZEVOOption option;
  ASSERT_TRUE(option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
  {
    CLANXProbe probe;
    ASSERT_TRUE(probe.Initialize(&option));
    char szName[] = "sim discovery";
    ASSERT_EQ(probe.CreateProbeSocket(szName), (DWORD)PROTOCOL_UDP);
    ASSERT_EQ(probe.Probe(OnProbe, 0, 1), ZEVO_RESULT_START);
    // Bounded: Quit comes with the last expected card.
    CMessageLoop::Instance().RunFor(10000);
    // Anything beyond the expected cards would arrive at once on loopback.
    CMessageLoop::Instance().RunFor(200);
  }

  EXPECT_EQ(Got().nOtherResults, 0);
  ASSERT_EQ(Got().records.size(), byMAC.size());
  std::map<std::string, int> seen;
  for (const auto& pRecord : Got().records) {
    zevotest::ProbeInfoView view(pRecord.get());
    const std::string mac = view.GetMACAddress();
    ASSERT_EQ(byMAC.count(mac), 1u) << mac;
    const SIM_CARD_DESC& d = *byMAC[mac];
    ++seen[mac];
    EXPECT_EQ(view.GetNICName(), d.strNICName);
    EXPECT_EQ((char)view.GetLANXVersion(), d.cLANXRev);
    EXPECT_EQ(view.GetSupportDevice(), d.dwSupportDevice);
    EXPECT_EQ(view.GetDeviceNumber(), d.bDeviceNumber);
    EXPECT_EQ(view.IsEncrypt() != 0, d.bEncryptionMode == 1) << mac;
    const std::string suffix = "SN" + [&] {
      char sz[16];
      std::snprintf(sz, sizeof sz, "%X", (unsigned)d.dwSupportDevice);
      return std::string(sz);
    }();
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // suffix. A support word of 0x1B gives the suffix "SN1B".
    const bool fSN = d.strNICName.size() >= suffix.size() &&
                     d.strNICName.compare(d.strNICName.size() - suffix.size(), suffix.size(),
                                          suffix) == 0;
    EXPECT_EQ(pRecord->IsSupportMIB() != 0, fSN) << d.strNICName;
  }
  // With the record count equal to byMAC and every MAC known, one sighting each means that no
  // expected card is missing.
  for (const auto& kv : seen) EXPECT_EQ(kv.second, 1) << kv.first;
}
