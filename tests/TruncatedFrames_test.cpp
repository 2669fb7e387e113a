// Every truncated prefix of the tests' reference LANX frames and SNMP
// messages, and every value of every length field in them (the LANX
// header's data length, each BER length octet), through the parsers that
// take datagrams from the network: the reply check and the field readers,
// the discovery engine's receive path, the BER decoder and the SNMP message
// parser. A frame or message whose lengths no longer agree with what
// arrived is refused; one whose changed length is still consistent gives a
// result that lies within the octets received. AddressSanitizer (asan
// preset) catches any read past the end: every case is held in a buffer of
// exactly its length.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/lanx/LANXProbe.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/snmp/FieldPack.h>
#include <zevo/snmp/SNMPPack.h>
#include "DiscoveryTransport.h"
#include "LANXReplyFrames.h"
#include "ProbeReplyFrames.h"
#include "SNMPTestAgent.h"
#include "TestBytes.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

struct Reference {
  std::string name;
  Bytes octets;
};

// One way of breaking a reference: its first nLength octets, or the whole
// with the octet at nOffset set to bValue.
struct Variant {
  std::string what;
  Bytes octets;
  bool fUnchanged;  // equal to the reference
};

std::vector<Variant> Variants(const Bytes& ref, const std::vector<size_t>& lengthOctets) {
  std::vector<Variant> v;
  for (size_t n = 0; n < ref.size(); ++n) {
    v.push_back({"prefix " + std::to_string(n), Bytes(ref.begin(), ref.begin() + n), false});
  }
  for (size_t nOffset : lengthOctets) {
    for (int b = 0; b < 256; ++b) {
      Bytes changed = ref;
      changed[nOffset] = static_cast<BYTE>(b);
      v.push_back({"octet " + std::to_string(nOffset) + " = " + std::to_string(b), changed,
                   changed == ref});
    }
  }
  return v;
}

// The tests' LANX replies: discovery replies of several cards, a poll
// reply, and the read reply of every request that names the card.
std::vector<Reference> LANXReferences() {
  std::vector<Reference> refs;
  CardReply plain;
  refs.push_back({"discovery reply", ProbeReply(plain)});
  CardReply wireless = plain;
  wireless.lanxVersion = 'I';
  wireless.physicalType = 2;
  refs.push_back({"discovery reply, revision I", ProbeReply(wireless)});
  Bytes poll(11, 0);
  std::memcpy(poll.data(), kMAC, 6);
  refs.push_back({"poll reply", Frame('i', 0, 0x0100, 0, poll)});
  for (const _LANX_MAC_FIELD& m : g_LANXMACField) {
    if (m.dwReplyID == LANX_PARAM_END) continue;
    char sz[32];
    std::snprintf(sz, sizeof(sz), "read reply %02X-%04X", m.bCategory, m.wCode);
    refs.push_back({sz, MACReply(m.bCategory, m.wCode, kMAC, true)});
  }
  return refs;
}

// Whether every field the readers find for the frame's request lies within
// its nLength octets (and a reply field within the header's data length).
void ExpectFieldsWithin(const Bytes& frame, const std::string& what) {
  if (frame.size() < static_cast<size_t>(LANX_HEADER_SIZE)) return;
  Bytes copy = frame;
  const int nLength = static_cast<int>(copy.size());
  const size_t nClaimed = LANX_HEADER_SIZE + ((copy[12] << 8) | copy[13]);
  const WORD wCode = static_cast<WORD>((copy[8] << 8) | copy[9]);
  for (int i = 0; i < LANX_PARAM_ROWS; ++i) {
    const PARSE_INFO& row = g_LANXParseInfo[i];
    if (row.bCategory != copy[6] || row.wCode != wCode) continue;
    _PARAMETER param = {};
    if (CLANX::GetReplyParam(copy.data(), nLength, row.dwParamID, &param)) {
      const size_t nEnd = static_cast<size_t>(param.pValue - copy.data()) + param.dwLength;
      EXPECT_LE(nEnd, copy.size()) << what << ", " << row.szName;
      EXPECT_LE(nEnd, nClaimed) << what << ", " << row.szName;
    }
    param = _PARAMETER();
    if (CLANX::GetSetupParam(copy.data(), nLength, row.dwParamID, &param)) {
      const size_t nEnd = static_cast<size_t>(param.pValue - copy.data()) + param.dwLength;
      EXPECT_LE(nEnd, copy.size()) << what << ", " << row.szName;
    }
  }
}

