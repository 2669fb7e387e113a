// The LANX engine builds frames with its probe record's encryption values.
#include <gtest/gtest.h>

#include <cstring>

#include <zevo/lanx/LANX.h>
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

class RecordLANX : public CLANX {
 public:
  explicit RecordLANX(CProbeInfo* pRecord) { m_pProbeInfo = pRecord; }
};

}  // namespace

TEST(LANXRecordCipher, FramesFollowTheRecord) {
  CardReply card;
  card.encryptionType = 1;
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  ProbeInfoView info(nullptr, &udp, nullptr, card.mac, 1, 1, 0);
  info.AddPacket(ReplyPacket(ProbeReply(card)));
  RecordLANX lanx(&info);
  const BYTE data[5] = {1, 2, 3, 4, 5};
  BYTE frame[PACKET_DATA_SIZE];

  // The record does not encipher: plain data.
  ASSERT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data, 5), 19);
  EXPECT_EQ(std::memcmp(frame + 14, data, 5), 0);

  // Once it does, with type 1 and its MAC as key, the data are enciphered
  // and the frame reads back through the same record.
  info.SetEncrypt(1);
  int nLength = lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data, 5);
  ASSERT_EQ(nLength, 20);
  EXPECT_NE(std::memcmp(frame + 14, data, 5), 0);
  frame[5] = 's';
  ASSERT_TRUE(lanx.DecryptReceivedFrame(frame, &nLength));
  EXPECT_EQ(nLength, 19);
  EXPECT_EQ(std::memcmp(frame + 14, data, 5), 0);
}
