/*
 * Plays one virtual card. Build fills the stores and must succeed before requests are handled;
 * Handle then answers LANX frames and HandleSnmp SNMP datagrams. Reads are served from m_settings,
 * while setups go to the pending copy of the session that a lock request opened; a committing lock
 * request moves that copy into m_settings and starts a simulated restart during which the card is
 * silent. Configured faults alter the reply late in Handle, and both paths finish in Send. Time
 * comes in as nowMs, which has to be from one clock throughout.
 */
#include "sim/SimCard.h"

#include <algorithm>
#include <cstring>

#include "sim/SimBase64.h"
#include "sim/SimDefaults.h"
#include "sim/SimSnmpAgent.h"
#include "sim/SimValue.h"

namespace ZEVOSDK {

namespace {

// Setup fields stored somewhere else than the reply field of the same name
// in the same request, or in more places than that one. A row with an empty
// home name marks a field that has no home: its value only shapes the frame
// (a count of the list entries that follow, a reserved area).
struct SETUP_HOME_ROW {
  DWORD dwRequest;
  const char* pszName;
  DWORD dwHomeRequest;
  const char* pszHomeName;
};

// A field may have several rows, and each adds a place to write: a PrintMode set by 01-0021 also
// reaches 01-0020 and 01-0022.
const SETUP_HOME_ROW kSetupHomes[] = {
    {0x000002, "NICManualPhysical", 0x000002, "NICPhysical"},
    {0x000006, "NICManualPhysical", 0x000006, "NICPhysical"},
    {0x000012, "SetupDNSServerList", 0, ""},
    {0x000041, "Reserve", 0, ""},
    // NetBIOS settings are one set, read through 00-0040 or 00-0041.
    {0x000040, "EnableNetBEUI", 0x000041, "EnableNetBEUI"},
    {0x000040, "DomainName", 0x000041, "DomainName"},
    {0x000040, "NodeName", 0x000041, "NodeName"},
    {0x000041, "EnableNetBEUI", 0x000040, "EnableNetBEUI"},
    {0x000041, "DomainName", 0x000040, "DomainName"},
    {0x000041, "NodeName", 0x000040, "NodeName"},
    {0x010040, "PrinterDeviceName", 0x010041, "PrinterDeviceName"},
    {0x010041, "PrinterDeviceName", 0x010040, "PrinterDeviceName"},
    // One NetWare print mode, read through 01-0021 (and 01-0020, 01-0022).
    {0x010021, "PrintMode", 0x010020, "PrintMode"},
    {0x010021, "PrintMode", 0x010022, "PrintMode"},
    {0x010021, "PrintServerName", 0x010020, "PrintServerName"},
    {0x010022, "PrintMode", 0x010021, "PrintMode"},
    {0x010022, "PrintMode", 0x010020, "PrintMode"},
    // One AppleTalk entity type, also reported with the zone settings.
    {0x010031, "EntityType", 0x000030, "EntityType"},
    // The printer model name, also reported with the interface name.
    {0x030000, "ModelName", 0x030001, "ModelName"},
};

// The failure codes this card gives itself, 0x1000, 0x2000, 0x3000, 0xF000 and 0xFF00, fall
// outside both ranges.
bool IsSuccess(WORD w) { return w < 0x1000 || (w >= 0xE000 && w <= 0xEFFF); }

// The client a lock belongs to: the address part of "ip:port". Every engine
// of one client opens a socket of its own, so the port says nothing.
std::string HolderOf(const std::string& sender) { return sender.substr(0, sender.rfind(':')); }

char ReplyType(char c) { return (char)(c - 'A' + 'a'); }

}  // namespace

CSimCard::CSimCard(const SIM_CARD_DESC& desc, DWORD dwIPAddress, unsigned nSeed)
    : m_desc(desc), m_dwIP(dwIPAddress), m_rng(nSeed), m_hostile(nSeed) {}

bool CSimCard::IsRevisionEOrLater(char c) { return c == 'E' || (c >= '1' && c <= '9'); }

bool CSimCard::IsEncrypted() const {
  return m_desc.bEncryptionMode == 1 && m_desc.bEncryptionType == 1 && !m_desc.fShortProbe &&
         IsRevisionEOrLater(m_desc.cLANXRev);
}

// Collects the places a setup field is written to: the reply field of the same name in the same
// request, if there is one, then the matching rows of kSetupHomes. The list is empty when the
// value is not kept.
std::vector<SIM_HOME> CSimCard::SetupHomes(BYTE bCategory, WORD wCode, const std::string& name) {
  std::vector<SIM_HOME> homes;
  DWORD key = SimRequestKey(bCategory, wCode);
  bool fNoHome = false;
  if (CSimParams::Find(bCategory, wCode, true, name)) homes.push_back({key, name});
  for (const SETUP_HOME_ROW& r : kSetupHomes) {
    if (r.dwRequest != key || name != r.pszName) continue;
    if (!*r.pszHomeName)
      fNoHome = true;
    else
      homes.push_back({r.dwHomeRequest, r.pszHomeName});
  }
  // A row without a home outweighs the rest, even a reply field of the same name.
  if (fNoHome) homes.clear();
  return homes;
}

// Stops at the first bad entry with earlier fields already written to pStore; Build therefore
// hands in a local store that it abandons on failure.
bool CSimCard::ApplyJson(const nlohmann::json& j, CSimStore* pStore, std::string* pError) {
  if (!j.is_object()) {
    *pError = "settings must be an object of requests";
    return false;
  }
  for (const auto& req : j.items()) {
    DWORD key;
    if (!CSimParams::ParseRequestName(req.key(), &key)) {
      *pError = "bad request name \"" + req.key() + "\" (want CC-FFFF)";
      return false;
    }
    BYTE cat = SimKeyCategory(key);
    WORD code = SimKeyCode(key);
    if (!req.value().is_object() || !pStore->Add(cat, code)) {
      *pError = req.key() + ": not a request with reply fields, or not an object of fields";
      return false;
    }
    for (const auto& f : req.value().items()) {
      const SIM_FIELD_ROW* row = CSimParams::Find(cat, code, true, f.key());
      if (!row) {
        *pError = req.key() + " has no reply field " + f.key();
        return false;
      }
      std::vector<BYTE> bytes;
      std::string err;
      if (!CSimValue::Encode(*row, f.value(), &bytes, &err) ||
          !pStore->SetField(cat, code, f.key(), bytes, &err)) {
        *pError = req.key() + ": " + err;
        return false;
      }
    }
  }
  return true;
}

// Layers the state: computed defaults, then the factory fields, whose result is kept for a factory
// reset, then the current settings on top.
bool CSimCard::Build(int64_t nowMs, std::string* pError) {
  CSimStore store;
  CSimDefaults::Build(m_desc, m_dwIP, &store);
  if (!ApplyJson(m_desc.factory, &store, pError)) return false;
  for (DWORD key : m_desc.unsupported) store.Remove(SimKeyCategory(key), SimKeyCode(key));
  m_factory = store;
  if (!ApplyJson(m_desc.settings, &store, pError)) return false;
  // ApplyJson calls Add for the requests the settings name, so the unsupported ones have to be
  // taken out a second time.
  for (DWORD key : m_desc.unsupported) store.Remove(SimKeyCategory(key), SimKeyCode(key));
  m_settings = store;
  if (!m_snmp.Build(m_desc, m_settings, nowMs, pError)) return false;
  m_snmpFactory = m_snmp;
  m_strPassword = m_desc.strPassword;
  // The card can start out locked. The holder is compared with the address part of a sender, so it
  // must be given without a port. A commit by that holder replaces m_settings with the pending
  // copy, which therefore has to be filled here.
  if (!m_desc.strLockHolder.empty() && m_desc.nLockSeconds > 0) {
    m_fSession = true;
    m_session.strHolder = m_desc.strLockHolder;
    m_session.nExpiry = nowMs + (int64_t)m_desc.nLockSeconds * 1000;
    m_session.pending = m_settings;
  }
  return true;
}

// Tests the expiry itself, as a const method cannot clear the session. The lock is already over in
// the millisecond nExpiry names, as in ExpireSession.
std::string CSimCard::LockHolder(int64_t nowMs) const {
  return m_fSession && nowMs < m_session.nExpiry ? m_session.strHolder : std::string();
}

void CSimCard::ExpireSession(int64_t nowMs) {
  if (m_fSession && nowMs >= m_session.nExpiry) {
    m_fSession = false;
    m_session = SESSION();
  }
}

bool CSimCard::DecodePassword(const std::vector<BYTE>& pw, std::string* pOut) const {
  std::string text(pw.begin(), pw.end());
  switch (m_desc.wCipherType) {
    case SIM_CIPHER_BASE64:
      return CSimBase64::Decode(text, pOut);
    case SIM_CIPHER_NONE:
      pOut->clear();
      return pw.empty();
    default:  // clear text, and unknown types as the client sends them
      *pOut = text;
      return true;
  }
}

bool CSimCard::CheckPassword(const std::vector<BYTE>& pw) const {
  std::string text;
  if (!DecodePassword(pw, &text)) return false;
  // Without a cipher the stored password plays no part; DecodePassword has already required an
  // empty one.
  return m_desc.wCipherType == SIM_CIPHER_NONE || text == m_strPassword;
}

// 00-0100 setup data: MACAddress 0/6, LockMode 6/1, Timeout 7/2, PWLength
// 9/2, Password 11/PWLength.
WORD CSimCard::HandleLock(const std::vector<BYTE>& data, const std::string& sender, int64_t nowMs,
                          std::string* pNote) {
  if (data.size() < 11) {
    *pNote = "lock frame too short";
    return 0xF000;
  }
  BYTE mode = data[6];
  WORD timeout = CSimFrame::Get16(&data[7]);
  size_t pwlen = CSimFrame::Get16(&data[9]);
  if (11 + pwlen > data.size()) {
    *pNote = "password length beyond the data";
    return 0xF000;
  }
  std::vector<BYTE> pw(data.begin() + 11, data.begin() + 11 + pwlen);
  // Must come before the two ownership tests, or a lapsed lock would still refuse other clients
  // with 0x2000.
  ExpireSession(nowMs);
  const std::string holder = HolderOf(sender);
  bool fMine = m_fSession && m_session.strHolder == holder;
  bool fOther = m_fSession && !fMine;
  char sz[48];
  std::snprintf(sz, sizeof sz, "lock mode %02X timeout %u", mode, (unsigned)timeout);
  *pNote = sz;
  switch (mode) {
    // Gives up the lock and discards the pending writes; with no session open it succeeds and
    // changes nothing.
    case 0x00:
      if (fOther) return 0x2000;
      if (fMine) *pNote += ": locked";
      m_fSession = false;
      m_session = SESSION();
      return 0;
    case 0xF0:
      if (m_desc.fTwainBusy) return 0x3000;
      if (fOther) return 0x2000;
      if (!CheckPassword(pw)) {
        *pNote += ": wrong password";
        return 0x1000;
      }
      // A holder that unlocks again keeps its pending writes and only moves the expiry; a new
      // holder starts from the current settings.
      if (!fMine) {
        m_session = SESSION();
        m_session.strHolder = holder;
        m_session.pending = m_settings;
      }
      // A timeout of 60 received at 10000 ms expires at 70000. A timeout of 0 only checks the
      // password: no session stays open, not even the sender's earlier one.
      m_session.nExpiry = nowMs + (int64_t)timeout * 1000;
      m_fSession = timeout > 0;
      *pNote += ": unlocked";
      return 0;
    // These three modes put a whole set of settings in force and end the session, so only the
    // client that unlocked the card may use them.
    case 0x01:
    case 0x81:
    case 0xFE: {
      if (m_desc.fTwainBusy) return 0x3000;
      if (fOther) return 0x2000;
      if (!fMine) {
        *pNote += ": not unlocked";
        return 0x1000;
      }
      if (mode == 0xFE) {
        m_settings = m_factory;
        m_snmp.ResetObjects(m_snmpFactory);
        m_strPassword = m_desc.strFactoryPassword;
        *pNote += ": factory reset";
      } else {
        // Here the frame carries the password to be set, not one to be checked. It is decoded
        // before anything is changed, so a bad one leaves settings and session as they were.
        std::string newPassword;
        if (!DecodePassword(pw, &newPassword)) {
          *pNote += ": bad new password";
          return 0x1000;
        }
        m_settings = m_session.pending;
        if (m_desc.wCipherType != SIM_CIPHER_NONE) m_strPassword = newPassword;
        *pNote += ": committed";
      }
      m_fSession = false;
      m_session = SESSION();
      // The reply to this request still goes out, since Handle made its restart test earlier.
      m_nRebootUntil = nowMs + m_desc.nRebootMs;
      return 0;
    }
    default:
      *pNote += ": unknown lock mode";
      return 0xF000;
  }
}

void CSimCard::StoreSetup(const SIM_HEADER& h, const std::vector<BYTE>& data, CSimStore* pStore) {
  // A request without reply fields has no places for single values, so its data is stored whole.
  if (CSimParams::RowsOf(h.bCategory, h.wCode, true).empty()) {
    pStore->SetWritten(h.bCategory, h.wCode, data);
    return;
  }
  for (const SIM_FIELD_ROW* row : CSimParams::RowsOf(h.bCategory, h.wCode, false)) {
    // A field that starts beyond the data is left alone, and one that is cut off is written in
    // part: at offset 6 with a span of 32, data of 20 octets yields 14.
    if (row->dwOffset >= data.size()) continue;
    size_t end = std::min(data.size(), (size_t)row->dwOffset + row->Span());
    std::vector<BYTE> value(data.begin() + row->dwOffset, data.begin() + end);
    for (const SIM_HOME& home : SetupHomes(h.bCategory, h.wCode, row->strName)) {
      BYTE cat = SimKeyCategory(home.dwRequest);
      WORD code = SimKeyCode(home.dwRequest);
      // A write reaches only the requests the card answers.
      if (pStore->Has(cat, code)) pStore->SetField(cat, code, home.strName, value);
    }
  }
}

// Returns the result code for the reply, or -1 when the card should not answer at all.
int CSimCard::HandleSetup(const SIM_HEADER& h, const std::vector<BYTE>& data,
                          const std::string& sender, bool fAddressed, int64_t nowMs,
                          std::string* pNote) {
  ExpireSession(nowMs);
  bool fMine = m_fSession && m_session.strHolder == HolderOf(sender);
  if (!fMine) {
    // A broadcast that names no MAC is not meant for one card in particular, so a card the sender
    // has not unlocked stays silent instead of reporting an error.
    if (!fAddressed) {
      *pNote = "not unlocked by the sender: ignored";
      return -1;
    }
    if (m_desc.fTwainBusy) return 0x3000;
    *pNote = m_fSession ? "locked by another client" : "not unlocked";
    return m_fSession ? 0x2000 : 0x1000;
  }
  if (data.size() < CSimParams::FixedLength(h.bCategory, h.wCode, false)) {
    *pNote = "setup data too short";
    return 0xF000;
  }
  // Reads keep returning the old values until a lock request commits the pending copy.
  StoreSetup(h, data, &m_session.pending);
  *pNote = "written";
  return 0;
}

void CSimCard::SpoilMAC(BYTE bCategory, WORD wCode, bool fReply, std::vector<BYTE>* pData) const {
  // Inverts the last MAC octet, for example 12 to ED. Nothing happens when the layout has no
  // MACAddress or the data ends before it, as with a cleared reply.
  const SIM_FIELD_ROW* row = CSimParams::Find(bCategory, wCode, fReply, "MACAddress");
  if (row && row->dwOffset + 6 <= pData->size()) (*pData)[row->dwOffset + 5] ^= 0xFF;
}

bool CSimCard::IsLost() {
  // With a loss of 0 the generator is not touched. A loss of 0.25 drops about a quarter of the
  // requests, and 1 drops all, since the draw stays below 1.
  return m_desc.faults.dLoss > 0 &&
         std::uniform_real_distribution<double>(0, 1)(m_rng) < m_desc.faults.dLoss;
}

bool CSimCard::IsSnmpCapable(const SIM_CARD_DESC& d) {
  const std::string name = d.strNICName.substr(0, 32);
  size_t nSuffix = 0;
  if (!d.fShortProbe) {
    char sz[16];
    nSuffix = (size_t)std::snprintf(sz, sizeof sz, "%X", (unsigned)d.dwSupportDevice);
  }
  // The two letters stand just before the hexadecimal device value, of which only the length
  // counts: for 0x1F the suffix is two characters long, and "CARDSN1F" passes.
  return name.size() >= nSuffix + 2 && name.compare(name.size() - nSuffix - 2, 2, "SN") == 0;
}

SIM_SNMP_CONTEXT CSimCard::SnmpContext(int64_t nowMs) {
  ExpireSession(nowMs);
  SIM_SNMP_CONTEXT ctx;
  ctx.pSettings = &m_settings;
  // An open session supplies the pending copy whoever holds it; the SNMP sender is not compared.
  ctx.pPending = m_fSession ? &m_session.pending : nullptr;
  ctx.nNowMs = nowMs;
  return ctx;
}

SIM_OUTCOME CSimCard::HandleSnmp(const BYTE* p, size_t n, int64_t nowMs) {
  SIM_OUTCOME out;
  out.strRequest = "SNMP:?";
  out.cType = '-';
  if (!IsSnmpCapable()) {
    out.strNote = "no SNMP agent";
    return out;
  }
  if (IsRebooting(nowMs)) {
    out.strNote = "restarting";
    return out;
  }
  if (IsLost()) {
    out.strNote = "lost";
    return out;
  }
  CSimSnmpAgent::OUTCOME a = CSimSnmpAgent::Handle(m_snmp, SnmpContext(nowMs), p, n);
  out.strRequest = a.strRequest;
  out.strNote = a.strNote;
  if (a.reply.empty()) return out;
  out.nResult = a.nStatus;
  SIM_REPLY r;
  r.frame = a.reply;
  r.nDelayMs = m_desc.faults.nDelayMs;
  out.replies = Send(CSimHostile::SNMP, r, &out.strNote);
  return out;
}

// Runs in three stages: filters that end without a reply, the request itself, then the faults
// applied to the reply. Each early return gives its reason in strNote.
SIM_OUTCOME CSimCard::Handle(const BYTE* p, size_t n, const std::string& sender, bool fBroadcast,
                             int64_t nowMs) {
  SIM_OUTCOME out;
  SIM_HEADER h;
  if (!CSimFrame::ParseHeader(p, n, &h)) {
    out.strNote = "not a LANX frame";
    return out;
  }
  out.strRequest = CSimParams::RequestName(h.bCategory, h.wCode);
  out.cType = h.cType;
  const bool fRead = h.cType == 'P' || h.cType == 'Q';
  const bool fSetup = h.cType == 'I' || h.cType == 'S';
  const bool fDiscovery = h.bCategory == 0 && h.wCode == 0;
  if (!fRead && !fSetup) {
    out.strNote = "not a request";
    return out;
  }
  if (m_desc.fBroadcastOnly && !fBroadcast) {
    out.strNote = "broadcast only: unicast ignored";
    return out;
  }
  if (IsRebooting(nowMs)) {
    out.strNote = "restarting";
    return out;
  }
  // 0xFF addresses a card whatever its device number; 0 does so only for discovery.
  if (h.bDevice != 0xFF && h.bDevice != m_desc.bDeviceNumber && !(fDiscovery && h.bDevice == 0)) {
    out.strNote = "other device number";
    return out;
  }
  if (std::find(m_desc.silent.begin(), m_desc.silent.end(),
                SimRequestKey(h.bCategory, h.wCode)) != m_desc.silent.end()) {
    out.strNote = "not known to this card: no answer";
    return out;
  }
  if (IsLost()) {
    out.strNote = "lost";
    return out;
  }

  // The request's data, deciphered where the card expects it enciphered.
  const bool fType1Secret =
      m_desc.bEncryptionType == 1 && h.bCategory == 0 && (h.wCode == 0x52 || h.wCode == 0x65);
  // Requests 00-0052 and 00-0065 are expected enciphered with encryption type 1 even when
  // IsEncrypted is false; discovery is always clear.
  const bool fCiphered = !fDiscovery && (IsEncrypted() || fType1Secret);
  std::vector<BYTE> data;
  if (h.wLength > CSimFrame::kMaxData) {
    out.strNote = "data length too large";
    return out;
  }
  if (fCiphered) {
    if (!CSimFrame::Decipher(m_desc.bMAC, p + CSimFrame::kHeader, n - CSimFrame::kHeader,
                             h.wLength, &data)) {
      out.strNote = "enciphered length mismatch";
      return out;
    }
  } else {
    if (n != CSimFrame::kHeader + h.wLength) {
      out.strNote = "length mismatch";
      return out;
    }
    data.assign(p + CSimFrame::kHeader, p + n);
  }

  WORD result = 0;
  std::vector<BYTE> reply;
  if (fRead) {
    if (fDiscovery) {
      reply = m_settings.ReplyData(0, 0);
    } else if (h.bCategory == 0 && h.wCode == 0x0100) {
      // Lock status: MACAddress, LockStatus, CipherType, KeyLength, no key.
      reply.assign(11, 0);
      std::memcpy(reply.data(), m_desc.bMAC, 6);
      // A status read does not expire the session, so the answer comes from LockHolder, which
      // checks the time itself.
      reply[6] = LockHolder(nowMs).empty() ? 0 : 1;
      CSimFrame::Put16(&reply[7], m_desc.wCipherType);
    } else if (m_settings.Has(h.bCategory, h.wCode)) {
      reply = m_settings.ReplyData(h.bCategory, h.wCode);
    } else {
      result = 0xFF00;
      out.strNote = "not supported";
    }
  } else {
    const SIM_FIELD_ROW* macRow = CSimParams::Find(h.bCategory, h.wCode, false, "MACAddress");
    if (macRow) {
      if (data.size() < macRow->dwOffset + 6) {
        out.strNote = "setup data without MAC";
        return out;
      }
      if (std::memcmp(&data[macRow->dwOffset], m_desc.bMAC, 6) != 0) {
        out.strNote = "for another card";
        return out;
      }
    }
    // Refuses to set what the card cannot report, such as an unsupported request. Setups without a
    // reply layout pass, and so does 00-0100, which HandleLock serves without the store.
    const bool fNoReadSide = !CSimParams::RowsOf(h.bCategory, h.wCode, true).empty() &&
                             !m_settings.Has(h.bCategory, h.wCode);
    if (CSimParams::RowsOf(h.bCategory, h.wCode, false).empty() ||
        (fNoReadSide && !(h.bCategory == 0 && h.wCode == 0x0100))) {
      result = 0xFF00;
      out.strNote = "not supported";
    } else if (h.bCategory == 0 && h.wCode == 0x0100) {
      result = HandleLock(data, sender, nowMs, &out.strNote);
    } else {
      int r = HandleSetup(h, data, sender, macRow != nullptr || !fBroadcast, nowMs, &out.strNote);
      if (r < 0) return out;
      result = (WORD)r;
    }
    reply = data;  // the echo
  }

  // Replaces only the code reported: a setup or lock request has already taken effect by now.
  auto forced = m_desc.faults.results.find(SimRequestKey(h.bCategory, h.wCode));
  if (forced != m_desc.faults.results.end()) {
    result = forced->second;
    out.strNote += out.strNote.empty() ? "forced result" : ", forced result";
  }
  // A failed read carries no data, including one forced to fail; a setup keeps its echo.
  if (fRead && !IsSuccess(result)) reply.clear();
  if (m_desc.faults.fWrongMAC) SpoilMAC(h.bCategory, h.wCode, fRead, &reply);
  // A discovery reply answers no MAC: another one there is another card.
  if (!fDiscovery && m_hostile.OtherMAC(m_desc.faults.hostile)) {
    SpoilMAC(h.bCategory, h.wCode, fRead, &reply);
    out.strNote += out.strNote.empty() ? "hostile: other_mac" : ", hostile: other_mac";
  }

  SIM_HEADER rh = h;
  rh.cType = ReplyType(h.cType);
  rh.bDevice = m_desc.bDeviceNumber;
  rh.wResult = result;
  SIM_REPLY r;
  r.frame = CSimFrame::Build(rh, reply, !fDiscovery && IsEncrypted() ? m_desc.bMAC : nullptr);
  if (m_desc.faults.nTruncate > 0)
    r.frame.resize(r.frame.size() - std::min(r.frame.size(), (size_t)m_desc.faults.nTruncate));
  if (m_desc.faults.nOversize > 0) r.frame.resize(r.frame.size() + m_desc.faults.nOversize, 0);
  r.nDelayMs = m_desc.faults.nDelayMs;
  r.fWrongSource = m_desc.faults.fWrongSource;
  // Holds back the reply until the client has likely repeated itself: with nDelayMs 10 and nLateMs
  // 3000 the first reply takes 3010 ms, that to an immediate repeat 10. The key joins type and
  // request, and the map goes by the full sender, so another port starts afresh.
  if (m_desc.faults.nLateMs > 0) {
    DWORD key = (DWORD)(BYTE)h.cType << 24 | SimRequestKey(h.bCategory, h.wCode);
    auto it = m_lastRequest.find(sender);
    bool fRepeat = it != m_lastRequest.end() && it->second == key;
    m_lastRequest[sender] = key;
    if (!fRepeat) r.nDelayMs += m_desc.faults.nLateMs;
  }
  out.nResult = result;
  out.replies = Send(CSimHostile::LANX, r, &out.strNote);
  return out;
}

std::vector<SIM_REPLY> CSimCard::Send(CSimHostile::PROTOCOL protocol, const SIM_REPLY& r,
                                      std::string* pNote) {
  std::vector<SIM_REPLY> sent = m_hostile.Apply(m_desc.faults.hostile, protocol, r, pNote);
  // The copy goes right behind the first reply: A, B becomes A, A, B.
  if (m_desc.faults.fDuplicate) sent.insert(sent.begin() + 1, sent.front());
  return sent;
}

}  // namespace ZEVOSDK
