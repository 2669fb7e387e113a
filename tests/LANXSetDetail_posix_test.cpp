// The settings write of the LANX engine: which frames a marked detail tree
// gives, their bytes, the unlock time-out from the frame count, fields taken
// from the card's stored replies, and the progress to the end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/lanx/LANX.h>
#include <zevo/records/DetailInfo.h>
#include "LANXEngineTest.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};

Bytes Mac() { return Bytes(kCardMAC, kCardMAC + 6); }

Bytes PasswordFrame(BYTE bLockMode, WORD wTimeout, const std::string& password) {
  Bytes d = Mac();
  d.push_back(bLockMode);
  d.push_back(static_cast<BYTE>(wTimeout >> 8));
  d.push_back(static_cast<BYTE>(wTimeout));
  d.push_back(0);
  d.push_back(static_cast<BYTE>(password.size()));
  d.insert(d.end(), password.begin(), password.end());
  return Frame('S', 0, 0x0100, 0, d);
}

// A card of revision rev with the given support-device bits.
CardReply Card(BYTE rev, DWORD dwDevice = 0x1) {
  CardReply c;
  c.lanxVersion = rev;
  c.supportDevice = dwDevice;
  return c;
}

class LANXSetDetailTest : public LANXEngineTest {
 protected:
  // A detail record of the card with the given replies stored beside its
  // discovery reply; the printer service on unless said otherwise.
  std::unique_ptr<DetailView> Detail(const CardReply& c, const std::vector<Bytes>& replies = {},
                                     int fEncrypt = 0) {
    m_pCard = MakeCard(c, 1, "127.0.0.5:3289", PROTOCOL_UDP, 1, fEncrypt);
    std::unique_ptr<DetailView> d(new DetailView(m_pCard.get()));
    for (const Bytes& r : replies) d->AddPacket(ReplyPacket(r));
    d->m_Param.PrintService.bPrinterService = TRUE;
    return d;
  }

  // Starts the write and answers every frame as the card does.
  void WriteAll(DetailView* pDetail) {
    ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, pDetail, "old", "new"), ZEVO_RESULT_START);
    const size_t nFrames = static_cast<size_t>(m_pLANX->m_RequestList.GetCount());
    for (size_t i = 0; i < nFrames; ++i) {
      ASSERT_EQ(Wire().sent.size(), i + 1);
      const Bytes& f = Wire().sent[i].frame;
      Receive(Reply(f[6], static_cast<WORD>((f[8] << 8) | f[9]), kCardMAC, 0, {}, 's'));
    }
  }

  std::unique_ptr<ProbeInfoView> m_pCard;
};

}  // namespace

// With nothing marked the write is the unlock and the commit, and the
// printer-service frame when a printer's service is off; the unlock lasts
// the option's time-out (5 s) for each frame.
TEST_F(LANXSetDetailTest, NothingMarked) {
  struct Case {
    BOOL fPrinterService;
    std::vector<std::string> frames;
    WORD wTimeout;
  } cases[] = {
      {TRUE, {"00-0100 S", "00-0100 S"}, 10},
      {FALSE, {"00-0100 S", "01-0001 S", "00-0100 S"}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wTimeout);
    auto d = Detail(Card('E'), {Reply(1, 0x0001, kCardMAC)});
    d->m_Param.PrintService.bPrinterService = c.fPrinterService;
    ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "old", "new"), ZEVO_RESULT_START);
    EXPECT_EQ(RequestNames(m_pLANX->m_RequestList), c.frames);
    EXPECT_EQ(Wire().sent[0].frame, PasswordFrame(0xF0, c.wTimeout, "old"));
    const _PACKET* pLast = m_pLANX->m_RequestList.GetAt(m_pLANX->m_RequestList.GetCount() - 1);
    EXPECT_EQ(Bytes(pLast->bData, pLast->bData + pLast->dwLength), PasswordFrame(0x01, 0, "new"));
    if (!c.fPrinterService) {
      const _PACKET* p = m_pLANX->m_RequestList.GetAt(1);
      Bytes service = Mac();
      service.push_back(1);
      EXPECT_EQ(Bytes(p->bData, p->bData + p->dwLength), Frame('S', 1, 0x0001, 0, service));
    }
    Wire().sent.clear();
  }
}

