/*
 * Exercises CNetSubLoader through its public calls. A row is added first, Load then binds the
 * row's protocol type to a module file or to a registered in-process factory, and only after that
 * do the create calls return objects. Objects go back through the loader that made them or are
 * deleted when that loader dies. Most tests start from MakeLoader and use ReportOf to read a fake
 * object's call counts and to attach a counter that goes up when the object is destroyed. The
 * in-process tests register a factory for the life of a ScopedTransport, whose lists hold the fake
 * objects still alive.
 */
#include <zevo/loader/NetSubLoader.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <zevo/util/ZEVOOption.h>
#include "tests/ScopedTransport.h"
#include "tests/modules/FakeNetSub.h"

using namespace ZEVOSDK;
using ZevoTest::FakeNetSub;
using ZevoTest::FakeNetSubProbeEx;
using ZevoTest::LoadRow;
using ZevoTest::ReportOf;

namespace {

// A protocol bit that no real transport uses.
constexpr DWORD kFakeType = 0x00000100;

// The loader's calls take a pointer to the type, so tests keep the result in a named local instead
// of passing this temporary.
CProtocolType Type(DWORD dwType) {
  CProtocolType type;
  type.SetProtocolType(dwType);
  return type;
}

// A loader as an engine makes it: options whose library path is the build's
// module directory, one row.
std::unique_ptr<CNetSubLoader> MakeLoader(const CLoadProtocolInfo& row,
                                          const char* pszLibraryPath = ZEVO_TEST_MODULE_DIR) {
  // This option is gone when the function returns, and the row is often a temporary of the calling
  // statement. Tests call Load later, so they rely on the loader needing neither of them by then.
  CZEVOOption option;
  option.SetLibraryPath(pszLibraryPath);
  auto loader = std::make_unique<CNetSubLoader>();
  // ASSERT_TRUE would not compile here: it returns without a value, and this function returns a
  // loader. A failure is recorded and the test carries on.
  EXPECT_TRUE(loader->Initialize("Default", &option));
  EXPECT_TRUE(loader->AddProtocolType(&row));
  return loader;
}

TEST(NetSubLoader, LoadsTheModuleFileOfADynamicRow) {
  auto loader = MakeLoader(LoadRow(PROTOCOL_UDP, TRUE, "netsub_fake"));
  const CProtocolType udp = Type(PROTOCOL_UDP);
  EXPECT_EQ(loader->Load(&udp), DYLO_RESULT_LOADED);
  // Loading the same type again is not an error, but it has its own result code, so a caller can
  // tell a first load from a repeat.
  EXPECT_EQ(loader->Load(&udp), DYLO_RESULT_ALREADY_LOADED);

  int nDestroyed = 0;
  INetSub* pNetSub = loader->CreateInstance(&udp);
  ASSERT_NE(pNetSub, nullptr);
  // Hands the object the address of the counter, so nDestroyed must live at least as long as the
  // object does.
  ReportOf(pNetSub, &nDestroyed);

  // The calls reach the module's object slot by slot.
  NETSUB_INIT init = {nullptr, nullptr};
  EXPECT_TRUE(pNetSub->Initialize(&init));
  EXPECT_TRUE(pNetSub->Create(0x12345678));
  _NODEADDR addr = {};
  // addr starts as zeros, so the 0x5A found in its first byte proves that the module's SetAddress
  // received this very buffer.
  pNetSub->SetAddress(nullptr, 3289, &addr, sizeof(addr));
  EXPECT_EQ(addr.bData[0], 0x5A);
  EXPECT_STREQ(pNetSub->AddressToString(&addr), "127.0.0.1");
  ASSERT_NE(pNetSub->GetProtocolType(), nullptr);
  EXPECT_EQ(pNetSub->GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);
  pNetSub->Close();
  // Read while the object still exists, since DeleteInstance below destroys it. nCalls is indexed
  // by table slot: 1 is Initialize, 2 Create, 3 SetAddress and 7 Close, so a call that went to the
  // wrong slot would raise the wrong counter.
  const ZevoTest::FAKE_NETSUB_REPORT r = ReportOf(pNetSub, &nDestroyed);
  EXPECT_EQ(r.dwProtocolType, PROTOCOL_UDP);
  EXPECT_EQ(r.dwCreateParam, 0x12345678u);
  EXPECT_EQ(r.nCalls[1], 1);
  EXPECT_EQ(r.nCalls[2], 1);
  EXPECT_EQ(r.nCalls[3], 1);
  EXPECT_EQ(r.nCalls[7], 1);

  // The instance table.
  EXPECT_TRUE(loader->SetNetSubInstance(&udp, pNetSub));
  EXPECT_EQ(loader->GetNetSubInstance(PROTOCOL_UDP), pNetSub);
  EXPECT_EQ(loader->GetLoadProtocolInfo(PROTOCOL_UDP)->GetInstance(), pNetSub);

  // Deleting also clears the row's record. The table then answers null for the type, and
  // RemoveNetSubInstance returns FALSE because no row holds the pointer any more.
  EXPECT_TRUE(loader->DeleteInstance(&udp, pNetSub));
  EXPECT_EQ(nDestroyed, 1);
  EXPECT_EQ(loader->GetNetSubInstance(PROTOCOL_UDP), nullptr);
  EXPECT_FALSE(loader->RemoveNetSubInstance(pNetSub));
}

TEST(NetSubLoader, MakesProbeExObjectsForAProbeExRow) {
  auto loader = MakeLoader(LoadRow(kFakeType, TRUE, "netsub_fake", TRUE));
  const CProtocolType type = Type(kFakeType);
  ASSERT_EQ(loader->Load(&type), DYLO_RESULT_LOADED);

  int nDestroyed = 0;
  INetSubProbeEx* pProbeEx = loader->CreateProbeExInstance(&type);
  ASSERT_NE(pProbeEx, nullptr);
  ReportOf(pProbeEx, &nDestroyed);
  // Unlike INetSub::Create, this one takes a socket pointer before the DWORD.
  EXPECT_TRUE(pProbeEx->Create(nullptr, 0));

  // A direct socket lives and dies inside the module.
  INetSub* pDirect = pProbeEx->CreateDirectSocket();
  ASSERT_NE(pDirect, nullptr);
  int nDirectDestroyed = 0;
  ReportOf(pDirect, &nDirectDestroyed);
  // The direct socket did not come from the loader, so it is given back by its own Release and not
  // by DeleteInstance. Its separate counter shows that the probe object is not destroyed along
  // with it.
  pDirect->Release();
  EXPECT_EQ(nDirectDestroyed, 1);

  // Slot 13 of the probe-ex table is CreateDirectSocket, called once above.
  EXPECT_EQ(ReportOf(pProbeEx, &nDestroyed).nCalls[13], 1);
  EXPECT_TRUE(loader->DeleteProbeExInstance(&type, pProbeEx));
  EXPECT_EQ(nDestroyed, 1);
}

// CloseInstances closes each row's recorded object by the row's kind and
// passes over a row that records none; the objects stay the loader's.
TEST(NetSubLoader, ClosesTheObjectsItsRowsRecord) {
  auto loader = MakeLoader(LoadRow(PROTOCOL_UDP, TRUE, "netsub_fake"));
  // The second row names the same module file as the first under another type, so one loader
  // serves both kinds from one module.
  const CLoadProtocolInfo probeExRow = LoadRow(kFakeType, TRUE, "netsub_fake", TRUE);
  ASSERT_TRUE(loader->AddProtocolType(&probeExRow));
  const CProtocolType udp = Type(PROTOCOL_UDP);
  const CProtocolType probeEx = Type(kFakeType);
  ASSERT_EQ(loader->Load(&udp), DYLO_RESULT_LOADED);
  ASSERT_EQ(loader->Load(&probeEx), DYLO_RESULT_LOADED);
  loader->CloseInstances();  // nothing recorded yet

  int nDestroyed = 0;
  INetSub* pNetSub = loader->CreateInstance(&udp);
  INetSubProbeEx* pProbeEx = loader->CreateProbeExInstance(&probeEx);
  // Same type as pNetSub but never passed to SetNetSubInstance. It shows that CloseInstances works
  // from the rows' records and not from the list of objects the loader has made.
  INetSub* pUnrecorded = loader->CreateInstance(&udp);
  ASSERT_NE(pNetSub, nullptr);
  ASSERT_NE(pProbeEx, nullptr);
  ASSERT_NE(pUnrecorded, nullptr);
  ASSERT_TRUE(loader->SetNetSubInstance(&udp, pNetSub));
  ASSERT_TRUE(loader->SetNetSubInstance(&probeEx, pProbeEx));

  loader->CloseInstances();
  // Close sits in slot 7 of INetSub but in slot 2 of INetSubProbeEx, hence the different indexes.
  // These three calls also attach nDestroyed to each object, which the count after reset depends
  // on.
  EXPECT_EQ(ReportOf(pNetSub, &nDestroyed).nCalls[7], 1);
  EXPECT_EQ(ReportOf(pProbeEx, &nDestroyed).nCalls[2], 1);
  EXPECT_EQ(ReportOf(pUnrecorded, &nDestroyed).nCalls[7], 0);
  // Closing leaves both the objects and the records in place, so the pointers can still be looked
  // up afterwards.
  EXPECT_EQ(loader->GetNetSubInstance(PROTOCOL_UDP), pNetSub);
  EXPECT_EQ(loader->GetNetSubInstance(kFakeType), pProbeEx);
  // Destroys the two recorded objects and the unrecorded one, which makes three.
  loader.reset();
  EXPECT_EQ(nDestroyed, 3);
}

// What Load says about a row it cannot serve; afterwards no object can be
// made for that type.
struct RefusalCase {
  const char* pszLabel;
  const char* pszModule;
  BOOL fDynamic;
  BOOL fProbeEx;
  DYLO_RESULT expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes when a case fails.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.pszLabel; }

class NetSubLoaderRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NetSubLoaderRefuses, ARowItCannotServe) {
  const RefusalCase& c = GetParam();
  // Adding the row has to succeed even when its module name is bad, as MakeLoader expects TRUE
  // from AddProtocolType. The refusal comes from Load.
  auto loader = MakeLoader(LoadRow(kFakeType, c.fDynamic, c.pszModule, c.fProbeEx));
  const CProtocolType type = Type(kFakeType);
  EXPECT_EQ(loader->Load(&type), c.expected);
  EXPECT_EQ(loader->Load(&type), c.expected) << "a refusal is not remembered as loaded";
  // Both create calls are tried whatever the row's kind, since a refused row must give neither
  // sort of object.
  EXPECT_EQ(loader->CreateInstance(&type), nullptr);
  EXPECT_EQ(loader->CreateProbeExInstance(&type), nullptr);
}

