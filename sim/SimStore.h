// The settings of one virtual card: for each request it answers, the data
// block of its reply, addressed field by field through the parameter table.
//
// A request is supported when the store holds a block for it. A block starts
// at the request's fixed reply length (every single field zero, every array
// empty); writing an array field replaces the whole array, and the block's
// data length follows the array contents (offset + bytes written), so that
// variable-length replies (DNS server lists, printer names, device ID
// strings) come out as long as their contents.
//
// Requests that have setup fields but no reply fields (WEP keys, the wireless
// pass phrase) keep the data of their last accepted setup frame in a separate
// write-only area, never sent back.
//
// Not thread-safe; the card that owns it serialises access.
#ifndef ZEVO_SIM_SIMSTORE_H
#define ZEVO_SIM_SIMSTORE_H

#include <map>
#include <string>
#include <vector>

#include "sim/SimParams.h"

namespace ZEVOSDK {

class CSimStore {
 public:
  // Largest data block of a frame (512-byte packet less the 14-byte header).
  static constexpr size_t kMaxData = 498;

  bool Has(BYTE bCategory, WORD wCode) const;
  // Adds an empty block for a request (no-op when present). False when the
  // request has no reply fields in the table.
  bool Add(BYTE bCategory, WORD wCode);
  void Remove(BYTE bCategory, WORD wCode);
  // Keys of the requests held, ascending.
  std::vector<DWORD> Requests() const;

  // Writes a reply field. A single field takes at most its length (the rest
  // is zero); an array takes at most its span and replaces the array. Adds
  // the block when missing. False with a message for an unknown field or a
  // value too long.
  bool SetField(BYTE bCategory, WORD wCode, const std::string& name, const std::vector<BYTE>& value,
                std::string* pError = nullptr);
  // Reads a reply field: a single field whole, an array as far as written.
  // False when the request or the field is not there.
  bool GetField(BYTE bCategory, WORD wCode, const std::string& name,
                std::vector<BYTE>* pOut) const;

  // Forces the data length of a block (a card whose reply ends early, such as
  // an old card's short discovery reply). Clipped to the block size.
  void SetLength(BYTE bCategory, WORD wCode, size_t nLength);

  // The reply data of a request (empty when it is not held).
  std::vector<BYTE> ReplyData(BYTE bCategory, WORD wCode) const;

  // Write-only setup data of requests without reply fields.
  void SetWritten(BYTE bCategory, WORD wCode, const std::vector<BYTE>& data);
  bool GetWritten(BYTE bCategory, WORD wCode, std::vector<BYTE>* pOut) const;

 private:
  struct BLOCK {
    std::vector<BYTE> data = std::vector<BYTE>(kMaxData, 0);
    size_t nFixed = 0;                 // fixed reply length of the request
    std::map<DWORD, size_t> arrayEnd;  // array field id -> end of its contents
    long nForcedLength = -1;           // SetLength, or -1
    size_t Length() const;
  };
  std::map<DWORD, BLOCK> m_blocks;
  std::map<DWORD, std::vector<BYTE>> m_written;
};

}  // namespace ZEVOSDK

#endif
