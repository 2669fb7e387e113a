// Encoding and decoding of SNMP GetResponse messages: SNMPPacket against
// Net-SNMP's libsnmp on the same messages.
//
//   bench_snmp_codec [Google Benchmark options]
//
// Three sets of SNMPv1 GetResponse messages (community "quill"), each
// binding an object the interop tests' card serves (tests/
// SnmpCardObjects.h) with its value; the set is the benchmark's argument
// (BM_SNMPPacket_Encode/1: the detail set):
//   0 list    one message per object of the list set (snmp/ObjectTable),
//             the first instance the card serves: 15 messages;
//   1 detail  the same for the detail set: 30 messages;
//   2 ten     one message of ten bindings, the first ten list-set objects.
//
// One iteration encodes and decodes every message of the set with one codec:
//   SNMPPacket  SNMPPacket(A2, id, community) + SetMIBObjectData per binding
//               + MakeSendPacket, then SNMPPacket(octets) and every binding's
//               identifier and value read back;
//   libsnmp     snmp_pdu_create + snmp_pdu_add_variable per binding +
//               snmp_build, then snmp_parse into a new PDU and every
//               variable read back.
// Both decode the octets where their encoder left them, without a copy.
// The Encode and Decode benchmarks split the two halves. Before measuring
// the program checks that both codecs produce the same octets for every
// message and that each decodes the other's, and exits with 1 otherwise.
#include <benchmark/benchmark.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include <zevo/snmp/SNMPPack.h>
#include "SnmpCardObjects.h"

using namespace ZEVOSDK;
using snmptest::Bytes;

