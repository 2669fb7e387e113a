/*
 * Turns one reply of a virtual card into the datagrams to send, damaged as the configured rates
 * draw. Apply hands LANX frames to LieLANX, which edits header fields in place; SNMP messages are
 * split by ReadParts, changed as parts and encoded again by WriteParts. Padding and random octets
 * follow, and copies are made last, so they carry the earlier damage. The draws share one
 * generator, so their number and order decide what later replies show.
 */
#include "sim/SimHostile.h"

#include <algorithm>

#include "sim/SimBer.h"
#include "sim/SimCard.h"
#include "sim/SimFrame.h"

namespace ZEVOSDK {

namespace {

// Indexed by SIM_HOSTILE_KIND, so the order must match the enum; a missing entry would leave a
// null pointer at the end.
const char* const kNames[SIM_HOSTILE_KINDS] = {
    "duplicate",         "late",         "third_address",  "other_request", "other_mac",
    "length_short",      "length_long",  "length_beyond",  "oversized",     "random_bytes",
    "indefinite_length", "deep_nesting", "empty_bindings", "extra_binding",
};

constexpr size_t kOversized = 60000;  // within a UDP datagram over loopback
constexpr size_t kMaxRandom = 600;
constexpr int kDepth = 1000;

// How one BER element's length is written.
enum LIE { LIE_NONE, LIE_SHORT, LIE_LONG, LIE_BEYOND, LIE_INDEFINITE };

// Appends one element with its length as the lie says.
void Element(std::vector<BYTE>* pOut, BYTE bType, const std::vector<BYTE>& content, LIE lie) {
  pOut->push_back(bType);
  size_t n = content.size();
  if (lie == LIE_INDEFINITE) {
    // 0x80 gives no length, so the two zero octets after the content have to mark its end.
    pOut->push_back(0x80);
    pOut->insert(pOut->end(), content.begin(), content.end());
    pOut->push_back(0x00);  // end-of-contents
    pOut->push_back(0x00);
    return;
  }
  if (lie == LIE_BEYOND) {
    // Long form: 0x84 says that four length octets follow, here 0x7FFFFF00.
    const BYTE far[] = {0x84, 0x7F, 0xFF, 0xFF, 0x00};
    pOut->insert(pOut->end(), far, far + sizeof far);
    pOut->insert(pOut->end(), content.begin(), content.end());
    return;
  }
  // Only the stated length moves, the content is written whole: 10 octets are stated as 9 or 11.
  // Empty content cannot be one short and keeps 0.
  if (lie == LIE_SHORT && n > 0) --n;
  if (lie == LIE_LONG) ++n;
  CSimBer::AppendLength(pOut, n);
  pOut->insert(pOut->end(), content.begin(), content.end());
}

std::vector<BYTE> Octets(const SIM_BER_ELEMENT& e) {
  return std::vector<BYTE>(e.pContent, e.pContent + e.nLength);
}

// The parts of a GetResponse the agent built (well-formed, definite
// lengths), to be written again with faults.
struct SNMP_PARTS {
  std::vector<BYTE> version, community, id, status, index;
  BYTE bPdu = 0;
  std::vector<std::vector<BYTE>> bindings;  // contents of each binding SEQUENCE
};

// Walks down message, PDU and binding list in their fixed order. *p may already be filled when the
// last check fails, so callers must go by the result.
bool ReadParts(const std::vector<BYTE>& m, SNMP_PARTS* p) {
  CSimBer msg(m.data(), m.size());
  SIM_BER_ELEMENT top, version, community, pdu, id, status, index, list;
  if (!msg.Next(CSimBer::kSequence, &top)) return false;
  CSimBer body(top.pContent, top.nLength);
  if (!body.Next(CSimBer::kInteger, &version) || !body.Next(CSimBer::kOctetString, &community) ||
      !body.Next(&pdu))
    return false;
  CSimBer fields(pdu.pContent, pdu.nLength);
  if (!fields.Next(CSimBer::kInteger, &id) || !fields.Next(CSimBer::kInteger, &status) ||
      !fields.Next(CSimBer::kInteger, &index) || !fields.Next(CSimBer::kSequence, &list))
    return false;
  p->version = Octets(version);
  p->community = Octets(community);
  p->bPdu = pdu.bType;
  p->id = Octets(id);
  p->status = Octets(status);
  p->index = Octets(index);
  CSimBer items(list.pContent, list.nLength);
  SIM_BER_ELEMENT b;
  while (items.Next(CSimBer::kSequence, &b)) p->bindings.push_back(Octets(b));
  return items.AtEnd();
}

// The message of the parts; lie applies to element nTarget (0 the message,
// 1 the PDU, 2 the binding list, 3 its first binding), an indefinite length
// to the message and the PDU both.
std::vector<BYTE> WriteParts(const SNMP_PARTS& p, LIE lie, int nTarget) {
  auto lieOf = [&](int n) {
    if (lie == LIE_INDEFINITE) return n <= 1 ? LIE_INDEFINITE : LIE_NONE;
    return n == nTarget ? lie : LIE_NONE;
  };
  // Built from the inside out, because a length is known only when its content is complete. Outer
  // lengths count the inner octets as written, so a lie in one element leaves the others
  // consistent.
  std::vector<BYTE> list;
  for (size_t i = 0; i < p.bindings.size(); ++i)
    Element(&list, CSimBer::kSequence, p.bindings[i], i == 0 ? lieOf(3) : LIE_NONE);
  std::vector<BYTE> pdu;
  Element(&pdu, CSimBer::kInteger, p.id, LIE_NONE);
  Element(&pdu, CSimBer::kInteger, p.status, LIE_NONE);
  Element(&pdu, CSimBer::kInteger, p.index, LIE_NONE);
  Element(&pdu, CSimBer::kSequence, list, lieOf(2));
  std::vector<BYTE> body;
  Element(&body, CSimBer::kInteger, p.version, LIE_NONE);
  Element(&body, CSimBer::kOctetString, p.community, LIE_NONE);
  Element(&body, p.bPdu, pdu, lieOf(1));
  std::vector<BYTE> m;
  Element(&m, CSimBer::kSequence, body, lieOf(0));
  return m;
}

// Makes a LANX frame lie as kind says (frames shorter than a header stay).
void LieLANX(SIM_HOSTILE_KIND kind, std::vector<BYTE>* pFrame) {
  std::vector<BYTE>& f = *pFrame;
  if (f.size() < CSimFrame::kHeader) return;
  // The octets really present after the header, capped so that adding one still fits a WORD.
  const WORD wData = (WORD)std::min<size_t>(f.size() - CSimFrame::kHeader, 0xFFFE);
  switch (kind) {
    case SIM_HOSTILE_OTHER_REQUEST:
      // Flipping one bit always gives a different code: 0x0102 becomes 0x0103.
      f[9] ^= 0x01;  // the low octet of the request code
      break;
    case SIM_HOSTILE_LENGTH_SHORT:
      // Halves the field as it stands: 9 becomes 4, and 0 stays 0.
      CSimFrame::Put16(&f[12], (WORD)(CSimFrame::Get16(&f[12]) / 2));
      break;
    case SIM_HOSTILE_LENGTH_LONG:
      // Counts the octets present rather than the field: 5 plain bytes enciphered to 6 are stated
      // as 7.
      CSimFrame::Put16(&f[12], (WORD)(wData + 1));
      break;
    case SIM_HOSTILE_LENGTH_BEYOND:
      CSimFrame::Put16(&f[12], 0xFFFF);
      break;
    default:
      break;
  }
}

// sysName.0, the binding extra_binding adds.
const SIM_OID kExtraOid = {1, 3, 6, 1, 2, 1, 1, 5, 0};

}  // namespace

const char* CSimHostile::Name(SIM_HOSTILE_KIND kind) {
  return kind >= 0 && kind < SIM_HOSTILE_KINDS ? kNames[kind] : "?";
}

bool CSimHostile::FromName(const std::string& name, SIM_HOSTILE_KIND* pKind) {
  for (int k = 0; k < SIM_HOSTILE_KINDS; ++k) {
    if (name == kNames[k]) {
      *pKind = (SIM_HOSTILE_KIND)k;
      return true;
    }
  }
  return false;
}

CSimHostile::CSimHostile(unsigned nSeed) : m_rng(nSeed ^ 0x5A17F00Du) {}

bool CSimHostile::Draw(const SIM_HOSTILE& faults, SIM_HOSTILE_KIND kind) {
  // OtherMAC comes here without passing Apply's protocol test, so the LANX switch is tested here.
  if (kind == SIM_HOSTILE_OTHER_MAC && !faults.fLanx) return false;
  auto it = faults.rates.find(kind);
  if (it == faults.rates.end() || it->second <= 0) return false;
  // A rate of 0.25 hits when the drawn number is 0.1 but not when it is 0.6. Rates of 1 or more,
  // like those of 0 or less, are settled without advancing m_rng.
  return it->second >= 1 || std::uniform_real_distribution<double>(0, 1)(m_rng) < it->second;
}

std::vector<BYTE> CSimHostile::RandomBytes(size_t n) {
  std::vector<BYTE> b(n);
  // The distribution is over int because the standard does not provide for character types there.
  for (BYTE& c : b) c = (BYTE)std::uniform_int_distribution<int>(0, 255)(m_rng);
  return b;
}

std::vector<SIM_REPLY> CSimHostile::Apply(const SIM_HOSTILE& faults, PROTOCOL protocol,
                                          const SIM_REPLY& reply, std::string* pNote) {
  // With no rates, or with the protocol switched off, nothing is drawn or noted.
  if (faults.rates.empty() || !(protocol == LANX ? faults.fLanx : faults.fSnmp)) return {reply};
  SIM_REPLY r = reply;
  std::vector<std::string> done;
  auto hit = [&](SIM_HOSTILE_KIND kind) {
    if (!Draw(faults, kind)) return false;
    done.push_back(Name(kind));
    return true;
  };
  if (protocol == LANX) {
    // The three length lies write the same field, so the last hit stands: short and long together
    // leave the long value.
    for (SIM_HOSTILE_KIND kind : {SIM_HOSTILE_OTHER_REQUEST, SIM_HOSTILE_LENGTH_SHORT,
                                  SIM_HOSTILE_LENGTH_LONG, SIM_HOSTILE_LENGTH_BEYOND}) {
      if (hit(kind)) LieLANX(kind, &r.frame);
    }
  } else {
    SNMP_PARTS parts;
    // When the message cannot be read, fParts stops the SNMP kinds below before they are drawn.
    const bool fParts = ReadParts(r.frame, &parts);
    bool fWrite = false;
    LIE lie = LIE_NONE;
    const struct {
      SIM_HOSTILE_KIND kind;
      LIE lie;
    } lies[] = {{SIM_HOSTILE_LENGTH_SHORT, LIE_SHORT},
                {SIM_HOSTILE_LENGTH_LONG, LIE_LONG},
                {SIM_HOSTILE_LENGTH_BEYOND, LIE_BEYOND},
                {SIM_HOSTILE_INDEFINITE_LENGTH, LIE_INDEFINITE}};
    for (const auto& l : lies) {
      // At most one length lie is taken; table order decides, and the kinds after a hit are not
      // drawn.
      if (fParts && lie == LIE_NONE && hit(l.kind)) lie = l.lie;
    }
    // Drawn even when no lie was hit; the value is then unused, as it is for the indefinite form.
    const int nTarget = std::uniform_int_distribution<int>(0, 3)(m_rng);
    if (fParts && !parts.id.empty() && hit(SIM_HOSTILE_OTHER_REQUEST)) {
      // Changes the value but not the length: an id ending in 0x06 now ends in 0x07.
      parts.id.back() ^= 0x01;
      fWrite = true;
    }
    if (fParts && hit(SIM_HOSTILE_EMPTY_BINDINGS)) {
      // Comes before the steps that add bindings, so a hit of either of those leaves the list
      // non-empty again.
      parts.bindings.clear();
      fWrite = true;
    }
    if (fParts && hit(SIM_HOSTILE_EXTRA_BINDING)) {
      std::vector<BYTE> b;
      CSimBer::Append(&b, CSimBer::kObjectID, CSimBer::OidOctets(kExtraOid));
      const std::string text = "extra";
      CSimBer::Append(&b, CSimBer::kOctetString, reinterpret_cast<const BYTE*>(text.data()),
                      text.size());
      parts.bindings.push_back(b);
      fWrite = true;
    }
    if (fParts && hit(SIM_HOSTILE_DEEP_NESTING)) {
      // Starts from a NULL and wraps it once per turn: 2 octets, then 4, then 6, growing faster
      // once the lengths need more octets.
      std::vector<BYTE> value = {CSimBer::kNull, 0x00};
      for (int d = 0; d < kDepth; ++d) {
        std::vector<BYTE> outer;
        Element(&outer, CSimBer::kSequence, value, LIE_NONE);
        value.swap(outer);
      }
      std::vector<BYTE> b;
      // This name stays only if none can be read from the first binding; otherwise that binding
      // keeps its own name and just its value is replaced.
      CSimBer::Append(&b, CSimBer::kObjectID, CSimBer::OidOctets(kExtraOid));
      if (!parts.bindings.empty()) {
        CSimBer first(parts.bindings[0].data(), parts.bindings[0].size());
        SIM_BER_ELEMENT name;
        if (first.Next(CSimBer::kObjectID, &name)) {
          b.clear();
          CSimBer::Append(&b, CSimBer::kObjectID, name.pContent, name.nLength);
        }
        parts.bindings.erase(parts.bindings.begin());
      }
      b.insert(b.end(), value.begin(), value.end());
      parts.bindings.insert(parts.bindings.begin(), b);
      fWrite = true;
    }
    // Without an SNMP change the agent's octets are kept exactly, not encoded anew.
    if (fWrite || lie != LIE_NONE) r.frame = WriteParts(parts, lie, nTarget);
  }
  // The size test keeps the unsigned subtraction from wrapping; a frame of 100 octets gets 59900
  // more.
  if (hit(SIM_HOSTILE_OVERSIZED) && r.frame.size() < kOversized) {
    const std::vector<BYTE> pad = RandomBytes(kOversized - r.frame.size());
    r.frame.insert(r.frame.end(), pad.begin(), pad.end());
  }
  // Discards whatever the steps above made, padding included.
  if (hit(SIM_HOSTILE_RANDOM_BYTES))
    r.frame = RandomBytes((size_t)std::uniform_int_distribution<int>(1, (int)kMaxRandom)(m_rng));

  std::vector<SIM_REPLY> out = {r};
  if (hit(SIM_HOSTILE_DUPLICATE)) out.push_back(r);
  if (hit(SIM_HOSTILE_LATE)) {
    SIM_REPLY late = r;
    // Adds to the delay the reply already has: 20 ms and an nLateMs of 1500 make 1520.
    late.nDelayMs += faults.nLateMs;
    out.push_back(late);
  }
  if (hit(SIM_HOSTILE_THIRD_ADDRESS)) {
    SIM_REPLY third = r;
    third.fWrongSource = true;
    out.push_back(third);
  }
  // Text already in the note is kept: "x" becomes "x, hostile: duplicate late".
  if (!done.empty() && pNote) {
    std::string text;
    for (const std::string& s : done) text += (text.empty() ? "" : " ") + s;
    *pNote += (pNote->empty() ? "hostile: " : ", hostile: ") + text;
  }
  return out;
}

}  // namespace ZEVOSDK
