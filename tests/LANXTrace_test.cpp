// The trace lines of the LANX frame operations and the packet list, read
// back from a temporary log file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/runtime/Trace.h>
#include "LANXTestFrames.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Runs LANX frame and packet-list operations one at a time and compares the lines each one traces
// with an expected list. Each case pairs a name with a lambda and its lines, and Expect takes them
// as one table. The lambdas capture the test's locals by reference, so cases share an engine, a
// frame buffer or a packet list, and what one case leaves behind is the starting state of the
// next. The order of the table therefore matters.
class LANXTrace : public TraceCaseFixture {};

TEST_F(LANXTrace, Frames) {
  CLANX lanx;
  BYTE frame[PACKET_DATA_SIZE];
  const BYTE data[5] = {1, 2, 3, 4, 5};
  // One byte, then the six of the MAC: in the reply to 00-0010 the MAC field starts at data offset
  // 1.
  Bytes macReply(7, 0);
  std::memcpy(macReply.data() + 1, kMAC, 6);
  // Filled by the enciphered request case and read by the deciphered reply case, which must come
  // after it.
  Bytes enciphered;
  Expect({
      {"plain request",
       [&] { lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data, 5); },
       {"CLANX::MakePacket\tplane data"}},
      {"password setup without encryption type",
       [&] { lanx.MakePacket(frame, 'S', 0, 1, 0x0065, 0, data, 5); },
       {"CLANX::MakePacket\tunknown encryption type", "CLANX::MakePacket\tplane data"}},
      {"enciphered request",
       [&] {
         // The setting stays on the engine, so the cases that expect plain data have to stand
         // before this one.
         lanx.SetForceEncrypt(TRUE, LANX_ENCRYPTION_MODE0, kMAC);
         int n = lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data, 5);
         // Keeps the returned length only: 14 header bytes and 6 enciphered ones, 20 in all.
         enciphered.assign(frame, frame + n);
       },
       {"CLANX::MakePacket\tencryption type mode 0",
        "CLANX::MakePacket\tencrypted data size [6] from [5]"}},
      {"deciphered reply",
       [&] {
         // Passed by address because deciphering changes the length; the data go from 6 bytes back
         // to 5.
         int n = static_cast<int>(enciphered.size());
         lanx.DecryptReceivedFrame(enciphered.data(), &n);
       },
       {"CLANX::OnReceive\tencryption type mode 0",
        "CLANX::OnReceive\tdecrypted data size [5] from [6]"}},
      {"reply of unknown encryption type",
       [&] {
         // Replaces the mode set by the enciphered request case; 7 is a type the engine does not
         // know.
         lanx.SetForceEncrypt(TRUE, 7, kMAC);
         Bytes f = Frame('q', 0, 0x10, 0, Bytes(6));
         int n = static_cast<int>(f.size());
         lanx.DecryptReceivedFrame(f.data(), &n);
       },
       {"CLANX::OnReceive\tunknown encryption type 07"}},
      {"short reply",
       [&] {
         // One byte less than the 14-byte header.
         Bytes f(13, 'K');
         CLANX::CheckReplyPacket(f.data(), 13, kMAC, 0);
       },
       {"CLANX::CheckReplyPacket\tinvalid packet length"}},
      {"MAC compared",
       [&] {
         // The two MACs differ in the last byte only, and the traced line gives the frame's MAC
         // first, then the expected one.
         Bytes f = Frame('q', 0, 0x10, 0, macReply);
         CLANX::CheckReplyPacket(f.data(), static_cast<int>(f.size()), kOtherMAC, 0);
       },
       {"CLANX::CheckReplyPacket\t0000481A2B3C : 0000481A2B3D"}},
      {"unsupported accepted",
       [&] {
         // Result 0xFF00 with no data: the last argument, 1, lets the reply pass as not supported.
         Bytes f = Frame('q', 0, 0x10, 0xFF00, {});
         CLANX::CheckReplyPacket(f.data(), static_cast<int>(f.size()), kMAC, 1);
       },
       {"CLANX::CheckReplyPacket\tnot support function"}},
      {"unsupported without the flag",
       [&] {
         // The same frame with 0 goes on to the MAC lookup, which fails because there are no data
         // to hold parameter 00001007.
         Bytes f = Frame('q', 0, 0x10, 0xFF00, {});
         CLANX::CheckReplyPacket(f.data(), static_cast<int>(f.size()), kMAC, 0);
       },
       {"CLANX::GetReplyParam\tnot found parameter value 00001007"}},
  });
}

TEST_F(LANXTrace, ReadersAndWriter) {
  // 14 header and 23 data bytes make the 37 passed below; the case that passes 20 leaves only 6
  // data bytes, too few for parameter 00001009.
  Bytes reply = Frame('q', 0, 0x10, 0, Bytes(23));
  _PARAMETER param = {};
  CPacketList list;
  // The packet is only added, never marked complete, so both packet readers refuse it. The
  // emptying cases come last because those readers need GetAt(0).
  list.AddPacket(reply.data(), static_cast<int>(reply.size()));
  BYTE buffer[PACKET_DATA_SIZE];
  Expect({
      {"unknown id",
       [&] { CLANX::GetReplyParam(reply.data(), 37, 0x0000640A, &param); },
       {"CLANX::GetReplyParam\tnot found parameter id 0000640A"}},
      {"setup row",
       [&] { CLANX::GetReplyParam(reply.data(), 37, 0x00001003, &param); },
       {"CLANX::GetReplyParam\tlogical error"}},
      {"beyond the data",
       [&] { CLANX::GetReplyParam(reply.data(), 20, 0x00001009, &param); },
       {"CLANX::GetReplyParam\tnot found parameter value 00001009"}},
      {"setup reader, reply row",
       [&] { CLANX::GetSetupParam(reply.data(), 37, 0x00001009, &param); },
       {"CLANX::GetSetupParam\tlogical error"}},
      {"reply packet not complete",
       [&] { CLANX::GetReplyParam(list.GetAt(0), 0x1009, &param); },
       {"CLANX::GetReplyParam\tpacket is not reply"}},
      {"setup packet not complete",
       [&] { CLANX::GetSetupParam(list.GetAt(0), 0x1003, &param); },
       {"CLANX::GetSetupParam\tpacket is not setup"}},
      {"writer, unknown id",
       [&] {
         _PARAMETER p = {PARAM_OCTET, buffer, 1};
         CLANX::SetSetupParam(buffer, 512, 0x0000640A, &p);
       },
       {"CLANX::SetSetupParam\tnot found parameter id 0000640A"}},
      {"writer, kind mismatch",
       [&] {
         // The id is known here, unlike in the case before; it is the PARAM_BOOL kind that does
         // not fit its row.
         _PARAMETER p = {PARAM_BOOL, buffer, 4};
         CLANX::SetSetupParam(buffer, 512, 0x00001003, &p);
       },
       {"CLANX::SetSetupParam\tlogical error"}},
      {"setup data length",
       [&] { CLANX::GetSetupDataFieldLength(0, 0x0100); },
       {"CLANX::GetSetupDataFieldLength\t00-0100 length 11"}},
      {"emptying a list", [&] { list.DeleteAllItems(); }, {"CPacketList::DeleteAllItems"}},
      {"emptying an empty list", [&] { list.DeleteAllItems(); }, {"CPacketList::DeleteAllItems"}},
  });
}

}  // namespace
