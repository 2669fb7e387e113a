// Encoding plus decoding of the list set's GetResponse messages: SNMPPacket
// against Net-SNMP's libsnmp on the same messages.
//
//   bench_snmp_codec [Google Benchmark options]
//
// The messages: one SNMPv1 GetResponse (community "quill") per object of
// the list set (snmp/ObjectTable), each with the first instance of that
// object and the value the interop tests' card serves (tests/
// SnmpCardObjects.h): 15 messages of 42 to 66 octets.
//
// One iteration encodes and decodes all 15 with one codec:
//   SNMPPacket  SNMPPacket(A2, id, community) + SetMIBObjectData +
//               MakeSendPacket, then SNMPPacket(octets) and the binding's
//               identifier and value read back;
//   libsnmp     snmp_pdu_create + snmp_pdu_add_variable + snmp_build, then
//               snmp_parse into a new PDU and its variable read back.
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

struct Message {
  std::string strName;
  Bytes oidOctets;
  std::vector<oid> oidArcs;
  BYTE bType;
  Bytes value;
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

// The first object the card serves under each row of the list set.
std::vector<Message> ListSetMessages() {
  std::vector<Message> out;
  const std::vector<snmptest::SnmpdObject> card = snmptest::CardObjects();
  for (int row = 0; row < SNMP_LIST_OBJECT_COUNT; ++row) {
    const _SNMP_OBJECT_INFO& info = g_SNMPListObjectInfo[row];
    for (const snmptest::SnmpdObject& o : card) {
      if (!IsUnderSNMPObject(&info, o.oid.data(), (int)o.oid.size())) continue;
      out.push_back(
          {info.szName, o.oid, Arcs(o.oid), o.bType, o.value, static_cast<BYTE>(row + 1)});
      break;
    }
  }
  return out;
}

// ---- SNMPPacket

Bytes EncodeOwn(const Message& m) {
  SNMPPacket pkt(SNMPPacket::kGetResponse, m.bRequestID, kCommunity);
  if (!pkt.SetMIBObjectData(m.oidOctets.data(), (int)m.oidOctets.size(), m.bType, m.value.data(),
                            (int)m.value.size()) ||
      !pkt.MakeSendPacket())
    return {};
  return Bytes(pkt.GetPacketData(), pkt.GetPacketData() + pkt.GetPacketLen());
}

// The value length, or -1 when the octets do not decode to one binding.
int DecodeOwn(const Bytes& octets, Bytes* pValue = nullptr) {
  SNMPPacket pkt(octets.data(), (int)octets.size());
  if (pkt.GetResultCode() != 0 || pkt.GetFieldCountOfMIBObject() != 1) return -1;
  const FieldPack* binding = pkt.GetFieldOfMIBObject(0);
  const FieldPack* id = SNMPPacket::GetObjectIDFieldPtr(binding);
  const FieldPack* value = SNMPPacket::GetValueFieldPtr(binding);
  if (!id || !value) return -1;
  benchmark::DoNotOptimize(id->GetFieldValue());
  if (pValue)
    pValue->assign(value->GetFieldValue(), value->GetFieldValue() + value->GetFieldValueLen());
  return value->GetFieldValueLen();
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

// libsnmp's value type and value of a message: INTEGERs as a long.
void AddVariable(netsnmp_pdu* pdu, const Message& m) {
  if (m.bType == ASN_INTEGER) {
    long n = snmptest::IntValue(m.value);
    snmp_pdu_add_variable(pdu, m.oidArcs.data(), m.oidArcs.size(), ASN_INTEGER, &n, sizeof n);
  } else if (m.bType == ASN_OBJECT_ID) {
    std::vector<oid> arcs = Arcs(m.value);
    snmp_pdu_add_variable(pdu, m.oidArcs.data(), m.oidArcs.size(), ASN_OBJECT_ID, arcs.data(),
                          arcs.size() * sizeof(oid));
  } else {
    snmp_pdu_add_variable(pdu, m.oidArcs.data(), m.oidArcs.size(), m.bType, m.value.data(),
                          m.value.size());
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
  AddVariable(pdu, m);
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

long DecodeNetSnmp(const u_char* data, size_t n, Bytes* pValue = nullptr) {
  netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  long result = -1;
  if (snmp_parse(nullptr, &g_session, pdu, const_cast<u_char*>(data), n) == 0 && pdu->variables) {
    const netsnmp_variable_list* v = pdu->variables;
    benchmark::DoNotOptimize(v->name);
    result = (long)v->val_len;
    if (pValue) {
      if (v->type == ASN_INTEGER)
        *pValue = snmptest::IntOctets(*v->val.integer);
      else if (v->type == ASN_OBJECT_ID)
        *pValue = OctetsOfArcs(v->val.objid, v->val_len / sizeof(oid));
      else
        pValue->assign(v->val.string, v->val.string + v->val_len);
    }
  }
  snmp_free_pdu(pdu);
  return result;
}

std::vector<Message> g_messages;
std::vector<Bytes> g_encoded;  // SNMPPacket's encodings, the decoders' input

bool CheckSameMessages() {
  bool ok = true;
  for (const Message& m : g_messages) {
    Bytes own = EncodeOwn(m);
    u_char buf[1024];
    u_char* start = nullptr;
    size_t n = EncodeNetSnmp(m, buf, sizeof buf, &start);
    Bytes theirs = n ? Bytes(start, start + n) : Bytes();
    Bytes a, b;
    if (own.empty() || own != theirs) {
      std::fprintf(stderr, "%s: the codecs encode differently\n  SNMPPacket %s\n  libsnmp    %s\n",
                   m.strName.c_str(), zevotest::ToHex(own).c_str(),
                   zevotest::ToHex(theirs).c_str());
      ok = false;
    } else if (DecodeOwn(theirs, &a) < 0 || DecodeNetSnmp(own.data(), own.size(), &b) < 0 ||
               a != m.value || b != m.value) {
      std::fprintf(stderr, "%s: a codec does not decode the other's message\n", m.strName.c_str());
      ok = false;
    }
    g_encoded.push_back(own);
  }
  return ok;
}

void SetItems(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * (int64_t)g_messages.size());
}

void BM_SNMPPacket_EncodeDecode(benchmark::State& state) {
  for (auto _ : state) {
    for (const Message& m : g_messages) {
      Bytes octets = EncodeOwn(m);
      benchmark::DoNotOptimize(DecodeOwn(octets));
    }
  }
  SetItems(state);
}

void BM_NetSnmp_EncodeDecode(benchmark::State& state) {
  u_char buf[1024];
  for (auto _ : state) {
    for (const Message& m : g_messages) {
      u_char* start = nullptr;
      size_t n = EncodeNetSnmp(m, buf, sizeof buf, &start);
      benchmark::DoNotOptimize(DecodeNetSnmp(start, n));
    }
  }
  SetItems(state);
}

void BM_SNMPPacket_Encode(benchmark::State& state) {
  for (auto _ : state) {
    for (const Message& m : g_messages) benchmark::DoNotOptimize(EncodeOwn(m));
  }
  SetItems(state);
}

void BM_NetSnmp_Encode(benchmark::State& state) {
  u_char buf[1024];
  for (auto _ : state) {
    for (const Message& m : g_messages) {
      u_char* start = nullptr;
      benchmark::DoNotOptimize(EncodeNetSnmp(m, buf, sizeof buf, &start));
    }
  }
  SetItems(state);
}

void BM_SNMPPacket_Decode(benchmark::State& state) {
  for (auto _ : state) {
    for (const Bytes& octets : g_encoded) benchmark::DoNotOptimize(DecodeOwn(octets));
  }
  SetItems(state);
}

void BM_NetSnmp_Decode(benchmark::State& state) {
  for (auto _ : state) {
    for (const Bytes& octets : g_encoded)
      benchmark::DoNotOptimize(DecodeNetSnmp(octets.data(), octets.size()));
  }
  SetItems(state);
}

BENCHMARK(BM_SNMPPacket_EncodeDecode);
BENCHMARK(BM_NetSnmp_EncodeDecode);
BENCHMARK(BM_SNMPPacket_Encode);
BENCHMARK(BM_NetSnmp_Encode);
BENCHMARK(BM_SNMPPacket_Decode);
BENCHMARK(BM_NetSnmp_Decode);

}  // namespace

int main(int argc, char** argv) {
  InitNetSnmp();
  g_messages = ListSetMessages();
  if (g_messages.size() != (size_t)SNMP_LIST_OBJECT_COUNT) {
    std::fprintf(stderr, "the card serves %zu of the %d list objects\n", g_messages.size(),
                 SNMP_LIST_OBJECT_COUNT);
    return 1;
  }
  if (!CheckSameMessages()) return 1;
  size_t least = ~(size_t)0, most = 0;
  for (const Bytes& b : g_encoded) {
    least = std::min(least, b.size());
    most = std::max(most, b.size());
  }
  std::fprintf(
      stderr,
      "%zu list-set GetResponse messages of %zu to %zu octets, identical from both codecs\n",
      g_encoded.size(), least, most);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  snmp_shutdown("zevo-bench");
  return 0;
}
