/*
 * Exercises the LANX frame code from both ends: frames are built, enciphered, deciphered, judged
 * as replies and searched for parameter fields. A frame is a 14-byte header, which carries
 * category, code, result and data length, followed by up to 498 data bytes. A parameter id names a
 * row of g_LANXParseInfo, and that row's offset and length say where the readers, the writer and
 * the MAC check must look. Many tests are tables of named cases run in a loop. Cipher tests use
 * either an explicit _LANX_CIPHER_STATE or the setting forced on an engine object.
 */
#include <zevo/lanx/LANX.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LANXTestFrames.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// EXPECT_GE records an unknown id but does not leave the function, and an ASSERT macro cannot be
// used where a value is returned. A negative index is therefore swapped for LANX_PARAM_ROWS, so
// the array is not read below its start.
const PARSE_INFO& Row(DWORD dwParamID) {
  int n = CLANX::FindParseInfoIndex(dwParamID);
  EXPECT_GE(n, 0) << std::hex << dwParamID;
  return g_LANXParseInfo[n < 0 ? LANX_PARAM_ROWS : n];
}

// Reaches the engine's protected parts.
class TestLANX : public CLANX {
 public:
  using CLANX::BuildFrame;
  using CLANX::DecryptFrame;
  using CLANX::m_RequestList;
};

// CheckReplyPacket on the whole frame.
int Check(Bytes f, const BYTE* pMAC, int fAccept) {
  // The length passed is always the vector's own size. Cases that need to state a different length
  // call CheckReplyPacket directly.
  return CLANX::CheckReplyPacket(f.data(), static_cast<int>(f.size()), pMAC, fAccept);
}

}  // namespace

// ---- CheckReplyPacket -------------------------------------------------------

