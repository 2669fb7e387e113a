// The trace lines of the per-protocol counts, read back from a temporary
// log file.
#include <gtest/gtest.h>

#include <memory>

#include <zevo/runtime/InstanceCntList.h>
#include <zevo/util/ProtocolType.h>
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

class InstanceCntListTrace : public TraceCaseFixture {};

// The steps run on one list and build on each other, so their order matters: "no item" is expected
// only before AddCount has made a record.
TEST_F(InstanceCntListTrace, EveryOperation) {
  // Starts out null because construction is itself a traced step; the last step resets it to trace
  // the destructor, which runs RemoveAllCount even though the list has already been emptied.
  std::unique_ptr<CInstanceCntList> pList;
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  // With a limit of 1, a single Increment is enough to make the next IsOver log its "over" line.
  udp.SetMaxInstance(1);
  // Each entry gives a step's name, its action and the lines expected from it. Increment and
  // Decriment also expect a Calc line, as both go through Calc.
  Expect({
      {"construction",
       [&] { pList.reset(new CInstanceCntList); },
       {"CInstanceCntList::CInstanceCntList"}},
      {"null type",
       [&] { pList->IsOver(nullptr); },
       {"CInstanceCntList::IsOver", "CInstanceCntList::IsOver\tinvalid param"}},
      {"empty list",
       [&] { pList->IsOver(&udp); },
       {"CInstanceCntList::IsOver", "CInstanceCntList::IsOver\tno item"}},
      {"record", [&] { pList->AddCount(PROTOCOL_UDP); }, {"CInstanceCntList::AddCount"}},
      {"under the limit", [&] { pList->IsOver(&udp); }, {"CInstanceCntList::IsOver"}},
      {"increment",
       [&] { pList->Increment(&udp); },
       {"CInstanceCntList::Increment", "CInstanceCntList::Calc"}},
      {"over",
       [&] { pList->IsOver(&udp); },
       {"CInstanceCntList::IsOver", "CInstanceCntList::IsOver\t[UDP]protocol [1]over"}},
      {"decrement",
       [&] { pList->Decriment(&udp); },
       {"CInstanceCntList::Decriment", "CInstanceCntList::Calc",
        "CInstanceCntList::Calc\tfDecriment is TRUE"}},
      {"calc of null",
       [&] { pList->Calc(nullptr, TRUE); },
       {"CInstanceCntList::Calc", "CInstanceCntList::Calc\tinvalid param"}},
      {"reset", [&] { pList->ResetAllCount(); }, {"CInstanceCntList::ResetAllCount"}},
      {"remove", [&] { pList->RemoveAllCount(); }, {"CInstanceCntList::RemoveAllCount"}},
      {"destruction",
       [&] { pList.reset(); },
       {"CInstanceCntList::~CInstanceCntList", "CInstanceCntList::RemoveAllCount"}},
  });
}

}  // namespace
