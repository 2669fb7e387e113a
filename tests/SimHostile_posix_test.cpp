// The hostile faults of the virtual cards, one kind at a time on a card
// that answers without sockets (CSimCard::Handle and HandleSnmp): what each
// kind does to a reply, checked with the library's own reply check and SNMP
// reader, and the fleet file's form of the faults.
#include "sim/SimHostile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/snmp/SNMPPack.h>
#include "SimSnmpClient.h"
#include "SimTestClient.h"
#include "sim/SimCard.h"
#include "sim/SimFleetConfig.h"

using namespace ZEVOSDK;
using namespace simtest;

namespace {

const char* const kSender = "127.0.0.1:40000";

// An SNMP-capable card ("SN" before its support-device word 1) with every
// reply hit by kind.
std::unique_ptr<CSimCard> HostileCard(SIM_HOSTILE_KIND kind, double dRate = 1) {
  SIM_CARD_DESC d;
  d.strNICName = "ZH-SN1";
  d.faults.hostile.rates[kind] = dRate;
  d.faults.hostile.nLateMs = 2500;
  std::unique_ptr<CSimCard> card(new CSimCard(d, 0x7F000101, 7));
  std::string err;
  EXPECT_TRUE(card->Build(0, &err)) << err;
  return card;
}

SIM_OUTCOME Ask(CSimCard& card, const Bytes& frame) {
  return card.Handle(frame.data(), frame.size(), kSender, true, 0);
}

bool Accepted(const SIM_CARD_DESC& d, Bytes frame) {
  return CLANX::CheckReplyPacket(frame.data(), (int)frame.size(), d.bMAC, 0) != 0;
}

// GetRequest of sysName.0, id 0x21, the card's community.
Bytes SysNameRequest() {
  return simsnmp::Request(SNMPPacket::kGetRequest, 0x21, {"1.3.6.1.2.1.1.5.0"});
}

}  // namespace

// The faults beside a reply: the reply goes as it was, and a copy follows
// at once, later, or from the fleet's stray address.
TEST(SimHostile, CopiesBesideTheReply) {
  const SIM_HOSTILE_KIND kinds[] = {SIM_HOSTILE_DUPLICATE, SIM_HOSTILE_LATE,
                                    SIM_HOSTILE_THIRD_ADDRESS};
  for (SIM_HOSTILE_KIND kind : kinds) {
    for (bool fSnmp : {false, true}) {
      SCOPED_TRACE(std::string(CSimHostile::Name(kind)) + (fSnmp ? " SNMP" : " LANX"));
      auto card = HostileCard(kind);
      const Bytes req = fSnmp ? SysNameRequest() : Discovery();
      const SIM_OUTCOME out = fSnmp ? card->HandleSnmp(req.data(), req.size(), 0) : Ask(*card, req);
      ASSERT_EQ(out.replies.size(), 2u);
      EXPECT_EQ(out.replies[0].frame, out.replies[1].frame);
      EXPECT_FALSE(out.replies[0].fWrongSource);
      EXPECT_EQ(out.replies[0].nDelayMs, 0);
      EXPECT_EQ(out.replies[1].nDelayMs, kind == SIM_HOSTILE_LATE ? 2500 : 0);
      EXPECT_EQ(out.replies[1].fWrongSource, kind == SIM_HOSTILE_THIRD_ADDRESS);
      EXPECT_NE(out.strNote.find(CSimHostile::Name(kind)), std::string::npos) << out.strNote;
      if (!fSnmp) {
        EXPECT_TRUE(Accepted(card->Desc(), out.replies[0].frame));
      }
    }
  }
}

