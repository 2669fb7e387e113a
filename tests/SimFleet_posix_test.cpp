// The fleet over loopback: who answers a broadcast and from where, unicast
// requests, subnets of parallel fleets, faults and the silence of a
// restarting card.
#include "sim/SimFleet.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "SimTestClient.h"

using namespace ZEVOSDK;
using namespace simtest;

namespace {

SIM_CARD_DESC Card(BYTE bLast) {
  SIM_CARD_DESC d;
  d.bMAC[5] = bLast;
  d.strNICName = "ZN-TEST" + std::to_string(bLast);
  return d;
}

std::unique_ptr<CSimFleet> StartFleet(const SIM_FLEET_CONFIG& cfg,
                                      std::shared_ptr<CSimClock> clock = nullptr) {
  std::unique_ptr<CSimFleet> fleet(new CSimFleet(cfg));
  if (clock) fleet->SetClock(clock);
  std::string err;
  EXPECT_TRUE(fleet->Start(&err)) << err;
  return fleet;
}

}  // namespace

// One broadcast, every card answers once from its own address, past the
// first 254 cards too; every reply is a discovery reply that the library's
// checker accepts for that card's MAC.
TEST(SimFleet, BroadcastDiscoveryIsAnsweredByEveryCard) {
  SIM_FLEET_CONFIG cfg;
  CSimFleetConfig::AddVaried(&cfg, 300);
  auto fleet = StartFleet(cfg);
  ASSERT_TRUE(fleet->IsRunning());
  EXPECT_EQ(fleet->BroadcastAddress(), "127.0." + std::to_string(fleet->Subnet()) + ".255");
  EXPECT_EQ(fleet->CardAddress(0), "127.0." + std::to_string(fleet->Subnet()) + ".1");
  EXPECT_EQ(fleet->CardAddress(254), "127.1." + std::to_string(fleet->Subnet()) + ".1");

  Client client;
  ASSERT_TRUE(client.Send(fleet->BroadcastAddress(), fleet->Port(), Discovery()));
  std::vector<Datagram> replies = client.ReceiveAll(cfg.cards.size() + 1);
  ASSERT_EQ(replies.size(), cfg.cards.size());

  std::set<std::string> from;
  for (const Datagram& d : replies) from.insert(d.strFrom);
  EXPECT_EQ(from.size(), cfg.cards.size());
  for (size_t i = 0; i < cfg.cards.size(); ++i) {
    ASSERT_TRUE(from.count(fleet->CardAddress(i))) << i;
  }
  for (const Datagram& d : replies) {
    size_t i = 0;
    while (i < cfg.cards.size() && fleet->CardAddress(i) != d.strFrom) ++i;
    ASSERT_LT(i, cfg.cards.size());
    Bytes f = d.frame;
    EXPECT_TRUE(CLANX::CheckReplyPacket(f.data(), (int)f.size(), cfg.cards[i].bMAC, 0)) << i;
    EXPECT_EQ(f[5], 'p');
    EXPECT_EQ(ReplyField(f, 0x00000004), Bytes(cfg.cards[i].bMAC, cfg.cards[i].bMAC + 6));
    Bytes rev = ReplyField(f, 0x00000007);
    ASSERT_EQ(rev.size(), 1u);
    EXPECT_EQ((char)rev[0], cfg.cards[i].cLANXRev);
  }
  EXPECT_EQ(fleet->SendErrors(), 0u);
}

