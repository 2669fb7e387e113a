/*
 * Runs a set of simulated cards on loopback UDP sockets, all served by one epoll thread. Start
 * binds the sockets first, because the bound addresses go into the cards it then builds, and
 * launches the thread last. A datagram goes from the loop to one card, or to all of them for a
 * broadcast. The outcome is logged, and its replies are sent at once or queued until due. The
 * mutex covers the cards, while the queue and the timer belong to the loop thread, so Stop joins
 * that thread before it closes anything.
 */
#include "sim/SimFleet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <queue>

namespace ZEVOSDK {

namespace {

// Addresses are kept in host byte order throughout; only SockAddr and PeerText convert to and from
// network order.
constexpr DWORD kLoopbackNet = 0x7F000000;  // 127.0.0.0/8
constexpr DWORD kLoopbackMask = 0xFF000000;

// epoll tags beside the card indexes.
constexpr uint64_t kTagWake = ~0ull;
// Both special tags are also greater than kTagSnmp, so Run has to test for them before it takes a
// tag for an SNMP socket.
constexpr uint64_t kTagTimer = ~0ull - 1;
// The SNMP socket of card i is tagged kTagSnmp + i.
constexpr uint64_t kTagSnmp = 1ull << 32;

// On Linux steady_clock reads CLOCK_MONOTONIC, the clock nTimer is created on, so a due time
// computed here can be given to the timer as an absolute time. It is separate from m_clock: reply
// delays pass in real time even when SetClock has put in another clock for the cards.
int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

sockaddr_in SockAddr(DWORD dwAddress, WORD wPort) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(dwAddress);
  sa.sin_port = htons(wPort);
  return sa;
}

std::string PeerText(const sockaddr_in& sa) {
  return CSimFleet::AddressText(ntohl(sa.sin_addr.s_addr)) + ":" +
         std::to_string(ntohs(sa.sin_port));
}

}  // namespace

// A reply waiting for its time.
struct PENDING_REPLY {
  int64_t nDueNs;
  uint64_t nSeq;  // keeps replies due at the same time in their order
  int nSocket;
  sockaddr_in to;
  std::vector<BYTE> frame;
  // With std::greater this turns the priority queue, normally largest first, into one with the
  // earliest reply on top. For equal due times the lower sequence number wins.
  bool operator>(const PENDING_REPLY& o) const {
    return nDueNs != o.nDueNs ? nDueNs > o.nDueNs : nSeq > o.nSeq;
  }
};

// A descriptor of -1 means not open, which lets CloseAll run on a fleet that was only partly
// started.
struct CSimFleet::IMPL {
  int nEpoll = -1;
  int nWake = -1;        // eventfd: Stop
  int nTimer = -1;       // timerfd: the first pending reply is due
  int64_t nArmedNs = 0;  // what nTimer is set for, 0 when not set or expired
  std::vector<int> cardSockets;
  // In host order and filled by BindAll; BuildCards and BindSnmp read it, so both must come after
  // the addresses are set.
  std::vector<DWORD> cardAddresses;
  std::vector<int> snmpSockets;  // per card: its SNMP socket, -1 without an agent
  int nBroadcast = -1;           // 127.0.N.255
  int nStray = -1;               // 127.0.N.0, source of wrong-source replies
  std::priority_queue<PENDING_REPLY, std::vector<PENDING_REPLY>, std::greater<PENDING_REPLY>>
      pending;
  uint64_t nSeq = 0;
  std::atomic<bool> fStop{false};
};

CSimFleet::CSimFleet(const SIM_FLEET_CONFIG& config)
    : m_config(config), m_clock(std::make_shared<CSimSteadyClock>()), m_impl(new IMPL) {}

CSimFleet::~CSimFleet() { Stop(); }

void CSimFleet::SetClock(std::shared_ptr<CSimClock> clock) {
  // A null clock is ignored, so m_clock always points to a clock.
  if (clock) m_clock = std::move(clock);
}

std::string CSimFleet::AddressText(DWORD a) {
  char sz[20];
  std::snprintf(sz, sizeof sz, "%u.%u.%u.%u", a >> 24, a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF);
  return sz;
}

bool CSimFleet::CardAddressOf(int nSubnet, size_t nIndex, DWORD* pdwAddress) {
  if (nSubnet < 1 || nSubnet > 255 || nIndex >= kMaxCards) return false;
  // The host part runs from 1 to 254 and so never meets .0 (stray) or .255 (broadcast). On subnet
  // 3, index 300 gives b = 1 and h = 46 + 1, which is 127.1.3.47. The last index, 65023, gives b =
  // 255 and h = 254.
  DWORD b = (DWORD)(nIndex / 254), h = (DWORD)(nIndex % 254) + 1;
  *pdwAddress = kLoopbackNet | b << 16 | (DWORD)nSubnet << 8 | h;
  return true;
}

