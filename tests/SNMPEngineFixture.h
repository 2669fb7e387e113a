// The SNMP engine tests' fixture: one engine, initialised with options
// whose only plug-in row is the test transport (SNMPTestAgent.h) of the
// record's protocol type, a card record at 127.0.9.5:3289, the message
// loop's manual clock, and the outcomes the engine reported.
#ifndef ZEVO_TESTS_SNMPENGINEFIXTURE_H
#define ZEVO_TESTS_SNMPENGINEFIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/snmp/SNMP.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ZEVOOption.h>
#include "ProbeInfoView.h"
#include "SNMPTestAgent.h"

namespace zevotest {

using namespace ZEVOSDK;

struct Outcome {
  ZEVO_RESULT result;
  LONG_PTR lParam;
};

inline std::vector<Outcome>& Outcomes() {
  static std::vector<Outcome> outcomes;
  return outcomes;
}

inline void __stdcall OnOutcome(ZEVO_RESULT result, LONG_PTR lParam) {
  Outcomes().push_back({result, lParam});
}

// The engine with its protected helpers reachable.
class SNMPView : public CSNMP {
 public:
  using CSNMP::AttemptTimeout;
  using CSNMP::EncodeDateAndTime;
  using CSNMP::GetNextReqID;
  using CSNMP::GetTableIndex;
  using CSNMP::IsAfterOID;
  using CSNMP::MakeSetDetailPacket;
};

const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
const char kCard[] = "127.0.9.5";

class SNMPEngine : public ::testing::Test {
 protected:
  explicit SNMPEngine(DWORD dwProtocolType = PROTOCOL_UDP) : m_transport(dwProtocolType) {}

  void SetUp() override {
    SNMPLog().Reset();
    Outcomes().clear();
    CMessageLoop::Instance().UseManualClock(true);
    ASSERT_TRUE(m_transport.IsRegistered());
    // The row's SNMP port is not the one UDP requests go to.
    ASSERT_TRUE(m_transport.UseIn(m_option, 3289, 1161));
    m_option.SetTimeout(3);
    m_option.SetMaxRetry(2);
    CProtocolType type;
    type.SetProtocolType(m_transport.GetProtocolType());
    _NODEADDR addr = AddressOf(std::string(kCard) + ":3289");
    m_pRecord.reset(new ProbeInfoView(nullptr, &type, &addr, const_cast<BYTE*>(kCardMAC), 1, 1, 0));
    ASSERT_EQ(1, m_pSNMP->Initialize("test", &m_option));
  }

  // Hands a reply to the engine as coming from `from`.
  void Deliver(const Bytes& reply, const std::string& from = std::string(kCard) + ":161") {
    _NODEADDR addr = AddressOf(from);
    Bytes copy = reply;
    m_pSNMP->OnReceive(nullptr, &addr, copy.data(), static_cast<int>(copy.size()));
  }

  // Whether the engine has reported a final outcome.
  static bool Finished() {
    return !Outcomes().empty() && Outcomes().back().result != ZEVO_RESULT_PROGRESS;
  }

  // Lets the agent answer the requests not answered yet, until the
  // conversation ends or nothing is waiting.
  void Serve(TestAgent& agent) {
    while (!Finished() && m_nAnswered < SNMPLog().sent.size()) {
      Bytes request = SNMPLog().sent[m_nAnswered++].message;
      Deliver(agent.Answer(request));
    }
  }

  // The PDU type, request id and dotted OID of the n-th request sent.
  struct Request {
    BYTE bType;
    BYTE bID;
    std::string oid;
  };
  static Request RequestAt(size_t n) {
    TestAgent reader;
    reader.Answer(SNMPLog().sent.at(n).message);
    return {reader.lastType, reader.lastID, reader.lastOID};
  }

  std::string ListValue(DWORD dwID, int nIndex) {
    _PARAMETER param = {};
    if (!m_pRecord->GetSNMPReplyParamForListInfo(dwID, &param, nIndex)) return "(none)";
    return std::string(reinterpret_cast<char*>(param.pValue), param.dwLength);
  }

  ScopedSNMPTransport m_transport;
  CZEVOOption m_option;
  std::unique_ptr<ProbeInfoView> m_pRecord;
  std::unique_ptr<SNMPView> m_pSNMP{new SNMPView};
  size_t m_nAnswered = 0;
};

class SNMPEngineUSB : public SNMPEngine {
 protected:
  SNMPEngineUSB() : SNMPEngine(PROTOCOL_USB) {}
};

class SNMPEngineOther : public SNMPEngine {
 protected:
  SNMPEngineOther() : SNMPEngine(0x10) {}
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_SNMPENGINEFIXTURE_H