// The faults in place of a LANX reply: each but other_request makes a frame
// the library's reply check refuses for the card; other_request makes a
// sound reply of another request, which only the request it answers tells
// apart.
TEST(SimHostile, LanxRepliesTheReplyCheckRefuses) {
  const struct {
    SIM_HOSTILE_KIND kind;
    Bytes request;
  } cases[] = {
      {SIM_HOSTILE_OTHER_REQUEST, Frame('Q', 0, 0x0100)},  // the lock status names the MAC
      {SIM_HOSTILE_OTHER_MAC, Frame('Q', 0, 0x0100)},
      {SIM_HOSTILE_LENGTH_SHORT, Discovery()},
      {SIM_HOSTILE_LENGTH_LONG, Discovery()},
      {SIM_HOSTILE_LENGTH_BEYOND, Discovery()},
      {SIM_HOSTILE_OVERSIZED, Discovery()},
      {SIM_HOSTILE_RANDOM_BYTES, Discovery()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CSimHostile::Name(c.kind));
    auto card = HostileCard(c.kind);
    const SIM_OUTCOME out = Ask(*card, c.request);
    ASSERT_EQ(out.replies.size(), 1u);
    const Bytes& f = out.replies[0].frame;
    EXPECT_EQ(Accepted(card->Desc(), f), c.kind == SIM_HOSTILE_OTHER_REQUEST) << zevotest::ToHex(f);
    EXPECT_NE(out.strNote.find(CSimHostile::Name(c.kind)), std::string::npos) << out.strNote;
    if (c.kind == SIM_HOSTILE_OTHER_REQUEST) {
      EXPECT_EQ(Word(f, 8), 0x0101);
    }
    if (c.kind == SIM_HOSTILE_OVERSIZED) {
      EXPECT_EQ(f.size(), 60000u);
    }
    if (c.kind == SIM_HOSTILE_RANDOM_BYTES) {
      EXPECT_TRUE(!f.empty() && f.size() <= 600u) << f.size();
    }
  }
  // A discovery reply keeps its MAC: another one there would be another card.
  auto card = HostileCard(SIM_HOSTILE_OTHER_MAC);
  const SIM_OUTCOME out = Ask(*card, Discovery());
  ASSERT_EQ(out.replies.size(), 1u);
  EXPECT_TRUE(Accepted(card->Desc(), out.replies[0].frame));
}

// The faults in place of an SNMP reply: the library's reader refuses the
// malformed ones and reads the others as what they are.
TEST(SimHostile, SnmpRepliesAsTheLibraryReadsThem) {
  const struct {
    SIM_HOSTILE_KIND kind;
    bool fRefused;  // not a readable message
    int nBindings;  // when read
    BYTE bID;
  } cases[] = {
      {SIM_HOSTILE_OTHER_REQUEST, false, 1, 0x20}, {SIM_HOSTILE_EMPTY_BINDINGS, false, 0, 0x21},
      {SIM_HOSTILE_EXTRA_BINDING, false, 2, 0x21}, {SIM_HOSTILE_LENGTH_SHORT, true, 0, 0},
      {SIM_HOSTILE_LENGTH_LONG, true, 0, 0},       {SIM_HOSTILE_LENGTH_BEYOND, true, 0, 0},
      {SIM_HOSTILE_INDEFINITE_LENGTH, true, 0, 0}, {SIM_HOSTILE_DEEP_NESTING, true, 0, 0},
      {SIM_HOSTILE_RANDOM_BYTES, true, 0, 0},
  };
  const Bytes req = SysNameRequest();
  for (const auto& c : cases) {
    SCOPED_TRACE(CSimHostile::Name(c.kind));
    // Every element a length lie can hit, over several replies.
    for (unsigned nSeed = 0; nSeed < 8; ++nSeed) {
      auto card = HostileCard(c.kind);
      for (unsigned k = 0; k < nSeed; ++k) card->HandleSnmp(req.data(), req.size(), 0);
      const SIM_OUTCOME out = card->HandleSnmp(req.data(), req.size(), 0);
      ASSERT_EQ(out.replies.size(), 1u);
      const Bytes& f = out.replies[0].frame;
      SNMPPacket pkt(f.data(), (int)f.size());
      if (c.fRefused) {
        EXPECT_NE(pkt.GetResultCode(), 0) << zevotest::ToHex(f);
        continue;
      }
      ASSERT_EQ(pkt.GetResultCode(), 0) << zevotest::ToHex(f);
      EXPECT_EQ(pkt.GetRequestID(), c.bID);
      EXPECT_EQ(pkt.GetFieldCountOfMIBObject(), c.nBindings);
    }
  }
}