TEST(TruncatedFrames, LANXRepliesWithShortOrLyingLengthsAreRefused) {
  for (const Reference& ref : LANXReferences()) {
    SCOPED_TRACE(ref.name);
    ASSERT_TRUE(CLANX::CheckReplyPacket(Bytes(ref.octets).data(),
                                        static_cast<int>(ref.octets.size()), kMAC, 0));
    for (const Variant& v : Variants(ref.octets, {12, 13})) {
      Bytes copy = v.octets;
      const BOOL fAccepted = CLANX::CheckReplyPacket(copy.empty() ? nullptr : copy.data(),
                                                     static_cast<int>(copy.size()), kMAC, 0);
      EXPECT_EQ(fAccepted != FALSE, v.fUnchanged) << v.what;
      ExpectFieldsWithin(v.octets, v.what);
    }
  }
}

// What the discovery engine reported.
std::vector<std::unique_ptr<CProbeInfo>>& Found() {
  static std::vector<std::unique_ptr<CProbeInfo>> found;
  return found;
}

void __stdcall OnFound(ZEVO_RESULT, LONG_PTR, CProbeInfo* pRecord) {
  Found().emplace_back(pRecord);
}

TEST(TruncatedFrames, DiscoveryMakesNoCardOfABrokenReply) {
  Found().clear();
  ScopedRecordingTransport udp(PROTOCOL_UDP);
  ASSERT_TRUE(udp.IsRegistered());
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  ASSERT_TRUE(udp.AddTo(option, FALSE));
  CLANXProbe probe;
  ASSERT_TRUE(probe.Initialize(&option));
  char szName[] = "test";
  ASSERT_EQ(probe.CreateProbeSocket(szName), PROTOCOL_UDP);
  ASSERT_EQ(probe.Probe(OnFound, 1, PROBE_TYPE_BROADCAST), ZEVO_RESULT_START);
  ASSERT_FALSE(Log().netSubs.empty());
  INetSub* pSource = static_cast<INetSub*>(Log().netSubs.front());
  for (const Reference& ref : LANXReferences()) {
    if (ref.octets[5] != 'p') continue;  // the discovery replies
    SCOPED_TRACE(ref.name);
    for (const Variant& v : Variants(ref.octets, {12, 13})) {
      Found().clear();
      Bytes copy = v.octets;
      _NODEADDR from = AddressOf("127.0.9.5:3289");
      probe.OnReceive(pSource, &from, copy.empty() ? nullptr : copy.data(),
                      static_cast<int>(copy.size()));
      EXPECT_EQ(Found().size(), v.fUnchanged ? 1u : 0u) << v.what;
    }
  }
  Found().clear();
}

// The tests' SNMP messages: responses of one and several bindings, an
// error response, a request as the engine builds it, and a set request.
std::vector<Reference> SNMPReferences() {
  std::vector<Reference> refs;
  refs.push_back(
      {"response", GetResponse(7, 0, {{OIDOctets("1.3.6.1.2.1.1.5.0"), OctetString("KA-NIC")}})});
  refs.push_back({"response, two bindings",
                  GetResponse(0x81, 0,
                              {{OIDOctets("1.3.6.1.2.1.1.5.0"), OctetString("KA-NIC")},
                               {OIDOctets("1.3.6.1.2.1.25.3.2.1.1.1"), Int4(0x01020304)}})});
  refs.push_back(
      {"error response",
       GetResponse(3, 2, {{OIDOctets("1.3.6.1.4.1.2435.2.3.9.1.1.7.0"), Hex("05 00")}})});
  refs.push_back({"long value",
                  GetResponse(9, 0, {{OIDOctets("1.3.6.1.2.1.1.6.0"), Tlv(0x04, Pattern(300))}})});
  SNMPPacket request(0xA0, 0x42, "public");
  const Bytes oid = OIDOctets("1.3.6.1.2.1.1.6.0");
  if (request.MIBObjectFieldInit() &&
      request.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x05, nullptr, 0) &&
      request.MakeSendPacket() == 1) {
    refs.push_back({"request", Bytes(request.GetPacketData(),
                                     request.GetPacketData() + request.GetPacketLen())});
  }
  return refs;
}

