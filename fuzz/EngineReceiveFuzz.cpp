#include "fuzz/EngineReceiveFuzz.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/snmp/SNMP.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "DiscoveryTransport.h"
#include "LANXReplyFrames.h"
#include "LANXTestFrames.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "SNMPTestAgent.h"
#include "fuzz/FuzzDeliver.h"
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using namespace ZEVOSDK;
using zevotest::Bytes;

const char kCardHost[] = "127.0.9.5";
const char kStranger[] = "127.0.9.77";
constexpr size_t kMaxDatagram = 1024;
// Longer than every time-out, resend and after-setting wait of an operation.
constexpr uint32_t kRunOutMs = 30u * 60u * 1000u;

struct Outcomes {
  int nFinal = 0;
  bool fAfterEnd = false;  // a callback after the engine was destroyed
  bool fEngineGone = false;
};

Outcomes& Got() {
  static Outcomes outcomes;
  return outcomes;
}

void __stdcall OnOutcome(ZEVO_RESULT result, LONG_PTR) {
  if (Got().fEngineGone) Got().fAfterEnd = true;
  if (result != ZEVO_RESULT_PROGRESS && result != ZEVO_RESULT_NETWARE_CALL) ++Got().nFinal;
}

// A card's answer to a LANX request as it went out: a read reply with the
// card's MAC in its MAC field, or the echo of a setup frame.
Bytes LANXAnswer(const Bytes& request, const BYTE* pMAC) {
  if (request.size() < static_cast<size_t>(LANX_HEADER_SIZE)) return Bytes();
  const BYTE bType = static_cast<BYTE>(request[5] | 0x20);
  if (bType == 'i' || bType == 's') {
    Bytes echo = request;
    echo[5] = bType;
    return echo;
  }
  return zevotest::MACReply(request[6], static_cast<WORD>((request[8] << 8) | request[9]), pMAC,
                            false, static_cast<char>(bType));
}

// The card: its probe record (with its discovery reply stored) and, for
// the operations on detail records, a detail record made from it.
struct Card {
  explicit Card(uint8_t bFlags) {
    CProtocolType type;
    type.SetProtocolType(PROTOCOL_UDP);
    _NODEADDR addr = zevotest::AddressOf(std::string(kCardHost) + ":3289");
    zevotest::CardReply reply;
    if (bFlags & 0x02) {
      reply.encryptionMode = 1;
      reply.encryptionType = LANX_ENCRYPTION_MODE0;
    }
    std::memcpy(mac, reply.mac, sizeof(mac));
    pProbe.reset(new zevotest::ProbeInfoView(nullptr, &type, &addr, mac, (bFlags & 0x01) ? 1 : 0, 1,
                                             (bFlags & 0x02) ? 1 : 0));
    pProbe->AddPacket(zevotest::ReplyPacket(zevotest::ProbeReply(reply)));
    pDetail.reset(new CDetailInfo(pProbe.get()));
    if (bFlags & 0x04) {
      std::unique_ptr<_PACKET> p(zevotest::ReplyPacket(zevotest::ProbeReply(reply)));
      if (pDetail->AddPacket(p.get())) p.release();
    }
    pPrinter.reset(new CPrinterInfo(pProbe.get()));
  }
  BYTE mac[6];
  std::unique_ptr<zevotest::ProbeInfoView> pProbe;
  std::unique_ptr<CDetailInfo> pDetail;
  std::unique_ptr<CPrinterInfo> pPrinter;
  CAddrInfo addr;
};