TEST(LANXCheckReply, Framing) {
  // A reply needs 14 to 512 bytes, the magic, a known lower-case letter and a length field equal
  // to the bytes given less the header. With three data bytes a field of 2 or 4 is refused, and so
  // is a field of 3 once one byte is cut, since 16 - 14 leaves 2. The upper bound covers the whole
  // frame: 14 + 498 = 512 passes, 14 + 499 = 513 does not.
  struct Case {
    const char* pszName;
    Bytes frame;
    int nCut;  // bytes left off the end when passing the frame
    bool fOk;
  };
  // Spoils the last of the five magic letters and leaves the rest valid, so a refusal can come
  // from the magic alone.
  Bytes badMagic = Frame('q', 0, 0x11, 0, {});
  badMagic[4] = 'P';
  const Case cases[] = {
      {"empty", Frame('q', 0, 0x11, 0, {}), 14, false},
      {"13 bytes", Frame('q', 0, 0x11, 0, {}), 1, false},
      {"14 bytes, data length 1", Frame('q', 0, 0x11, 0, {}, 1), 0, false},
      {"wrong magic", badMagic, 0, false},
      {"request letter", Frame('Q', 0, 0x11, 0, {}), 0, false},
      {"unknown letter", Frame('x', 0, 0x11, 0, {}), 0, false},
      {"length field short", Frame('q', 0, 0x11, 0, Pattern(3), 2), 0, false},
      {"length field long", Frame('q', 0, 0x11, 0, Pattern(3), 4), 0, false},
      {"length field beyond the bytes given", Frame('q', 0, 0x11, 0, Pattern(3)), 1, false},
      {"above 512 bytes", Frame('q', 0, 0x11, 0, Pattern(499)), 0, false},
      {"512 bytes", Frame('q', 0, 0x11, 0, Pattern(498)), 0, true},
      {"header only", Frame('q', 0, 0x11, 0, {}), 0, true},
      {"p", Frame('p', 0, 0x11, 0, Pattern(4)), 0, true},
      {"i", Frame('i', 0, 0x11, 0, Pattern(4)), 0, true},
      {"s", Frame('s', 0, 0x11, 0, Pattern(4)), 0, true},
      {"c", Frame('c', 0, 0x11, 0, Pattern(4)), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Bytes f = c.frame;
    int n = static_cast<int>(f.size()) - c.nCut;
    // A null MAC and fAccept 0 keep the address and result rules out of play, so the outcome
    // depends on the framing.
    EXPECT_EQ(CLANX::CheckReplyPacket(f.data(), n, nullptr, 0) != 0, c.fOk);
  }
  Bytes f = Frame('q', 0, 0x11, 0, {});
  // A negative length counts as too short. The null frame is refused although 14 would be an
  // acceptable length.
  EXPECT_FALSE(CLANX::CheckReplyPacket(f.data(), -5, nullptr, 0));
  EXPECT_FALSE(CLANX::CheckReplyPacket(nullptr, 14, kMAC, 0));
}

// Every entry of the MAC field table names a MACAddress row of its request
// in the right direction.
TEST(LANXCheckReply, MACFieldTableNamesMACRows) {
  for (const _LANX_MAC_FIELD& m : g_LANXMACField) {
    for (DWORD dwID : {m.dwReplyID, m.dwSetupID}) {
      // LANX_PARAM_END in a column means that the request has no MAC field in that direction, so
      // there is no row to look up.
      if (dwID == LANX_PARAM_END) {
        continue;
      }
      const PARSE_INFO& row = Row(dwID);
      SCOPED_TRACE(testing::Message() << std::hex << dwID);
      EXPECT_STREQ(row.szName, "MACAddress");
      EXPECT_EQ(row.dwLength, 6u);
      EXPECT_EQ(row.bCategory, m.bCategory);
      EXPECT_EQ(row.wCode, m.wCode);
      // An id from the reply column must belong to a row with bReply 1, one from the setup column
      // to a row with 0. Swapped columns would make the check read the address at the offset of
      // the other layout.
      EXPECT_EQ(row.bReply, dwID == m.dwReplyID ? 1 : 0);
    }
  }
  // A few entries as listed.
  EXPECT_EQ(g_LANXMACField[0].dwReplyID, 0x00000004u);
  // Entry 0 has a reply field only and entry 21 a setup field only, so the end marker is pinned in
  // both columns. The ids carry the category in the top byte and the code in the middle two:
  // 0x03000000 belongs to 03-0000, 0x00001009 to 00-0010.
  EXPECT_EQ(g_LANXMACField[0].dwSetupID, LANX_PARAM_END);
  EXPECT_EQ(g_LANXMACField[15].dwReplyID, 0x0000630Bu);
  EXPECT_EQ(g_LANXMACField[21].dwReplyID, LANX_PARAM_END);
  EXPECT_EQ(g_LANXMACField[21].dwSetupID, 0x03000000u);
}

// For every request of the MAC table and every reply letter: the field is
// found and compared, or (no field) the reply passes unchecked. A 'c' reply
// is compared through the field of the 'i'/'s' column.
TEST(LANXCheckReply, ComparesTheMACFieldOfEachRequest) {
  for (const _LANX_MAC_FIELD& m : g_LANXMACField) {
    for (char cType : {'p', 'q', 'i', 's', 'c'}) {
      // 'p' and 'q' replies use the reply layout; 'i', 's' and 'c' use the setup layout, where the
      // MAC may sit at another offset or be absent.
      bool fRead = cType == 'p' || cType == 'q';
      DWORD dwID = fRead ? m.dwReplyID : m.dwSetupID;
      SCOPED_TRACE(testing::Message()
                   << std::hex << int(m.bCategory) << "-" << m.wCode << " " << cType);
      if (dwID == LANX_PARAM_END) {
        Bytes f = Frame(cType, m.bCategory, m.wCode, 0, Pattern(64));
        EXPECT_TRUE(Check(f, kMAC, 0));
        continue;
      }
      const PARSE_INFO& row = Row(dwID);
      // The data ends exactly with the last MAC byte: a field at offset 1 gives 7 bytes. That
      // makes the shortened frame below miss the field by a single byte.
      Bytes data(row.dwOffset + 6, 0x77);
      std::memcpy(data.data() + row.dwOffset, kMAC, 6);
      EXPECT_TRUE(Check(Frame(cType, m.bCategory, m.wCode, 0, data), kMAC, 0));
      EXPECT_FALSE(Check(Frame(cType, m.bCategory, m.wCode, 0, data), kOtherMAC, 0));
      // The field must be inside the frame.
      data.pop_back();
      // A request known to have a MAC field is refused when the field is cut off; it must not pass
      // as if it had none.
      EXPECT_FALSE(Check(Frame(cType, m.bCategory, m.wCode, 0, data), kMAC, 0));
    }
  }
}

TEST(LANXCheckReply, ResultAndRequestRules) {
  Bytes mac1010(7, 0);  // 00-0010 reply data up to its MAC field (offset 1)
  std::memcpy(mac1010.data() + 1, kOtherMAC, 6);
  struct Case {
    const char* pszName;
    Bytes frame;
    const BYTE* pMAC;
    int fAccept;
    bool fOk;
  };
  // With fAccept set, a result with high byte 0xFF passes whatever the MAC data holds, while
  // 0xFEFF is still refused on a wrong MAC. A 'p' reply to 00-0006 or 01-0006 may report 0xFF00
  // without MAC data even with the flag clear. For 00-0006, data that is present must still match,
  // and a success result needs it. A null expected MAC switches the comparison off.
  const Case cases[] = {
      {"unsupported, flag set, no data", Frame('q', 0, 0x10, 0xFF00, {}), kMAC, 1, true},
      {"unsupported, flag set, wrong MAC", Frame('q', 0, 0x10, 0xFFFF, mac1010), kMAC, 1, true},
      {"unsupported, no flag", Frame('q', 0, 0x10, 0xFF00, {}), kMAC, 0, false},
      {"error result, flag set, wrong MAC", Frame('q', 0, 0x10, 0xFEFF, mac1010), kMAC, 1, false},
      {"00-0006 p unsupported without MAC", Frame('p', 0, 0x06, 0xFF00, {}), kMAC, 0, true},
      {"00-0006 q unsupported without MAC", Frame('q', 0, 0x06, 0xFF00, {}), kMAC, 0, false},
      {"00-0006 p success without MAC", Frame('p', 0, 0x06, 0x0000, {}), kMAC, 0, false},
      {"00-0006 p unsupported, wrong MAC", Frame('p', 0, 0x06, 0xFF00, Pattern(6)), kMAC, 0, false},
      {"01-0006 p unsupported without MAC", Frame('p', 1, 0x06, 0xFF00, {}), kMAC, 0, true},
      {"request without MAC field", Frame('q', 0, 0x11, 0, Pattern(8)), kMAC, 0, true},
      {"no expected MAC", Frame('q', 0, 0x10, 0, mac1010), nullptr, 0, true},
      {"03-0000 setup column", Frame('s', 3, 0x00, 0, Pattern(6)), kMAC, 0, false},
      {"03-0000 reply column is empty", Frame('q', 3, 0x00, 0, Pattern(6)), kMAC, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(Check(c.frame, c.pMAC, c.fAccept) != 0, c.fOk);
  }
}

// ---- Readers ------------------------------------------------------------------

TEST(LANXReaders, FrameForms) {
  // The two readers accept rows of their own direction only, so reader and parameter id must agree
  // unless the mismatch is what the case tests.
  enum Reader { kReply, kSetup };
  struct Case {
    const char* pszName;
    Reader reader;
    Bytes frame;
    int nCut;  // bytes left off the end when passing the frame
    DWORD dwParamID;
    bool fOk;
  };
  // Row 0x00001009 is 4 bytes at offset 9, so 13 data bytes are enough and 12 are not. The reply
  // reader respects both limits: a length field of 12 is refused although 23 bytes are there, and
  // so is a cut of 11, which leaves 12. The setup reader goes by the bytes given and ignores the
  // length field, which is why a field of 0 passes.
  const Case cases[] = {
      {"reply field", kReply, Frame('q', 0, 0x10, 0, Pattern(23)), 0, 0x00001009, true},
      {"reply field ends with the data", kReply, Frame('q', 0, 0x10, 0, Pattern(13)), 0, 0x00001009,
       true},
      {"reply field beyond the data", kReply, Frame('q', 0, 0x10, 0, Pattern(12)), 0, 0x00001009,
       false},
      {"reply field beyond the data length field", kReply, Frame('q', 0, 0x10, 0, Pattern(23), 12),
       0, 0x00001009, false},
      {"reply field beyond the bytes given", kReply, Frame('q', 0, 0x10, 0, Pattern(23)), 11,
       0x00001009, false},
      {"setup field beyond the data length field", kSetup, Frame('s', 0, 0x10, 0, Pattern(23), 0),
       0, 0x00001003, true},
      {"setup field beyond the bytes given", kSetup, Frame('s', 0, 0x10, 0, Pattern(23)), 11,
       0x00001003, false},
      {"reply reader, setup row", kReply, Frame('q', 0, 0x10, 0, Pattern(23)), 0, 0x00001003,
       false},
      {"setup reader, reply row", kSetup, Frame('s', 0, 0x10, 0, Pattern(23)), 0, 0x00001009,
       false},
      {"reply reader, unknown id", kReply, Frame('q', 0, 0x64, 0, Pattern(20)), 0, 0x0000640A,
       false},
      {"setup reader, unknown id", kSetup, Frame('s', 0, 0x64, 0, Pattern(20)), 0, 0x0000640A,
       false},
      {"other request", kReply, Frame('q', 0, 0x11, 0, Pattern(23)), 0, 0x00001009, false},
      {"other category", kReply, Frame('q', 1, 0x10, 0, Pattern(23)), 0, 0x00001009, false},
      {"shorter than a header", kSetup, Frame('s', 0, 0x10, 0, {}), 4, 0x00001000, false},
      {"renumbered row", kReply, Frame('q', 0, 0x64, 0, Pattern(20)), 0, 0x00006410, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Bytes f = c.frame;
    int n = static_cast<int>(f.size()) - c.nCut;
    _PARAMETER param = {};
    BOOL fOk = c.reader == kReply ? CLANX::GetReplyParam(f.data(), n, c.dwParamID, &param)
                                  : CLANX::GetSetupParam(f.data(), n, c.dwParamID, &param);
    // Fatal on purpose: the checks below read param, which has meaning only after a successful
    // call.
    ASSERT_EQ(fOk != 0, c.fOk);
    if (c.fOk) {
      const PARSE_INFO& row = Row(c.dwParamID);
      // The value is a pointer into the caller's frame, not a copy, so f has to outlive the use of
      // param.
      EXPECT_EQ(param.pValue, f.data() + LANX_HEADER_SIZE + row.dwOffset);
      EXPECT_EQ(param.dwLength, row.dwLength);
      EXPECT_EQ(param.dwType, row.dwType);
    }
  }
  _PARAMETER param;
  EXPECT_FALSE(CLANX::GetReplyParam(static_cast<BYTE*>(nullptr), 20, 0x00001009, &param));
}

TEST(LANXReaders, PacketForms) {
  Bytes reply = Frame('q', 0, 0x10, 0, Pattern(23));
  // A setup echo holding less than its layout: the packet form reads the
  // stored block, which is cleared beyond the frame.
  Bytes echo = Frame('s', 0, 0x10, 0, Pattern(4));
  // The list stores the frames in packets of its own. The pointers expected below lie in the
  // stored bData, not in reply or echo.
  CPacketList list;
  ASSERT_TRUE(list.AddPacket(reply.data(), static_cast<int>(reply.size())));
  ASSERT_TRUE(list.AddPacket(echo.data(), static_cast<int>(echo.size())));
  _PACKET* pReply = list.GetAt(0);
  _PACKET* pEcho = list.GetAt(1);
  _PARAMETER param = {};

  // Not yet marked complete: both forms refuse.
  EXPECT_FALSE(CLANX::GetReplyParam(pReply, 0x00001009, &param));
  EXPECT_FALSE(CLANX::GetSetupParam(pEcho, 0x00001005, &param));
  EXPECT_FALSE(CLANX::GetReplyParam(static_cast<_PACKET*>(nullptr), 0x00001009, &param));
  EXPECT_FALSE(CLANX::GetSetupParam(static_cast<_PACKET*>(nullptr), 0x00001005, &param));

  // bReply is the mark that both packet forms wait for. Once it is set, the calls refused above
  // succeed on the same data.
  pReply->bReply = 1;
  pEcho->bReply = 1;
  ASSERT_TRUE(CLANX::GetReplyParam(pReply, 0x00001009, &param));
  EXPECT_EQ(param.pValue, pReply->bData + LANX_HEADER_SIZE + 9);
  ASSERT_TRUE(CLANX::GetSetupParam(pEcho, 0x00001005, &param));  // Gateway 17/4
  EXPECT_EQ(param.pValue, pEcho->bData + LANX_HEADER_SIZE + 17);
  // The field starts at 17 but the echo holds 4 data bytes, so this 0 comes from the cleared part
  // of the block. The frame form of the setup reader would refuse the same field as beyond the
  // bytes given.
  EXPECT_EQ(param.pValue[0], 0);

  // A stored reply is read only within its valid bytes.
  pReply->dwLength = LANX_HEADER_SIZE + 12;
  // The field needs 14 + 9 + 4 = 27 bytes and the packet now claims 26. The reply reader honours
  // dwLength here, where the setup reader above read past it.
  EXPECT_FALSE(CLANX::GetReplyParam(pReply, 0x00001009, &param));
}

TEST(LANXReaders, MemberFormWalksTheRequestList) {
  TestLANX lanx;
  // Nothing in this test sets bReply, yet the lookup below succeeds, so the member form does not
  // depend on that mark as the packet form does.
  Bytes probe = Frame('P', 0, 0x00, 0, {});
  Bytes first = Frame('q', 0, 0x10, 0, Pattern(23, 0x10));
  Bytes second = Frame('q', 0, 0x10, 0, Pattern(23, 0x80));
  Bytes dns = Frame('Q', 0, 0x11, 0, {});
  for (const Bytes* p : {&probe, &first, &second, &dns}) {
    ASSERT_TRUE(lanx.m_RequestList.AddPacket(p->data(), static_cast<int>(p->size())));
  }
  _PARAMETER param = {};
  ASSERT_TRUE(lanx.GetReplyParam(0x00001009, &param));
  // Entries 1 and 2 both answer 00-0010 with different data. The earlier one wins, and the probe
  // before it is passed over because it belongs to another request.
  EXPECT_EQ(param.pValue, lanx.m_RequestList.GetAt(1)->bData + LANX_HEADER_SIZE + 9);
  EXPECT_EQ(param.dwLength, 4u);

  struct Case {
    DWORD dwParamID;
    const char* pszWhy;
  };
  const Case refused[] = {
      {0x00000004, "the 00-0000 entry is still the request"},
      {0x00001104, "the 00-0011 entry holds no data"},
      {0x00001003, "setup row"},
      {0x00002002, "no entry for 00-0020"},
      {0x0000640A, "unknown id"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(lanx.GetReplyParam(c.dwParamID, &param)) << c.pszWhy;
  }
}

// ---- SetSetupParam ------------------------------------------------------------

TEST(LANXWriter, SetSetupParam) {
  // The buffer is a bare data block without a header, so a value lands at the row's dwOffset
  // itself. The kind must match the row, and the length may fall short of the field but not exceed
  // it. Row 0x00005204 starts at offset 10, so 485 elements end at 495: a buffer of 495 is enough,
  // one of 494 is not.
  struct Case {
    const char* pszName;
    DWORD dwParamID;
    DWORD dwType;
    DWORD dwLength;
    int nSize;
    bool fOk;
  };
  const Case cases[] = {
      {"single value", 0x00001003, PARAM_OCTET, 4, 512, true},
      {"shorter value", 0x00001003, PARAM_OCTET, 2, 512, true},
      {"kind mismatch", 0x00001003, PARAM_BOOL, 4, 512, false},
      {"longer than the field", 0x00001003, PARAM_OCTET, 5, 512, false},
      {"whole array", 0x00001203, PARAM_OCTET, 32, 512, true},
      {"array too long", 0x00001203, PARAM_OCTET, 33, 512, false},
      {"array of 485 elements", 0x00005204, PARAM_OCTET, 485, 512, true},
      {"one element too many", 0x00005204, PARAM_OCTET, 486, 512, false},
      {"reply row", 0x00001009, PARAM_OCTET, 4, 512, false},
      {"unknown id", 0x0000640A, PARAM_NUMBER, 1, 512, false},
      {"buffer just large enough", 0x00005204, PARAM_OCTET, 485, 495, true},
      {"buffer too small", 0x00005204, PARAM_OCTET, 485, 494, false},
  };
  const Bytes value = Pattern(512, 0x41);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Bytes buffer(512, 0xEE);
    _PARAMETER param = {c.dwType, const_cast<BYTE*>(value.data()), c.dwLength};
    ASSERT_EQ(CLANX::SetSetupParam(buffer.data(), c.nSize, c.dwParamID, &param) != 0, c.fOk);
    // The 0xEE fill exposes stray writes, because all 512 bytes are compared. After a short value
    // the rest of the field must still be 0xEE, and after a refusal nothing may have changed.
    Bytes expected(512, 0xEE);
    if (c.fOk) {
      DWORD dwOffset = Row(c.dwParamID).dwOffset;
      std::memcpy(expected.data() + dwOffset, value.data(), c.dwLength);
    }
    EXPECT_EQ(buffer, expected);
  }
  Bytes buffer(512, 0);
  _PARAMETER noValue = {PARAM_OCTET, nullptr, 4};
  // A null value pointer with a non-zero length is refused, as is a null parameter.
  EXPECT_FALSE(CLANX::SetSetupParam(buffer.data(), 512, 0x00001003, &noValue));
  EXPECT_FALSE(CLANX::SetSetupParam(buffer.data(), 512, 0x00001003, nullptr));
}

// ---- MakePacket and deciphering -----------------------------------------------

TEST(LANXMakePacket, WritesTheHeader) {
  TestLANX lanx;
  BYTE frame[PACKET_DATA_SIZE];
  const Bytes data = {0xA1, 0xB2, 0xC3};
  ASSERT_EQ(lanx.MakePacket(frame, 'Q', 0x01, 0x07, 0x0031, 0x1234, data.data(), 3), 17);
  // Code, result and length are stored high byte first: 0x1234 becomes 12 34 and the length 3
  // becomes 00 03. The return value is the whole frame, 14 + 3 = 17.
  const Bytes expected = {'K',  'A',  'L',  'D',  'O',  'Q',  0x01, 0x07, 0x00,
                          0x31, 0x12, 0x34, 0x00, 0x03, 0xA1, 0xB2, 0xC3};
  EXPECT_EQ(Bytes(frame, frame + 17), expected);
  // Null data is valid together with length 0 and gives a bare header; with length 3, as below,
  // the call returns 0.
  EXPECT_EQ(lanx.MakePacket(frame, 'P', 0, 0xFF, 0, 0, nullptr, 0), LANX_HEADER_SIZE);

  // One byte more than a frame can carry, so the call with 499 has real data behind its pointer
  // and its 0 comes from the limit.
  const Bytes big = Pattern(LANX_MAX_DATA + 1);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x10, 0, big.data(), LANX_MAX_DATA), 512);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x10, 0, big.data(), LANX_MAX_DATA + 1), 0);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x10, 0, big.data(), -1), 0);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x10, 0, nullptr, 3), 0);
  EXPECT_EQ(lanx.MakePacket(nullptr, 'S', 0, 1, 0x10, 0, big.data(), 3), 0);
}

