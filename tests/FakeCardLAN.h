// A fake LAN of LANX cards for the facade tests: a transport class that
// records every frame an engine sends, and a test-driven network that
// answers those frames on behalf of the cards, one step at a time.
//
// Nothing is sent anywhere. A card is known by its number n (1 .. 254);
// its transport address is the block "FLAN", n and the port (big-endian),
// and its text "127.0.99.n". The broadcast destination (no host, or
// 255.255.255.255) is n = 255. Only LANX frames (port 3289) are answered;
// frames to other ports (SNMP) are recorded and stay unanswered.
//
//   ZevoTest::ScopedTransport<fakelan::FakeLANSub> transport(PROTOCOL_UDP);
//   fakelan::FakeLAN& lan = fakelan::FakeLAN::Get();
//   lan.AddCard(card);                 // a card that will answer
//   api.Probe(...);                    // the discovery request is recorded
//   lan.AnswerDiscovery();             // every card answers it
//   lan.Answer();                      // every frame not yet answered is
//                                      // answered by the cards it reached
//
// Replies are handed to the sending engine's OnReceive as a transport would
// deliver them. A card answers a read request with a reply of the request's
// own size in the parameter table, zeros except its MAC address where the
// engine checks it. Test thread only; FakeLAN::Get() starts empty in every
// test process.
#ifndef ZEVO_TESTS_FAKECARDLAN_H
#define ZEVO_TESTS_FAKECARDLAN_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>
#include <zevo/util/ProtocolType.h>
#include "LANXEngineTest.h"
#include "ProbeReplyFrames.h"

namespace fakelan {

using zevotest::Bytes;
using zevotest::CardReply;

class FakeLANSub;

constexpr int kBroadcastCard = 255;
constexpr WORD kLANXPort = 3289;

// One frame an engine sent, and where to.
struct SentFrame {
  FakeLANSub* pSub;                // the endpoint it went out on (may be gone since)
  ZEVOSDK::CWinSockSuper* pTarget;  // the engine to answer
  int nDest;                       // card number, or kBroadcastCard
  WORD wPort;
  Bytes frame;
  bool fAnswered;
};

// How a card behaves.
struct FakeCard {
  int nNumber = 1;       // 1 .. 254
  CardReply reply;       // its discovery reply
  bool fAnswerUnicast = true;
  bool fAnswerBroadcast = true;
};

inline void PutNodeAddress(ZEVOSDK::_NODEADDR* pAddr, int nCard, WORD wPort) {
  std::memset(pAddr, 0, sizeof(*pAddr));
  std::memcpy(pAddr->bData, "FLAN", 4);
  pAddr->bData[4] = static_cast<BYTE>(nCard);
  pAddr->bData[5] = static_cast<BYTE>(wPort >> 8);
  pAddr->bData[6] = static_cast<BYTE>(wPort);
}

inline WORD NodeAddressPort(const ZEVOSDK::_NODEADDR* pAddr) {
  return static_cast<WORD>((pAddr->bData[5] << 8) | pAddr->bData[6]);
}

inline int NodeAddressCard(const ZEVOSDK::_NODEADDR* pAddr) {
  if (pAddr == nullptr || std::memcmp(pAddr->bData, "FLAN", 4) != 0) return -1;
  return pAddr->bData[4];
}

class FakeLAN {
 public:
  static FakeLAN& Get() {
    static FakeLAN lan;
    return lan;
  }

  // Concurrent list retrievals the transport's protocol type allows.
  int nMaxInstance = 16;
  // Endpoints opened for one card (Create with a nonzero parameter) fail.
  bool fFailCardCreate = false;

  std::vector<SentFrame> sent;
  std::vector<FakeCard> cards;
  int nEndpointsDestroyed = 0;

  void AddCard(const FakeCard& card) { cards.push_back(card); }

  FakeCard* FindCard(int n) {
    for (FakeCard& c : cards) {
      if (c.nNumber == n) return &c;
    }
    return nullptr;
  }