// TCPIP.Basic alone: 00-0010 between unlock (3 frames x 5 s) and commit;
// EnableIP comes from the card's 00-0010 reply, not from the tree.
TEST_F(LANXSetDetailTest, TCPIPBasicAlone) {
  auto d = Detail(Card('E'), {Reply(0, 0x0010, kCardMAC, 0, {{0x00001006, {0x01}}})});
  DETAIL_TCPIP_BASIC& b = d->m_Param.TCPIP.Basic;
  b.IsSetupGroup = TRUE;
  b.wNICAutoIP = 0x0102;
  b.dwIPAddress = 0xC0A8000A;
  b.dwSubnetMask = 0xFFFFFF00;
  b.dwGateway = 0xC0A80001;
  ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "old", "new"), ZEVO_RESULT_START);
  EXPECT_EQ(RequestNames(m_pLANX->m_RequestList),
            std::vector<std::string>({"00-0100 S", "00-0010 S", "00-0100 S"}));
  EXPECT_EQ(Wire().sent[0].frame, PasswordFrame(0xF0, 15, "old"));
  const _PACKET* p = m_pLANX->m_RequestList.GetAt(1);
  Bytes data = {0x01};
  Bytes mac = Mac();
  data.insert(data.end(), mac.begin(), mac.end());
  for (BYTE x :
       {0x01, 0x02, 0xC0, 0xA8, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x00, 0x01}) {
    data.push_back(x);
  }
  EXPECT_EQ(Bytes(p->bData, p->bData + p->dwLength), Frame('S', 0, 0x0010, 0, data));
}

// The NetWare frames of each run mode.
TEST_F(LANXSetDetailTest, NetWareRunModes) {
  struct Case {
    NETWARE_RUNMODE eMode;
    std::vector<std::string> frames;
    BYTE bPrintMode;
  } cases[] = {
      {NETWARE_RUNMODE_PSERVER_NDS,
       {"00-0100 S", "00-0020 S", "00-0021 S", "00-0022 S", "01-0021 S", "00-0100 S"},
       0xC0},
      {NETWARE_RUNMODE_PSERVER_BINDERY, {"00-0100 S", "00-0020 S", "01-0021 S", "00-0100 S"}, 0x40},
      {NETWARE_RUNMODE_REMOTE_PRINTER, {"00-0100 S", "00-0020 S", "01-0022 S", "00-0100 S"}, 0x43},
      {NETWARE_RUNMODE_STANDBY, {"00-0100 S", "00-0020 S", "01-0022 S", "00-0100 S"}, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.eMode));
    Wire().sent.clear();
    auto d = Detail(Card('E'));
    DETAIL_NETWARE& w = d->m_Param.NetWare;
    w.IsSetupGroup = TRUE;
    w.bEnableIPX = TRUE;
    w.Basic.bFrameType = 3;
    w.Basic.eRunMode = c.eMode;
    std::strcpy(w.NDSPrintServer.cNDSTreeName, "TREE");
    std::strcpy(w.NDSPrintServer.cNDSContext, "OU=Print.O=Office");
    std::strcpy(w.NDSPrintServer.cPrintServerName, "NDS-PS");
    std::strcpy(w.BinderyPrintServer.cPrintServerName, "BIND-PS");
    std::strcpy(w.BinderyPrintServer.cPrimaryFileServerName, "FS1");
    w.BinderyPrintServer.wPasswordLength = 3;
    std::strcpy(w.BinderyPrintServer.cServerPassword, "abc");
    std::strcpy(w.RemotePrinter.cPrimaryPrintServerName, "RP-PS");
    w.RemotePrinter.bPrimaryPrintServerPort = 4;
    ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "", ""), ZEVO_RESULT_START);
    ASSERT_EQ(RequestNames(m_pLANX->m_RequestList), c.frames);
    const _PACKET* pMode = m_pLANX->m_RequestList.GetAt(static_cast<int>(c.frames.size()) - 2);
    EXPECT_EQ(pMode->bData[14], c.bPrintMode);
    const _PACKET* pIPX = m_pLANX->m_RequestList.GetAt(1);
    EXPECT_EQ(Bytes(pIPX->bData + 12, pIPX->bData + 16), Bytes({0x00, 0x02, 0x01, 0x03}));
    if (c.eMode == NETWARE_RUNMODE_PSERVER_NDS) {
      // The context as UTF-16LE, as the card sends it back.
      const _PACKET* p = m_pLANX->m_RequestList.GetAt(2);
      EXPECT_EQ(p->bData[14], 1);  // NDSMode
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->bData + 15), 4), "TREE");
      EXPECT_EQ(Bytes(p->bData + 14 + 33, p->bData + 14 + 37), Bytes({'O', 0, 'U', 0}));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pMode->bData + 15)), "NDS-PS");
      EXPECT_EQ(pMode->bData[14 + 49], 0) << "no file server for an NDS print server";
    }
    if (c.eMode == NETWARE_RUNMODE_PSERVER_BINDERY) {
      // PasswordLength 3, then the three bytes; the data end after them.
      EXPECT_EQ(Bytes(pMode->bData + 14 + 99, pMode->bData + 14 + 104),
                Bytes({0x00, 0x03, 'a', 'b', 'c'}));
      EXPECT_EQ(pMode->dwLength, 14u + 101u + 3u);
    }
  }
}