// A name that is empty or holds a path gives BAD_NAME, while netsub_missing, a plain name without
// a file, gives NOT_FOUND. The last case names a module that does exist, but its row is not
// dynamic, so the file is not used and the missing factory decides the result.
INSTANTIATE_TEST_SUITE_P(
    Rows, NetSubLoaderRefuses,
    ::testing::Values(
        RefusalCase{"OtherMajorVersion", "netsub_fake_v2", TRUE, FALSE, DYLO_RESULT_VERSION},
        RefusalCase{"NoTransportFunctions", "netsub_empty", TRUE, FALSE, DYLO_RESULT_NO_ENTRY},
        RefusalCase{"NoSuchFile", "netsub_missing", TRUE, FALSE, DYLO_RESULT_NOT_FOUND},
        RefusalCase{"EmptyName", "", TRUE, FALSE, DYLO_RESULT_BAD_NAME},
        RefusalCase{"ParentDirectory", "../lib/netsub_fake", TRUE, FALSE, DYLO_RESULT_BAD_NAME},
        RefusalCase{"AbsolutePath", "/tmp/netsub_fake", TRUE, FALSE, DYLO_RESULT_BAD_NAME},
        RefusalCase{"BackslashPath", "x\\netsub_fake", TRUE, FALSE, DYLO_RESULT_BAD_NAME},
        RefusalCase{"NoFactoryRegistered", "netsub_fake", FALSE, FALSE, DYLO_RESULT_NO_FACTORY}));