std::string CSimFleet::BroadcastAddress() const {
  // m_nSubnet is set when BindAll succeeds, so the text is meaningful only from then on.
  return AddressText(kLoopbackNet | (DWORD)m_nSubnet << 8 | 0xFF);
}

std::string CSimFleet::CardAddress(size_t nIndex) const {
  DWORD a = 0;
  // Gives an empty string while the subnet is still 0 or when the index is beyond kMaxCards. The
  // index is not compared with the number of cards in the fleet.
  return CardAddressOf(m_nSubnet, nIndex, &a) ? AddressText(a) : std::string();
}

// Needs the addresses from BindAll. Either every card is built or m_cards is left empty, with a
// message naming the card that failed.
bool CSimFleet::BuildCards(std::string* pError) {
  m_cards.clear();
  m_cards.reserve(m_config.cards.size());
  const int64_t now = m_clock->NowMs();
  for (size_t i = 0; i < m_config.cards.size(); ++i) {
    // Adding the index gives neighbouring cards different seeds, while the same configuration
    // gives each card the same seed on every run.
    std::unique_ptr<CSimCard> card(
        new CSimCard(m_config.cards[i], m_impl->cardAddresses[i], m_config.nSeed + (unsigned)i));
    std::string err;
    if (!card->Build(now, &err)) {
      *pError = "card " + std::to_string(i) + ": " + err;
      m_cards.clear();
      return false;
    }
    m_cards.push_back(std::move(card));
  }
  return true;
}

// Binds a non-blocking UDP socket to a loopback address; -1 with errno set.
static int BindLoopback(DWORD dwAddress, WORD wPort) {
  if ((dwAddress & kLoopbackMask) != kLoopbackNet) {
    errno = EADDRNOTAVAIL;
    return -1;
  }
  // Non-blocking matters to Run, which reads a socket until recvfrom fails; a blocking socket
  // would hold up the whole fleet there.
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in sa = SockAddr(dwAddress, wPort);
  if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    // close may change errno, and the callers need the reason bind failed: BindSnmp decides by it
    // and the messages quote it.
    int e = errno;
    close(s);
    errno = e;
    return -1;
  }
  return s;
}

// On failure everything opened so far is closed again, so Start can go straight on to the next
// subnet.
bool CSimFleet::BindAll(int nSubnet, std::string* pError) {
  IMPL& m = *m_impl;
  const WORD port = m_config.wPort;
  // The message is built before CloseAll, whose close calls could overwrite errno.
  auto fail = [&](const std::string& what, DWORD a) {
    *pError =
        what + " " + AddressText(a) + ":" + std::to_string(port) + ": " + std::strerror(errno);
    CloseAll();
    return false;
  };
  // The broadcast address first: whoever holds it owns the subnet.
  DWORD bcast = kLoopbackNet | (DWORD)nSubnet << 8 | 0xFF;
  if ((m.nBroadcast = BindLoopback(bcast, port)) < 0) return fail("cannot bind", bcast);
  DWORD stray = kLoopbackNet | (DWORD)nSubnet << 8;
  if ((m.nStray = BindLoopback(stray, port)) < 0) return fail("cannot bind", stray);
  const size_t count = m_config.cards.size();
  // Filled with -1 first, so that after a failure halfway CloseAll skips the cards not yet
  // reached.
  m.cardSockets.assign(count, -1);
  m.cardAddresses.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    DWORD a = 0;
    // The result needs no check: Start has already limited the subnet to 1..255 and the number of
    // cards to kMaxCards.
    CardAddressOf(nSubnet, i, &a);
    m.cardAddresses[i] = a;
    if ((m.cardSockets[i] = BindLoopback(a, port)) < 0) return fail("cannot bind", a);
  }
  if (!BindSnmp(pError)) {
    CloseAll();
    return false;
  }
  m_nSubnet = nSubnet;
  return true;
}

