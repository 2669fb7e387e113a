/*
 * Drives a CLANXProbe through recording transports and hand-made reply frames. The fixture
 * registers a UDP and a USB transport and puts them in an option object, and Start opens both; the
 * fakes note their calls, sockets and sent frames in the shared Log(). Replies go in through
 * Deliver, which calls OnReceive directly, and come out in the callbacks, which store them in
 * Got(). A test has to call Start and then Probe or Polling before a reply can reach a callback,
 * and has to clear the log itself when it wants to compare one step alone.
 */
#include <zevo/lanx/LANXProbe.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/util/CryptMode0.h>
#include "DiscoveryTransport.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// What the callbacks received.
struct Reports {
  struct Probe {
    ZEVO_RESULT result;
    LONG_PTR lParam;
    // The callback receives a raw pointer and the test takes ownership of it, so clearing the list
    // frees the records.
    std::unique_ptr<CProbeInfo> pInfo;
  };
  struct Poll {
    ZEVO_RESULT result;
    LONG_PTR lParam;
    // Address and frame are kept as copies, because the pointers handed to the callback need not
    // outlive the call; Deliver, for one, passes a local buffer.
    std::string from;
    Bytes frame;
  };
  std::vector<Probe> probes;
  std::vector<Poll> polls;
};

// The callbacks are plain functions with no fixture to write to, so they share this one object. It
// lives across tests, which is why SetUp empties both lists.
Reports& Got() {
  static Reports r;
  return r;
}

void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pInfo) {
  Got().probes.push_back({result, lParam, std::unique_ptr<CProbeInfo>(pInfo)});
}

void __stdcall OnPoll(ZEVO_RESULT result, LONG_PTR lParam, _NODEADDR* pFrom, BYTE* pData,
                      int nLen) {
  Got().polls.push_back({result, lParam, AddressText(pFrom), Bytes(pData, pData + nLen)});
}

// Fourteen header bytes and no data: the letters, then category 0 at index 6, device number FF at
// 7, request code 0000 at 8 and 9, result at 10 and 11, and data length 0 at 12 and 13. The tests
// below edit frames by these indexes.
const Bytes kProbeFrame = {'K', 'A', 'L', 'D', 'O', 'P', 0, 0xFF, 0, 0, 0, 0, 0, 0};

// An engine with a UDP transport (plain INetSub) and a USB transport whose
// module discovers by itself (INetSubProbeEx).
class LANXProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Got().probes.clear();
    Got().polls.clear();
    ASSERT_TRUE(m_udp.IsRegistered());
    ASSERT_TRUE(m_usb.IsRegistered());
    m_option.RemoveAllLoadInfo();
    m_udp.AddTo(m_option, FALSE);
    // The port does not fit in 16 bits: the engine is expected to use 0x2345, which is 9029, and
    // other tests rely on that value.
    m_usb.AddTo(m_option, TRUE, 0x12345);
  }

  // Initialize and CreateProbeSocket.
  DWORD Start() {
    if (!m_probe.Initialize(&m_option)) return 0;
    char szName[] = "test";
    return m_probe.CreateProbeSocket(szName);
  }

  INetSub* UDPNetSub() {
    for (void* p : Log().netSubs) {
      INetSub* pNetSub = static_cast<INetSub*>(p);
      if (pNetSub->GetProtocolType()->Compare(PROTOCOL_UDP)) return pNetSub;
    }
    return nullptr;
  }
  RecordingProbeEx* USBProbeEx() {
    return Log().probeExs.empty() ? nullptr : static_cast<RecordingProbeEx*>(Log().probeExs[0]);
  }

  // A reply from "127.0.9.5:3289" on the UDP transport.
  void Deliver(const Bytes& f, INetSub* pSource = nullptr) {
    _NODEADDR from = AddressOf("127.0.9.5:3289");
    // The engine gets a writable buffer that dies with this call, so whatever it keeps from the
    // reply has to be copied by then.
    Bytes copy = f;
    m_probe.OnReceive(pSource != nullptr ? pSource : UDPNetSub(), &from, copy.data(),
                      static_cast<int>(copy.size()));
  }

  std::vector<std::string> Destinations() const {
    std::vector<std::string> v;
    for (const SentFrame& s : Log().sent) v.push_back(s.dest);
    return v;
  }

  // Members are destroyed in reverse order: the engine goes first, then the option, and the two
  // transports last. The engine closes its sockets in its destructor, so the registered transports
  // must still exist then.
  ScopedRecordingTransport m_udp{PROTOCOL_UDP};
  ScopedRecordingTransport m_usb{PROTOCOL_USB};
  CZEVOOption m_option;
  std::unique_ptr<CLANXProbe> m_pProbeOwner{new CLANXProbe};
  // Refers to the object in the owner, so it dangles once a test resets m_pProbeOwner.
  CLANXProbe& m_probe = *m_pProbeOwner;
};

}  // namespace