TEST(NetSubLoader, ReportsCallerErrors) {
  CNetSubLoader fresh;
  const CProtocolType udp = Type(PROTOCOL_UDP);
  // The loader is not initialised either, so this also fixes the order of the checks: a null type
  // is reported before the missing Initialize.
  EXPECT_EQ(fresh.Load(nullptr), DYLO_RESULT_PARAM_ERROR);
  EXPECT_EQ(fresh.Load(&udp), DYLO_RESULT_NOT_INIT);

  auto loader = MakeLoader(LoadRow(PROTOCOL_UDP, TRUE, "netsub_fake"));
  const CProtocolType other = Type(kFakeType);
  // NO_ROW means the loader was never told about this type, which differs from a row whose module
  // or factory cannot be found.
  EXPECT_EQ(loader->Load(&other), DYLO_RESULT_NO_ROW);
  EXPECT_EQ(loader->CreateInstance(nullptr), nullptr);
  EXPECT_EQ(loader->CreateInstance(&udp), nullptr) << "not loaded yet";
  EXPECT_FALSE(loader->DeleteInstance(&udp, nullptr));
  EXPECT_FALSE(loader->DeleteProbeExInstance(&udp, nullptr));
}

TEST(NetSubLoader, GivesBackOnlyWhatItMade) {
  ZevoTest::ScopedTransport<FakeNetSub> transport(kFakeType);
  // Both loaders serve the same type from the same factory, so the only thing that sets their
  // objects apart is which loader made them.
  auto a = MakeLoader(LoadRow(kFakeType, FALSE, "in-process"));
  auto b = MakeLoader(LoadRow(kFakeType, FALSE, "in-process"));
  const CProtocolType type = Type(kFakeType);
  ASSERT_EQ(a->Load(&type), DYLO_RESULT_LOADED);
  ASSERT_EQ(b->Load(&type), DYLO_RESULT_LOADED);
  INetSub* pFromA = a->CreateInstance(&type);
  ASSERT_NE(pFromA, nullptr);

  EXPECT_FALSE(b->DeleteInstance(&type, pFromA));
  // The refusal by b must leave the object alive, so the transport still lists it.
  EXPECT_EQ(transport.NetSubs().size(), 1u);
  EXPECT_TRUE(a->DeleteInstance(&type, pFromA));
  EXPECT_TRUE(transport.NetSubs().empty());
  // pFromA already dangles here, so the refusal has to come from the pointer's value without
  // following it.
  EXPECT_FALSE(a->DeleteInstance(&type, pFromA)) << "given back twice";
}