// Two WEP keys of 5 bytes on a card of revision I in security mode 1: the
// security frame, then the key frame of 10 fixed and 10 key bytes.
TEST_F(LANXSetDetailTest, WEPKeys) {
  auto d = Detail(Card('4'), {Reply(0, 0x0064, kCardMAC), Reply(0, 0x0050, kCardMAC)});
  DETAIL_NETWORK_SECURITY& s = d->m_Param.Network.Security;
  s.IsSetupGroup = TRUE;
  s.bSecurityMode = 1;
  s.bAuthenticationAlgorithm = 2;
  s.bDefaultWEPKey = 1;
  s.wSetupWEPKey = 0x0003;
  s.bSetupCount = 2;
  s.bWEPKeyLength = 5;
  std::memcpy(s.bWEPKey[0], "\x11\x12\x13\x14\x15", 5);
  std::memcpy(s.bWEPKey[1], "\x21\x22\x23\x24\x25", 5);
  std::memcpy(s.bWEPKey[2], "\x31\x32\x33\x34\x35", 5);
  ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "", ""), ZEVO_RESULT_START);
  ASSERT_EQ(RequestNames(m_pLANX->m_RequestList),
            std::vector<std::string>({"00-0100 S", "00-0064 S", "00-0052 S", "00-0100 S"}));
  const _PACKET* pSec = m_pLANX->m_RequestList.GetAt(1);
  Bytes sec = Mac();
  sec.insert(sec.end(), {2, 1, 1});
  EXPECT_EQ(Bytes(pSec->bData, pSec->bData + pSec->dwLength), Frame('S', 0, 0x0064, 0, sec));
  const _PACKET* pKeys = m_pLANX->m_RequestList.GetAt(2);
  Bytes keys = Mac();
  keys.insert(keys.end(),
              {0x00, 0x03, 2, 5, 0x11, 0x12, 0x13, 0x14, 0x15, 0x21, 0x22, 0x23, 0x24, 0x25});
  EXPECT_EQ(Bytes(pKeys->bData, pKeys->bData + pKeys->dwLength), Frame('S', 0, 0x0052, 0, keys));
  EXPECT_EQ(keys.size(), 20u);
}