TEST_F(LANXProbeTest, CreateProbeSocketOpensOneInstancePerType) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  ASSERT_EQ(Log().netSubs.size(), 1u);
  ASSERT_EQ(Log().probeExs.size(), 1u);
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"netsub Initialize", "netsub Create 0",
                                                   "probeex Initialize", "probeex Create 0"}));
  EXPECT_EQ(USBProbeEx()->m_pTarget, &m_probe);

  // The destructor closes both; the loader then gives them back.
  Log().calls.clear();
  m_pProbeOwner.reset();
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"netsub Close", "probeex Close"}));
  EXPECT_TRUE(Log().netSubs.empty());
  EXPECT_TRUE(Log().probeExs.empty());
}

// A transport that fails at either step is given back and adds no bit to the result, and the
// engine goes on to the next one: both fakes are tried in both cases.
TEST_F(LANXProbeTest, CreateProbeSocketSkipsFailingTransports) {
  struct Case {
    const char* pszName;
    BOOL fInitialize, fCreate;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"Initialize fails", FALSE, TRUE, {"netsub Initialize", "probeex Initialize"}},
      {"Create fails",
       TRUE,
       FALSE,
       {"netsub Initialize", "netsub Create 0", "probeex Initialize", "probeex Create 0"}},
  };
  for (const Case& c : cases) {
    CLANXProbe probe;
    ASSERT_TRUE(probe.Initialize(&m_option));
    Log().calls.clear();
    Log().fInitialize = c.fInitialize;
    Log().fCreate = c.fCreate;
    char szName[] = "test";
    EXPECT_EQ(probe.CreateProbeSocket(szName), 0u) << c.pszName;
    EXPECT_EQ(Log().calls, c.calls) << c.pszName;     // never Created / Closed
    EXPECT_TRUE(Log().netSubs.empty()) << c.pszName;  // given back at once
    EXPECT_TRUE(Log().probeExs.empty()) << c.pszName;
    // The loader exists by now, so this counts as started even though there is nothing to send
    // through. Without a CreateProbeSocket call the answer would be ZEVO_RESULT_NOT_INIT.
    EXPECT_EQ(probe.Probe(OnProbe, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_START) << c.pszName;
    EXPECT_TRUE(Log().sent.empty()) << c.pszName;
  }
}

TEST_F(LANXProbeTest, CreateProbeSocketWithoutModuleForAType) {
  _OPTION_LOADINFO info = {};
  std::strcpy(info.szLibName, "nobody");
  info.dwProtocolType = 0x10;  // no factory registered for it
  m_option.AddLoadInfo(&info);
  // The row without a module adds no bit and does not stop the other two from opening.
  EXPECT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
}