TEST(NetSubLoader, DestructionDeletesWhatWasNotGivenBack) {
  // Declared outside the block because the objects add to it while the loader's destructor runs at
  // the closing brace.
  int nDestroyed = 0;
  {
    auto loader = MakeLoader(LoadRow(PROTOCOL_UDP, TRUE, "netsub_fake"));
    const CProtocolType udp = Type(PROTOCOL_UDP);
    ASSERT_EQ(loader->Load(&udp), DYLO_RESULT_LOADED);
    for (int i = 0; i < 3; ++i) {
      INetSub* p = loader->CreateInstance(&udp);
      ASSERT_NE(p, nullptr);
      ReportOf(p, &nDestroyed);
    }
    // The same loaded row also makes a probe-ex object, so the expected count is 3 + 1 = 4.
    INetSubProbeEx* pProbeEx = loader->CreateProbeExInstance(&udp);
    ASSERT_NE(pProbeEx, nullptr);
    ReportOf(pProbeEx, &nDestroyed);
  }
  // Deleted by the module's own code before the module was unloaded.
  EXPECT_EQ(nDestroyed, 4);
}

TEST(NetSubLoader, ServesANonDynamicRowFromAnInProcessFactory) {
  ZevoTest::ScopedTransport<FakeNetSub, FakeNetSubProbeEx> transport(kFakeType);
  ASSERT_TRUE(transport.IsRegistered());

  CZEVOOption option;
  // UseIn puts the transport's row into the options and AddProtocolTypes takes it from there, so
  // no row is built by hand in this test.
  ASSERT_TRUE(transport.UseIn(option));
  CNetSubLoader loader;
  ASSERT_TRUE(loader.Initialize("Default", &option));
  ASSERT_TRUE(loader.AddProtocolTypes(&option));
  const CLoadProtocolInfo* pRow = loader.GetLoadProtocolInfo(kFakeType);
  ASSERT_NE(pRow, nullptr);
  EXPECT_FALSE(pRow->IsDynamic());
  EXPECT_TRUE(pRow->IsUseProbeEx());

  // The row found in the loader is itself accepted as the type argument by Load and by the create
  // and delete calls.
  ASSERT_EQ(loader.Load(pRow), DYLO_RESULT_LOADED);
  INetSubProbeEx* pProbeEx = loader.CreateProbeExInstance(pRow);
  INetSub* pNetSub = loader.CreateInstance(pRow);
  ASSERT_NE(pProbeEx, nullptr);
  ASSERT_NE(pNetSub, nullptr);
  // One object of each kind is alive, and each list holds the pointer the loader returned, so the
  // two create calls did not get mixed up.
  ASSERT_EQ(transport.NetSubs().size(), 1u);
  EXPECT_EQ(transport.NetSubs().front(), pNetSub);
  ASSERT_EQ(transport.ProbeExs().size(), 1u);
  EXPECT_EQ(transport.ProbeExs().front(), pProbeEx);
  EXPECT_EQ(pNetSub->GetProtocolType()->GetProtocolType(), kFakeType);

  EXPECT_TRUE(loader.DeleteInstance(pRow, pNetSub));
  EXPECT_TRUE(transport.NetSubs().empty());
  EXPECT_TRUE(loader.DeleteProbeExInstance(pRow, pProbeEx));
  EXPECT_TRUE(transport.ProbeExs().empty());
}

