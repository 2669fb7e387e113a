// The SNMP engine against a recording transport and a test agent, with the
// message loop's manual clock.
#include <zevo/snmp/SNMP.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "SNMPEngineFixture.h"
#include "TestPlatform.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Runs list and single-packet conversations of SNMPView without a network or real time. A test
// starts a conversation, which records its first request in SNMPLog, then either feeds replies
// back with Serve or Deliver or lets attempts expire by advancing the message loop's clock. Each
// accepted reply makes the engine send the next request or end with one callback, which is kept in
// Outcomes. The log, the outcomes and the clock are shared, so tests that run several
// conversations clear what they are about to count. Some static helpers of SNMPView are tested
// directly with tables of cases.
const std::string kPrinterVersion = "1.3.6.1.4.1.7345.1.2.2.2.1.1.";
const std::string kCardVersion = "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.";

TEST_F(SNMPEngine, ReadsTheListSetFromAnAgent) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  agent.Put("1.3.6.1.2.1.25.3.2.1.1.1", Int4(1));
  agent.Put("1.3.6.1.2.1.25.3.2.1.1.2", Int4(2));
  agent.Put("1.3.6.1.2.1.25.3.2.1.2.1", Tlv(0x06, OIDOctets("1.3.6.1.2.1.25.3.1.5")));
  agent.Put("1.3.6.1.2.1.43.10.2.1.2.1.1", Int4(4));
  agent.Put(kPrinterVersion + "2.1", OctetString("1.00"));
  agent.Put(kPrinterVersion + "2.2", OctetString("2.10"));
  agent.Put(kPrinterVersion + "3.1", OctetString("engine"));
  agent.Put(kCardVersion + "2.1", OctetString("3.10"));
  // Lies behind the card version table in OID order, so the walk of the last filled column
  // receives an identifier outside that column. It must end the column there and not store this
  // text.
  agent.Put("1.3.6.1.4.1.7345.1.1.3.1.22.1.0", OctetString("after the tables"));

  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 77, m_pRecord.get()));
  Serve(agent);
  ASSERT_EQ(1u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_DONE, Outcomes()[0].result);
  EXPECT_EQ(77, Outcomes()[0].lParam);

  // A scalar by GetRequest, a column by GetNextRequests from the column.
  EXPECT_EQ(0xA0, RequestAt(0).bType);
  EXPECT_EQ("1.3.6.1.2.1.1.6.0", RequestAt(0).oid);
  EXPECT_EQ(0xA1, RequestAt(1).bType);
  EXPECT_EQ("1.3.6.1.2.1.43.10.2.1.2", RequestAt(1).oid);
  // The second step of a walk asks with the identifier just received, not with the column again.
  EXPECT_EQ("1.3.6.1.2.1.43.10.2.1.2.1.1", RequestAt(2).oid);
  for (size_t i = 0; i < SNMPLog().sent.size(); i++) {
    EXPECT_EQ(std::string(kCard) + ":161", SNMPLog().sent[i].dest) << i;
    EXPECT_EQ(static_cast<BYTE>(i), RequestAt(i).bID) << i;
  }
  EXPECT_EQ("quill", agent.lastCommunity);

  // The length is passed because the values contain zero octets; without it the strings would be
  // empty.
  const std::string kInt1("\0\0\0\x01", 4), kInt2("\0\0\0\x02", 4), kInt4("\0\0\0\x04", 4);
  // dwID is the row in g_SNMPListObjectInfo and nIndex the position among the objects kept for
  // that row. "(none)" stands for no such object, which also shows that a walk stored nothing
  // beyond its column.
  const struct {
    DWORD dwID;
    int nIndex;
    std::string value;
  } expected[] = {
      {0, 0, "Room 4"}, {1, 0, kInt4},     {2, 0, kInt1},     {2, 1, kInt2},    {2, 2, "(none)"},
      {4, 0, "1.00"},   {4, 1, "2.10"},    {5, 0, "engine"},  {5, 1, "(none)"}, {6, 0, "(none)"},
      {10, 0, "3.10"},  {11, 0, "(none)"}, {14, 0, "(none)"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(e.value, ListValue(e.dwID, e.nIndex)) << e.dwID << "/" << e.nIndex;
  }
  // hrDeviceType.1 holds an identifier.
  const std::string deviceType = ListValue(3, 0);
  EXPECT_EQ(OIDOctets("1.3.6.1.2.1.25.3.1.5"), Bytes(deviceType.begin(), deviceType.end()));
  // Every stored object carries its identifier as received.
  for (const _MIB_OBJECT* pObject : m_pRecord->m_MIBObjList) {
    EXPECT_TRUE(IsUnderSNMPObject(&g_SNMPListObjectInfo[pObject->dwObjectID], pObject->bIdentifier,
                                  static_cast<int>(pObject->dwIdentifierLength)));
    EXPECT_EQ(0, pObject->bSetMark);
  }
  // The endpoint is closed at the end.
  EXPECT_EQ("Close", SNMPLog().calls.back());
}

