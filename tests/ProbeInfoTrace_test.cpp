// The trace lines of the probe record, read back from a temporary log file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "TraceCases.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

class ProbeInfoTrace : public TraceCaseFixture {};

// Each entry holds a label, an action and the trace lines expected from it. The actions share
// pInfo, pReplica and param, so their order counts: the constructor step comes first, and the
// steps before AddPacket see a record without a probe reply.
TEST_F(ProbeInfoTrace, LifeAndReaders) {
  std::unique_ptr<ProbeInfoView> pInfo;
  std::unique_ptr<ProbeInfoView> pReplica;
  _PARAMETER param;
  CardReply card;
  card.name = "VX-T1";
  Expect({
      {"constructor",
       [&] { pInfo.reset(new ProbeInfoView(nullptr, nullptr, nullptr, nullptr, 1, 1, 0)); },
       {"CProbeInfo::CProbeInfo"}},
      {"unknown id",
       [&] { pInfo->GetReplyParam(0x00FFFF00, &param); },
       {"CProbeInfo::GetReplyParam\tnot found parameter id 00FFFF00"}},
      {"setup row",
       [&] { pInfo->GetReplyParam(0x00010000, &param); },
       {"CProbeInfo::GetReplyParam\tlogical error"}},
      {"no packet of the request", [&] { pInfo->GetReplyParam(0x00000004, &param); }, {}},
      {"support device without a probe reply",
       [&] { pInfo->GetSupportDevice(); },
       {"CProbeInfo::GetSupportDevice"}},
      {"support device and the name test",
       [&] {
         // With a reply stored, GetSupportDevice goes on to read the card's name as well, which
         // adds the second line that the step before did not have.
         pInfo->AddPacket(ReplyPacket(ProbeReply(card)));
         pInfo->GetSupportDevice();
       },
       {"CProbeInfo::GetSupportDevice", "CProbeInfo::GetNICName"}},
      {"revision",
       [&] { pInfo->IsAfterLANXRev('G'); },
       {"CProbeInfo::IsAfterLANXRev", "CProbeInfo::GetLANXVersion"}},
      {"revision 'A'..'D' reads nothing",
       [&] { pInfo->IsLANXRev('B'); },
       {"CProbeInfo::IsLANXRev"}},
      {"SNMP list id beyond the set",
       [&] { pInfo->GetSNMPReplyParamForListInfo(15, &param, 0); },
       {"CProbeInfo::GetSNMPReplyParamForListInfo\tnot found parameter id 0000000F"}},
      {"SNMP list object not stored",
       [&] { pInfo->GetSNMPReplyParamForListInfo(3, &param, 0); },
       {}},
      {"replica",
       [&] { pReplica.reset(new ProbeInfoView(pInfo.get())); },
       {"CProbeInfo::CProbeInfo"}},
      {"replica deleted without its release",
       [&] {
         // Marked as a replica but not as disposed, the record reports an abnormal delete from its
         // destructor. Its two lists are emptied all the same.
         pReplica->m_bReplica = TRUE;
         pReplica.reset();
       },
       {"CProbeInfo::~CProbeInfo", "CProbeInfo::~CProbeInfo\tabnormal delete",
        "CMIBObjList::DeleteAllItems", "CPacketList::DeleteAllItems"}},
      {"released replica",
       [&] {
         // The step before left pReplica empty, so this reset logs a constructor line and no
         // destructor line.
         pReplica.reset(new ProbeInfoView(pInfo.get()));
         pReplica->m_bReplica = TRUE;
         // With both flags set the same deletion goes without the "abnormal delete" line, so this
         // flag is what tells a proper release apart.
         pReplica->m_bDisposed = TRUE;
         pReplica.reset();
       },
       {"CProbeInfo::CProbeInfo", "CProbeInfo::~CProbeInfo", "CMIBObjList::DeleteAllItems",
        "CPacketList::DeleteAllItems"}},
  });
}

}  // namespace