// True does not mean that there are agents: without a port, or without the privilege for it, the
// function succeeds and leaves the reason in m_strSnmpUnavailable. False is kept for failures that
// must stop Start.
bool CSimFleet::BindSnmp(std::string* pError) {
  IMPL& m = *m_impl;
  const WORD port = m_config.wSnmpPort;
  m.snmpSockets.assign(m.cardAddresses.size(), -1);
  m_strSnmpUnavailable.clear();
  if (port == 0) {
    m_strSnmpUnavailable = "no SNMP port configured";
    return true;
  }
  bool fFirst = true;
  for (size_t i = 0; i < m.cardAddresses.size(); ++i) {
    // A card without SNMP keeps -1, which Start skips when it registers the sockets.
    if (!CSimCard::IsSnmpCapable(m_config.cards[i])) continue;
    const DWORD a = m.cardAddresses[i];
    const int s = BindLoopback(a, port);
    // Only the first bind may fail for lack of privilege. Once one agent has its socket, the same
    // error is a real failure, since otherwise some capable cards would have agents and others
    // not.
    if (s < 0 && (errno == EACCES || errno == EPERM) && fFirst) {
      m_strSnmpUnavailable =
          "port " + std::to_string(port) + " needs root: " + std::strerror(errno);
      return true;
    }
    if (s < 0) {
      *pError = "cannot bind " + AddressText(a) + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
      return false;
    }
    m.snmpSockets[i] = s;
    fFirst = false;
  }
  return true;
}