typedef ZEVO_RESULT (*LANX_OPERATION)(CLANX& lanx, Card& card);
const LANX_OPERATION kLANXOperations[] = {
    [](CLANX& l, Card& c) { return l.GetList(OnOutcome, 1, c.pProbe.get()); },
    [](CLANX& l, Card& c) { return l.GetDetail(OnOutcome, 1, c.pDetail.get()); },
    [](CLANX& l, Card& c) { return l.GetWirelessInfo(OnOutcome, 1, c.pDetail.get()); },
    [](CLANX& l, Card& c) { return l.GetPrinterInfo(OnOutcome, 1, c.pPrinter.get()); },
    [](CLANX& l, Card& c) { return l.GetAddressInfo(OnOutcome, 1, c.pProbe.get(), &c.addr); },
    [](CLANX& l, Card& c) {
      const BYTE ip[4] = {127, 0, 9, 5};
      return l.CheckUDPUnicast(OnOutcome, 1, c.pProbe.get(), ip);
    },
    [](CLANX& l, Card& c) { return l.CheckPasswd(OnOutcome, 1, c.pProbe.get(), "access", 0); },
    [](CLANX& l, Card& c) { return l.CheckPasswd(OnOutcome, 1, c.pProbe.get(), "access", 1); },
    [](CLANX& l, Card& c) { return l.Lock(OnOutcome, 1, c.pProbe.get(), "access"); },
    [](CLANX& l, Card& c) { return l.Unlock(OnOutcome, 1, c.pDetail.get(), "access"); },
    [](CLANX& l, Card& c) { return l.FactReset(OnOutcome, 1, c.pDetail.get(), "access"); },
    [](CLANX& l, Card& c) { return l.SetDetail(OnOutcome, 1, c.pDetail.get(), "access", "new"); },
    [](CLANX& l, Card& c) {
      CProtocolType type;
      type.SetProtocolType(PROTOCOL_UDP);
      _NODEADDR to = zevotest::AddressOf(std::string(kCardHost) + ":3289");
      Bytes frame = zevotest::Frame('Q', 0, 0x0010, 0, Bytes());
      return l.SendSimplePacket(OnOutcome, 1, &type, &to, c.mac, 0, frame.data(),
                                static_cast<int>(frame.size()), 3);
    },
};

typedef ZEVO_RESULT (*SNMP_OPERATION)(CSNMP& snmp, Card& card);
const SNMP_OPERATION kSNMPOperations[] = {
    [](CSNMP& s, Card& c) { return s.GetList(OnOutcome, 1, c.pProbe.get()); },
    [](CSNMP& s, Card& c) { return s.GetDetail(OnOutcome, 1, c.pDetail.get()); },
    [](CSNMP& s, Card& c) { return s.SetDetail(OnOutcome, 1, c.pDetail.get()); },
    [](CSNMP& s, Card&) {
      CProtocolType type;
      type.SetProtocolType(PROTOCOL_UDP);
      _NODEADDR to = zevotest::AddressOf(std::string(kCardHost) + ":161");
      BYTE message[SNMP_MAX_MESSAGE];
      const BYTE oid[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x06, 0x00};
      int n = s.MakePacket(message, 0xA0, 0x42, oid, sizeof(oid), 0x05, nullptr, 0);
      if (n <= 0) return ZEVO_RESULT_FAILED;
      return s.SendSimplePacket(OnOutcome, 1, &type, &to, 0x42, message, n, 3);
    },
};

template <class T, size_t N>
constexpr size_t Count(const T (&)[N]) {
  return N;
}

// The card's answers to SNMP requests: every object the list and detail
// conversations ask for is missing, which ends each row as a card without
// it does; a set is stored and echoed.
zevotest::TestAgent& Agent() {
  static zevotest::TestAgent agent;
  return agent;
}

// Runs the steps against an engine (fLANX: a LANX engine, else an SNMP
// engine) whose card answers from wPort.
void RunSteps(FuzzInput& in, CWinSockSuper& engine, const Card& card, WORD wPort, bool fLANX) {
  const std::string port = ":" + std::to_string(unsigned{wPort});
  uint8_t bKind;
  while (in.Byte(&bKind)) {
    switch (bKind & 3) {
      case 0:
      case 3: {
        Bytes datagram;
        if (!in.Datagram(kMaxDatagram, &datagram)) return;
        Deliver(&engine, nullptr, ((bKind & 3) == 3 ? kStranger : kCardHost) + port, datagram);
        break;
      }
      case 1: {
        if (zevotest::SNMPLog().sent.empty()) break;
        Bytes request = zevotest::SNMPLog().sent.back().message;
        Bytes answer = fLANX ? LANXAnswer(request, card.mac) : Agent().Answer(request);
        if (answer.empty()) break;
        Deliver(&engine, nullptr, kCardHost + port, answer);
        break;
      }
      default: {
        uint8_t bTenths = 0;
        if (!in.Byte(&bTenths)) return;
        CMessageLoop::Instance().Advance(static_cast<uint32_t>(bTenths) * 100u);
        break;
      }
    }
  }
}