TEST_F(SNMPEngine, ListConversationReplacesEarlierObjects) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("first"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  Serve(agent);
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("second"));
  Outcomes().clear();
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  Serve(agent);
  // One object, not two: the second conversation must not append to what the first one left in the
  // record.
  ASSERT_EQ(1u, m_pRecord->m_MIBObjList.size());
  EXPECT_EQ("second", ListValue(0, 0));
}

TEST_F(SNMPEngine, RequestIdsStartAtZeroAndWrapAfter255) {
  TestAgent agent;
  for (int i = 1; i <= 300; i++) {
    // The agent orders sub-identifiers as numbers, so instance 10 follows 9 and the last of the
    // 300 rows has index 299.
    agent.Put(kPrinterVersion + "2." + std::to_string(i), OctetString(std::to_string(i)));
  }
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  Serve(agent);
  ASSERT_EQ(ZEVO_RESULT_DONE, Outcomes().at(0).result);
  ASSERT_GT(SNMPLog().sent.size(), 300u);
  for (size_t i = 0; i < SNMPLog().sent.size(); i++) {
    // Request 256 carries id 0 again. The walk has to go on across the wrap, as a reply is matched
    // by this one octet.
    ASSERT_EQ(static_cast<BYTE>(i % 256), RequestAt(i).bID) << i;
  }
  EXPECT_EQ("300", ListValue(4, 299));

  SNMPView fresh;
  EXPECT_EQ(0, fresh.GetNextReqID());
  // These 254 calls hand out ids 1 to 254, so the next two results show the last id and the wrap.
  for (int i = 1; i < 255; i++) fresh.GetNextReqID();
  EXPECT_EQ(255, fresh.GetNextReqID());
  EXPECT_EQ(0, fresh.GetNextReqID());
}

TEST(SNMPAttemptTimeout, DividesTheTimeoutAmongTheAttempts) {
  // The time-out in seconds is shared by nMaxRetry + 1 attempts, in whole milliseconds: 3 s with 2
  // retries gives 3000 / 3 = 1000, and 1 s with 100 retries gives 1000 / 101 = 9. USB has a lower
  // bound of 10000 per attempt, so 5 s with 1 retry is raised from 2500, while 30 s with 1 retry
  // stays at 15000.
  const struct {
    int nTimeout;
    int nMaxRetry;
    DWORD dwType;
    int nExpected;
  } cases[] = {
      {3, 0, PROTOCOL_UDP, 3000},  {3, 2, PROTOCOL_UDP, 1000},   {5, 1, PROTOCOL_UDP, 2500},
      {5, 1, PROTOCOL_USB, 10000}, {30, 1, PROTOCOL_USB, 15000}, {1, 100, PROTOCOL_UDP, 9},
      {3600, 0, 0x10, 3600000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.nExpected, SNMPView::AttemptTimeout(c.nTimeout, c.nMaxRetry, c.dwType))
        << c.nTimeout << " " << c.nMaxRetry << " " << c.dwType;
  }
}

TEST_F(SNMPEngine, WithoutRetriesTheFirstTimeoutEnds) {
  m_option.SetMaxRetry(0);
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 5, m_pRecord.get()));
  // One millisecond short of the only attempt's 3000 ms, so the next step pins the exact moment of
  // expiry.
  CMessageLoop::Instance().Advance(2999);
  EXPECT_TRUE(Outcomes().empty());
  CMessageLoop::Instance().Advance(1);
  ASSERT_EQ(1u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_TIMEOUT, Outcomes()[0].result);
  EXPECT_EQ(1u, SNMPLog().sent.size());
  EXPECT_EQ("Close", SNMPLog().calls.back());
  CMessageLoop::Instance().Advance(10000);  // the timer is gone with the conversation
  EXPECT_EQ(1u, Outcomes().size());
  EXPECT_EQ(1u, SNMPLog().sent.size());
}