// A record that enciphers commits with lock mode 0x81 (a card of a type the
// system does not apply gets its frames in the clear).
TEST_F(LANXSetDetailTest, EncipheringCardCommitsWith0x81) {
  auto d = Detail(Card('E'), {}, 1);
  ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "", "pw"), ZEVO_RESULT_START);
  const _PACKET* pLast = m_pLANX->m_RequestList.GetAt(m_pLANX->m_RequestList.GetCount() - 1);
  EXPECT_EQ(Bytes(pLast->bData, pLast->bData + pLast->dwLength), PasswordFrame(0x81, 0, "pw"));
}

// The frames of the other groups, by request, with the replies their MAC
// fields come from; each group alone between unlock and commit.
TEST_F(LANXSetDetailTest, EveryGroupHasItsFrames) {
  struct Case {
    const char* pszName;
    BYTE bRev;
    std::vector<Bytes> replies;
    void (*mark)(DETAIL_PARAM& p);
    std::vector<std::string> frames;
  } cases[] = {
      {"802.3",
       'E',
       {Reply(0, 0x0006, kCardMAC)},
       [](DETAIL_PARAM& p) { p.Network.Basic802_3.IsSetupGroup = TRUE; },
       {"00-0006 S"}},
      {"802.11b before I",
       'E',
       {Reply(0, 0x0051, kCardMAC)},
       [](DETAIL_PARAM& p) {
         p.Network.Basic802_11b.IsSupportGroup = TRUE;
         p.Network.Security.IsSetupGroup = TRUE;
       },
       {"00-0051 S"}},
      {"802.11g",
       '4',
       {Reply(0, 0x0062, kCardMAC), Reply(0, 0x0063, kCardMAC)},
       [](DETAIL_PARAM& p) {
         p.Network.Basic802_11g.IsSupportGroup = TRUE;
         p.Network.Basic802_11g.IsSetupGroup = TRUE;
       },
       {"00-0062 S", "00-0063 S"}},
      {"pass phrase",
       '4',
       {Reply(0, 0x0064, kCardMAC), Reply(0, 0x0050, kCardMAC)},
       [](DETAIL_PARAM& p) {
         p.Network.Security.IsSetupGroup = TRUE;
         p.Network.Security.IsSetupPassword = TRUE;
         p.Network.Security.bSecurityMode = 3;
         std::strcpy(p.Network.Security.cPassword, "phrase");
       },
       {"00-0064 S", "00-0065 S"}},
      {"DNS with servers",
       'E',
       {},
       [](DETAIL_PARAM& p) {
         p.TCPIP.DNS.IsSetupGroup = TRUE;
         p.TCPIP.DNS.DNSServer.IsSupport = TRUE;
         p.TCPIP.DNS.DNSServer.bSupportDNSSeverList = 2;
       },
       {"00-0011 S", "00-0012 S"}},
      {"Rendezvous from I",
       '4',
       {Reply(0, 0x0013, kCardMAC), Reply(0, 0x0014, kCardMAC), Reply(0, 0x0015, kCardMAC)},
       [](DETAIL_PARAM& p) {
         p.TCPIP.Rendezvous.IsSetupGroup = TRUE;
         p.TCPIP.Rendezvous.Detail.IsSupport = TRUE;
       },
       {"00-0013 S", "00-0014 S", "00-0015 S"}},
      {"Rendezvous before I: nothing",
       'E',
       {},
       [](DETAIL_PARAM& p) { p.TCPIP.Rendezvous.IsSetupGroup = TRUE; },
       {}},
      {"AppleTalk",
       'E',
       {},
       [](DETAIL_PARAM& p) { p.AppleTalk.IsSetupGroup = TRUE; },
       {"00-0030 S", "01-0030 S", "01-0031 S"}},
      {"MS network",
       'E',
       {},
       [](DETAIL_PARAM& p) {
         p.MSNetwork.IsSetupGroup = TRUE;
         p.MSNetwork.PrinterDevice.IsSetup = TRUE;
       },
       {"00-0040 S", "01-0040 S"}},
      {"shared name",
       'E',
       {Reply(5, 0x0010, kCardMAC)},
       [](DETAIL_PARAM& p) { p.MSNetwork.Shared.IsSetup = TRUE; },
       {"05-0010 S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    auto d = Detail(Card(c.bRev), c.replies);
    c.mark(d->m_Param);
    ASSERT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "", ""), ZEVO_RESULT_START);
    std::vector<std::string> frames = {"00-0100 S"};
    frames.insert(frames.end(), c.frames.begin(), c.frames.end());
    frames.push_back("00-0100 S");
    EXPECT_EQ(RequestNames(m_pLANX->m_RequestList), frames);
  }
}