namespace {

const char kCommunity[] = "quill";

struct Binding {
  Bytes oidOctets;
  std::vector<oid> oidArcs;
  BYTE bType;
  Bytes value;
};

struct Message {
  std::string strName;
  std::vector<Binding> bindings;
  BYTE bRequestID;
};

std::vector<oid> Arcs(const Bytes& octets) {
  std::vector<oid> arcs;
  std::string text = snmptest::OidText(octets);
  size_t at = 0;
  while (at < text.size()) {
    size_t dot = text.find('.', at);
    if (dot == std::string::npos) dot = text.size();
    arcs.push_back(std::strtoul(text.substr(at, dot - at).c_str(), nullptr, 10));
    at = dot + 1;
  }
  return arcs;
}

// Every object the card serves, in both forms of its trap destinations.
std::vector<snmptest::SnmpdObject> AllCardObjects() {
  std::vector<snmptest::SnmpdObject> card = snmptest::CardObjects(true);
  for (const snmptest::SnmpdObject& o : snmptest::CardObjects(false)) card.push_back(o);
  return card;
}

// One message per row of pTable: the first object the card serves under it.
std::vector<Message> SetMessages(const _SNMP_OBJECT_INFO* pTable, int nRows) {
  std::vector<Message> out;
  const std::vector<snmptest::SnmpdObject> card = AllCardObjects();
  for (int row = 0; row < nRows; ++row) {
    const _SNMP_OBJECT_INFO& info = pTable[row];
    for (const snmptest::SnmpdObject& o : card) {
      if (!IsUnderSNMPObject(&info, o.oid.data(), (int)o.oid.size())) continue;
      out.push_back(
          {info.szName, {{o.oid, Arcs(o.oid), o.bType, o.value}}, static_cast<BYTE>(row + 1)});
      break;
    }
  }
  return out;
}

// One message holding the bindings of the first n messages.
Message Joined(const std::vector<Message>& messages, size_t n, const std::string& strName) {
  Message joined{strName, {}, 0x2A};
  for (size_t i = 0; i < n && i < messages.size(); ++i) {
    joined.bindings.push_back(messages[i].bindings[0]);
  }
  return joined;
}

// ---- SNMPPacket

// Encodes m into pkt; false when it cannot.
bool EncodeOwn(const Message& m, SNMPPacket* pkt) {
  for (const Binding& b : m.bindings) {
    if (!pkt->SetMIBObjectData(b.oidOctets.data(), (int)b.oidOctets.size(), b.bType, b.value.data(),
                               (int)b.value.size()))
      return false;
  }
  return pkt->MakeSendPacket() == 1;
}

Bytes EncodeOwn(const Message& m) {
  SNMPPacket pkt(SNMPPacket::kGetResponse, m.bRequestID, kCommunity);
  if (!EncodeOwn(m, &pkt)) return {};
  return Bytes(pkt.GetPacketData(), pkt.GetPacketData() + pkt.GetPacketLen());
}

// The sum of the value lengths, or -1 when the octets do not decode to
// nBindings bindings. pValues, when given, receives every value.
int DecodeOwn(const BYTE* data, size_t n, size_t nBindings, std::vector<Bytes>* pValues = nullptr) {
  SNMPPacket pkt(data, (int)n);
  if (pkt.GetResultCode() != 0 || pkt.GetFieldCountOfMIBObject() != (int)nBindings) return -1;
  int nSum = 0;
  for (int i = 0; i < (int)nBindings; ++i) {
    const FieldPack* binding = pkt.GetFieldOfMIBObject(i);
    const FieldPack* id = SNMPPacket::GetObjectIDFieldPtr(binding);
    const FieldPack* value = SNMPPacket::GetValueFieldPtr(binding);
    if (!id || !value) return -1;
    benchmark::DoNotOptimize(id->GetFieldValue());
    benchmark::DoNotOptimize(value->GetFieldValue());
    if (pValues)
      pValues->emplace_back(value->GetFieldValue(),
                            value->GetFieldValue() + value->GetFieldValueLen());
    nSum += value->GetFieldValueLen();
  }
  return nSum;
}

// ---- libsnmp

netsnmp_session g_session;

void InitNetSnmp() {
  // No MIB files, no configuration files, no persistent state: the codec
  // alone.
  setenv("MIBS", "", 1);
  setenv("SNMPCONFPATH", "/nonexistent", 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  init_snmp("zevo-bench");
  snmp_sess_init(&g_session);
  g_session.version = SNMP_VERSION_1;
  g_session.community = (u_char*)kCommunity;
  g_session.community_len = std::strlen(kCommunity);
}

// libsnmp's value type and value of a binding: INTEGERs as a long.
void AddVariable(netsnmp_pdu* pdu, const Binding& b) {
  if (b.bType == ASN_INTEGER) {
    long n = snmptest::IntValue(b.value);
    snmp_pdu_add_variable(pdu, b.oidArcs.data(), b.oidArcs.size(), ASN_INTEGER, &n, sizeof n);
  } else if (b.bType == ASN_OBJECT_ID) {
    std::vector<oid> arcs = Arcs(b.value);
    snmp_pdu_add_variable(pdu, b.oidArcs.data(), b.oidArcs.size(), ASN_OBJECT_ID, arcs.data(),
                          arcs.size() * sizeof(oid));
  } else {
    snmp_pdu_add_variable(pdu, b.oidArcs.data(), b.oidArcs.size(), b.bType, b.value.data(),
                          b.value.size());
  }
}

// Encodes into buf (nSize octets); the message starts at *ppStart. Returns
// its length, or 0.
size_t EncodeNetSnmp(const Message& m, u_char* buf, size_t nSize, u_char** ppStart) {
  netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
  // What snmp_send fills in from the session before it builds.
  pdu->version = SNMP_VERSION_1;
  pdu->community = (u_char*)strdup(kCommunity);
  pdu->community_len = std::strlen(kCommunity);
  pdu->reqid = m.bRequestID;
  for (const Binding& b : m.bindings) AddVariable(pdu, b);
  u_char* pkt = buf;
  size_t len = nSize, offset = 0;
  int rc = snmp_build(&pkt, &len, &offset, &g_session, pdu);
  snmp_free_pdu(pdu);
  if (rc != 0) {
    std::fprintf(stderr, "snmp_build: %s\n", snmp_api_errstring(g_session.s_snmp_errno));
    return 0;
  }
  // Net-SNMP builds from the end of the buffer backwards (reverse encoding).
  *ppStart = pkt + len - offset;
  return offset;
}

Bytes OctetsOfArcs(const oid* arcs, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += (i ? "." : "") + std::to_string(arcs[i]);
  return snmptest::OidOctets(text);
}

// As DecodeOwn, with libsnmp.
long DecodeNetSnmp(const u_char* data, size_t n, size_t nBindings,
                   std::vector<Bytes>* pValues = nullptr) {
  netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  long result = -1;
  if (snmp_parse(nullptr, &g_session, pdu, const_cast<u_char*>(data), n) == 0) {
    long nSum = 0;
    size_t nFound = 0;
    for (const netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable, ++nFound) {
      benchmark::DoNotOptimize(v->name);
      benchmark::DoNotOptimize(v->val.string);
      nSum += (long)v->val_len;
      if (!pValues) continue;
      if (v->type == ASN_INTEGER)
        pValues->push_back(snmptest::IntOctets(*v->val.integer));
      else if (v->type == ASN_OBJECT_ID)
        pValues->push_back(OctetsOfArcs(v->val.objid, v->val_len / sizeof(oid)));
      else
        pValues->emplace_back(v->val.string, v->val.string + v->val_len);
    }
    if (nFound == nBindings) result = nSum;
  }
  snmp_free_pdu(pdu);
  return result;
}

struct MessageSet {
  const char* pszName;
  std::vector<Message> messages;
  std::vector<Bytes> encoded;  // SNMPPacket's encodings, the decoders' input
};
std::vector<MessageSet> g_sets;

std::vector<Bytes> ValuesOf(const Message& m) {
  std::vector<Bytes> values;
  for (const Binding& b : m.bindings) values.push_back(b.value);
  return values;
}

bool CheckSameMessages(MessageSet* pSet) {
  bool ok = true;
  for (const Message& m : pSet->messages) {
    Bytes own = EncodeOwn(m);
    u_char buf[2048];
    u_char* start = nullptr;
    size_t n = EncodeNetSnmp(m, buf, sizeof buf, &start);
    Bytes theirs = n ? Bytes(start, start + n) : Bytes();
    std::vector<Bytes> a, b;
    if (own.empty() || own != theirs) {
      std::fprintf(stderr, "%s: the codecs encode differently\n  SNMPPacket %s\n  libsnmp    %s\n",
                   m.strName.c_str(), zevotest::ToHex(own).c_str(),
                   zevotest::ToHex(theirs).c_str());
      ok = false;
    } else if (DecodeOwn(theirs.data(), theirs.size(), m.bindings.size(), &a) < 0 ||
               DecodeNetSnmp(own.data(), own.size(), m.bindings.size(), &b) < 0 ||
               a != ValuesOf(m) || b != ValuesOf(m)) {
      std::fprintf(stderr, "%s: a codec does not decode the other's message\n", m.strName.c_str());
      ok = false;
    }
    pSet->encoded.push_back(own);
  }
  return ok;
}

const MessageSet& SetOf(benchmark::State& state) {
  const MessageSet& set = g_sets[(size_t)state.range(0)];
  state.SetLabel(set.pszName);
  return set;
}

void SetItems(benchmark::State& state, const MessageSet& set) {
  state.SetItemsProcessed(state.iterations() * (int64_t)set.messages.size());
}

void BM_SNMPPacket_EncodeDecode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  for (auto _ : state) {
    for (const Message& m : set.messages) {
      SNMPPacket pkt(SNMPPacket::kGetResponse, m.bRequestID, kCommunity);
      EncodeOwn(m, &pkt);
      benchmark::DoNotOptimize(
          DecodeOwn(pkt.GetPacketData(), (size_t)pkt.GetPacketLen(), m.bindings.size()));
    }
  }
  SetItems(state, set);
}

void BM_NetSnmp_EncodeDecode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  u_char buf[2048];
  for (auto _ : state) {
    for (const Message& m : set.messages) {
      u_char* start = nullptr;
      size_t n = EncodeNetSnmp(m, buf, sizeof buf, &start);
      benchmark::DoNotOptimize(DecodeNetSnmp(start, n, m.bindings.size()));
    }
  }
  SetItems(state, set);
}

