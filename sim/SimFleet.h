// A fleet of virtual cards on loopback UDP sockets.
//
// Card i has its own address 127.B.N.H (B = i / 254, H = i % 254 + 1, N the
// fleet's subnet), so a fleet of up to 254 cards fills 127.0.N.0/24 and a
// larger one goes on in 127.1.N.0/24, 127.2.N.0/24, ...; every card listens
// on the fleet's port there. The fleet also listens on 127.0.N.255 (its
// broadcast address): a datagram sent there reaches every card, and each
// answers from its own address, card i about i x spread microseconds later
// so that a burst of replies does not overrun the client's queue. Replies
// with the wrong-source fault come from the fleet's stray address
// 127.0.N.0. Every address is checked to lie in 127.0.0.0/8 before anything
// is bound; nothing is ever sent but replies to the sender of a request.
//
// Subnet 0 in the configuration means "the first free one": Start tries
// 1, 2, ... 255 and keeps the first whose broadcast address and card
// addresses can all be bound, so that tests running in parallel each get a
// fleet of their own. Subnet() tells which one it is.
//
// One thread of its own serves every socket with epoll (and a timer for
// delayed replies); it does not use the library's message loop. Start()
// builds the cards, binds every socket and starts the thread; when it
// returns true the sockets are bound, so a request sent from then on is
// answered. Stop() (or the destructor) ends it.
//
// Each SNMP-capable card (CSimCard::IsSnmpCapable) also runs an SNMP v1
// agent on its address and the configuration's SNMP port (161 unless told
// otherwise, 0 for none); the others have no socket there. Port 161 needs
// root: when it cannot be bound for lack of privilege the fleet runs
// without agents and SnmpUnavailable() says why; any other bind failure
// fails Start like the LANX sockets do.
//
// Cards are reached between Start and Stop only through WithCard, which
// holds the fleet's lock while the function runs; the log may be read at any
// time. Public functions may be called from any thread; Start and Stop from
// one thread at a time.
#ifndef ZEVO_SIM_SIMFLEET_H
#define ZEVO_SIM_SIMFLEET_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimCard.h"
#include "sim/SimClock.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimLog.h"

namespace ZEVOSDK {

class CSimFleet {
 public:
  // Most cards one fleet can hold (254 addresses in each of 256 blocks).
  static constexpr size_t kMaxCards = 254 * 256;

  explicit CSimFleet(const SIM_FLEET_CONFIG& config);
  ~CSimFleet();
  CSimFleet(const CSimFleet&) = delete;
  CSimFleet& operator=(const CSimFleet&) = delete;

  // The clock of the cards' state (lock time-outs, restarts); set it before
  // Start. The default is the monotonic system clock.
  void SetClock(std::shared_ptr<CSimClock> clock);

  // Builds the cards, raises the descriptor limit when the fleet needs it,
  // binds every socket and starts serving. False with a message (nothing
  // left bound) on a bad card setting, an address outside 127.0.0.0/8 or a
  // socket that cannot be bound.
  bool Start(std::string* pError);
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  size_t Count() const { return m_config.cards.size(); }
  WORD Port() const { return m_config.wPort; }
  // The subnet N in use (after a successful Start when the configuration
  // asked for the first free one).
  int Subnet() const { return m_nSubnet; }
  std::string BroadcastAddress() const;
  std::string CardAddress(size_t nIndex) const;
  // The address of card nIndex of a fleet on subnet N (host order); false
  // when the index is beyond kMaxCards or the subnet outside 1..255.
  static bool CardAddressOf(int nSubnet, size_t nIndex, DWORD* pdwAddress);
  static std::string AddressText(DWORD dwAddress);

  CSimLog& Log() { return m_log; }
  // Datagrams the fleet could not send (a full socket buffer); 0 normally.
  unsigned long SendErrors() const { return m_nSendErrors.load(); }

  // Why the cards have no SNMP agents (empty when they have them, after a
  // successful Start).
  const std::string& SnmpUnavailable() const { return m_strSnmpUnavailable; }

  // Runs f(CSimCard&) on card nIndex under the fleet's lock.
  template <typename F>
  auto WithCard(size_t nIndex, F&& f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return f(*m_cards.at(nIndex));
  }

 private:
  struct IMPL;

  bool BuildCards(std::string* pError);
  bool BindAll(int nSubnet, std::string* pError);
  void Run();
  void OnDatagram(size_t nTarget, const BYTE* p, size_t n, const void* pFrom);
  void OnSnmpDatagram(size_t nCard, const BYTE* p, size_t n, const void* pFrom);
  bool BindSnmp(std::string* pError);
  // Adds what card nCard did with a datagram from sender to the log.
  void LogOutcome(int64_t nowMs, size_t nCard, const std::string& sender, bool fBroadcast,
                  const SIM_OUTCOME& out);
  void Reply(size_t nCard, const SIM_REPLY& r, const void* pTo, long long nExtraUs);
  void Send(int nSocket, const SIM_REPLY& r, const void* pTo, long long nExtraUs);
  void SendDue();
  void ArmTimer();
  void CloseAll();

  SIM_FLEET_CONFIG m_config;
  int m_nSubnet = 0;
  std::shared_ptr<CSimClock> m_clock;
  std::vector<std::unique_ptr<CSimCard>> m_cards;
  std::string m_strSnmpUnavailable;
  std::unique_ptr<IMPL> m_impl;
  std::mutex m_mutex;
  CSimLog m_log;
  std::thread m_thread;
  std::atomic<unsigned long> m_nSendErrors{0};
};

}  // namespace ZEVOSDK

#endif