TEST_F(LANXProbeTest, ProbeRefusesBeforeSetUp) {
  EXPECT_EQ(m_probe.Probe(OnProbe, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_NOT_INIT);
  ASSERT_TRUE(m_probe.Initialize(&m_option));
  // The callback is checked before the loader: both are missing here, and the parameter error
  // wins.
  EXPECT_EQ(m_probe.Probe(nullptr, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_probe.Probe(OnProbe, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_NOT_INIT);  // no loader
  CLANXProbe noOption;
  // A null option is accepted by Initialize and shows up later: no socket can be created, and
  // Probe then reports that nothing is set up.
  ASSERT_TRUE(noOption.Initialize(nullptr));
  char szName[] = "test";
  EXPECT_EQ(noOption.CreateProbeSocket(szName), 0u);
  EXPECT_EQ(noOption.Probe(OnProbe, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_NOT_INIT);
  EXPECT_TRUE(Log().sent.empty());
}

// Where the discovery frame goes, by probe type and options.
TEST_F(LANXProbeTest, ProbeDestinations) {
  struct Case {
    const char* pszName;
    DWORD dwProbeType;
    BOOL fUseProbeNet;
    BOOL fSelect;
    DWORD dwUse;
    std::vector<std::string> dests;
  };
  // Value 1 in the type asks for the general broadcast and value 2 for the probe networks, which
  // also need the option switched on. Both steer the UDP transport: the USB module discovers
  // whenever its protocol is usable, so type 0 still yields "probe". When a selection leaves no
  // transport, as with 0x100, nothing is sent but the call still returns ZEVO_RESULT_START.
  const Case cases[] = {
      {"broadcast", 1, FALSE, FALSE, 0, {"*:3289", "probe"}},
      {"type 0 still probes the other types", 0, TRUE, FALSE, 0, {"probe"}},
      {"probe networks only",
       2,
       TRUE,
       FALSE,
       0,
       {"10.1.2.255:3289", "192.168.7.255:3289", "probe"}},
      {"both", 3, TRUE, FALSE, 0, {"*:3289", "10.1.2.255:3289", "192.168.7.255:3289", "probe"}},
      {"probe networks switched off", 2, FALSE, FALSE, 0, {"probe"}},
      {"UDP selected", 1, FALSE, TRUE, PROTOCOL_UDP, {"*:3289"}},
      {"USB selected", 3, TRUE, TRUE, PROTOCOL_USB | 0x100, {"probe"}},
      {"nothing usable", 3, TRUE, TRUE, 0x100, {}},
  };
  const BYTE net1[4] = {10, 1, 2, 3}, net2[4] = {192, 168, 7, 0};
  m_option.AddUDPProbeNetPrefix(net1, 24);
  m_option.AddUDPProbeNetPrefix(net2, 24);
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  for (const Case& c : cases) {
    Log().sent.clear();
    // The options change after the sockets were opened, so Probe has to read them at each call and
    // not keep a copy from Start.
    m_option.SetUseUDPProbeNet(c.fUseProbeNet);
    m_option.SetSelectProtocol(c.fSelect);
    m_option.SetUseProtocols(c.dwUse);
    EXPECT_EQ(m_probe.Probe(OnProbe, 1, c.dwProbeType), ZEVO_RESULT_START) << c.pszName;
    EXPECT_EQ(Destinations(), c.dests) << c.pszName;
    for (const SentFrame& s : Log().sent) {
      EXPECT_EQ(s.frame, kProbeFrame) << c.pszName;
      if (s.dest != "probe") {
        EXPECT_EQ(s.pTarget, &m_probe) << c.pszName;
      }
    }
  }
}

TEST_F(LANXProbeTest, ProbePortOfEachType) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  CProtocolType udp, usb, other;
  udp.SetProtocolType(PROTOCOL_UDP);
  usb.SetProtocolType(PROTOCOL_USB);
  other.SetProtocolType(0x100);
  EXPECT_EQ(m_probe.GetProbePort(&udp), 3289);
  EXPECT_EQ(m_probe.GetProbePort(&usb), 0x2345);  // the low 16 bits of the row's port
  // FFFF stands for no port: a type without a row, a null type, or an engine with no loader yet.
  EXPECT_EQ(m_probe.GetProbePort(&other), 0xFFFF);
  EXPECT_EQ(m_probe.GetProbePort(nullptr), 0xFFFF);
  CLANXProbe noLoader;
  EXPECT_EQ(noLoader.GetProbePort(&usb), 0xFFFF);
}

// A valid reply becomes a record carrying the reply and how it came.
TEST_F(LANXProbeTest, ReplyBecomesRecord) {
  // The two priorities differ, so the 9 checked below shows that the record takes the priority of
  // the protocol the reply came by.
  m_option.AddProtocolPriority(PROTOCOL_USB, 1);
  m_option.AddProtocolPriority(PROTOCOL_UDP, 9);
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  ASSERT_EQ(m_probe.Probe(OnProbe, 42, PROBE_TYPE_BROADCAST), ZEVO_RESULT_START);
  CardReply card;
  card.name = "KA-NIC";
  Deliver(ProbeReply(card));
  ASSERT_EQ(Got().probes.size(), 1u);
  const Reports::Probe& r = Got().probes[0];
  EXPECT_EQ(r.result, ZEVO_RESULT_DONE);
  EXPECT_EQ(r.lParam, 42);
  ASSERT_NE(r.pInfo, nullptr);
  ProbeInfoView view(r.pInfo.get());
  EXPECT_STREQ(view.GetMACAddress(), "0000481A2B3C");
  EXPECT_EQ(AddressText(view.GetNodeAddress()), "127.0.9.5:3289");
  EXPECT_EQ(view.m_pNetSub, UDPNetSub());
  EXPECT_EQ(view.GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);
  EXPECT_EQ(view.GetProtocolType()->GetPriority(), 9u);
  EXPECT_TRUE(view.IsUnicast());
  EXPECT_TRUE(view.IsUDPUnicast());
  EXPECT_TRUE(view.IsSupport0041());
  EXPECT_FALSE(view.IsEncrypt());
  EXPECT_FALSE(view.IsSupportMIB());
  ASSERT_EQ(view.m_PacketList.GetCount(), 1);
  _PACKET* p = view.m_PacketList.GetAt(0);
  EXPECT_EQ(p->bReply, 1);
  EXPECT_EQ(Bytes(p->bData, p->bData + p->dwLength), ProbeReply(card));
  EXPECT_STREQ(view.GetNICName(), "KA-NIC");
}

// Every check of a discovery reply: which frames reach the probe callback,
// and the capability flags they come with.
TEST_F(LANXProbeTest, ReplyChecks) {
  struct Case {
    const char* pszName;
    Bytes frame;
    bool fReported;
    BOOL fSupportMIB;
    BOOL fEncrypt;
  };
  // The rows change a default card through captureless lambdas, which convert to the plain
  // function pointer taken here.
  auto reply = [](void (*edit)(CardReply&)) {
    CardReply c;
    edit(c);
    return ProbeReply(c);
  };
  Bytes truncated = ProbeReply(CardReply());
  truncated.resize(13);
  Bytes lengthField = ProbeReply(CardReply());
  lengthField[13] = static_cast<BYTE>(lengthField[13] + 1);
  Bytes notProbe1 = ProbeReply(CardReply());
  notProbe1[6] = 1;
  Bytes notProbe2 = ProbeReply(CardReply());
  notProbe2[9] = 0x10;
  // The header adds 14 bytes, so the frame is PACKET_DATA_SIZE + 1 long, one more than a packet
  // can hold.
  Bytes oversize = Frame('p', 0, 0, 0, Bytes(PACKET_DATA_SIZE - 13, 0));
  // Result codes pass when their top hex digit is 0 or E, so 0FFF and EFFF pass while 1000 and
  // F000 do not. The MAC field ends at data byte 46, and a shorter reply is dropped. MIB support
  // depends on where SN stands in the name: the device word in hex is the expected suffix, and SN
  // must come right before it. With a one-digit suffix, PRINTSN3 has SN before the last character,
  // but PRINTSN has TS there and gets no MIB flag.
  const Case cases[] = {
      {"plain reply", ProbeReply(CardReply()), true, FALSE, FALSE},
      {"13 bytes", truncated, false, FALSE, FALSE},
      {"length field off by one", lengthField, false, FALSE, FALSE},
      {"longer than a packet", oversize, false, FALSE, FALSE},
      {"other category", notProbe1, false, FALSE, FALSE},
      {"other request code", notProbe2, false, FALSE, FALSE},
      {"result 0FFF", reply([](CardReply& c) { c.result = 0x0FFF; }), true, FALSE, FALSE},
      {"result E800", reply([](CardReply& c) { c.result = 0xE800; }), true, FALSE, FALSE},
      {"result EFFF", reply([](CardReply& c) { c.result = 0xEFFF; }), true, FALSE, FALSE},
      {"result 1000", reply([](CardReply& c) { c.result = 0x1000; }), false, FALSE, FALSE},
      {"result DFFF", reply([](CardReply& c) { c.result = 0xDFFF; }), false, FALSE, FALSE},
      {"result F000", reply([](CardReply& c) { c.result = 0xF000; }), false, FALSE, FALSE},
      {"result FF00", reply([](CardReply& c) { c.result = 0xFF00; }), false, FALSE, FALSE},
      {"no MAC field", reply([](CardReply& c) { c.dataLength = 45; }), false, FALSE, FALSE},
      {"MAC field, nothing after", reply([](CardReply& c) { c.dataLength = 46; }), true, FALSE,
       FALSE},
      {"POS bit", reply([](CardReply& c) { c.supportDevice = 0x7; }), false, FALSE, FALSE},
      {"POS name", reply([](CardReply& c) { c.name = "vx-t88"; }), false, FALSE, FALSE},
      {"SN before the 1-digit suffix", reply([](CardReply& c) { c.name = "PRINTSN3"; }), true, TRUE,
       FALSE},
      {"SN at the very end", reply([](CardReply& c) { c.name = "PRINTSN"; }), true, FALSE, FALSE},
      {"SN before a 2-digit suffix", reply([](CardReply& c) {
         c.name = "PRINTSN1A";
         c.supportDevice = 0x1A;
       }),
       true, TRUE, FALSE},
      {"suffix 0 is read as 3", reply([](CardReply& c) {
         c.name = "PRINTSN3";
         c.supportDevice = 0;
       }),
       true, TRUE, FALSE},
      {"name too short for SN and suffix", reply([](CardReply& c) { c.name = "SN"; }), true, FALSE,
       FALSE},
      {"name of just SN and suffix", reply([](CardReply& c) { c.name = "SN3"; }), true, TRUE,
       FALSE},
      {"no revision field: no suffix", reply([](CardReply& c) {
         // The data stop before the revision byte, so the name is taken to carry no suffix and SN
         // must be its last two characters.
         c.name = "PRINTSN";
         c.dataLength = 54;
       }),
       true, TRUE, FALSE},
      {"revision byte 0: no suffix", reply([](CardReply& c) {
         c.name = "PRINTSN";
         c.lanxVersion = 0;
       }),
       true, TRUE, FALSE},
      {"32-character name ending in SN3",
       reply([](CardReply& c) { c.name = std::string(29, 'x') + "SN3"; }), true, TRUE, FALSE},
      {"encryption from revision E", reply([](CardReply& c) { c.encryptionMode = 1; }), true, FALSE,
       TRUE},
      {"encryption from revision 1", reply([](CardReply& c) {
         // Revisions run from the letters on to the digits: 1 comes after E. Comparing the
         // characters directly would go wrong, since '1' is 0x31 and 'E' is 0x45.
         c.encryptionMode = 1;
         c.lanxVersion = '1';
       }),
       true, FALSE, TRUE},
      {"revision D does not encipher", reply([](CardReply& c) {
         c.encryptionMode = 1;
         c.lanxVersion = 'D';
       }),
       true, FALSE, FALSE},
      {"revision 0 does not encipher", reply([](CardReply& c) {
         c.encryptionMode = 1;
         c.lanxVersion = '0';
       }),
       true, FALSE, FALSE},
      {"mode 2 is not enciphering", reply([](CardReply& c) { c.encryptionMode = 2; }), true, FALSE,
       FALSE},
  };
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  ASSERT_EQ(m_probe.Probe(OnProbe, 7, PROBE_TYPE_BROADCAST), ZEVO_RESULT_START);
  for (const Case& c : cases) {
    // One Probe call serves all rows: the callback stays in force after a reply, so the list must
    // be emptied before the next frame.
    Got().probes.clear();
    Deliver(c.frame);
    ASSERT_EQ(Got().probes.size(), c.fReported ? 1u : 0u) << c.pszName;
    if (!c.fReported) continue;
    ASSERT_EQ(Got().probes[0].result, ZEVO_RESULT_DONE) << c.pszName;
    ProbeInfoView view(Got().probes[0].pInfo.get());
    EXPECT_EQ(view.IsSupportMIB(), c.fSupportMIB) << c.pszName;
    EXPECT_EQ(view.IsEncrypt(), c.fEncrypt) << c.pszName;
  }
  EXPECT_TRUE(Got().polls.empty());
}

TEST_F(LANXProbeTest, RepliesBeforeAnyRequestAreDropped) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  Deliver(ProbeReply(CardReply()));                          // no Probe yet
  Deliver(Frame('i', 0, 0x0100, 0, Bytes(kMAC, kMAC + 6)));  // no Polling yet
  EXPECT_TRUE(Got().probes.empty());
  EXPECT_TRUE(Got().polls.empty());
  CLANXProbe bare;  // not even initialised
  Bytes f = ProbeReply(CardReply());
  // A well-formed frame, but null source and address: the engine has to return before it uses
  // either.
  bare.OnReceive(nullptr, nullptr, f.data(), static_cast<int>(f.size()));
  bare.OnReceive(nullptr, nullptr, nullptr, 20);
  EXPECT_TRUE(Got().probes.empty());
}

TEST_F(LANXProbeTest, PollingFrameOverUDP) {
  const BYTE net[4] = {10, 1, 2, 3};
  m_option.AddUDPProbeNetPrefix(net, 24);
  m_option.SetUseUDPProbeNet(TRUE);
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  ProbeInfoView card(nullptr, &udp, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  EXPECT_EQ(m_probe.Polling(OnPoll, 5, &card), ZEVO_RESULT_START);
  // Polling has no probe type; over UDP it uses the broadcast and, with the option on, the probe
  // networks too.
  ASSERT_EQ(Destinations(), (std::vector<std::string>{"*:3289", "10.1.2.255:3289"}));
  Bytes data(11, 0);
  std::memcpy(data.data(), kMAC, 6);
  Bytes expected = Frame('I', 0, 0x0100, 0, data);
  expected[7] = 0xFF;
  EXPECT_EQ(Log().sent[0].frame, expected);
  EXPECT_EQ(Log().sent[1].frame, expected);
  EXPECT_EQ(Log().sent[0].pSender, UDPNetSub());

  // Every 00-0100 reply goes to the polling callback, unchecked.
  Deliver(Frame('i', 0, 0x0100, 0x1234, Bytes{1, 2, 3}, 99));
  ASSERT_EQ(Got().polls.size(), 1u);
  EXPECT_EQ(Got().polls[0].result, ZEVO_RESULT_DONE);
  EXPECT_EQ(Got().polls[0].lParam, 5);
  EXPECT_EQ(Got().polls[0].from, "127.0.9.5:3289");
  EXPECT_EQ(Got().polls[0].frame, Frame('i', 0, 0x0100, 0x1234, Bytes{1, 2, 3}, 99));
  EXPECT_TRUE(Got().probes.empty());
}

TEST_F(LANXProbeTest, PollingFrameOfAnEncipheringCard) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  CardReply reply;
  reply.encryptionType = 1;
  ProbeInfoView card(nullptr, &udp, nullptr, reply.mac, 1, 1, 1);
  // The encryption type travels in the stored discovery reply and not in the constructor
  // arguments, so the packet has to be in the record before Polling.
  card.AddPacket(ReplyPacket(ProbeReply(reply)));
  ASSERT_EQ(m_probe.Polling(OnPoll, 5, &card), ZEVO_RESULT_START);
  ASSERT_EQ(Log().sent.size(), 1u);
  const Bytes& f = Log().sent[0].frame;
  ASSERT_EQ(f.size(), 14u + 12u);  // 11 bytes enciphered into an even 12
  EXPECT_EQ(f[12], 0);
  EXPECT_EQ(f[13], 11);  // the plain length
  Bytes plain(12, 0);
  // Deciphering with the card's MAC as key must give the MAC back, and the last check shows that
  // the bytes on the wire were not plain.
  CryptMode0(reply.mac, f.data() + 14, 12, plain.data(), 0);
  EXPECT_EQ(std::memcmp(plain.data(), reply.mac, 6), 0);
  EXPECT_NE(std::memcmp(f.data() + 14, reply.mac, 6), 0);
}

TEST_F(LANXProbeTest, PollingThroughADirectSocket) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  CProtocolType usb;
  usb.SetProtocolType(PROTOCOL_USB);
  _NODEADDR addr = AddressOf("usb-device-3");
  ProbeInfoView card(nullptr, &usb, &addr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  Log().calls.clear();
  ASSERT_EQ(m_probe.Polling(OnPoll, 6, &card), ZEVO_RESULT_START);
  // The socket is opened before it is added to the module, so a failed open has nothing to take
  // back there.
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"probeex CreateDirectSocket", "netsub Create 77",
                                                   "probeex AddDirectSocket"}));
  ASSERT_EQ(Log().sent.size(), 1u);
  INetSub* pDirect = static_cast<INetSub*>(Log().sent[0].pSender);
  EXPECT_NE(pDirect, UDPNetSub());
  EXPECT_EQ(card.m_pNetSub, pDirect);
  EXPECT_EQ(Log().sent[0].dest, "*:9029");  // the USB row's LANX port, low 16 bits

  // The reply on the direct socket closes it and reaches the callback.
  Log().calls.clear();
  // pDirect is closed and released during this call and must not be used afterwards.
  Deliver(Frame('i', 0, 0x0100, 0, Bytes(kMAC, kMAC + 6)), pDirect);
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"probeex CloseDirectSocket", "netsub Release"}));
  ASSERT_EQ(Got().polls.size(), 1u);
  EXPECT_EQ(Got().polls[0].lParam, 6);
}

