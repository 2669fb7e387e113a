#include "fuzz/PollingReplyFuzz.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "DiscoveryTransport.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "fuzz/FuzzDeliver.h"
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using namespace ZEVOSDK;
using zevotest::Bytes;

constexpr size_t kMaxDatagram = 1024;
// The wait is the shortest: every second of it is one more poll frame
// built and sent for each card; the datagrams arrive after the first.
constexpr unsigned long kWaitSeconds = 1;
// Past the wait and the list retrieval of a card found at its end.
constexpr uint32_t kRunOutMs = 60u * 1000u;

struct Reports {
  std::map<std::string, int> byMAC;  // reports of each MAC address
  bool fAfterEnd = false;
  bool fGone = false;
};

Reports& Got() {
  static Reports reports;
  return reports;
}

void __stdcall OnReported(ZEVO_RESULT result, LONG_PTR, CProbeInfo* pRecord) {
  if (Got().fGone) Got().fAfterEnd = true;
  if (pRecord != nullptr) {
    zevotest::ProbeInfoView view(pRecord);
    ++Got().byMAC[view.GetMACAddress()];
  } else {
    ++Got().byMAC["(none)"];
  }
  if (result == ZEVO_RESULT_DONE) delete pRecord;
}

std::unique_ptr<zevotest::ProbeInfoView> RestartingCard(BYTE bLast, bool fEncipher) {
  zevotest::CardReply reply;
  reply.mac[5] = bLast;
  if (fEncipher) {
    reply.encryptionMode = 1;
    reply.encryptionType = LANX_ENCRYPTION_MODE0;
  }
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR addr = zevotest::AddressOf("127.0.9.5:3289");
  std::unique_ptr<zevotest::ProbeInfoView> card(
      new zevotest::ProbeInfoView(nullptr, &type, &addr, reply.mac, 1, 1, fEncipher ? 1 : 0));
  card->AddPacket(zevotest::ReplyPacket(zevotest::ProbeReply(reply)));
  return card;
}

bool IsPoll(const Bytes& f) {
  return f.size() >= 14 && f[5] == 'I' && f[6] == 0 && f[8] == 0x01 && f[9] == 0x00;
}

}  // namespace

bool FuzzPollingReply(const uint8_t* pData, size_t nSize) {
  FuzzInput in(pData, nSize);
  uint8_t bFlags = 0;
  in.Byte(&bFlags);
  Got() = Reports();
  CMessageLoop::Instance().UseManualClock(true);
  zevotest::ScopedRecordingTransport udp(PROTOCOL_UDP);
  if (!udp.IsRegistered()) return false;
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  if (!udp.AddTo(option, FALSE)) return false;
  option.SetUseSNMPGetList(0);
  option.SetTimeout(1);
  option.SetMaxRetry(0);

  std::unique_ptr<CNetAPI> pAPI(new CNetAPI);
  if (!pAPI->Initialize(nullptr, &option) || pAPI->CreateProbeSocket() != PROTOCOL_UDP) {
    return false;
  }
  pAPI->SetProbeCallbackInfo(OnReported, 1);
  std::unique_ptr<zevotest::ProbeInfoView> cards[2] = {RestartingCard(0x3C, bFlags & 0x01),
                                                       RestartingCard(0x3D, bFlags & 0x02)};
  for (auto& card : cards) {
    if (pAPI->RebootPolling(card.get(), kWaitSeconds) != ZEVO_RESULT_START) return false;
  }
  CMessageLoop::Instance().Advance(1000);
  CWinSockSuper* pTarget = nullptr;
  void* pSub = nullptr;
  for (const zevotest::SentFrame& s : zevotest::Log().sent) {
    if (IsPoll(s.frame)) {
      pTarget = s.pTarget;
      pSub = s.pSender;
      break;
    }
  }
  if (pTarget == nullptr) return false;

  Bytes datagram;
  while (in.Datagram(kMaxDatagram, &datagram)) {
    Deliver(pTarget, pSub, "127.0.9.5:3289", datagram);
  }
  CMessageLoop::Instance().Advance(kRunOutMs);
  // One report per card: its record (found, or the copy when the time is
  // up), or none when its list could not be fetched after it was found.
  int nReports = 0;
  bool ok = true;
  for (const auto& kv : Got().byMAC) {
    nReports += kv.second;
    if (kv.first != "(none)" && kv.first != "0000481A2B3C" && kv.first != "0000481A2B3D")
      ok = false;
    if (kv.first != "(none)" && kv.second > 1) ok = false;
  }
  ok = ok && nReports == 2;
  pAPI.reset();
  Got().fGone = true;
  CMessageLoop::Instance().Advance(kRunOutMs);
  ok = ok && !Got().fAfterEnd;
  Got() = Reports();
  return ok;
}

}  // namespace zevofuzz