// Which requests are enciphered, by the encryption values in force. Five data
// bytes: an enciphered frame is 20 bytes (data rounded up to even), a plain
// one 19; the length field holds 5 either way.
TEST(LANXMakePacket, EnciphersByRule) {
  const _LANX_CIPHER_STATE none = {FALSE, 0, {0}};
  const _LANX_CIPHER_STATE cardMode0 = {
      TRUE, LANX_ENCRYPTION_MODE0, {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C}};
  const _LANX_CIPHER_STATE plainCardOfType1 = {
      FALSE, LANX_ENCRYPTION_MODE0, {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C}};
  const _LANX_CIPHER_STATE unknownType = {TRUE, 2, {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C}};
  struct Case {
    const char* pszName;
    const _LANX_CIPHER_STATE* pState;
    BYTE bCategory;
    WORD wCode;
    bool fEnciphered;
  };
  // The card's flag enciphers requests of both categories except discovery. With the flag clear,
  // type LANX_ENCRYPTION_MODE0 still enciphers 00-0052 and 00-0065, which carry secrets; the
  // category counts too, so 01-0052 goes plain. A type of 0 or 2 leaves the data plain, even when
  // the flag is set as in the last case.
  const Case cases[] = {
      {"discovery, enciphering card", &cardMode0, 0, 0x0000, false},
      {"enciphering card", &cardMode0, 0, 0x0010, true},
      {"enciphering card, category 1", &cardMode0, 1, 0x0001, true},
      {"WEP key setup, plain card of type 1", &plainCardOfType1, 0, 0x0052, true},
      {"password setup, plain card of type 1", &plainCardOfType1, 0, 0x0065, true},
      {"other request, plain card of type 1", &plainCardOfType1, 0, 0x0010, false},
      {"category 1, plain card of type 1", &plainCardOfType1, 1, 0x0052, false},
      {"WEP key setup, no encryption values", &none, 0, 0x0052, false},
      {"unknown encryption type", &unknownType, 0, 0x0010, false},
  };
  const Bytes data = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    BYTE frame[PACKET_DATA_SIZE];
    int n = TestLANX::BuildFrame(*c.pState, frame, 'S', c.bCategory, 1, c.wCode, 0, data.data(), 5);
    EXPECT_EQ(n, c.fEnciphered ? 20 : 19);
    // The length field keeps the plain count, not the padded one. It is what lets the receiver
    // drop the padding byte again.
    EXPECT_EQ(frame[12], 0);
    EXPECT_EQ(frame[13], 5);
    bool fPlainData = std::memcmp(frame + LANX_HEADER_SIZE, data.data(), 5) == 0;
    EXPECT_EQ(fPlainData, !c.fEnciphered);
  }
}