TEST_F(LANXProbeTest, DiscoveryReplyOnADirectSocketHasNoTransport) {
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  ASSERT_EQ(m_probe.Probe(OnProbe, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_START);
  INetSub* pDirect = USBProbeEx()->CreateDirectSocket();
  Deliver(ProbeReply(CardReply()), pDirect);  // closed and released on the way
  ASSERT_EQ(Got().probes.size(), 1u);
  ProbeInfoView view(Got().probes[0].pInfo.get());
  // The socket is gone by the time the record is reported, so a kept pointer would dangle. The
  // protocol type survives, which means it has to be read before the release.
  EXPECT_EQ(view.m_pNetSub, nullptr);
  EXPECT_EQ(view.GetProtocolType()->GetProtocolType(), PROTOCOL_USB);
  EXPECT_FALSE(view.IsUDPUnicast());
}

TEST_F(LANXProbeTest, PollingFailures) {
  CProtocolType usb, other;
  usb.SetProtocolType(PROTOCOL_USB);
  other.SetProtocolType(0x100);
  ProbeInfoView usbCard(nullptr, &usb, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  ProbeInfoView otherCard(nullptr, &other, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);
  ProbeInfoView noType(nullptr, nullptr, nullptr, const_cast<BYTE*>(kMAC), 1, 1, 0);

  EXPECT_EQ(m_probe.Polling(OnPoll, 1, &usbCard), ZEVO_RESULT_NOT_INIT);
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  EXPECT_EQ(m_probe.Polling(OnPoll, 1, nullptr), ZEVO_RESULT_PARAM_ERROR);
  EXPECT_EQ(m_probe.Polling(OnPoll, 1, &otherCard), ZEVO_RESULT_FAILED);  // no such transport
  EXPECT_EQ(m_probe.Polling(OnPoll, 1, &noType), ZEVO_RESULT_FAILED);

  Log().fCreate = FALSE;  // the direct socket cannot be opened: released
  Log().calls.clear();
  EXPECT_EQ(m_probe.Polling(OnPoll, 1, &usbCard), ZEVO_RESULT_FAILED);
  // The socket was never added to the module, so it is released without a CloseDirectSocket call.
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"probeex CreateDirectSocket", "netsub Create 77",
                                                   "netsub Release"}));
  EXPECT_EQ(usbCard.m_pNetSub, nullptr);

  Log().fDirectSocket = false;  // none can be made
  // fCreate is still FALSE, but a missing socket is noticed before Create and has its own result
  // code.
  EXPECT_EQ(m_probe.Polling(OnPoll, 1, &usbCard), ZEVO_RESULT_RESOURCE_ERROR);
  EXPECT_TRUE(Log().sent.empty());
}