// The engines of both kinds with their transport and options, used by
// kRigInputs inputs in turn and then destroyed. Building them is a good
// part of an input's work; each input still starts its own operation on
// one of them and runs it to its end.
constexpr int kRigInputs = 16;

struct Rig {
  zevotest::ScopedSNMPTransport transport{PROTOCOL_UDP};
  CZEVOOption option;
  CLANX lanx;
  CSNMP snmp;
  int nInputs = 0;
};

// Not destroyed at exit: the loader's factory table may be gone by then.
Rig*& TheRig() {
  static Rig* s_pRig = nullptr;
  return s_pRig;
}

Rig* BuildRig() {
  std::unique_ptr<Rig> pRig(new Rig);
  if (!pRig->transport.IsRegistered() || !pRig->transport.UseIn(pRig->option, 3289, 161)) {
    return nullptr;
  }
  // The shortest time-out and one resend: every stage still times out and
  // resends, with the fewest timers to run out.
  pRig->option.SetTimeout(1);
  pRig->option.SetMaxRetry(1);
  if (!pRig->lanx.Initialize("fuzz", &pRig->option)) return nullptr;
  if (pRig->snmp.Initialize("fuzz", &pRig->option) != 1) return nullptr;
  TheRig() = pRig.release();
  return TheRig();
}

}  // namespace

bool FuzzEngineReceiveEnd() {
  if (TheRig() == nullptr) return true;
  Got() = Outcomes();
  delete TheRig();
  TheRig() = nullptr;
  Got().fEngineGone = true;
  CMessageLoop::Instance().Advance(kRunOutMs);
  const bool ok = Got().nFinal == 0 && !Got().fAfterEnd;
  Got() = Outcomes();
  return ok;
}

bool FuzzEngineReceive(const uint8_t* pData, size_t nSize) {
  // One engine of each kind lives for the whole run, so that the trace is
  // set up once rather than by every rig's engines.
  static CZEVOOption s_keeperOption;
  static CLANX* s_pLANXKeeper = [] {
    CLANX* p = new CLANX;
    p->Initialize("fuzz", &s_keeperOption);
    return p;
  }();
  static CSNMP* s_pSNMPKeeper = [] {
    CSNMP* p = new CSNMP;
    p->Initialize("fuzz", &s_keeperOption);
    return p;
  }();
  (void)s_pLANXKeeper;
  (void)s_pSNMPKeeper;
  FuzzInput in(pData, nSize);
  uint8_t bOperation = 0, bFlags = 0;
  in.Byte(&bOperation);
  in.Byte(&bFlags);
  Got() = Outcomes();
  zevotest::SNMPLog().Reset();
  CMessageLoop::Instance().UseManualClock(true);
  Rig* pRig = TheRig() != nullptr ? TheRig() : BuildRig();
  if (pRig == nullptr) return false;

  bool ok = true;
  {
    // The card's records go before the engines can: an engine keeps no
    // record past the end of its operation.
    Card card(bFlags);
    ZEVO_RESULT started = ZEVO_RESULT_FAILED;
    if ((bOperation & 0x80) != 0) {
      started = kSNMPOperations[(bOperation & 0x7F) % Count(kSNMPOperations)](pRig->snmp, card);
      RunSteps(in, pRig->snmp, card, 161, false);
    } else {
      started = kLANXOperations[(bOperation & 0x7F) % Count(kLANXOperations)](pRig->lanx, card);
      RunSteps(in, pRig->lanx, card, 3289, true);
    }
    CMessageLoop::Instance().Advance(kRunOutMs);
    ok = started == ZEVO_RESULT_START ? Got().nFinal == 1 : Got().nFinal == 0;
  }
  Got() = Outcomes();
  if (++pRig->nInputs >= kRigInputs) ok = FuzzEngineReceiveEnd() && ok;
  return ok;
}

}  // namespace zevofuzz
