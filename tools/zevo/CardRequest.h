// CCardRequest: what every `zevo` command that works on one card does
// before and around its request: names the card (CCardName), opens the
// facade and discovers the card (CDiscovery), reads its details
// (GetDetail), and runs the message loop while a request of the facade is
// under way, within a bound.
//
// Detail-record callbacks of the facade (GetDetail, GetWirelessInfo,
// SetDetail, FactReset) reach the sink set with SetDetailSink through
// DetailCallback, with this object as the callback's value.
//
// Everything runs on the tool's one thread, the thread that runs the
// message loop. The sink must outlive the requests it serves.
#ifndef ZEVO_TOOLS_ZEVO_CARDREQUEST_H
#define ZEVO_TOOLS_ZEVO_CARDREQUEST_H

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <zevo/ZevoResult.h>
#include "CardName.h"
#include "Discovery.h"
#include "ToolOptions.h"

namespace ZEVOSDK {
class CDetailInfo;
class CProbeInfo;
}  // namespace ZEVOSDK

namespace zevotool {

class CCardRequest {
 public:
  using DetailSink =
      std::function<void(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CDetailInfo* pDetail)>;

  // pszCommand ("zevo set") starts every message.
  CCardRequest(const CToolOptions& options, const char* pszCommand);
  ~CCardRequest();
  CCardRequest(const CCardRequest&) = delete;
  CCardRequest& operator=(const CCardRequest&) = delete;

  // Parses the CARD argument: false after a message on err (exit status 2).
  bool ParseName(const std::string& strCard, std::ostream& err);
  // Opens the facade and discovers the card named: 0, or the exit status
  // after a message on err (3 not found, 2 a name several cards share, 1
  // the library).
  int Open(std::ostream& err);

  // Reads the card's details: 0 and the record (the caller's from then on),
  // or the exit status after a message on err.
  int ReadDetail(std::unique_ptr<ZEVOSDK::CDetailInfo>* pOut, std::ostream& err);

  // Runs the loop until fDone() holds or the bound of one request passed
  // (nExtraMs more); false at the bound.
  bool Wait(const std::function<bool()>& fDone, unsigned nExtraMs = 0);

  // Exit status and message of a request that did not end with
  // ZEVO_RESULT_DONE: 3 for a time-out, else 1.
  int Failure(const char* pszRequest, ZEVOSDK::ZEVO_RESULT result, std::ostream& err) const;
  // Exit status (3) and message of a request that had no outcome within
  // its bound (Wait returned false).
  int NoOutcome(const char* pszRequest, std::ostream& err) const;

  void SetDetailSink(DetailSink sink) { m_DetailSink = std::move(sink); }
  static void __stdcall DetailCallback(ZEVOSDK::ZEVO_RESULT result, LONG_PTR lParam,
                                       ZEVOSDK::CDetailInfo* pDetail);
  LONG_PTR Value() { return reinterpret_cast<LONG_PTR>(this); }

  ZEVOSDK::CNetAPI& Api() { return m_Discovery.Api(); }
  CDiscovery& Discovery() { return m_Discovery; }
  ZEVOSDK::CProbeInfo* Card() { return m_pCard.get(); }
  const CCardName& Name() const { return m_Name; }
  const char* Command() const { return m_pszCommand; }

 private:
  bool OnCard(ZEVOSDK::ZEVO_RESULT result, ZEVOSDK::CProbeInfo* pCard);

  const char* const m_pszCommand;
  CCardName m_Name;
  std::unique_ptr<ZEVOSDK::CProbeInfo> m_pCard;  // the card named, once found
  std::vector<std::string> m_OtherMACs;          // further cards of the same name
  DetailSink m_DetailSink;
  // Last, so that it goes first: the facade removes what still runs.
  CDiscovery m_Discovery;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_CARDREQUEST_H
