// Writes the seed inputs of the fuzz targets into <dir>/<target>/: the
// tests' own frames and messages (discovery replies, read replies of every
// request that carries a MAC field, poll replies, SNMP responses, version
// rows), wrapped in each target's input layout. Run once when the layouts
// change; the output is committed under fuzz/corpus/.
//
//   fuzz_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/util/CryptMode0.h>
#include "LANXReplyFrames.h"
#include "LANXTestFrames.h"
#include "ProbeReplyFrames.h"
#include "SNMPTestAgent.h"
#include "TestBytes.h"

using namespace zevotest;

namespace {

std::filesystem::path g_root;

void Write(const char* pszTarget, const std::string& name, const Bytes& input) {
  const std::filesystem::path dir = g_root / pszTarget;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()),
            static_cast<std::streamsize>(input.size()));
}

Bytes Word(size_t n) { return Bytes{static_cast<BYTE>(n >> 8), static_cast<BYTE>(n)}; }
Bytes Datagram(const Bytes& d) { return Cat({Word(d.size()), d}); }
std::string Hex4(unsigned v) {
  char sz[8];
  std::snprintf(sz, sizeof(sz), "%02X%04X", v >> 16, v & 0xFFFF);
  return sz;
}

Bytes PollReply(const BYTE* mac) {
  Bytes data(11, 0);
  std::copy(mac, mac + 6, data.begin());
  return Frame('i', 0, 0x0100, 0, data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus directory>\n");
    return 2;
  }
  g_root = argv[1];
  const Bytes mac(kMAC, kMAC + 6);

  // Discovery replies of a few cards.
  std::vector<std::pair<std::string, Bytes>> probeReplies;
  CardReply plain;
  probeReplies.push_back({"probe_reply", ProbeReply(plain)});
  CardReply revisionI = plain;
  revisionI.lanxVersion = 'I';
  revisionI.name = "KA-NIC-wireless";
  revisionI.physicalType = 2;
  probeReplies.push_back({"probe_reply_rev_i", ProbeReply(revisionI)});
  CardReply enciphering = plain;
  enciphering.encryptionMode = 1;
  enciphering.encryptionType = 1;
  probeReplies.push_back({"probe_reply_enciphering", ProbeReply(enciphering)});
  CardReply shortReply = plain;
  shortReply.dataLength = 40;
  probeReplies.push_back({"probe_reply_short", ProbeReply(shortReply)});
  CardReply notUTF8 = plain;
  notUTF8.name = "\xC3\x28\xFF\xFE name";
  probeReplies.push_back({"probe_reply_not_utf8", ProbeReply(notUTF8)});

  // lanx_reply, stage 0: every request with a MAC field, and the discovery
  // replies; stage 1: the same deciphered; stage 2: what discovery and
  // polling receive.
  for (const ZEVOSDK::_LANX_MAC_FIELD& m : ZEVOSDK::g_LANXMACField) {
    if (m.dwReplyID == ZEVOSDK::LANX_PARAM_END) continue;
    Bytes reply = MACReply(m.bCategory, m.wCode, kMAC, true);
    Write("lanx_reply", "read_" + Hex4((m.bCategory << 16) | m.wCode),
          Cat({Bytes{0x00, 0x03, 0x00, 0x00}, mac, reply}));
  }
  for (const auto& p : probeReplies) {
    Write("lanx_reply", "check_" + p.first, Cat({Bytes{0x00, 0x02, 0x01, 0xC6}, mac, p.second}));
    Write("lanx_reply", "decipher_" + p.first, Cat({Bytes{0x01, 0x01, 0x01}, mac, p.second}));
    Write("lanx_reply", "discovery_" + p.first, Cat({Bytes{0x02, 0x01}, Datagram(p.second)}));
  }
  Write("lanx_reply", "poll_reply", Cat({Bytes{0x02, 0x02}, Datagram(PollReply(kMAC))}));
  Write("lanx_reply", "poll_reply_other_card",
        Cat({Bytes{0x02, 0x03}, Datagram(PollReply(kOtherMAC)), Datagram(ProbeReply(plain))}));

  // polling_reply: the poll replies of the two cards waited for, plain and
  // enciphered, with the tests' lying lengths among them.
  BYTE other[6];
  std::copy(kMAC, kMAC + 6, other);
  other[5] = 0x3D;
  Write("polling_reply", "first_card", Cat({Bytes{0x00}, Datagram(PollReply(kMAC))}));
  Write("polling_reply", "both_cards",
        Cat({Bytes{0x00}, Datagram(PollReply(other)), Datagram(PollReply(kMAC))}));
  Write("polling_reply", "discovery_reply_instead",
        Cat({Bytes{0x00}, Datagram(ProbeReply(plain))}));
  for (BYTE bFlags : {0x01, 0x03}) {
    Bytes plainPoll = PollReply(kMAC);
    Bytes cipher(12, 0);
    const int n = ZEVOSDK::CryptMode0(kMAC, plainPoll.data() + 14, 11, cipher.data(), 1);
    Bytes enciphered(plainPoll.begin(), plainPoll.begin() + 14);
    enciphered.insert(enciphered.end(), cipher.begin(), cipher.begin() + n);
    Bytes lying = enciphered;
    lying[12] = 0x01;
    lying[13] = 0x90;  // claims 400 bytes
    Write("polling_reply", "enciphered_" + std::to_string(bFlags),
          Cat({Bytes{bFlags}, Datagram(lying), Datagram(enciphered), Datagram(PollReply(other))}));
  }

  // engine_receive: every LANX operation answered well a few times, then a
  // frame of the tests; every SNMP operation answered by the agent, then a
  // response of the tests.
  const Bytes answers = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
  for (int nOp = 0; nOp < 13; ++nOp) {
    for (BYTE bFlags : {0x00, 0x05}) {
      Write("engine_receive", "lanx_op" + std::to_string(nOp) + "_flags" + std::to_string(bFlags),
            Cat({Bytes{static_cast<BYTE>(nOp), bFlags}, answers, Bytes{0x00},
                 Datagram(ProbeReply(plain)), Bytes{0x02, 0x28}, answers}));
    }
  }
  const Bytes response =
      GetResponse(1, 0, {{OIDOctets("1.3.6.1.2.1.1.5.0"), OctetString("KA-NIC")}});
  for (int nOp = 0; nOp < 4; ++nOp) {
    Write("engine_receive", "snmp_op" + std::to_string(nOp),
          Cat({Bytes{static_cast<BYTE>(0x80 | nOp), 0x05}, answers, Bytes{0x00}, Datagram(response),
               Bytes{0x02, 0x0A}, answers}));
  }

  // ber_element: SNMP responses and lengths of every form.
  Write("ber_element", "get_response", Cat({Bytes{0x05}, response}));
  Write(
      "ber_element", "error_status",
      Cat({Bytes{0x02},
           GetResponse(7, 2, {{OIDOctets("1.3.6.1.4.1.2435.2.3.9.1.1.7.0"), Bytes{0x05, 0x00}}})}));
  Write("ber_element", "integers",
        Cat({Bytes{0x01}, Int4(0x7FFFFFFF), Int4(1), Tlv(0x04, Pattern(200))}));
  Write("ber_element", "long_forms", Hex("07 84 00 00 00 03 04 82 00 02 41 42 04 81 01 43"));
  Write("ber_element", "indefinite", Hex("02 30 80 02 01 00 00 00"));
  Write("ber_element", "five_octets", Hex("06 85 00 00 00 00 01 04 01 41"));

  // version_tree: the device table and version rows of both tables.
  auto row = [](BYTE bID, BYTE bIndex, const Bytes& v) {
    return Cat({Bytes{bID, bIndex, static_cast<BYTE>(v.size())}, v});
  };
  const Bytes devices = Cat({row(2, 0, {0x01}), row(3, 0, Hex("2B 06 01 02 01 19 03 01 05")),
                             row(2, 1, {0x02}), row(3, 1, Hex("2B 06 01 02 01 19 03 01 04"))});
  const Bytes printer =
      Cat({row(4, 0, Text("2.10")), row(5, 0, Text("Firmware")), row(6, 0, {0x01}),
           row(7, 0, {0x41}), row(8, 0, Text("")), row(9, 0, Text("")), row(4, 1, Text("1.00")),
           row(5, 1, Text("Package")), row(6, 1, {0x01}), row(7, 1, {0x81}), row(8, 1, Text("1")),
           row(9, 1, Text("2.1"))});
  const Bytes server = Cat({row(10, 0, Text("3.4")), row(11, 0, Text("Print server")),
                            row(12, 0, {0x41}), row(13, 0, Text("")), row(14, 0, Text("1.0"))});
  Write("version_tree", "printer", Cat({devices, printer}));
  Write("version_tree", "print_server", Cat({devices, server}));
  Write("version_tree", "both", Cat({devices, printer, server}));
  Write("version_tree", "not_utf8",
        Cat({row(4, 0, Text("\xFF\xFE")), row(5, 0, Text("\xC3\x28")), row(7, 0, {0x41})}));
  return 0;
}