  // The LANX frames sent to card n (or by broadcast when n is
  // kBroadcastCard) with the request's category and code, answered or not.
  int CountSent(int nDest, BYTE bCategory, WORD wCode) const {
    int n = 0;
    for (const SentFrame& s : sent) {
      if (s.nDest == nDest && IsLANX(s) && s.frame.size() >= 10 && s.frame[6] == bCategory &&
          ((s.frame[8] << 8) | s.frame[9]) == wCode) {
        ++n;
      }
    }
    return n;
  }

  // The frames sent to card n on another port than LANX's.
  int CountSentToPort(int nDest, WORD wPort) const {
    int n = 0;
    for (const SentFrame& s : sent) {
      if (s.nDest == nDest && s.wPort == wPort) ++n;
    }
    return n;
  }

  // Card numbers of the unanswered unicast LANX requests other than
  // discovery, in the order they were sent.
  std::vector<int> Outstanding() const {
    std::vector<int> v;
    for (const SentFrame& s : sent) {
      if (!s.fAnswered && IsLANX(s) && !IsDiscovery(s.frame) && s.nDest != kBroadcastCard) {
        v.push_back(s.nDest);
      }
    }
    return v;
  }

  // Every card answers the discovery requests sent so far and not yet
  // answered, in the order the cards were added.
  void AnswerDiscovery() {
    const size_t nSent = sent.size();
    for (size_t i = 0; i < nSent; ++i) {
      if (sent[i].fAnswered || !IsLANX(sent[i]) || !IsDiscovery(sent[i].frame)) continue;
      sent[i].fAnswered = true;
      const SentFrame s = sent[i];
      for (const FakeCard& c : cards) {
        if (s.nDest == kBroadcastCard || s.nDest == c.nNumber) Deliver(s, c.nNumber, zevotest::ProbeReply(c.reply));
      }
    }
  }

  // Answers the read requests not yet answered (those an answer makes the
  // engine send too) to the cards in onlyCards (all cards when empty) that
  // are willing. Requests nobody answers are marked answered as well, so
  // that they stay lost.
  void Answer(const std::vector<int>& onlyCards = {}) {
    for (size_t i = 0; i < sent.size(); ++i) {
      if (sent[i].fAnswered || !IsLANX(sent[i]) || IsDiscovery(sent[i].frame)) continue;
      if (!onlyCards.empty() && sent[i].nDest != kBroadcastCard &&
          std::find(onlyCards.begin(), onlyCards.end(), sent[i].nDest) == onlyCards.end()) {
        continue;
      }
      sent[i].fAnswered = true;
      const SentFrame s = sent[i];
      for (const FakeCard& c : cards) {
        if (!onlyCards.empty() &&
            std::find(onlyCards.begin(), onlyCards.end(), c.nNumber) == onlyCards.end()) {
          continue;
        }
        const bool fBroadcast = s.nDest == kBroadcastCard;
        if (!fBroadcast && s.nDest != c.nNumber) continue;
        if (fBroadcast ? !c.fAnswerBroadcast : !c.fAnswerUnicast) continue;
        Deliver(s, c.nNumber, ReadReply(s.frame, c.reply.mac));
      }
    }
  }

  // The reply of a card with the given MAC to a read request: the size of
  // the request's reply fields, zeros but the MAC field.
  static Bytes ReadReply(const Bytes& request, const BYTE* pbMAC) {
    const BYTE bCategory = request[6];
    const WORD wCode = static_cast<WORD>((request[8] << 8) | request[9]);
    Bytes f = zevotest::Reply(bCategory, wCode, pbMAC, 0, {}, request[5] == 'Q' ? 'q' : 'p');
    f[7] = request[7];
    return f;
  }

  static bool IsLANX(const SentFrame& s) { return s.wPort == kLANXPort; }

  static bool IsDiscovery(const Bytes& f) {
    return f.size() >= 10 && f[6] == 0 && f[8] == 0 && f[9] == 0;
  }

