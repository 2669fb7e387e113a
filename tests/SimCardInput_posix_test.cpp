// A card's reader of received datagrams against malformed input: every
// request of the parameter table with every packet type, cut short, padded,
// with lying length fields and random bytes. Nothing may read outside the
// datagram (the asan preset checks), and every reply is a well-formed frame.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sim/SimCard.h"
#include "sim/SimParams.h"

using namespace ZEVOSDK;

namespace {

// A reply the library could store: header, a data length that matches the
// bytes (rounded up to even when enciphered), at most 512 bytes.
void ExpectWellFormed(const SIM_OUTCOME& out, bool fEnciphered) {
  for (const SIM_REPLY& r : out.replies) {
    ASSERT_GE(r.frame.size(), 14u);
    ASSERT_LE(r.frame.size(), 512u);
    EXPECT_EQ(std::string(r.frame.begin(), r.frame.begin() + 5), "KALDO");
    size_t n = (size_t)(r.frame[12] << 8 | r.frame[13]);
    if (fEnciphered) n += n & 1;
    EXPECT_EQ(r.frame.size(), 14 + n);
  }
}

}  // namespace

TEST(SimCardInput, MalformedRequestsAreRefusedOrAnsweredWellFormed) {
  for (bool fEnciphering : {false, true}) {
    SIM_CARD_DESC d;
    d.dwSupportDevice = 0x1F;
    d.bPhysicalType = 2;
    d.wWireless = 3;
    d.cLANXRev = '9';
    d.bEncryptionMode = fEnciphering ? 1 : 0;
    d.bEncryptionType = fEnciphering ? 1 : 0;
    CSimCard card(d, 0x7F010101, 1);
    std::string err;
    ASSERT_TRUE(card.Build(0, &err)) << err;
    std::mt19937 rng(7);
    std::vector<DWORD> keys = CSimParams::Requests(true);
    for (DWORD k : CSimParams::Requests(false)) keys.push_back(k);
    keys.push_back(0x05FFFF);  // a request of no table row
    for (DWORD key : keys) {
      for (char type : {'P', 'Q', 'I', 'S', 'p', 'x'}) {
        for (int variant = 0; variant < 8; ++variant) {
          size_t nData = rng() % 520;
          std::vector<BYTE> f = {'K', 'A', 'L', 'D', 'O', (BYTE)type, (BYTE)(key >> 16),
                                 variant % 2 ? (BYTE)0xFF : d.bDeviceNumber,
                                 (BYTE)(key >> 8), (BYTE)key, 0, 0};
          // The length field: the truth, a lie, or the largest value.
          size_t nField = variant < 4 ? nData : variant < 6 ? rng() % 600 : 0xFFFF;
          f.push_back((BYTE)(nField >> 8));
          f.push_back((BYTE)nField);
          for (size_t i = 0; i < nData; ++i) f.push_back((BYTE)rng());
          // The setup MAC field holds the card's MAC in half the cases, so
          // the frames reach the lock and settings code.
          const SIM_FIELD_ROW* mac =
              CSimParams::Find((BYTE)(key >> 16), (WORD)key, false, "MACAddress");
          if (mac && variant % 4 < 2 && 14 + mac->dwOffset + 6 <= f.size())
            std::copy(d.bMAC, d.bMAC + 6, f.begin() + 14 + mac->dwOffset);
          // Cut the datagram anywhere, header included.
          size_t nSend = variant == 7 ? rng() % (f.size() + 1) : f.size();
          // A copy of exactly the bytes sent, so that a read past them is
          // a read past the buffer.
          std::vector<BYTE> sent(f.begin(), f.begin() + nSend);
          SIM_OUTCOME out = card.Handle(sent.data(), sent.size(), "127.0.0.2:4000", variant % 2, 0);
          ExpectWellFormed(out, fEnciphering && key != 0);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}