// The engine's own encryption values: forced, then released.
TEST(LANXMakePacket, ForcedSetting) {
  TestLANX lanx;
  const Bytes data = {1, 2, 3, 4, 5};
  BYTE frame[PACKET_DATA_SIZE];
  // No forced setting and no record: type 0, so even 00-0052 goes plain.
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0052, 0, data.data(), 5), 19);

  lanx.SetForceEncrypt(TRUE, LANX_ENCRYPTION_MODE0, kMAC);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data.data(), 5), 20);
  // Discovery stays plain under a forced setting as well, 14 + 5 = 19 bytes. The call after it has
  // no data to encipher or pad, so it yields the bare header.
  EXPECT_EQ(lanx.MakePacket(frame, 'I', 0, 0xFF, 0x0000, 0, data.data(), 5), 19);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, nullptr, 0), LANX_HEADER_SIZE);
  lanx.SetForceEncrypt(TRUE, LANX_ENCRYPTION_MODE0, nullptr);  // refused: no key
  // 20 bytes rather than 19 show that the refused call left the earlier forced setting in place.
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data.data(), 5), 20);

  // Unlike a missing key, an unknown type is not refused: it replaces the setting, and the data
  // then goes out plain.
  lanx.SetForceEncrypt(TRUE, 3, kMAC);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data.data(), 5), 19);

  // FALSE ends the forcing even though a valid type and key are passed along with it.
  lanx.SetForceEncrypt(FALSE, LANX_ENCRYPTION_MODE0, kMAC);
  EXPECT_EQ(lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data.data(), 5), 19);
}