// Raises the soft descriptor limit to what nNeeded more descriptors take.
static bool RaiseDescriptorLimit(size_t nNeeded, std::string* pError) {
  rlimit rl;
  // When the limit cannot be read, go on; if descriptors do run out, opening the sockets reports
  // it.
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return true;
  // The limit counts all descriptors of the process, so 64 are added for those open elsewhere. A
  // fleet of 1000 cards without SNMP needs 1005 and asks for 1069.
  rlim_t want = (rlim_t)nNeeded + 64;
  // The soft limit is only ever raised, and not beyond the hard limit.
  if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < want) {
    if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < want) {
      *pError = "the fleet needs " + std::to_string(want) + " descriptors, the limit is " +
                std::to_string(rl.rlim_max);
      return false;
    }
    rl.rlim_cur = want;
    if (setrlimit(RLIMIT_NOFILE, &rl) != 0) {
      *pError = std::string("cannot raise the descriptor limit: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool CSimFleet::Start(std::string* pError) {
  std::string dummy;
  // From here on the helpers can write their message without testing for null.
  if (!pError) pError = &dummy;
  if (IsRunning()) {
    *pError = "the fleet is running";
    return false;
  }
  if (m_config.cards.size() > kMaxCards) {
    *pError = "more than " + std::to_string(kMaxCards) + " cards";
    return false;
  }
  if (m_config.nSubnet < 0 || m_config.nSubnet > 255) {
    *pError = "subnet must be 1 to 255 (0: the first free one)";
    return false;
  }
  // The five beside the card sockets are epoll, eventfd, timerfd, broadcast and stray.
  size_t nSockets = m_config.cards.size() + 5;
  if (m_config.wSnmpPort != 0) {
    for (const SIM_CARD_DESC& d : m_config.cards) nSockets += CSimCard::IsSnmpCapable(d) ? 1 : 0;
  }
  if (!RaiseDescriptorLimit(nSockets, pError)) return false;

  bool fBound = false;
  if (m_config.nSubnet != 0) {
    fBound = BindAll(m_config.nSubnet, pError);
  } else {
    // Every failed attempt overwrites the message, so the one reported at the end is that of
    // subnet 255.
    for (int n = 1; n <= 255 && !fBound; ++n) fBound = BindAll(n, pError);
    if (!fBound) *pError = "no free subnet: " + *pError;
  }
  if (!fBound) return false;
  if (!BuildCards(pError)) {
    CloseAll();
    return false;
  }

  IMPL& m = *m_impl;
  m.nEpoll = epoll_create1(EPOLL_CLOEXEC);
  m.nWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  m.nTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (m.nEpoll < 0 || m.nWake < 0 || m.nTimer < 0) {
    *pError = std::string("cannot create the event descriptors: ") + std::strerror(errno);
    CloseAll();
    m_cards.clear();
    return false;
  }
  auto watch = [&](int fd, uint64_t tag) {
    epoll_event ev;
    std::memset(&ev, 0, sizeof ev);
    // Level-triggered: a socket that still holds datagrams after Run's bounded read is reported
    // again by the next epoll_wait.
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    return epoll_ctl(m.nEpoll, EPOLL_CTL_ADD, fd, &ev) == 0;
  };
  // The broadcast socket is tagged with the number of cards, one past the last index, which is how
  // Run and OnDatagram recognise it. The stray socket is not watched, because it only sends.
  bool ok =
      watch(m.nWake, kTagWake) && watch(m.nTimer, kTagTimer) && watch(m.nBroadcast, m_cards.size());
  for (size_t i = 0; ok && i < m.cardSockets.size(); ++i) ok = watch(m.cardSockets[i], i);
  for (size_t i = 0; ok && i < m.snmpSockets.size(); ++i)
    ok = m.snmpSockets[i] < 0 || watch(m.snmpSockets[i], kTagSnmp + i);
  if (!ok) {
    *pError = std::string("cannot watch the sockets: ") + std::strerror(errno);
    CloseAll();
    m_cards.clear();
    return false;
  }
  // An earlier Stop leaves this true, and the new thread would then end at once; it has to be
  // cleared before the thread exists.
  m.fStop = false;
  m_thread = std::thread([this] { Run(); });
  return true;
}

// Does no harm when the fleet never started or has already stopped, which the destructor relies
// on.
void CSimFleet::Stop() {
  if (m_thread.joinable()) {
    // Set before the eventfd is written, so that the loop finds it true when it wakes.
    m_impl->fStop = true;
    uint64_t one = 1;
    if (write(m_impl->nWake, &one, sizeof one) < 0) {
      // The loop also checks fStop after every wake-up; an eventfd write
      // fails only when its counter is full, which means it is signalled.
    }
    // The loop uses the descriptors and the pending queue without a lock, so it must have ended
    // before CloseAll touches them.
    m_thread.join();
  }
  CloseAll();
}

// Can be called repeatedly, since each descriptor is set to -1 once closed. Pending replies are
// dropped as well: they hold socket numbers that the system may hand out again.
void CSimFleet::CloseAll() {
  IMPL& m = *m_impl;
  for (int* fd : {&m.nEpoll, &m.nWake, &m.nTimer, &m.nBroadcast, &m.nStray}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  for (std::vector<int>* v : {&m.cardSockets, &m.snmpSockets}) {
    for (int& fd : *v) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
    v->clear();
  }
  while (!m.pending.empty()) m.pending.pop();
}

void CSimFleet::Run() {
  IMPL& m = *m_impl;
  // Datagrams larger than a LANX frame are read whole so that the cards see
  // (and refuse) them as they are.
  std::vector<BYTE> buf(65536);
  epoll_event events[64];
  while (!m.fStop) {
    // Waits without a time-out, so a delayed reply goes out in time only because ArmTimer has set
    // the timer for it.
    int n = epoll_wait(m.nEpoll, events, 64, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < n && !m.fStop; ++k) {
      uint64_t tag = events[k].data.u64;
      // The eventfd is not read; Stop has already set fStop, which ends both loops.
      if (tag == kTagWake) continue;
      if (tag == kTagTimer) {
        uint64_t expirations;
        // Reading clears the timer's readiness; otherwise epoll would go on reporting it.
        if (read(m.nTimer, &expirations, sizeof expirations) < 0) {
          // Nothing to do: EAGAIN when the timer was re-armed meanwhile.
        }
        // Tells ArmTimer that no timer is set, so it sets one for the next pending reply.
        m.nArmedNs = 0;
        continue;
      }
      const bool fSnmp = tag >= kTagSnmp;
      const size_t target = fSnmp ? (size_t)(tag - kTagSnmp) : (size_t)tag;
      int fd = fSnmp                     ? m.snmpSockets[target]
               : target < m_cards.size() ? m.cardSockets[target]
                                         : m.nBroadcast;
      // Drain the socket, a bounded number of datagrams per wake-up so that
      // one busy socket does not starve the others.
      for (int d = 0; d < 256; ++d) {
        sockaddr_in from;
        socklen_t len = sizeof from;
        ssize_t got =
            recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got < 0) break;
        if (fSnmp)
          OnSnmpDatagram(target, buf.data(), (size_t)got, &from);
        else
          OnDatagram(target, buf.data(), (size_t)got, &from);
      }
    }
    // Sending comes first, so that the timer is then set for a reply that still has to wait.
    SendDue();
    ArmTimer();
  }
}

void CSimFleet::OnDatagram(size_t nTarget, const BYTE* p, size_t n, const void* pFrom) {
  const sockaddr_in& from = *static_cast<const sockaddr_in*>(pFrom);
  const std::string sender = PeerText(from);
  const bool fBroadcast = nTarget >= m_cards.size();
  // Held for the whole broadcast, so a WithCard call cannot come between two cards answering the
  // same datagram.
  std::lock_guard<std::mutex> lock(m_mutex);
  const int64_t now = m_clock->NowMs();
  size_t first = fBroadcast ? 0 : nTarget;
  size_t last = fBroadcast ? m_cards.size() : nTarget + 1;
  for (size_t i = first; i < last; ++i) {
    SIM_OUTCOME out = m_cards[i]->Handle(p, n, sender, fBroadcast, now);
    LogOutcome(now, i, sender, fBroadcast, out);
    // With a spread of 50, card 20 answers a broadcast 1000 microseconds later than its own delay
    // asks, and card 0 gets no extra wait.
    long long extraUs = fBroadcast ? (long long)i * m_config.nSpreadUs : 0;
    for (const SIM_REPLY& r : out.replies) Reply(i, r, &from, extraUs);
  }
}

void CSimFleet::OnSnmpDatagram(size_t nCard, const BYTE* p, size_t n, const void* pFrom) {
  const sockaddr_in& from = *static_cast<const sockaddr_in*>(pFrom);
  std::lock_guard<std::mutex> lock(m_mutex);
  const int64_t now = m_clock->NowMs();
  SIM_OUTCOME out = m_cards[nCard]->HandleSnmp(p, n, now);
  LogOutcome(now, nCard, PeerText(from), false, out);
  // Goes out from the card's agent socket, so the client sees the address and port it asked. The
  // wrong-source flag is not looked at here.
  for (const SIM_REPLY& r : out.replies) Send(m_impl->snmpSockets[nCard], r, &from, 0);
}

void CSimFleet::LogOutcome(int64_t nowMs, size_t nCard, const std::string& sender, bool fBroadcast,
                           const SIM_OUTCOME& out) {
  // Entries are made per card and before any reply is sent, so a broadcast to 100 cards adds 100
  // entries, including those of cards that do not answer.
  SIM_LOG_ENTRY e;
  e.nTimeMs = nowMs;
  e.nCard = (int)nCard;
  e.strSender = sender;
  e.fBroadcast = fBroadcast;
  e.strRequest = out.strRequest;
  e.cType = out.cType;
  e.nResult = out.nResult;
  e.strNote = out.strNote;
  m_log.Add(e);
}

void CSimFleet::Reply(size_t nCard, const SIM_REPLY& r, const void* pTo, long long nExtraUs) {
  IMPL& m = *m_impl;
  // The choice of socket decides which source address the client sees; the port is the same for
  // both.
  Send(r.fWrongSource ? m.nStray : m.cardSockets[nCard], r, pTo, nExtraUs);
}

void CSimFleet::Send(int s, const SIM_REPLY& r, const void* pTo, long long nExtraUs) {
  IMPL& m = *m_impl;
  const sockaddr_in& to = *static_cast<const sockaddr_in*>(pTo);
  // A reply with a 20 ms delay and 500 microseconds of spread waits 20500 microseconds. Without
  // any wait it is sent here directly and may overtake replies already queued.
  long long delayUs = (long long)r.nDelayMs * 1000 + nExtraUs;
  if (delayUs <= 0) {
    if (sendto(s, r.frame.data(), r.frame.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) < 0)
      ++m_nSendErrors;
    return;
  }
  // The frame is copied, because the outcome that holds it is gone by the time the reply is due.
  m.pending.push({SteadyNs() + delayUs * 1000, m.nSeq++, s, to, r.frame});
}

void CSimFleet::SendDue() {
  IMPL& m = *m_impl;
  // Read once, so replies that fall due during the loop wait for the next round.
  const int64_t now = SteadyNs();
  while (!m.pending.empty() && m.pending.top().nDueNs <= now) {
    // Refers into the queue and is invalid after the pop. A reply that fails to send is counted
    // and removed too, not tried again.
    const PENDING_REPLY& p = m.pending.top();
    if (sendto(p.nSocket, p.frame.data(), p.frame.size(), 0,
               reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to) < 0)
      ++m_nSendErrors;
    m.pending.pop();
  }
}

// Sets the timer for the first pending reply. A timer set for a time that
// no reply waits for any more is left: it wakes the loop once for nothing,
// which costs less than a system call after every datagram answered at once.
void CSimFleet::ArmTimer() {
  IMPL& m = *m_impl;
  if (m.pending.empty()) return;
  const int64_t due = m.pending.top().nDueNs;
  // A timer set for 5 ms stays when the next reply is due at 8 ms, and ArmTimer runs again once it
  // has fired. A reply due at 3 ms sets it anew.
  if (m.nArmedNs != 0 && m.nArmedNs <= due) return;
  itimerspec its;
  std::memset(&its, 0, sizeof its);
  // A due time of 3500000000 ns becomes 3 s and 500000000 ns.
  its.it_value.tv_sec = due / 1000000000;
  its.it_value.tv_nsec = due % 1000000000;
  // A due time of exactly 0 (which would disarm) cannot occur on the
  // monotonic clock, which starts at boot.
  timerfd_settime(m.nTimer, TFD_TIMER_ABSTIME, &its, nullptr);
  m.nArmedNs = due;
}

}  // namespace ZEVOSDK
