// The SNMP engine's trace: the start and end banners, the decisions on
// replies, and no community in the clear anywhere in the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zevo/snmp/SNMP.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "SNMPTestAgent.h"
#include "TraceTestConfig.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// The test judges the log, so the outcomes are dropped.
void __stdcall Ignore(ZEVO_RESULT, LONG_PTR) {}

class SNMPEngineTrace : public TraceFixture {};

TEST_F(SNMPEngineTrace, BannersDecisionsAndNoSecrets) {
  // The trace settings are in place before the engine exists, so that its start banner can reach
  // the log.
  WriteRegistry(TraceConfig());
  SNMPLog().Reset();
  CMessageLoop::Instance().UseManualClock(true);
  ScopedSNMPTransport transport(PROTOCOL_UDP);
  CZEVOOption option;
  transport.UseIn(option);
  ASSERT_TRUE(option.SetSNMPCommunity("s3cret"));
  CProtocolType type;
  type.SetProtocolType(PROTOCOL_UDP);
  _NODEADDR addr = AddressOf("127.0.9.5:3289");
  ProbeInfoView record(nullptr, &type, &addr, nullptr, 1, 1, 0);
  TestAgent agent;
  agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));

  std::unique_ptr<CSNMP> pSNMP(new CSNMP);
  ASSERT_EQ(1, pSNMP->Initialize("default", &option));
  ASSERT_EQ(ZEVO_RESULT_START, pSNMP->GetList(Ignore, 0, &record));
  _NODEADDR from = AddressOf("127.0.9.5:161");
  // The first request has id 0. This reply carries id 9 and is passed over, and the engine keeps
  // waiting, so the proper answer that follows is still taken.
  Bytes reply = GetResponse(9, 0, {{OIDOctets("1.3.6.1.2.1.1.6.0"), OctetString("Room 4")}});
  pSNMP->OnReceive(nullptr, &from, reply.data(), static_cast<int>(reply.size()));
  reply = agent.Answer(SNMPLog().sent[0].message);
  pSNMP->OnReceive(nullptr, &from, reply.data(), static_cast<int>(reply.size()));
  // The next request has id 1, so this reply matches, and its error status 2 is what the log line
  // "noSuch or error 2" reports.
  reply = GetResponse(1, 2, {{OIDOctets("1.3.6.1.2.1.43.10.2.1.2"), Hex("05 00")}});
  pSNMP->OnReceive(nullptr, &from, reply.data(), static_cast<int>(reply.size()));
  // The engine is destroyed before the log is read, because the closing banner is among the
  // expected lines.
  pSNMP.reset();

  const std::string log = ReadLog();
  // Each line must occur somewhere after a "[] " prefix; their order is not checked.
  for (const char* pszLine : {
           "----- Starting Vantrel Network API(SNMP) -----",
           "CSNMP::Initialize",
           "CSNMP::GetList",
           "CNetAPI::RemoveAllObjectList",
           "CSNMP::ChangePortNumber\tSNMP_UDP_PORT",
           "CSNMP::OnReceive\tmismatch request id 9 and 0",
           "CSNMP::GetTableIndex\tnTableIndex=0 ",
           "CSNMP::OnReceive\tnoSuch or error 2",
           "----- Vantrel Network API(SNMP) done -----",
       }) {
    EXPECT_NE(std::string::npos, log.find(std::string("[] ") + pszLine)) << pszLine;
  }
  // The search covers the whole log, so the community may not show up in any line, expected or
  // not.
  EXPECT_EQ(std::string::npos, log.find("s3cret"));
  EXPECT_EQ(std::string::npos, log.find("quill"));
}

}  // namespace