TEST(LANXDecrypt, RoundTripsThroughMakePacket) {
  TestLANX lanx;
  lanx.SetForceEncrypt(TRUE, LANX_ENCRYPTION_MODE0, kMAC);
  // Covers odd and even sizes and the upper edge. 497 is padded to 498, so the last two sizes both
  // give a 512-byte frame and only the length field tells them apart.
  for (int nData : {1, 2, 5, 77, 496, 497, 498}) {
    SCOPED_TRACE(nData);
    const Bytes data = Pattern(static_cast<size_t>(nData));
    BYTE frame[PACKET_DATA_SIZE];
    int n = lanx.MakePacket(frame, 'S', 0, 1, 0x0010, 0, data.data(), nData);
    // Rounds the data up to an even count: 5 becomes 6, 77 becomes 78, 496 stays as it is.
    ASSERT_EQ(n, LANX_HEADER_SIZE + ((nData + 1) & ~1));
    Bytes received(frame, frame + n);  // exactly the datagram
    int nLength = n;
    // nLength goes in as the datagram size and comes back as header plus plain data, so any
    // padding byte is gone from the count.
    ASSERT_TRUE(lanx.DecryptReceivedFrame(received.data(), &nLength));
    ASSERT_EQ(nLength, LANX_HEADER_SIZE + nData);
    EXPECT_EQ(Bytes(received.begin() + LANX_HEADER_SIZE, received.begin() + nLength), data);
  }
}