// A kind of the other protocol leaves a reply alone, as do faults limited
// to the other protocol; a rate between 0 and 1 hits some replies and not
// others.
TEST(SimHostile, KindsOfTheOtherProtocolAndRates) {
  for (SIM_HOSTILE_KIND kind : {SIM_HOSTILE_EMPTY_BINDINGS, SIM_HOSTILE_DEEP_NESTING,
                                SIM_HOSTILE_INDEFINITE_LENGTH, SIM_HOSTILE_EXTRA_BINDING}) {
    auto card = HostileCard(kind);
    const SIM_OUTCOME out = Ask(*card, Discovery());
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_TRUE(Accepted(card->Desc(), out.replies[0].frame)) << CSimHostile::Name(kind);
  }
  // Faults on the replies of one protocol only.
  for (bool fLanx : {false, true}) {
    auto one = HostileCard(SIM_HOSTILE_DUPLICATE);
    one->Faults().hostile.fLanx = fLanx;
    one->Faults().hostile.fSnmp = !fLanx;
    const Bytes req = SysNameRequest();
    EXPECT_EQ(Ask(*one, Discovery()).replies.size(), fLanx ? 2u : 1u);
    EXPECT_EQ(one->HandleSnmp(req.data(), req.size(), 0).replies.size(), fLanx ? 1u : 2u);
  }
  auto mac = HostileCard(SIM_HOSTILE_OTHER_MAC);
  mac->Faults().hostile.fLanx = false;
  EXPECT_TRUE(Accepted(mac->Desc(), Ask(*mac, Frame('Q', 0, 0x0100)).replies.at(0).frame));

  auto card = HostileCard(SIM_HOSTILE_DUPLICATE, 0.5);
  size_t nTwice = 0;
  for (int i = 0; i < 200; ++i) nTwice += Ask(*card, Discovery()).replies.size() == 2 ? 1 : 0;
  EXPECT_GT(nTwice, 0u);
  EXPECT_LT(nTwice, 200u);
}

TEST(SimHostile, FleetFileForm) {
  SIM_FLEET_CONFIG cfg;
  std::string err;
  ASSERT_TRUE(CSimFleetConfig::FromJson(nlohmann::json::parse(R"({"cards": [{"faults": {
          "hostile": {"other_mac": 0.25, "deep_nesting": 1, "late": 0},
          "hostile_late_ms": 4000, "hostile_on": "snmp"}}]})"),
                                        &cfg, &err))
      << err;
  const SIM_HOSTILE& h = cfg.cards[0].faults.hostile;
  EXPECT_EQ(h.rates.size(), 3u);
  EXPECT_EQ(h.rates.at(SIM_HOSTILE_OTHER_MAC), 0.25);
  EXPECT_EQ(h.rates.at(SIM_HOSTILE_DEEP_NESTING), 1);
  EXPECT_EQ(h.nLateMs, 4000);
  EXPECT_FALSE(h.fLanx);
  EXPECT_TRUE(h.fSnmp);
  for (int k = 0; k < SIM_HOSTILE_KINDS; ++k) {
    SIM_HOSTILE_KIND back;
    ASSERT_TRUE(CSimHostile::FromName(CSimHostile::Name((SIM_HOSTILE_KIND)k), &back));
    EXPECT_EQ(back, k);
  }

  // The example fleet shows every kind.
  SIM_FLEET_CONFIG example;
  ASSERT_TRUE(CSimFleetConfig::FromFile(ZEVO_SIM_EXAMPLES "/hostile.json", &example, &err)) << err;
  std::set<int> shown;
  for (const SIM_CARD_DESC& d : example.cards) {
    for (const auto& kv : d.faults.hostile.rates) shown.insert(kv.first);
  }
  EXPECT_EQ(shown.size(), (size_t)SIM_HOSTILE_KINDS);

  const struct {
    const char* pszJson;
    const char* pszReason;
  } bad[] = {
      {R"({"hostile": {"gremlins": 1}})", "unknown kind \"gremlins\""},
      {R"({"hostile": {"late": 1.5}})", "late must be a number from 0 to 1"},
      {R"({"hostile": {"late": "often"}})", "late must be a number from 0 to 1"},
      {R"({"hostile": [1]})", "hostile must be an object"},
      {R"({"hostile_late_ms": -1})", "hostile_late_ms out of range"},
      {R"({"hostile_on": "udp"})", "hostile_on must be \"lanx\", \"snmp\" or \"both\""},
  };
  for (const auto& c : bad) {
    SIM_FLEET_CONFIG one;
    const std::string text = std::string(R"({"cards": [{"faults": )") + c.pszJson + "}]}";
    EXPECT_FALSE(CSimFleetConfig::FromJson(nlohmann::json::parse(text), &one, &err)) << text;
    EXPECT_NE(err.find(c.pszReason), std::string::npos) << text << " -> " << err;
  }
}