TEST_F(SNMPEngine, TimeoutsCountOverTheWholeConversation) {
  // Two retries, each attempt 1000 ms. Rows 0, 1 and 2 each lose their
  // first request: the third loss ends the conversation.
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  // Ids 0 and 1 go to row 0, ids 2 and 3 to row 1, and id 4 to row 2. A count that began anew with
  // each row would allow a resend of row 2 here.
  for (int nLoss = 1; nLoss <= 3; nLoss++) {
    const size_t nSent = SNMPLog().sent.size();
    const std::string oid = RequestAt(nSent - 1).oid;
    CMessageLoop::Instance().Advance(999);
    EXPECT_EQ(nSent, SNMPLog().sent.size());
    CMessageLoop::Instance().Advance(1);
    // The third loss uses up the last attempt, so there is no resend to check or answer.
    if (nLoss == 3) break;
    ASSERT_EQ(nSent + 1, SNMPLog().sent.size());
    EXPECT_EQ(oid, RequestAt(nSent).oid);  // the same step again
    // Skips the lost request, so that the answer is built from the resend and carries the id now
    // expected.
    m_nAnswered = nSent;
    Deliver(agent.Answer(SNMPLog().sent[m_nAnswered++].message));
  }
  ASSERT_EQ(1u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_TIMEOUT, Outcomes()[0].result);
  ASSERT_EQ(5u, SNMPLog().sent.size());
  for (size_t i = 0; i < 5; i++) EXPECT_EQ(i, RequestAt(i).bID);  // resends take new ids
  EXPECT_EQ("1.3.6.1.2.1.25.3.2.1.1", RequestAt(4).oid);          // row 2
}

TEST_F(SNMPEngine, ReplyOfAnEarlierAttemptIsIgnored) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  CMessageLoop::Instance().Advance(1000);  // id 0 lost, id 1 sent
  ASSERT_EQ(2u, SNMPLog().sent.size());
  // The sender and content are right and only the id is old, so the id alone must cause the
  // refusal.
  Deliver(agent.Answer(SNMPLog().sent[0].message));  // late answer to id 0
  EXPECT_EQ(2u, SNMPLog().sent.size());
  EXPECT_TRUE(m_pRecord->m_MIBObjList.empty());
  CMessageLoop::Instance().Advance(1000);  // the timer kept running
  ASSERT_EQ(3u, SNMPLog().sent.size());
  EXPECT_EQ(2, RequestAt(2).bID);
  Deliver(agent.Answer(SNMPLog().sent[2].message));
  ASSERT_EQ(4u, SNMPLog().sent.size());
  // The reply to the third attempt is still accepted, and the conversation moves on to row 1.
  EXPECT_EQ("1.3.6.1.2.1.43.10.2.1.2", RequestAt(3).oid);
  EXPECT_EQ("Room 4", ListValue(0, 0));
}

TEST_F(SNMPEngine, ReplyFromAnotherAddressIsIgnored) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  const Bytes reply = agent.Answer(SNMPLog().sent[0].message);
  // The reply itself would be accepted from port 161 of the card. Another host, another port, the
  // port the card was discovered on and an address without text must each be refused.
  for (const char* pszFrom : {"127.0.9.6:161", "127.0.9.5:162", "127.0.9.5:3289", ""}) {
    Deliver(reply, pszFrom);
    EXPECT_EQ(1u, SNMPLog().sent.size()) << pszFrom;
  }
  // OnReceive gets a writable buffer, so the constant reply is copied first. A missing sender
  // address is also not a match.
  Bytes copy = reply;
  m_pSNMP->OnReceive(nullptr, nullptr, copy.data(), static_cast<int>(copy.size()));
  EXPECT_EQ(1u, SNMPLog().sent.size());
  EXPECT_TRUE(m_pRecord->m_MIBObjList.empty());

  CMessageLoop::Instance().Advance(1000);  // the timer kept running: a resend
  ASSERT_EQ(2u, SNMPLog().sent.size());
  Deliver(agent.Answer(SNMPLog().sent[1].message));
  EXPECT_EQ(3u, SNMPLog().sent.size());
  EXPECT_EQ("Room 4", ListValue(0, 0));
}