// Values that do not fit their field, and replies the record lacks, end the
// build: nothing is sent.
TEST_F(LANXSetDetailTest, BuildFailuresSendNothing) {
  struct Case {
    const char* pszName;
    void (*mark)(DETAIL_PARAM& p);
  } cases[] = {
      {"no stored 00-0006 reply",
       [](DETAIL_PARAM& p) { p.Network.Basic802_3.IsSetupGroup = TRUE; }},
      {"nine DNS servers",
       [](DETAIL_PARAM& p) {
         p.TCPIP.DNS.IsSetupGroup = TRUE;
         p.TCPIP.DNS.DNSServer.IsSupport = TRUE;
         p.TCPIP.DNS.DNSServer.bSupportDNSSeverList = 9;
       }},
      {"WEP keys beyond a row",
       [](DETAIL_PARAM& p) {
         p.Network.Security.IsSetupGroup = TRUE;
         p.Network.Security.bEncryption = TRUE;
         p.Network.Security.bSetupCount = 1;
         p.Network.Security.bWEPKeyLength = 14;
       }},
      {"server password beyond the field",
       [](DETAIL_PARAM& p) {
         p.NetWare.IsSetupGroup = TRUE;
         p.NetWare.Basic.eRunMode = NETWARE_RUNMODE_PSERVER_BINDERY;
         p.NetWare.BinderyPrintServer.wPasswordLength = 396;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    auto d = Detail(Card('E'), {Reply(0, 0x0050, kCardMAC)});
    c.mark(d->m_Param);
    EXPECT_EQ(m_pLANX->SetDetail(RecordOutcome, 0, d.get(), "", ""), ZEVO_RESULT_RESOURCE_ERROR);
    EXPECT_TRUE(Wire().sent.empty());
    EXPECT_EQ(m_pLANX->m_RequestList.GetCount(), 0);
  }
  EXPECT_TRUE(Outcomes().empty());
}

// Progress runs from where the unlock left it to 50 over the frames, then 5
// a second while the card restarts; the final callback comes at 100.
TEST_F(LANXSetDetailTest, ProgressToTheEnd) {
  auto d = Detail(Card('E'), {Reply(0, 0x0010, kCardMAC)});
  d->m_Param.TCPIP.Basic.IsSetupGroup = TRUE;
  d->SetProgressInfo(0, 10, 1);
  d->TickProgress();
  WriteAll(d.get());
  ASSERT_EQ(Wire().sent.size(), 3u);
  EXPECT_EQ(d->GetProgress(), 50);
  EXPECT_EQ(Outcomes().size(), 3u);
  Advance(10000);
  EXPECT_EQ(d->GetProgress(), 100);
  std::vector<ZEVO_RESULT> expected(13, ZEVO_RESULT_PROGRESS);
  expected.push_back(ZEVO_RESULT_DONE);
  EXPECT_EQ(Results(), expected);
  // The replies are the record's now, in place of the earlier ones.
  EXPECT_EQ(d->Find(0, 0x0010)->bData[5], 's');
}
