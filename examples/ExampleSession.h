// The part both example programs share: set the library up, discover the
// cards, print them, and read the settings of one. The programs differ only
// in how they run the library's message loop while they wait.
//
// Every call and callback runs on the thread that runs the message loop.
#ifndef ZEVO_EXAMPLES_EXAMPLESESSION_H
#define ZEVO_EXAMPLES_EXAMPLESESSION_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zevo/zevo.h>

namespace example {

// The broadcast list: the first argument, else ZEVO_UDP_BROADCAST. There is
// no default, so that an example never broadcasts on a LAN by accident
// (give "@LOCAL" for every interface of this computer).
inline const char* BroadcastList(int argc, char** argv) {
  if (argc > 1) return argv[1];
  const char* psz = std::getenv("ZEVO_UDP_BROADCAST");
  return psz != nullptr && *psz != '\0' ? psz : nullptr;
}

// A text a card sent, for the terminal: printable ASCII as it is, every other
// byte as \xNN, so that no card can send escape sequences to the terminal.
// At most nMax bytes are read (a field of the detail tree).
inline std::string Printable(const char* psz, size_t nMax = SIZE_MAX) {
  std::string out;
  for (size_t i = 0; psz != nullptr && i < nMax && *psz != '\0'; ++i, ++psz) {
    const unsigned char c = static_cast<unsigned char>(*psz);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char sz[5];
      std::snprintf(sz, sizeof(sz), "\\x%02X", c);
      out += sz;
    }
  }
  return out;
}

inline std::string Dotted(DWORD dw) {
  return std::to_string((dw >> 24) & 0xFF) + "." + std::to_string((dw >> 16) & 0xFF) + "." +
         std::to_string((dw >> 8) & 0xFF) + "." + std::to_string(dw & 0xFF);
}

class CExampleSession {
 public:
  // Called once the detail read has ended, whatever its outcome.
  std::function<void()> onDetailDone;

  // Sets the broadcast list and opens the library's transports.
  bool Open(const char* pszBroadcastList) {
    if (!ZEVOSDK::CUDPBroadcastConfig::SetList(pszBroadcastList)) {
      std::fprintf(stderr, "not a broadcast list: %s\n", pszBroadcastList);
      return false;
    }
    m_option.SetTimeout(kListenSeconds);
    if (!m_api.Initialize(nullptr, &m_option) || m_api.CreateProbeSocket() == 0) {
      std::fprintf(stderr, "the library could not start (is netsub_udp installed?)\n");
      return false;
    }
    return true;
  }

  // Starts discovery; the cards arrive while the loop runs.
  bool StartProbe() {
    const ZEVOSDK::ZEVO_RESULT r =
        m_api.Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), ZEVOSDK::PROBE_TYPE_BROADCAST);
    if (r != ZEVOSDK::ZEVO_RESULT_START) {
      std::fprintf(stderr, "discovery did not start: %s\n", ZEVOSDK::CNetAPI::GetResultString(r));
      return false;
    }
    return true;
  }

  // Cards that answered and whose list information is still being fetched.
  int Pending() const { return m_api.GetPendingProbeCount(); }

  // Prints the cards found and starts reading the settings of the first one
  // reached directly (the first one when none was). False when there is
  // nothing to read.
  bool PrintCardsAndReadOne() {
    std::printf("%zu cards\n", m_cards.size());
    ZEVOSDK::CProbeInfo* pChosen = nullptr;
    std::string strChosen;
    for (const std::unique_ptr<ZEVOSDK::CProbeInfo>& p : m_cards) {
      // A detail record made from a card is the application's view of it:
      // a copy whose getters are public.
      ZEVOSDK::CDetailInfo view(p.get());
      std::printf("card %s %s\n", view.GetMACAddress(), Printable(view.GetNICName()).c_str());
      if (pChosen == nullptr && view.IsUnicast()) {
        pChosen = p.get();
        strChosen = view.GetMACAddress();
      }
    }
    if (pChosen == nullptr && !m_cards.empty()) {
      pChosen = m_cards.front().get();
      strChosen = ZEVOSDK::CDetailInfo(pChosen).GetMACAddress();
    }
    if (pChosen == nullptr) return false;
    std::printf("settings of %s:\n", strChosen.c_str());
    const ZEVOSDK::ZEVO_RESULT r =
        m_api.GetDetail(OnDetail, reinterpret_cast<LONG_PTR>(this), pChosen);
    if (r != ZEVOSDK::ZEVO_RESULT_START) {
      std::fprintf(stderr, "the read did not start: %s\n", ZEVOSDK::CNetAPI::GetResultString(r));
      return false;
    }
    return true;
  }

  bool Succeeded() const { return m_fDetailRead; }

  static constexpr int kListenSeconds = 2;

 private:
  static void __stdcall OnProbe(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                ZEVOSDK::CProbeInfo* pCard) {
    // A card reported with ZEVO_RESULT_DONE is the application's to delete.
    if (result == ZEVOSDK::ZEVO_RESULT_DONE && pCard != nullptr)
      reinterpret_cast<CExampleSession*>(lParam)->m_cards.emplace_back(pCard);
  }

  static void __stdcall OnDetail(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                 ZEVOSDK::CDetailInfo* pDetail) {
    CExampleSession* pThis = reinterpret_cast<CExampleSession*>(lParam);
    std::unique_ptr<ZEVOSDK::CDetailInfo> owned(pDetail);
    if (result == ZEVOSDK::ZEVO_RESULT_DONE && pDetail != nullptr) {
      const ZEVOSDK::DETAIL_PARAM& d = pDetail->m_Param;
      std::printf("  TCPIP.Basic.dwIPAddress = %s\n", Dotted(d.TCPIP.Basic.dwIPAddress).c_str());
      std::printf("  TCPIP.Basic.dwSubnetMask = %s\n", Dotted(d.TCPIP.Basic.dwSubnetMask).c_str());
      std::printf("  TCPIP.Basic.dwGateway = %s\n", Dotted(d.TCPIP.Basic.dwGateway).c_str());
      std::printf("  TCPIP.DNS.cHostName = \"%s\"\n",
                  Printable(d.TCPIP.DNS.cHostName, sizeof(d.TCPIP.DNS.cHostName)).c_str());
      std::printf("  MSNetwork.cNodeName = \"%s\"\n",
                  Printable(d.MSNetwork.cNodeName, sizeof(d.MSNetwork.cNodeName)).c_str());
      pThis->m_fDetailRead = true;
    } else {
      std::fprintf(stderr, "the read failed: %s\n", ZEVOSDK::CNetAPI::GetResultString(result));
    }
    if (pThis->onDetailDone) pThis->onDetailDone();
  }

  ZEVOSDK::CZEVOOption m_option;  // outlives the facade, which keeps a pointer to it
  ZEVOSDK::CNetAPI m_api;
  std::vector<std::unique_ptr<ZEVOSDK::CProbeInfo>> m_cards;
  bool m_fDetailRead = false;
};

}  // namespace example

#endif  // ZEVO_EXAMPLES_EXAMPLESESSION_H
