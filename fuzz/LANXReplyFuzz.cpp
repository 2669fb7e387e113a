/*
 * Uses the first input byte to send the rest to one of three stages: reading fields from a frame,
 * deciphering a frame, or feeding datagrams to a discovery engine. The first two work on local
 * data only. The third gets its verdict through callbacks, which leave their findings in the
 * static behind Reported(). A refused or truncated frame is a normal result; false is kept for a
 * broken invariant or a failed setup of the engine.
 */
#include "fuzz/LANXReplyFuzz.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/lanx/LANXProbe.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/ZEVOOption.h>
#include "DiscoveryTransport.h"
#include "ProbeInfoView.h"
#include "fuzz/FuzzDeliver.h"
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using namespace ZEVOSDK;
using zevotest::Bytes;

constexpr size_t kMaxDatagram = 1024;

// Six octets from the input (zeros where it ends).
void TakeInto(FuzzInput& in, BYTE (&b)[6]) {
  const uint8_t* p = nullptr;
  const size_t n = in.Take(sizeof(b), &p);
  // Bytes past n keep what the caller put there; callers must zero the array first to get zeros
  // for a short input.
  if (n != 0) std::memcpy(b, p, n);
}

// Whether a field a reader gave lies within the nSize bytes at pBase, and
// reads it so that the sanitizers see every byte.
bool Within(const _PARAMETER& param, const BYTE* pBase, size_t nSize, unsigned* pSum) {
  // An empty field passes before its pointer is looked at, so a null pValue is accepted with
  // length 0.
  if (param.dwLength == 0) return true;
  if (param.pValue == nullptr) return false;
  const BYTE* p = param.pValue;
  // The end may touch the end of the buffer: in a 20-byte frame a field at offset 16 may have 4
  // bytes, but not 5.
  if (p < pBase || p + param.dwLength > pBase + nSize) return false;
  for (DWORD i = 0; i < param.dwLength; ++i) *pSum += p[i];
  return true;
}

bool ReadEveryRow(FuzzInput& in) {
  uint8_t bFlags = 0;
  size_t wRow = 0;
  in.Byte(&bFlags);
  in.Word(&wRow);
  BYTE mac[6] = {};
  TakeInto(in, mac);
  const uint8_t* p = nullptr;
  size_t n = in.Rest(&p);
  if (n > kMaxDatagram) n = kMaxDatagram;
  // A heap copy of exactly the frame's size, so that a reader going one byte too far leaves the
  // allocation and a sanitizer can report it.
  Bytes frame(p, p + n);
  BYTE* pFrame = frame.empty() ? nullptr : frame.data();
  const int nLength = static_cast<int>(frame.size());
  unsigned sum = 0;
  CLANX::CheckReplyPacket(pFrame, nLength, (bFlags & 0x02) ? mac : nullptr, bFlags & 0x01);

  _PACKET packet;
  std::memset(&packet, 0, sizeof(packet));
  const size_t nStored = n < sizeof(packet.bData) ? n : sizeof(packet.bData);
  if (nStored != 0) std::memcpy(packet.bData, p, nStored);
  packet.dwLength = static_cast<DWORD>(nStored);
  packet.bReply = 1;
  // The rows of the frame's own request, as the records read them, and the
  // row the input names, whatever request it belongs to.
  std::vector<DWORD> ids;
  // The request code is at offsets 8 and 9, so a shorter frame must not be looked up; it is tried
  // with the named row alone.
  if (n >= static_cast<size_t>(LANX_HEADER_SIZE)) {
    const WORD wCode = static_cast<WORD>((p[8] << 8) | p[9]);
    for (int i = 0; i < LANX_PARAM_ROWS; ++i) {
      if (g_LANXParseInfo[i].bCategory == p[6] && g_LANXParseInfo[i].wCode == wCode) {
        ids.push_back(g_LANXParseInfo[i].dwParamID);
      }
    }
  }
  // The extra 1 lets the end marker be chosen too. The id may already be in the list, in which
  // case it is read twice.
  ids.push_back(g_LANXParseInfo[wRow % (LANX_PARAM_ROWS + 1)].dwParamID);
  for (DWORD dwID : ids) {
    _PARAMETER param = {};
    if (pFrame != nullptr && CLANX::GetReplyParam(pFrame, nLength, dwID, &param) &&
        !Within(param, pFrame, frame.size(), &sum)) {
      return false;
    }
    // Cleared before each reader, so that a field left by the previous one cannot pass for this
    // one's result.
    param = _PARAMETER();
    if (pFrame != nullptr && CLANX::GetSetupParam(pFrame, nLength, dwID, &param) &&
        !Within(param, pFrame, frame.size(), &sum)) {
      return false;
    }
    param = _PARAMETER();
    // For the stored packet the bound is the whole bData array, not dwLength; the bytes after the
    // stored frame are zero.
    if (CLANX::GetReplyParam(&packet, dwID, &param) &&
        !Within(param, packet.bData, sizeof(packet.bData), &sum)) {
      return false;
    }
    param = _PARAMETER();
    if (CLANX::GetSetupParam(&packet, dwID, &param) &&
        !Within(param, packet.bData, sizeof(packet.bData), &sum)) {
      return false;
    }
  }
  // The volatile store keeps the sum in use, so the compiler cannot drop the reads made in Within.
  volatile unsigned sink = sum;
  (void)sink;
  return true;
}