TEST_F(LANXProbeTest, CloseDirectSocketOnlyForDirectTypesWithOwnDiscovery) {
  EXPECT_FALSE(m_probe.CloseDirectSocket(nullptr));
  ASSERT_EQ(Start(), PROTOCOL_UDP | PROTOCOL_USB);
  EXPECT_FALSE(m_probe.CloseDirectSocket(nullptr));
  EXPECT_FALSE(m_probe.CloseDirectSocket(UDPNetSub()));  // not a direct type
  INetSub* pDirect = USBProbeEx()->CreateDirectSocket();
  Log().calls.clear();
  EXPECT_TRUE(m_probe.CloseDirectSocket(pDirect));
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"probeex CloseDirectSocket", "netsub Release"}));
}

// Built without the fixture, which would register USB with its own discovery. Declaration order
// again keeps the transport alive until the engine is gone.
TEST(LANXProbeDirect, DirectTypeWithoutOwnDiscoveryIsNotClosed) {
  ScopedRecordingTransport usb(PROTOCOL_USB);
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  usb.AddTo(option, FALSE);  // USB served by a plain INetSub
  CLANXProbe probe;
  ASSERT_TRUE(probe.Initialize(&option));
  char szName[] = "test";
  ASSERT_EQ(probe.CreateProbeSocket(szName), PROTOCOL_USB);
  INetSub* pNetSub = static_cast<INetSub*>(Log().netSubs[0]);
  // USB is a direct type, but there is no discovery module to take the socket back, so both
  // conditions must hold before anything is closed.
  EXPECT_FALSE(probe.CloseDirectSocket(pNetSub));
  // Not a UDP type: broadcast whatever the probe type says.
  EXPECT_EQ(probe.Probe(OnProbe, 1, 0), ZEVO_RESULT_START);
  ASSERT_EQ(Log().sent.size(), 1u);
  EXPECT_EQ(Log().sent[0].dest, "*:3289");
}