 private:
  FakeLAN() = default;

  // Hands a reply of card nCard to the engine, through the endpoint the
  // request went out on; nothing when that endpoint is gone.
  void Deliver(const SentFrame& s, int nCard, Bytes reply);
};

// The transport class: one endpoint of the fake LAN.
class FakeLANSub final : public ZEVOSDK::INetSub {
 public:
  explicit FakeLANSub(DWORD dwProtocolType) {
    m_Type.SetProtocolType(dwProtocolType);
    m_Type.SetMaxInstance(FakeLAN::Get().nMaxInstance);
    Live().push_back(this);
  }
  ~FakeLANSub() {
    Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
    ++FakeLAN::Get().nEndpointsDestroyed;
  }
  FakeLANSub(const FakeLANSub&) = delete;
  FakeLANSub& operator=(const FakeLANSub&) = delete;

  static std::vector<FakeLANSub*>& Live() {
    static std::vector<FakeLANSub*> live;
    return live;
  }
  static bool IsLive(FakeLANSub* p) {
    return std::find(Live().begin(), Live().end(), p) != Live().end();
  }

  void Release() override { delete this; }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override { return TRUE; }
  BOOL Create(DWORD dwCreateParam) override {
    return !(dwCreateParam != 0 && FakeLAN::Get().fFailCardCreate);
  }
  void SetAddress(const char* pszHost, WORD wPort, ZEVOSDK::_NODEADDR* pAddr, int) override {
    int n = kBroadcastCard;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (pszHost != nullptr && std::sscanf(pszHost, "%u.%u.%u.%u", &a, &b, &c, &d) == 4 &&
        !(a == 255 && b == 255 && c == 255 && d == 255)) {
      n = static_cast<int>(d);
    }
    PutNodeAddress(pAddr, n, wPort);
  }
  void StringToIPAddress(const char* pszAddress, BYTE* pbIP4) override {
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(pszAddress, "%u.%u.%u.%u", &a, &b, &c, &d);
    pbIP4[0] = static_cast<BYTE>(a);
    pbIP4[1] = static_cast<BYTE>(b);
    pbIP4[2] = static_cast<BYTE>(c);
    pbIP4[3] = static_cast<BYTE>(d);
  }
  const char* AddressToString(ZEVOSDK::_NODEADDR* pAddr) override {
    std::snprintf(m_szText, sizeof(m_szText), "127.0.99.%d", NodeAddressCard(pAddr));
    return m_szText;
  }
  void Close() override {}
  void SetPort(ZEVOSDK::_NODEADDR* pAddr, int nPort) override {
    PutNodeAddress(pAddr, NodeAddressCard(pAddr), static_cast<WORD>(nPort));
  }
  DWORD GetCreateParam(ZEVOSDK::_NODEADDR* pAddr) override {
    return static_cast<DWORD>(NodeAddressCard(pAddr) + 1);
  }
  int SendTo(ZEVOSDK::CWinSockSuper* pTarget, ZEVOSDK::_NODEADDR* pTo, const BYTE* pData,
             int nLen) override {
    FakeLAN::Get().sent.push_back(
        SentFrame{this, pTarget, NodeAddressCard(pTo), NodeAddressPort(pTo),
                  Bytes(pData, pData + nLen), false});
    return nLen;
  }
  ZEVOSDK::CProtocolType* GetProtocolType() override { return &m_Type; }

 private:
  ZEVOSDK::CProtocolType m_Type;
  char m_szText[32] = {};
};

inline void FakeLAN::Deliver(const SentFrame& s, int nCard, Bytes reply) {
  if (!FakeLANSub::IsLive(s.pSub)) return;
  ZEVOSDK::_NODEADDR from;
  PutNodeAddress(&from, nCard, s.wPort);
  s.pTarget->OnReceive(s.pSub, &from, reply.data(), static_cast<int>(reply.size()));
}

}  // namespace fakelan

#endif  // ZEVO_TESTS_FAKECARDLAN_H