TEST_F(SNMPEngine, MalformedAndErrorRepliesOfTheList) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  // Not a message, then a message cut short: ignored, the timer runs on.
  Deliver(Hex("30 03 02 01"));
  Bytes cut = agent.Answer(SNMPLog().sent[0].message);
  cut.pop_back();
  Deliver(cut);
  EXPECT_EQ(1u, SNMPLog().sent.size());
  // Two bindings where one was asked: that row is left out.
  const Bytes oid = OIDOctets("1.3.6.1.2.1.1.6.0");
  // From here on each reply carries the id of the request in flight, so it is the content that
  // decides. The row is given up at once, without waiting for the timer or repeating the request.
  Deliver(GetResponse(0, 0, {{oid, OctetString("a")}, {oid, OctetString("b")}}));
  ASSERT_EQ(2u, SNMPLog().sent.size());
  EXPECT_EQ("1.3.6.1.2.1.43.10.2.1.2", RequestAt(1).oid);
  // noSuchName for the column: the next row.
  Deliver(GetResponse(1, 2, {{OIDOctets("1.3.6.1.2.1.43.10.2.1.2"), Hex("05 00")}}));
  ASSERT_EQ(3u, SNMPLog().sent.size());
  EXPECT_EQ("1.3.6.1.2.1.25.3.2.1.1", RequestAt(2).oid);
  // A value too long for an object: treated as an answer from elsewhere.
  Deliver(GetResponse(
      2, 0, {{OIDOctets("1.3.6.1.2.1.25.3.2.1.1.1"), OctetString(std::string(257, 'x'))}}));
  // The id and identifier fit, but the 257 octets are not stored or shortened; the walk of row 2
  // ends and row 3 is asked.
  ASSERT_EQ(4u, SNMPLog().sent.size());
  EXPECT_EQ("1.3.6.1.2.1.25.3.2.1.2", RequestAt(3).oid);
  EXPECT_TRUE(m_pRecord->m_MIBObjList.empty());
}

TEST_F(SNMPEngine, WalkThatDoesNotMoveForwardLeavesTheColumn) {
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  Deliver(GetResponse(0, 2, {{OIDOctets("1.3.6.1.2.1.1.6.0"), Hex("05 00")}}));
  const Bytes first = OIDOctets("1.3.6.1.2.1.43.10.2.1.2.1.1");
  // Accepted as the column's first instance, so the next request continues from it.
  Deliver(GetResponse(1, 0, {{first, Int4(3)}}));
  ASSERT_EQ(3u, SNMPLog().sent.size());
  EXPECT_EQ("1.3.6.1.2.1.43.10.2.1.2.1.1", RequestAt(2).oid);
  // The agent answers with the identifier it was asked for.
  Deliver(GetResponse(2, 0, {{first, Int4(3)}}));
  ASSERT_EQ(4u, SNMPLog().sent.size());
  EXPECT_EQ("1.3.6.1.2.1.25.3.2.1.1", RequestAt(3).oid);
  // The repeated instance is not stored a second time. Without the check for forward movement the
  // same request and reply would go on until the walk's row limit.
  EXPECT_EQ(1u, m_pRecord->m_MIBObjList.size());
}

TEST(SNMPOIDOrder, IsAfterComparesSubIdentifiers) {
  // A longer identifier comes after its own prefix, and equal ones are not after each other.
  // Sub-identifiers must be compared as numbers: 16384 is encoded as 81 80 00 and 16256 as FF 00,
  // so comparing octet by octet would put them the wrong way round. In 2.100.3 the first two arcs
  // form 2 * 40 + 100 = 180, which already takes two octets.
  const struct {
    const char* pszNext;
    const char* pszAsked;
    BOOL fAfter;
  } cases[] = {
      {"1.3.6.1.2", "1.3.6.1", TRUE},
      {"1.3.6.1", "1.3.6.1", FALSE},
      {"1.3.6.1", "1.3.6.1.2", FALSE},
      {"1.3.6.2", "1.3.6.1.9", TRUE},
      {"1.3.6.16384", "1.3.6.16256", TRUE},  // octets FF 00 against 81 80 00
      {"1.3.6.16256", "1.3.6.16384", FALSE},
      {"1.3.6.128", "1.3.6.127", TRUE},
      {"2.100.3", "1.3.6", TRUE},
  };
  for (const auto& c : cases) {
    Bytes next = OIDOctets(c.pszNext);
    Bytes asked = OIDOctets(c.pszAsked);
    EXPECT_EQ(c.fAfter, SNMPView::IsAfterOID(next.data(), static_cast<int>(next.size()),
                                             asked.data(), static_cast<int>(asked.size())))
        << c.pszNext << " after " << c.pszAsked;
  }
}