TEST(SimFleet, UnicastRequestIsAnsweredByThatCardAlone) {
  SIM_FLEET_CONFIG cfg;
  cfg.cards = {Card(1), Card(2), Card(3)};
  auto fleet = StartFleet(cfg);
  Client client;
  ASSERT_TRUE(client.Send(fleet->CardAddress(1), fleet->Port(), Frame('Q', 0, 0x10)));
  std::vector<Datagram> replies = client.ReceiveAll(4);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].strFrom, fleet->CardAddress(1));
  Bytes f = replies[0].frame;
  EXPECT_EQ(f[5], 'q');
  EXPECT_TRUE(CLANX::CheckReplyPacket(f.data(), (int)f.size(), cfg.cards[1].bMAC, 1));
  // The card announces its own address in its TCP/IP settings.
  Bytes ip = ReplyField(f, 0x00001009);
  ASSERT_EQ(ip.size(), 4u);
  EXPECT_EQ(CSimFleet::AddressText((DWORD)ip[0] << 24 | ip[1] << 16 | ip[2] << 8 | ip[3]),
            fleet->CardAddress(1));

  std::vector<SIM_LOG_ENTRY> log = fleet->Log().Entries();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].nCard, 1);
  EXPECT_FALSE(log[0].fBroadcast);
  EXPECT_EQ(log[0].strRequest, "00-0010");
  EXPECT_EQ(log[0].cType, 'Q');
  EXPECT_EQ(log[0].nResult, 0);
}

// Fleets that ask for the first free subnet never share one, so tests in
// parallel processes never hear each other's cards.
TEST(SimFleet, FleetsOnFreeSubnetsAreApart) {
  SIM_FLEET_CONFIG cfg;
  cfg.cards = {Card(1)};
  auto a = StartFleet(cfg);
  auto b = StartFleet(cfg);
  EXPECT_NE(a->Subnet(), b->Subnet());
  Client client;
  ASSERT_TRUE(client.Send(a->BroadcastAddress(), a->Port(), Discovery()));
  std::vector<Datagram> replies = client.ReceiveAll(3);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].strFrom, a->CardAddress(0));
  EXPECT_TRUE(b->Log().Entries().empty());

  // A subnet taken is refused when asked for by number.
  SIM_FLEET_CONFIG same = cfg;
  same.nSubnet = a->Subnet();
  CSimFleet c(same);
  std::string err;
  EXPECT_FALSE(c.Start(&err));
  EXPECT_NE(err.find("cannot bind"), std::string::npos) << err;
}