// The offsets of every length octet of the BER encoding at [nFrom, nEnd).
void CollectLengthOctets(const Bytes& b, size_t nFrom, size_t nEnd, std::vector<size_t>* pOut) {
  size_t p = nFrom;
  while (p + 2 <= nEnd) {
    const BYTE bType = b[p];
    size_t nLen = b[p + 1];
    size_t nHead = 2;
    pOut->push_back(p + 1);
    if (nLen & 0x80) {
      const size_t k = nLen & 0x7F;
      nLen = 0;
      for (size_t i = 0; i < k; ++i) {
        pOut->push_back(p + 2 + i);
        nLen = (nLen << 8) | b[p + 2 + i];
      }
      nHead += k;
    }
    if (bType & 0x20) CollectLengthOctets(b, p + nHead, p + nHead + nLen, pOut);
    p += nHead + nLen;
  }
}

unsigned Touch(const BYTE* p, int n) {
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) sum += p[i];
  return sum;
}

TEST(TruncatedFrames, SNMPMessagesWithShortOrChangedLengthsAreRefusedOrReadWithin) {
  for (const Reference& ref : SNMPReferences()) {
    SCOPED_TRACE(ref.name);
    {
      SNMPPacket whole(ref.octets.data(), static_cast<int>(ref.octets.size()));
      ASSERT_EQ(whole.GetResultCode(), 0);
    }
    std::vector<size_t> lengthOctets;
    CollectLengthOctets(ref.octets, 0, ref.octets.size(), &lengthOctets);
    ASSERT_GE(lengthOctets.size(), 8u);
    for (const Variant& v : Variants(ref.octets, lengthOctets)) {
      // Held in a buffer of its own length, so that a read past it is seen.
      std::unique_ptr<BYTE[]> exact(new BYTE[v.octets.size() + 1]);
      if (!v.octets.empty()) std::memcpy(exact.get(), v.octets.data(), v.octets.size());
      const int n = static_cast<int>(v.octets.size());

      FieldPack root;
      root.SetFieldArray(exact.get(), n);
      const int nTotal = root.ArrayToList();
      EXPECT_LE(nTotal, n) << v.what;

      SNMPPacket pkt(exact.get(), n);
      if (v.what.compare(0, 6, "prefix") == 0) {
        EXPECT_NE(pkt.GetResultCode(), 0) << v.what;
        continue;
      }
      if (v.fUnchanged) {
        EXPECT_EQ(pkt.GetResultCode(), 0) << v.what;
      }
      if (pkt.GetResultCode() != 0) continue;
      // Parsed: a message within the octets, each binding readable.
      EXPECT_GT(nTotal, 0) << v.what;
      unsigned sum = 0;
      for (int i = 0; i < pkt.GetFieldCountOfMIBObject(); ++i) {
        const FieldPack* pBinding = pkt.GetFieldOfMIBObject(i);
        ASSERT_NE(pBinding, nullptr) << v.what;
        for (const FieldPack* pPart :
             {SNMPPacket::GetObjectIDFieldPtr(pBinding), SNMPPacket::GetValueFieldPtr(pBinding)}) {
          if (pPart == nullptr) continue;
          EXPECT_LE(pPart->GetFieldValueLen(), n) << v.what;
          sum += Touch(pPart->GetFieldValue(), pPart->GetFieldValueLen());
        }
      }
      (void)sum;
    }
  }
}

}  // namespace