TEST(SNMPTableIndex, LastSubIdentifier) {
  // Each octet adds 7 bits and a set top bit means that more follow, so 81 00 is 1 * 128 + 0 =
  // 128. A final octet with the top bit set leaves its sub-identifier unfinished, and the last
  // complete one counts. The longest case would be 2^39 - 1 and is held at INT_MAX.
  const struct {
    const char* pszOID;
    int nExpected;
  } cases[] = {
      {"2B 06 01 02 01 19 03 02 01 01 81 00", 128},
      {"2B 06 01 02 01 19 03 02 01 01 05", 5},
      {"2B 06 01 02 01 01 06 00", 0},
      {"2B", 0},                          // no sub-identifier after the first two arcs
      {"2B 06 81", 6},                    // the last one is cut off
      {"2B 8F FF FF FF FF 7F", INT_MAX},  // beyond an int
  };
  for (const auto& c : cases) {
    Bytes oid = Hex(c.pszOID);
    EXPECT_EQ(c.nExpected, SNMPView::GetTableIndex(oid.data(), static_cast<int>(oid.size())))
        << c.pszOID;
  }
  // A missing or empty identifier gives -1, which keeps it apart from a real index 0.
  BYTE b = 0x2B;
  EXPECT_EQ(-1, SNMPView::GetTableIndex(nullptr, 4));
  EXPECT_EQ(-1, SNMPView::GetTableIndex(&b, 0));
}

TEST_F(SNMPEngine, SimplePacketKeepsTheCallersIdAndTheReply) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  BYTE message[SNMP_MAX_MESSAGE];
  Bytes oid = OIDOctets("1.3.6.1.2.1.1.6.0");
  int nLength = m_pSNMP->MakePacket(message, 0xA0, 0x42, oid.data(), static_cast<int>(oid.size()),
                                    0x05, nullptr, 0);
  ASSERT_GT(nLength, 0);
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  // Port 5000 is replaced: over UDP the packet goes to the SNMP port 161 of this host.
  _NODEADDR to = AddressOf("127.0.9.7:5000");
  ASSERT_EQ(ZEVO_RESULT_START,
            m_pSNMP->SendSimplePacket(OnOutcome, 9, &type, &to, 0x42, message, nLength, 3));
  ASSERT_EQ(1u, SNMPLog().sent.size());
  EXPECT_EQ(Bytes(message, message + nLength), SNMPLog().sent[0].message);
  EXPECT_EQ("127.0.9.7:161", SNMPLog().sent[0].dest);

  // Attempts share the simple time-out: 3 s over three attempts.
  CMessageLoop::Instance().Advance(1000);
  ASSERT_EQ(2u, SNMPLog().sent.size());
  // The stored message is sent again unchanged, unlike in a list, where each resend takes a new
  // id. A reply to any of the attempts therefore matches.
  EXPECT_EQ(SNMPLog().sent[0].message, SNMPLog().sent[1].message);  // the caller's id again
  const Bytes reply = agent.Answer(SNMPLog().sent[1].message);
  Deliver(reply, "127.0.9.7:161");
  ASSERT_EQ(1u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_DONE, Outcomes()[0].result);
  _PACKET* pReply = m_pSNMP->GetSimpleReplyPacket();
  EXPECT_EQ(1, pReply->bReply);
  // The caller gets the whole reply message as received, not just the value.
  EXPECT_EQ(reply, Bytes(pReply->bData, pReply->bData + pReply->dwLength));
}