// The engine's deciphering with explicit encryption values.
class CipherView : public CLANX {
 public:
  using CLANX::DecryptFrame;
};

// Deciphers in place: nLength goes in as the frame's size and comes back as the deciphered size,
// which may be smaller but not larger. A refusal by DecryptFrame ends the stage as a success.
bool Decipher(FuzzInput& in) {
  uint8_t bFlags = 0;
  _LANX_CIPHER_STATE state = {};
  in.Byte(&bFlags);
  in.Byte(&state.bType);
  state.fEncrypt = (bFlags & 0x01) ? TRUE : FALSE;
  TakeInto(in, state.bKey);
  const uint8_t* p = nullptr;
  size_t n = in.Rest(&p);
  if (n > kMaxDatagram) n = kMaxDatagram;
  // Room for what a deciphering may write: the frame as it arrived.
  Bytes frame(p, p + n);
  int nLength = static_cast<int>(frame.size());
  if (frame.empty()) return true;
  if (!CipherView::DecryptFrame(state, frame.data(), &nLength)) return true;
  if (nLength < 0 || static_cast<size_t>(nLength) > frame.size()) {
    // A frame shorter than a header is left alone; anything else must not
    // grow.
    return false;
  }
  // Runs the reply check over the deciphered bytes, with the key octets as the MAC to compare. Its
  // verdict is ignored; only the reading matters here.
  CLANX::CheckReplyPacket(frame.data(), nLength, state.bKey, 0);
  return true;
}

struct ProbeOutcomes {
  bool fBadRecord = false;
  int nPolls = 0;
};

ProbeOutcomes& Reported() {
  static ProbeOutcomes outcomes;
  return outcomes;
}

// Owns each record it is given and deletes it whatever the result, but inspects it only on
// ZEVO_RESULT_DONE. A valid MAC text has 12 characters, two for each of six octets, as in
// "0000481A2B3C".
void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR, CProbeInfo* pRecord) {
  if (result == ZEVO_RESULT_DONE) {
    if (pRecord == nullptr) {
      Reported().fBadRecord = true;
    } else {
      zevotest::ProbeInfoView view(pRecord);
      if (std::strlen(view.GetMACAddress()) != 12) Reported().fBadRecord = true;
      const char* pszName = view.GetNICName();
      // Walks the name to its terminator, so that an unterminated one is read out of bounds under
      // a sanitizer.
      if (pszName != nullptr) (void)std::strlen(pszName);
    }
  }
  delete pRecord;
}

void __stdcall OnPoll(ZEVO_RESULT, LONG_PTR, _NODEADDR*, BYTE* pFrame, int nLength) {
  unsigned sum = 0;
  for (int i = 0; i < nLength; ++i) sum += pFrame[i];
  volatile unsigned sink = sum;
  (void)sink;
  ++Reported().nPolls;
}

bool ProbeReceive(FuzzInput& in) {
  uint8_t bFlags = 0;
  in.Byte(&bFlags);
  // The outcomes are static and outlive an input, so they must be reset before the engine can
  // report anything.
  Reported() = ProbeOutcomes();
  // Declared before the engine, so it is destroyed after it on every return path.
  zevotest::ScopedRecordingTransport udp(PROTOCOL_UDP);
  if (!udp.IsRegistered()) return false;
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  udp.AddTo(option, FALSE);
  std::unique_ptr<CLANXProbe> pProbe(new CLANXProbe);
  if (!pProbe->Initialize(&option)) return false;
  char szName[] = "fuzz";
  pProbe->CreateProbeSocket(szName);
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR cardAddr = zevotest::AddressOf("127.0.9.5:3289");
  BYTE mac[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
  CProbeInfo card(nullptr, &type, &cardAddr, mac, 0, 1, (bFlags & 0x04) ? 1 : 0);
  // The two flags are independent: with neither set the datagrams reach an engine with nothing
  // running, with both set discovery and polling compete for them.
  if (bFlags & 0x01) pProbe->Probe(OnProbe, 1, PROBE_TYPE_BROADCAST);
  if (bFlags & 0x02) pProbe->Polling(OnPoll, 1, &card);
  INetSub* pSource = zevotest::Log().netSubs.empty()
                         ? nullptr
                         : static_cast<INetSub*>(zevotest::Log().netSubs.front());
  Bytes datagram;
  // Ends when no full 2-byte length is left; a length larger than the rest of the input gives a
  // shorter datagram.
  while (in.Datagram(kMaxDatagram, &datagram)) {
    Deliver(pProbe.get(), pSource, "127.0.9.5:3289", datagram);
  }
  // The engine goes before the verdict is taken, so a bad record reported during its destruction
  // still counts.
  pProbe.reset();
  return !Reported().fBadRecord;
}

}  // namespace

bool FuzzLANXReply(const uint8_t* pData, size_t nSize) {
  FuzzInput in(pData, nSize);
  uint8_t bStage = 0;
  in.Byte(&bStage);
  // A first byte of 5, for example, selects the discovery stage; an empty input leaves 0 and reads
  // rows from an empty frame.
  switch (bStage % 3) {
    case 0:
      return ReadEveryRow(in);
    case 1:
      return Decipher(in);
    default:
      return ProbeReceive(in);
  }
}

}  // namespace zevofuzz