void BM_SNMPPacket_Encode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  for (auto _ : state) {
    for (const Message& m : set.messages) {
      SNMPPacket pkt(SNMPPacket::kGetResponse, m.bRequestID, kCommunity);
      benchmark::DoNotOptimize(EncodeOwn(m, &pkt));
      benchmark::DoNotOptimize(pkt.GetPacketData());
    }
  }
  SetItems(state, set);
}

void BM_NetSnmp_Encode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  u_char buf[2048];
  for (auto _ : state) {
    for (const Message& m : set.messages) {
      u_char* start = nullptr;
      benchmark::DoNotOptimize(EncodeNetSnmp(m, buf, sizeof buf, &start));
    }
  }
  SetItems(state, set);
}

void BM_SNMPPacket_Decode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  for (auto _ : state) {
    for (size_t i = 0; i < set.encoded.size(); ++i) {
      benchmark::DoNotOptimize(
          DecodeOwn(set.encoded[i].data(), set.encoded[i].size(), set.messages[i].bindings.size()));
    }
  }
  SetItems(state, set);
}

void BM_NetSnmp_Decode(benchmark::State& state) {
  const MessageSet& set = SetOf(state);
  for (auto _ : state) {
    for (size_t i = 0; i < set.encoded.size(); ++i) {
      benchmark::DoNotOptimize(DecodeNetSnmp(set.encoded[i].data(), set.encoded[i].size(),
                                             set.messages[i].bindings.size()));
    }
  }
  SetItems(state, set);
}

