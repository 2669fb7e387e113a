// The trace lines of the BER codec and the SNMP message, read back from a
// temporary log file: the element dump of a built or parsed message, with
// the community and community-valued bindings never shown in the clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/FieldPack.h>
#include <zevo/snmp/SNMPPack.h>
#include "TestBytes.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Checks the text that building, parsing and dumping SNMP messages leaves in the trace log. Each
// test creates a packet or a field tree, reads the log back through the fixture and compares it
// with expected lines or searches it for text. NewLines keeps a read position, so a test can call
// it once to drop the lines of its setup and again to get the lines of the step under test. The
// masking test reads the whole log instead, because a secret must not show up at any stage.
const char kSysDescr[] = "2B 06 01 02 01 01 01 00";
const char kSysLocation[] = "2B 06 01 02 01 01 06 00";
// The octets B9 31 are one sub-identifier: 0x39 * 128 + 0x31 = 7345.
const char kCommunityName2[] = "2B 06 01 04 01 B9 31 01 01 03 01 02 02 00";
const char kTrapIPCommunity1[] = "2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 02 01";

class SNMPTrace : public TraceLogFixture {
 protected:
  // The log lines written since the last call, without "[] " and "\r\n".
  std::vector<std::string> NewLines() {
    // The whole log is read again on each call; m_nSeen decides where the new part begins.
    std::string log = ReadLog();
    std::vector<std::string> lines;
    size_t pos = m_nSeen;
    while (pos < log.size()) {
      size_t end = log.find("\r\n", pos);
      // A last line without its line end is still returned; pos then lands past the end of the log
      // and the loop stops.
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(pos, end - pos);
      if (line.compare(0, 3, "[] ") == 0) line.erase(0, 3);
      lines.push_back(line);
      pos = end + 2;
    }
    m_nSeen = log.size();
    return lines;
  }

  // Offset into the log, in characters, up to which NewLines has already returned lines.
  size_t m_nSeen = 0;
};

TEST_F(SNMPTrace, BuiltGetRequestIsDumpedElementByElement) {
  SNMPPacket pkt(SNMPPacket::kGetRequest, 1, "quill");
  Bytes oid = Hex(kSysDescr);
  ASSERT_EQ(1, pkt.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x05, nullptr, 0));
  // Drops whatever the constructor and SetMIBObjectData logged, so that the comparison starts with
  // MakeSendPacket.
  NewLines();
  ASSERT_EQ(1, pkt.MakeSendPacket());
  // The two numbers before the colon are depth and position among siblings. The lengths add up
  // from the inside: the binding is 10 octets of OID element plus 2 of NULL, so 12; the list
  // around it is 14; the PDU is three 3-octet integers plus 16, so 25; the message is 3 + 7 + 27 =
  // 37.
  const std::vector<std::string> expected = {
      "SNMPPacket::MakeSendPacket",
      "FieldPack::DebugPrint\t00-00: (30)SEQUENCE       37: ",
      "FieldPack::DebugPrint\t01-00: (02)INTEGER         1: 00 ",
      "FieldPack::DebugPrint\t01-01: (04)OCTETSTR        *: ........",
      "FieldPack::DebugPrint\t01-02: (A0)GET            25: ",
      "FieldPack::DebugPrint\t02-00: (02)INTEGER         1: 01 ",
      "FieldPack::DebugPrint\t02-01: (02)INTEGER         1: 00 ",
      "FieldPack::DebugPrint\t02-02: (02)INTEGER         1: 00 ",
      "FieldPack::DebugPrint\t02-03: (30)SEQUENCE       14: ",
      "FieldPack::DebugPrint\t03-00: (30)SEQUENCE       12: ",
      "FieldPack::DebugPrint\t04-00: (06)OBJECTID        8: 2B 06 01 02 01 01 01 00 ",
      "FieldPack::DebugPrint\t04-01: (05)NULL            0: ",
  };
  EXPECT_EQ(expected, NewLines());
}

TEST_F(SNMPTrace, CommunityValuesAreMaskedInBothDirections) {
  // A SetRequest writing a community name, and a GetResponse reporting a
  // trap community next to an ordinary text.
  SNMPPacket request(SNMPPacket::kSetRequest, 2, "quill");
  Bytes oid = Hex(kCommunityName2);
  Bytes secret = Text("s3cret");
  ASSERT_EQ(1, request.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x04,
                                        secret.data(), static_cast<int>(secret.size())));
  ASSERT_EQ(1, request.MakeSendPacket());

  // The bindings sit side by side in one list, so the mask has to be chosen for each binding by
  // its own identifier.
  Bytes list = Tlv(
      0x30, Cat({Tlv(0x30, Cat({Tlv(0x06, Hex(kTrapIPCommunity1)), Tlv(0x04, Text("trapcomm"))})),
                 Tlv(0x30, Cat({Tlv(0x06, Hex(kSysLocation)), Tlv(0x04, Text("Room 4"))}))}));
  Bytes reply = Tlv(0x30, Cat({Hex("02 01 00"), Tlv(0x04, Text("quill")),
                               Tlv(0xA2, Cat({Hex("02 01 02 02 01 00 02 01 00"), list}))}));
  SNMPPacket parsed(reply.data(), static_cast<int>(reply.size()));
  ASSERT_EQ(0, parsed.GetResultCode());

  std::string log = ReadLog();
  for (const char* pszSecret : {"quill", "s3cret", "trapcomm"}) {
    EXPECT_EQ(std::string::npos, log.find(pszSecret)) << pszSecret;
  }
  // Communities of 6 and 8 octets: the same mask, no length.
  EXPECT_EQ(std::string::npos, log.find("(04)OCTETSTR        6: ......"));
  EXPECT_EQ(std::string::npos, log.find("(04)OCTETSTR        8: ........"));
  EXPECT_NE(std::string::npos, log.find("(04)OCTETSTR        *: ........"));
  // The ordinary text has 6 octets like one of the communities, and it keeps both its length and
  // its content.
  EXPECT_NE(std::string::npos, log.find("(04)OCTETSTR        6: Room 4"));

  // The octets on the wire are not affected.
  std::string wire(reinterpret_cast<const char*>(request.GetPacketData()),
                   static_cast<size_t>(request.GetPacketLen()));
  // Masking applies to the printed text only; a mask written into the packet's own data would send
  // a wrong community.
  EXPECT_NE(std::string::npos, wire.find("quill"));
  EXPECT_NE(std::string::npos, wire.find("s3cret"));
}

TEST_F(SNMPTrace, ReceivedCounterPrintsAsUnknownWithItsOctets) {
  FieldPack root;
  Bytes in = Hex("30 04 41 02 01 00");
  root.SetFieldArray(in.data(), static_cast<int>(in.size()));
  // The result is the number of octets taken: 2 of header and 4 of content.
  ASSERT_EQ(6, root.ArrayToList());
  NewLines();
  // The arguments are the depth and position printed for the root; its child is printed one level
  // deeper and counted from 0, hence 03-00.
  root.DebugPrint(2, 3);
  const std::vector<std::string> expected = {
      "FieldPack::DebugPrint\t02-03: (30)SEQUENCE        4: ",
      "FieldPack::DebugPrint\t03-00: (41)unknown         2: 01 00 ",
  };
  EXPECT_EQ(expected, NewLines());
}

}  // namespace