TEST(LANXDecrypt, Rules) {
  // The type is known but the flag is clear. For received frames the flag decides, so this state
  // leaves them as they came.
  const _LANX_CIPHER_STATE none = {FALSE, LANX_ENCRYPTION_MODE0, {1, 2, 3, 4, 5, 6}};
  const _LANX_CIPHER_STATE mode0 = {TRUE, LANX_ENCRYPTION_MODE0, {1, 2, 3, 4, 5, 6}};
  const _LANX_CIPHER_STATE unknownType = {TRUE, 7, {1, 2, 3, 4, 5, 6}};
  struct Case {
    const char* pszName;
    const _LANX_CIPHER_STATE* pState;
    Bytes frame;
    bool fKept;
    int nLengthAfter;  // -1: unchanged, data untouched
  };
  // The length field must fit into the received data: 6 against 4 is refused, 7 against 8 gives 14
  // + 7 = 21. The 514-byte frame is refused although its field of 4 would fit. A 9-byte frame is
  // kept untouched here; rejecting short frames is the work of CheckReplyPacket.
  const Case cases[] = {
      {"card does not encipher", &none, Frame('q', 0, 0x10, 0, Pattern(8)), true, -1},
      {"discovery reply", &mode0, Frame('p', 0, 0x00, 0, Pattern(8)), true, -1},
      {"shorter than a header", &mode0, Bytes(9, 'K'), true, -1},
      {"unknown type", &unknownType, Frame('q', 0, 0x10, 0, Pattern(8)), false, -1},
      {"plain length beyond the data", &mode0, Frame('q', 0, 0x10, 0, Pattern(4), 6), false, -1},
      {"above 512 bytes", &mode0, Frame('q', 0, 0x10, 0, Pattern(500), 4), false, -1},
      {"odd received length", &mode0, Frame('q', 0, 0x10, 0, Pattern(7)), true, 21},
      {"padding dropped", &mode0, Frame('q', 0, 0x10, 0, Pattern(8), 7), true, 21},
      {"no plain data", &mode0, Frame('q', 0, 0x10, 0, Pattern(4), 0), true, 14},
      {"header only", &mode0, Frame('q', 0, 0x10, 0, {}), true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    Bytes f = c.frame;  // exactly the datagram: any overrun is caught by the sanitizers
    int nLength = static_cast<int>(f.size());
    EXPECT_EQ(TestLANX::DecryptFrame(*c.pState, f.data(), &nLength) != 0, c.fKept);
    if (c.nLengthAfter < 0) {
      EXPECT_EQ(nLength, static_cast<int>(f.size()));
      EXPECT_EQ(f, c.frame);
    } else {
      // The data is not compared, because these pattern bytes were never enciphered and have no
      // expected plain form. The round-trip test covers the content.
      EXPECT_EQ(nLength, c.nLengthAfter);
    }
  }
  int nLength = 20;
  EXPECT_FALSE(TestLANX::DecryptFrame(mode0, nullptr, &nLength));
}