BENCHMARK(BM_SNMPPacket_EncodeDecode)->DenseRange(0, 2);
BENCHMARK(BM_NetSnmp_EncodeDecode)->DenseRange(0, 2);
BENCHMARK(BM_SNMPPacket_Encode)->DenseRange(0, 2);
BENCHMARK(BM_NetSnmp_Encode)->DenseRange(0, 2);
BENCHMARK(BM_SNMPPacket_Decode)->DenseRange(0, 2);
BENCHMARK(BM_NetSnmp_Decode)->DenseRange(0, 2);

}  // namespace

int main(int argc, char** argv) {
  InitNetSnmp();
  std::vector<Message> list = SetMessages(g_SNMPListObjectInfo, SNMP_LIST_OBJECT_COUNT);
  std::vector<Message> detail = SetMessages(g_SNMPDetailObjectInfo, SNMP_DETAIL_OBJECT_COUNT);
  if (list.size() != (size_t)SNMP_LIST_OBJECT_COUNT ||
      detail.size() != (size_t)SNMP_DETAIL_OBJECT_COUNT) {
    std::fprintf(stderr,
                 "the card serves %zu of the %d list objects, %zu of the %d detail objects\n",
                 list.size(), SNMP_LIST_OBJECT_COUNT, detail.size(), SNMP_DETAIL_OBJECT_COUNT);
    return 1;
  }
  g_sets.push_back({"list", list, {}});
  g_sets.push_back({"detail", detail, {}});
  g_sets.push_back({"ten", {Joined(list, 10, "ten list-set bindings")}, {}});
  for (MessageSet& set : g_sets) {
    if (!CheckSameMessages(&set)) return 1;
    size_t least = ~(size_t)0, most = 0;
    for (const Bytes& b : set.encoded) {
      least = std::min(least, b.size());
      most = std::max(most, b.size());
    }
    std::fprintf(
        stderr, "%s: %zu GetResponse message(s) of %zu to %zu octets, identical from both codecs\n",
        set.pszName, set.encoded.size(), least, most);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  snmp_shutdown("zevo-bench");
  return 0;
}
