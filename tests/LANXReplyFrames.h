// LANX read replies as a card sends them: data long enough for every reply
// field of the request (as the parameter table lays them out), the card's
// MAC in the request's MAC field. Used by the engine tests, the truncation
// table and the fuzz targets' harness and seeds.
#ifndef ZEVO_TESTS_LANXREPLYFRAMES_H
#define ZEVO_TESTS_LANXREPLYFRAMES_H

#include <algorithm>
#include <cstring>

#include <zevo/lanx/LANX.h>
#include "LANXTestFrames.h"

namespace zevotest {

// The data length of a request's reply: room for every reply field.
inline size_t ReplyDataSize(BYTE bCategory, WORD wCode) {
  size_t n = 0;
  for (int i = 0; i < ZEVOSDK::LANX_PARAM_ROWS; ++i) {
    const ZEVOSDK::PARSE_INFO& row = ZEVOSDK::g_LANXParseInfo[i];
    if (row.bReply && row.bCategory == bCategory && row.wCode == wCode) {
      n = std::max<size_t>(n, row.dwOffset + row.dwLength * (row.dwCount ? row.dwCount : 1));
    }
  }
  return std::min<size_t>(n, ZEVOSDK::LANX_MAX_DATA);
}

// Writes mac into the MAC field of the replies to bCategory-wCode in data
// (reply data), where the field fits.
inline void PutReplyMAC(Bytes& data, BYTE bCategory, WORD wCode, const BYTE* mac) {
  for (const ZEVOSDK::_LANX_MAC_FIELD& m : ZEVOSDK::g_LANXMACField) {
    if (m.bCategory != bCategory || m.wCode != wCode || m.dwReplyID == ZEVOSDK::LANX_PARAM_END) {
      continue;
    }
    const int n = ZEVOSDK::CLANX::FindParseInfoIndex(m.dwReplyID);
    if (n < 0) continue;
    const ZEVOSDK::PARSE_INFO& row = ZEVOSDK::g_LANXParseInfo[n];
    if (row.dwOffset + 6 <= data.size()) std::memcpy(data.data() + row.dwOffset, mac, 6);
  }
}

// A cType reply to bCategory-wCode with the fields a pattern (zeros when
// fPattern is false) and mac in its MAC field.
inline Bytes MACReply(BYTE bCategory, WORD wCode, const BYTE* mac, bool fPattern = false,
                      char cType = 'q', WORD wResult = 0) {
  Bytes data = fPattern ? Pattern(ReplyDataSize(bCategory, wCode))
                        : Bytes(ReplyDataSize(bCategory, wCode), 0);
  PutReplyMAC(data, bCategory, wCode, mac);
  return Frame(cType, bCategory, wCode, wResult, data);
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_LANXREPLYFRAMES_H