TEST(NetSubLoader, RefusesAFactoryWithoutThePairTheRowNeeds) {
  // Only the INetSub pair: a probe-ex row cannot be served.
  ZevoTest::ScopedTransport<FakeNetSub> transport(kFakeType);
  auto loader = MakeLoader(LoadRow(kFakeType, FALSE, "in-process", TRUE));
  const CProtocolType type = Type(kFakeType);
  // A factory is registered for this type, so the answer is NO_ENTRY and not NO_FACTORY.
  EXPECT_EQ(loader->Load(&type), DYLO_RESULT_NO_ENTRY);

  // A create function without its delete function is no pair at all.
  NETSUB_FACTORY half = {};
  half.pfnCreate = [](DWORD dwType) -> INetSub* { return new FakeNetSub(dwType); };
  // Registering succeeds although the transport already holds this type and the pair is
  // incomplete. The gap is found only when a loader loads the row.
  ASSERT_TRUE(CNetSubLoader::RegisterFactory(kFakeType, &half));
  auto plain = MakeLoader(LoadRow(kFakeType, FALSE, "in-process"));
  EXPECT_EQ(plain->Load(&type), DYLO_RESULT_NO_ENTRY);
}

TEST(NetSubLoader, FactoryRegistry) {
  const NETSUB_FACTORY factory = {};
  // A factory belongs to exactly one protocol bit, so zero bits and two bits are both refused, as
  // is a null factory.
  EXPECT_FALSE(CNetSubLoader::RegisterFactory(0, &factory));
  EXPECT_FALSE(CNetSubLoader::RegisterFactory(PROTOCOL_UDP | PROTOCOL_USB, &factory));
  EXPECT_FALSE(CNetSubLoader::RegisterFactory(PROTOCOL_UDP, nullptr));
  // The registry is shared by all loaders, so this FALSE also needs earlier tests to have taken
  // kFakeType out again, which ScopedTransport does at the end of its scope.
  EXPECT_FALSE(CNetSubLoader::UnregisterFactory(kFakeType));

  const CProtocolType type = Type(kFakeType);
  // Declared outside the block so that this loader outlives the factory's registration.
  std::unique_ptr<CNetSubLoader> before;
  {
    ZevoTest::ScopedTransport<FakeNetSub> transport(kFakeType);
    before = MakeLoader(LoadRow(kFakeType, FALSE, "in-process"));
    ASSERT_EQ(before->Load(&type), DYLO_RESULT_LOADED);
  }
  // Unregistered: new loaders find nothing, a loader that loaded the factory
  // keeps it.
  auto after = MakeLoader(LoadRow(kFakeType, FALSE, "in-process"));
  EXPECT_EQ(after->Load(&type), DYLO_RESULT_NO_FACTORY);
  INetSub* p = before->CreateInstance(&type);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(before->DeleteInstance(&type, p));
}

}  // namespace