TEST(SimFleet, StartRefusesBadFleets) {
  SIM_FLEET_CONFIG badSubnet;
  badSubnet.cards = {Card(1)};
  badSubnet.nSubnet = 256;
  SIM_FLEET_CONFIG badSetting;
  badSetting.cards = {Card(1)};
  badSetting.cards[0].settings = {{"00-0010", {{"NoSuchField", 1}}}};
  for (const SIM_FLEET_CONFIG& cfg : {badSubnet, badSetting}) {
    CSimFleet fleet(cfg);
    std::string err;
    EXPECT_FALSE(fleet.Start(&err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(fleet.IsRunning());
  }
}

// Each card shows one fault; one broadcast discovery shows them all.
TEST(SimFleet, FaultsPerCard) {
  SIM_FLEET_CONFIG cfg;
  for (BYTE i = 0; i < 8; ++i) cfg.cards.push_back(Card(i + 1));
  cfg.cards[0].faults.dLoss = 1;
  cfg.cards[1].faults.fDuplicate = true;
  cfg.cards[2].faults.fWrongMAC = true;
  cfg.cards[3].faults.nTruncate = 3;
  cfg.cards[4].faults.nOversize = 600;
  cfg.cards[5].faults.fWrongSource = true;
  cfg.cards[6].faults.results[0x000000] = 0xF000;
  cfg.cards[7].faults.nDelayMs = 100;  // still in time for the client
  auto fleet = StartFleet(cfg);
  Client client;
  ASSERT_TRUE(client.Send(fleet->BroadcastAddress(), fleet->Port(), Discovery()));
  std::vector<Datagram> replies = client.ReceiveAll(20, 500);

  const std::string stray = "127.0." + std::to_string(fleet->Subnet()) + ".0";
  std::map<std::string, std::vector<Bytes>> byFrom;
  for (const Datagram& d : replies) byFrom[d.strFrom].push_back(d.frame);
  auto check = [&](size_t i, Bytes f) {
    return CLANX::CheckReplyPacket(f.data(), (int)f.size(), cfg.cards[i].bMAC, 0) != 0;
  };
  EXPECT_EQ(byFrom.count(fleet->CardAddress(0)), 0u) << "lost";
  ASSERT_EQ(byFrom[fleet->CardAddress(1)].size(), 2u) << "duplicate";
  EXPECT_EQ(byFrom[fleet->CardAddress(1)][0], byFrom[fleet->CardAddress(1)][1]);
  ASSERT_EQ(byFrom[fleet->CardAddress(2)].size(), 1u);
  EXPECT_FALSE(check(2, byFrom[fleet->CardAddress(2)][0])) << "wrong MAC";
  ASSERT_EQ(byFrom[fleet->CardAddress(3)].size(), 1u);
  EXPECT_FALSE(check(3, byFrom[fleet->CardAddress(3)][0])) << "truncated";
  ASSERT_EQ(byFrom[fleet->CardAddress(4)].size(), 1u);
  EXPECT_EQ(byFrom[fleet->CardAddress(4)][0].size(), 14u + 62 + 600) << "oversized";
  EXPECT_FALSE(check(4, byFrom[fleet->CardAddress(4)][0]));
  EXPECT_EQ(byFrom.count(fleet->CardAddress(5)), 0u);
  ASSERT_EQ(byFrom[stray].size(), 1u) << "wrong source";
  EXPECT_TRUE(check(5, byFrom[stray][0]));
  ASSERT_EQ(byFrom[fleet->CardAddress(6)].size(), 1u);
  EXPECT_EQ(Result(byFrom[fleet->CardAddress(6)][0]), 0xF000) << "error result";
  ASSERT_EQ(byFrom[fleet->CardAddress(7)].size(), 1u) << "delayed";
  EXPECT_TRUE(check(7, byFrom[fleet->CardAddress(7)][0]));
}

// The late fault answers a first attempt late and a repeated one at once,
// as a reply that crosses the client's resend.
TEST(SimFleet, LateReplyCrossesTheResend) {
  SIM_FLEET_CONFIG cfg;
  cfg.cards = {Card(1)};
  cfg.cards[0].faults.nLateMs = 1500;
  auto fleet = StartFleet(cfg);
  Client client;
  Bytes req = Frame('Q', 0, 0x10);
  ASSERT_TRUE(client.Send(fleet->CardAddress(0), fleet->Port(), req));
  Datagram d;
  EXPECT_FALSE(client.Receive(&d, 200));
  ASSERT_TRUE(client.Send(fleet->CardAddress(0), fleet->Port(), req));
  ASSERT_TRUE(client.Receive(&d, 1000));  // the resend's answer
  ASSERT_TRUE(client.Receive(&d, 3000));  // then the late one
  EXPECT_EQ(Result(d.frame), 0);
}

// After a commit the card is silent for its restart time on the fleet's
// clock, then answers again.
TEST(SimFleet, RestartingCardIsSilent) {
  auto clock = std::make_shared<CSimManualClock>();
  SIM_FLEET_CONFIG cfg;
  cfg.cards = {Card(1)};
  cfg.cards[0].strPassword = "pw";
  cfg.cards[0].nRebootMs = 5000;
  auto fleet = StartFleet(cfg, clock);
  const BYTE* mac = cfg.cards[0].bMAC;
  const std::string to = fleet->CardAddress(0);
  Bytes pw = {'p', 'w'};
  Client client;
  EXPECT_EQ(Result(client.Ask(to, fleet->Port(), Frame('S', 0, 0x100, LockData(mac, 0xF0, 30, pw))))
            , 0);
  EXPECT_EQ(Result(client.Ask(to, fleet->Port(), Frame('S', 0, 0x100, LockData(mac, 0x01, 0, pw)))),
            0);
  EXPECT_TRUE(client.Ask(to, fleet->Port(), Discovery(), 300).empty());
  clock->Advance(4999);
  EXPECT_TRUE(client.Ask(to, fleet->Port(), Discovery(), 300).empty());
  clock->Advance(1);
  EXPECT_EQ(Result(client.Ask(to, fleet->Port(), Discovery())), 0);
}