TEST_F(SNMPEngine, SimplePacketOutcomes) {
  // The extra octet is there for the call below that passes a length of 513.
  BYTE message[SNMP_MAX_MESSAGE + 1] = {};
  Bytes oid = OIDOctets("1.3.6.1.2.1.1.5.0");
  int nLength = m_pSNMP->MakePacket(message, 0xA0, 7, oid.data(), static_cast<int>(oid.size()),
                                    0x05, nullptr, 0);
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = AddressOf("127.0.9.7:161");

  // Refused at the start: no callback follows.
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR,
            m_pSNMP->SendSimplePacket(nullptr, 0, &type, &to, 7, message, nLength, 3));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR,
            m_pSNMP->SendSimplePacket(OnOutcome, 0, nullptr, &to, 7, message, nLength, 3));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR,
            m_pSNMP->SendSimplePacket(OnOutcome, 0, &type, &to, 7, message, 513, 3));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR,
            m_pSNMP->SendSimplePacket(OnOutcome, 0, &type, &to, 7, nullptr, nLength, 3));
  // The arguments are the valid ones, so the missing Initialize is what causes the refusal.
  SNMPView uninitialised;
  EXPECT_EQ(ZEVO_RESULT_NOT_INIT,
            uninitialised.SendSimplePacket(OnOutcome, 0, &type, &to, 7, message, nLength, 3));
  EXPECT_TRUE(SNMPLog().sent.empty());

  // An error status ends it with a reply error; another id is not the reply.
  ASSERT_EQ(ZEVO_RESULT_START,
            m_pSNMP->SendSimplePacket(OnOutcome, 0, &type, &to, 7, message, nLength, 3));
  // The conversation stays open after the reply with id 8, so the one with id 7 can still end it.
  Deliver(GetResponse(8, 0, {{oid, OctetString("x")}}), "127.0.9.7:161");
  EXPECT_TRUE(Outcomes().empty());
  Deliver(GetResponse(7, 2, {{oid, Hex("05 00")}}), "127.0.9.7:161");
  ASSERT_EQ(1u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_REPLY_ERROR, Outcomes()[0].result);
  // A reply with an error status is not offered as a reply packet; bReply stays 0.
  EXPECT_EQ(0, m_pSNMP->GetSimpleReplyPacket()->bReply);
}

TEST_F(SNMPEngine, ListStartFailures) {
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR, m_pSNMP->GetList(nullptr, 0, m_pRecord.get()));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR, m_pSNMP->GetList(OnOutcome, 0, nullptr));
  SNMPView uninitialised;
  EXPECT_EQ(ZEVO_RESULT_NOT_INIT, uninitialised.GetList(OnOutcome, 0, m_pRecord.get()));
  // A protocol type the options have no plug-in row for.
  CProtocolType other;
  other.SetProtocolType(0x20);
  _NODEADDR addr = AddressOf("127.0.9.5:3289");
  // The record itself is complete, so the start fails on the protocol type and not on a missing
  // argument.
  ProbeInfoView stray(nullptr, &other, &addr, nullptr, 1, 1, 0);
  EXPECT_EQ(ZEVO_RESULT_FAILED, m_pSNMP->GetList(OnOutcome, 0, &stray));
  EXPECT_TRUE(SNMPLog().sent.empty());
  EXPECT_TRUE(Outcomes().empty());
}

// A conversation whose first request cannot get its timer ends before it
// runs: the start returns the failure, the endpoint is given back and no
// callback ever comes.
TEST_F(SNMPEngine, AConversationThatCannotTimeItsFirstRequestReturnsTheFailure) {
  BYTE message[SNMP_MAX_MESSAGE];
  Bytes oid = OIDOctets("1.3.6.1.2.1.1.6.0");
  const int nLength = m_pSNMP->MakePacket(message, 0xA0, 0x42, oid.data(),
                                          static_cast<int>(oid.size()), 0x05, nullptr, 0);
  ASSERT_GT(nLength, 0);
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR to = AddressOf(std::string(kCard) + ":3289");
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  // Both ways to start a conversation have to clean up after the same failure, on the same engine.
  for (bool fSimple : {false, true}) {
    SCOPED_TRACE(fSimple ? "simple" : "list");
    ASSERT_TRUE(RefuseTimers(true));
    const ZEVO_RESULT result =
        fSimple ? m_pSNMP->SendSimplePacket(OnOutcome, 1, &type, &to, 0x42, message, nLength, 3)
                : m_pSNMP->GetList(OnOutcome, 1, m_pRecord.get());
    // Timers are allowed again before the checks, so a failed expectation does not leave them
    // refused for later steps.
    ASSERT_TRUE(RefuseTimers(false));
    EXPECT_EQ(ZEVO_RESULT_RESOURCE_ERROR, result);
    EXPECT_TRUE(m_transport.NetSubs().empty());
    // A reply that comes all the same is not taken.
    Deliver(agent.Answer(Bytes(message, message + nLength)));
    CMessageLoop::Instance().Advance(60000);
    EXPECT_TRUE(Outcomes().empty());
  }
  // Nothing was sent in either round: the timer has to be in place before the request goes out, or
  // a lost reply would leave the conversation waiting for ever.
  EXPECT_TRUE(SNMPLog().sent.empty());
  // The same engine can start again, so the failure did not leave it marked as busy.
  EXPECT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  EXPECT_EQ(1u, SNMPLog().sent.size());
}

