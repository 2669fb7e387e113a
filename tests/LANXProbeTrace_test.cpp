// The trace lines of the discovery engine, read back from a temporary log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANXProbe.h>
#include "DiscoveryTransport.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

class LANXProbeTrace : public TraceCaseFixture {};

// The callback owns the CProbeInfo it is handed, so it must delete it even though the test looks
// only at the trace.
void __stdcall IgnoreProbe(ZEVO_RESULT, LONG_PTR, CProbeInfo* pInfo) { delete pInfo; }
void __stdcall IgnorePoll(ZEVO_RESULT, LONG_PTR, _NODEADDR*, BYTE*, int) {}

// One engine goes through every step, and each step builds on the state left by those before it:
// Initialize gives it the option, CreateProbeSocket the loader, and the later steps change the
// option or the recording transport. Moving a step changes which check answers first, and so which
// lines are traced.
TEST_F(LANXProbeTrace, DiscoveryAndPolling) {
  ScopedRecordingTransport udp(PROTOCOL_UDP), usb(PROTOCOL_USB);
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  udp.AddTo(option, FALSE);
  // TRUE shows up as fUseProbeEx in the trace and sends USB polling through a direct socket. The
  // port is wider than 16 bits on purpose: 0x12345 is traced whole as nLANXPort, then cut to
  // 0x2345, which is the usPort=9029 expected below.
  usb.AddTo(option, TRUE, 0x12345);
  // A third entry whose library cannot be loaded. Its protocol bit 0x100 therefore stays out of
  // the available set, which is 0x4 | 0x8 = 0000000C.
  _OPTION_LOADINFO none = {};
  std::strcpy(none.szLibName, "nobody");
  none.dwProtocolType = 0x100;
  option.AddLoadInfo(&none);
  const BYTE net[4] = {10, 1, 2, 3};
  option.AddUDPProbeNetPrefix(net, 24);
  option.SetUseUDPProbeNet(TRUE);

  // Held by pointer so that the last step can destroy the engine and check the destructor's line;
  // the reference below must not be used after that. The option is declared earlier and so
  // outlives the engine.
  std::unique_ptr<CLANXProbe> pProbe(new CLANXProbe);
  CLANXProbe& probe = *pProbe;
  char szName[] = "test";
  _NODEADDR from = AddressOf("127.0.9.5:3289");
  // Hands a frame straight to the engine, as if the first transport had received it. netSubs[0] is
  // looked up at each call, so the lambda can be made before any transport exists.
  auto deliver = [&](Bytes f) {
    probe.OnReceive(Log().netSubs[0], &from, f.data(), static_cast<int>(f.size()));
  };
  CProtocolType udpType, usbType;
  udpType.SetProtocolType(PROTOCOL_UDP);
  usbType.SetProtocolType(PROTOCOL_USB);
  ProbeInfoView udpCard(nullptr, &udpType, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  ProbeInfoView usbCard(nullptr, &usbType, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  CardReply pos;
  pos.supportDevice = 7;
  Bytes notProbe = ProbeReply(CardReply());
  // One changed byte in an otherwise good reply is enough for it to be turned down as not a probe
  // packet.
  notProbe[6] = 2;
  // The printed form of a null pointer differs between C libraries, so the expected text is made
  // at run time.
  const std::string nullText = PointerText(nullptr);

  ExpectInOrder({
      {"probe before set-up",
       [&] { probe.Probe(IgnoreProbe, 0, 1); },
       {"CLANXProbe::Probe", "CLANXProbe::Probe\tnot initialize"}},
      {"polling before set-up",
       [&] { probe.Polling(IgnorePoll, 0, &udpCard); },
       {"CLANXProbe::Polling\tnot initialize(loader=" + nullText + ", option=" + nullText + ")",
        "CLANXProbe::Polling\tresult=5"}},
      {"initialize",
       [&] { probe.Initialize(&option); },
       {"CLANXProbe::Initialize", "CLANXProbe::Initialize\tGetTimeout=3",
        "CLANXProbe::Initialize\tloadinfo[1] dwProtocolType=00000008 fUseProbeEx=TRUE"}},
      {"probe without loader",
       [&] { probe.Probe(IgnoreProbe, 0, 1); },
       {"CLANXProbe::Probe\tnot initialize(loader)"}},
      {"probe without callback",
       [&] { probe.Probe(nullptr, 0, 1); },
       {"CLANXProbe::Probe\tinvalid param"}},
      {"create",
       [&] { probe.CreateProbeSocket(szName); },
       {"CLANXProbe::CreateProbeSocket\tUSE_OPTION_LOADINFO",
        "CLANXProbe::CreateProbeSocket\tm_pNetSubLoader->Load() error=9",
        "CLANXProbe::CreateProbeSocket\tavailable protocols 0000000C"}},
      {"probe",
       [&] {
         // Changed after Initialize, yet the next Probe follows it. 0x10C asks for 0x100, 0x8 and
         // 0x4; with 0x0C available, UDP (4) and USB (8) are probed.
         option.SetSelectProtocol(TRUE);
         option.SetUseProtocols(0x10C);
         probe.Probe(IgnoreProbe, 0, 3);
       },
       {"CLANXProbe::Probe\tUse dwProtocolType=00000004", "CLANX::GetProbePort\tLANX_UDP_PORT",
        "CLANXProbe::Probe\tusPort=3289", "CLANXProbe::Probe\tUse ProbeNet",
        "CLANXProbe::Probe\tUse dwProtocolType=00000008", "CLANX::GetProbePort\tunknown",
        "CLANX::GetProbePort\tGetLoadInfoNum=3",
        "CLANXProbe::GetProbePort\toption.nLANXPort=00012345", "CLANXProbe::Probe\tusPort=9029"}},
      {"nothing usable",
       [&] {
         // 0x100 & 0x0C is 0, so no protocol is left to probe.
         option.SetUseProtocols(0x100);
         probe.Probe(IgnoreProbe, 0, 3);
       },
       {"CLANXProbe::Probe\tnot available protocol 0000000C, 00000100"}},
      {"short frame",
       [&] { deliver(Bytes(13, 0)); },
       {"CLANXProbe::OnReceive", "CLANXProbe::OnReceive\tlength error"}},
      {"length field",
       [&] { deliver(Frame('p', 0, 0, 0, Bytes(4, 0), 5)); },
       {"CLANXProbe::CloseDirectSocket", "CLANXProbe::OnReceive\tlength error"}},
      {"not a probe reply",
       [&] { deliver(notProbe); },
       {"CLANXProbe::OnReceive\treply is not probe packet"}},
      {"error reply",
       [&] { deliver(Frame('p', 0, 0, 0x2000, Bytes(62, 0))); },
       {"CLANXProbe::OnReceive\treply is error packet"}},
      {"no MAC",
       [&] { deliver(Frame('p', 0, 0, 0, Bytes(40, 0))); },
       {"CLANXProbe::OnReceive\tMACAddress not found"}},
      {"POS printer",
       [&] { deliver(ProbeReply(pos)); },
       {"CLANXProbe::OnReceive\tUSE_OPTION_PRIORITY", "CLANXProbe::OnReceive\tnItemMax=0",
        "CProbeInfo::CProbeInfo", "CLANXProbe::OnReceive\tnot supported POS printer",
        "CProbeInfo::~CProbeInfo"}},
      {"reboot reply without polling",
       [&] { deliver(Frame('i', 0, 0x0100, 0, Bytes{})); },
       {"CLANXProbe::OnReceive\treboot checked"}},
      {"polling over UDP",
       [&] { probe.Polling(IgnorePoll, 0, &udpCard); },
       {"CLANXProbe::Polling", "CLANXProbe::Polling\tPROTOCOL_UDP",
        "CLANXProbe::Polling\tresult=0"}},
      {"polling over a direct socket that cannot open",
       [&] {
         // The direct socket object exists but its Create fails, giving result 12. The UDP poll
         // before it needs no such socket.
         Log().fCreate = FALSE;
         probe.Polling(IgnorePoll, 0, &usbCard);
       },
       {"CLANXProbe::Polling\tIsUseProbeEx() is TRUE",
        "CLANXProbe::Polling\tpNetSub->Create() error", "CLANXProbe::Polling\tresult=12"}},
      {"polling without a direct socket",
       [&] {
         // Now there is no socket object at all, so polling stops with result 7 before it reaches
         // Create, whose failure is still switched on.
         Log().fDirectSocket = false;
         probe.Polling(IgnorePoll, 0, &usbCard);
       },
       {"CLANXProbe::Polling\tpNetSub is NULL", "CLANXProbe::Polling\tresult=7"}},
      {"close nothing",
       [&] { probe.CloseDirectSocket(nullptr); },
       {"CLANXProbe::CloseDirectSocket\tinvalid param"}},
      {"destroy", [&] { pProbe.reset(); }, {"CLANXProbe::~CLANXProbe"}},
  });
}

}  // namespace