// An agent whose walk never leaves a column: every GetNextRequest in one of
// the columns is answered with the column's next instance; everything else
// with noSuchName.
Bytes EndlessAnswer(const Bytes& request, const std::vector<std::string>& columns) {
  // Used as a parser: Answer fills the last* fields even though it has no object to serve, and its
  // noSuchName reply doubles as the fallback.
  TestAgent reader;  // knows no object
  const Bytes fail = reader.Answer(request);
  if (reader.lastType != 0xA1) return fail;
  for (const std::string& column : columns) {
    std::string next;
    if (reader.lastOID == column) {
      next = column + ".1";
    } else if (reader.lastOID.compare(0, column.size() + 1, column + ".") == 0) {
      // Instance 5 of a column is answered with instance 6. Instances here have a single
      // sub-identifier, as they are the ones this function made up.
      next =
          column + "." + std::to_string(std::stoul(reader.lastOID.substr(column.size() + 1)) + 1);
    } else {
      continue;
    }
    return GetResponse(reader.lastID, 0, {{OIDOctets(next), Int4(1)}});
  }
  return fail;
}

// A walk that never ends is cut: a column after SNMP_MAX_WALK_ROWS rows,
// the conversation's walks after SNMP_MAX_CONVERSATION_REQUESTS requests;
// the card is reported done with what was kept.
TEST_F(SNMPEngine, EndlessWalksAreBounded) {
  std::vector<std::string> walked;
  for (int i = 0; i < SNMP_LIST_OBJECT_COUNT; ++i) {
    const _SNMP_OBJECT_INFO& row = g_SNMPListObjectInfo[i];
    if (!row.fWalk) continue;
    // The last octet of the table's identifier is left off to get the column as requests name it,
    // which is the form EndlessAnswer compares with.
    walked.push_back(Dotted(ArcsOf(row.bIdentifier, row.dwIdentifierLength - 1)));
  }
  ASSERT_EQ(14u, walked.size());
  struct Case {
    const char* pszName;
    std::vector<std::string> columns;
    DWORD dwFullRow;  // a row walked to its bound
  };
  // The first case reaches the limit of a single column. In the second, row 1 is walked first and
  // still gets its full share, while the later rows run into the limit of the whole conversation.
  const Case cases[] = {{"one column", {kPrinterVersion + "2"}, 4}, {"every column", walked, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    SNMPLog().Reset();
    Outcomes().clear();
    ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
    // Answers each request once, in order. The loop also stops when a reply brings no new request,
    // and the fixed cap ends the test should the engine never stop.
    for (size_t n = 0; !Finished() && n < SNMPLog().sent.size() && n < 100000; ++n) {
      Deliver(EndlessAnswer(SNMPLog().sent[n].message, c.columns));
    }
    ASSERT_EQ(1u, Outcomes().size());
    EXPECT_EQ(ZEVO_RESULT_DONE, Outcomes()[0].result);
    const CMIBObjList& objects = m_pRecord->m_MIBObjList;
    const size_t nRows = static_cast<size_t>(
        std::count_if(objects.begin(), objects.end(),
                      [&c](const _MIB_OBJECT* p) { return p->dwObjectID == c.dwFullRow; }));
    EXPECT_EQ(static_cast<size_t>(SNMP_MAX_WALK_ROWS), nRows);
    EXPECT_LE(objects.size(), static_cast<size_t>(SNMP_MAX_CONVERSATION_REQUESTS));
    // Once the walks have used up their requests, each remaining row may still send one, hence the
    // added row count.
    EXPECT_LE(SNMPLog().sent.size(),
              static_cast<size_t>(SNMP_MAX_CONVERSATION_REQUESTS + SNMP_LIST_OBJECT_COUNT));
    if (c.columns.size() == 1) {
      // The other rows: one request each.
      EXPECT_EQ(static_cast<size_t>(SNMP_MAX_WALK_ROWS + SNMP_LIST_OBJECT_COUNT),
                SNMPLog().sent.size());
    }
  }
}

TEST_F(SNMPEngine, CommunityComesFromTheOptions) {
  EXPECT_STREQ("quill", m_pSNMP->GetCommunity());
  // Changed after the engine was set up, so the community must be read from the options later than
  // that.
  ASSERT_TRUE(m_option.SetSNMPCommunity("s3cret"));
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  TestAgent agent;
  // The agent has no objects, but Answer notes the community before it looks one up.
  agent.Answer(SNMPLog().sent[0].message);
  EXPECT_EQ("s3cret", agent.lastCommunity);
}

// The final callback may destroy the engine.
SNMPView* g_pDoomed = nullptr;
void __stdcall DestroyEngine(ZEVO_RESULT result, LONG_PTR lParam) {
  OnOutcome(result, lParam);
  // The engine is still inside OnReceive or its timer handling at this point, so after the final
  // callback it must not touch its own members.
  delete g_pDoomed;
  g_pDoomed = nullptr;
}

TEST_F(SNMPEngine, FinalCallbackMayDestroyTheEngine) {
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  for (bool fTimeout : {false, true}) {
    Outcomes().clear();
    g_pDoomed = new SNMPView;
    ASSERT_EQ(1, g_pDoomed->Initialize("test", &m_option));
    ASSERT_EQ(ZEVO_RESULT_START, g_pDoomed->GetList(DestroyEngine, 0, m_pRecord.get()));
    if (fTimeout) {
      // Covers the three attempts of 1000 ms in one step, both resends included.
      CMessageLoop::Instance().Advance(3000);
    } else {
      // The callback sets the pointer to null, which ends the loop; it is read anew before each
      // delivery because the previous one may have deleted the engine.
      while (g_pDoomed != nullptr) {
        Bytes reply = agent.Answer(SNMPLog().sent.back().message);
        _NODEADDR from = AddressOf(std::string(kCard) + ":161");
        g_pDoomed->OnReceive(nullptr, &from, reply.data(), static_cast<int>(reply.size()));
      }
    }
    EXPECT_EQ(nullptr, g_pDoomed);
    ASSERT_EQ(1u, Outcomes().size());
    EXPECT_EQ(fTimeout ? ZEVO_RESULT_TIMEOUT : ZEVO_RESULT_DONE, Outcomes()[0].result);
  }
}

TEST_F(SNMPEngineUSB, AttemptsWaitAtLeastTenSeconds) {
  m_option.SetTimeout(5);
  m_option.SetMaxRetry(1);
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
  // 5 s over two attempts would be 2500 ms each, which is raised to the 10 s minimum for USB.
  CMessageLoop::Instance().Advance(9999);
  EXPECT_EQ(1u, SNMPLog().sent.size());
  CMessageLoop::Instance().Advance(1);
  EXPECT_EQ(2u, SNMPLog().sent.size());
  // Not UDP: the plug-in row's SNMP port decides.
  EXPECT_EQ(std::string(kCard) + ":1161", SNMPLog().sent[0].dest);
}

TEST_F(SNMPEngineOther, PortOfThePlugInRowOrTheTransportsOwn) {
  // A port set in the plug-in row replaces the one in the card's address; -1 leaves the address as
  // it is, with the transport's port 3289.
  const struct {
    int nSNMPPort;
    const char* pszDest;
  } cases[] = {{1161, "127.0.9.5:1161"}, {161, "127.0.9.5:161"}, {-1, "127.0.9.5:3289"}};
  for (const auto& c : cases) {
    SNMPLog().sent.clear();
    Outcomes().clear();
    m_transport.UseIn(m_option, 3289, c.nSNMPPort);
    ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnOutcome, 0, m_pRecord.get()));
    ASSERT_EQ(1u, SNMPLog().sent.size());
    EXPECT_EQ(c.pszDest, SNMPLog().sent[0].dest) << c.nSNMPPort;
    // Ends this conversation, so that the next round starts on an idle engine with the new plug-in
    // row.
    CMessageLoop::Instance().Advance(10000);  // let the conversation time out
  }
}

}  // namespace
