// CLANXProbe: LANX discovery and reboot polling.
//
// The engine owns one transport instance per configured protocol type, made
// through its own loader by CreateProbeSocket and kept until the engine is
// destroyed. Probe sends the discovery request 00-0000 on every usable
// transport (broadcast, and on UDP also to the configured probe networks);
// every valid answer becomes a new CProbeInfo that is handed to the probe
// callback and belongs to the callback's receiver from then on (the engine
// keeps no list of records). Polling broadcasts a 00-0100 setup frame that
// carries only one card's MAC address; every 00-0100 reply goes to the
// polling callback. The engine never times out by itself: its owner decides
// how long to listen and when to poll again.
//
// Discovery frame ("KALDO", 'P', category 0, device 0xFF, code 0, result 0,
// no data):
//   4B 41 4C 44 4F 50 00 FF 00 00 00 00 00 00
// Polling frame: 'I', category 0, device 0xFF, code 0x0100, 11 data bytes:
//   MACAddress (6), lock mode, time-out and password length all 0;
//   enciphered when the card enciphers and its type is mode 0.
//
// Threads: everything, transport deliveries included, runs on the thread
// that runs the message loop, one call at a time; nothing is locked.
#ifndef ZEVO_LANX_LANXPROBE_H
#define ZEVO_LANX_LANXPROBE_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/PacketList.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/runtime/WinSockSuper.h>

namespace ZEVOSDK {

class CNetSubLoader;
class CProbeInfo;
class CProtocolType;
class CZEVOOption;

// Probe types (bits of Probe's dwProbeType).
constexpr DWORD PROBE_TYPE_BROADCAST = 0x1;  // broadcast on UDP
constexpr DWORD PROBE_TYPE_PROBENET = 0x2;   // send to the configured UDP probe networks

// The LANX port on UDP.
constexpr WORD LANX_UDP_PORT = 3289;

class ZEVOAPI_EXPORT CLANXProbe : public CWinSockSuper {
 public:
  CLANXProbe();
  // Closes every transport instance the loader records, then deletes the
  // loader (which gives the instances back).
  ~CLANXProbe() override;

  // Keeps the option object (not owned; null is accepted) and traces its
  // values. FALSE when the engine's control window does not exist.
  BOOL Initialize(CZEVOOption* pOption);

  // Loads the transport modules of the options and creates, initialises
  // and opens one instance per protocol type. Returns the mask of protocol
  // types that have a working instance. pszConfigName is passed to the
  // loader and the transports during the call only.
  DWORD CreateProbeSocket(char* pszConfigName);

  // Sends the discovery request on every usable transport. The answers are
  // reported one by one to pCallback with lParam: ZEVO_RESULT_DONE and a new
  // record (the receiver owns it), or ZEVO_RESULT_RESOURCE_ERROR and null.
  // Returns ZEVO_RESULT_START (also when no protocol is usable and nothing
  // was sent), ZEVO_RESULT_PARAM_ERROR for a null callback,
  // ZEVO_RESULT_NOT_INIT before Initialize and CreateProbeSocket, or
  // ZEVO_RESULT_FAILED.
  ZEVO_RESULT Probe(ZEVO_PROBE_CALLBACK pCallback, LONG_PTR lParam, DWORD dwProbeType);

  // Broadcasts the polling frame of pProbeInfo's card through the transport
  // of its protocol type (a new direct socket for a type whose module
  // discovers by itself; it becomes the record's m_pNetSub). Every 00-0100
  // reply goes to pCallback with lParam, the sender and the frame.
  ZEVO_RESULT Polling(ZEVO_POLLING_CALLBACK pCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo);

  // Closes a direct socket of a protocol type whose module discovers by
  // itself; FALSE for any other endpoint.
  BOOL CloseDirectSocket(INetSub* pNetSub);

  // A datagram from a transport (pSource: the INetSub it arrived on, or
  // null; pFrom: the sender's _NODEADDR).
  void OnReceive(void* pSource, void* pFrom, unsigned char* pData, int nLen) override;

  // The LANX port of a protocol type: 3289 on UDP, else the LANX port of
  // the type's plug-in row of the options, else 0xFFFF.
  WORD GetProbePort(CProtocolType* pProtocolType);

 protected:
  // The discovery frame into a cleared *pPacket. FALSE when it cannot be built.
  BOOL MakeProbePacket(_PACKET* pPacket);
  // The polling frame of pProbeInfo's card into a cleared *pPacket.
  BOOL MakePollingPacket(_PACKET* pPacket, CProbeInfo* pProbeInfo);

 private:
  // OnReceive's handling of a checked discovery reply.
  void OnProbeReply(INetSub* pSource, const CProtocolType& type, _NODEADDR* pFrom,
                    const BYTE* pData, int nLen);
  // Sends pPacket to every probe network of the options at wPort.
  void SendToProbeNets(INetSub* pNetSub, WORD wPort, _PACKET* pPacket, const char* pszFunction);
  void ReportProbe(ZEVO_RESULT result, CProbeInfo* pProbeInfo);

  CZEVOOption* m_pOption;
  DWORD m_dwAvailableProtocol;
  ZEVO_PROBE_CALLBACK m_pfnProbeCallback;
  LONG_PTR m_lProbeParam;
  CNetSubLoader* m_pNetSubLoader;  // owned
  ZEVO_POLLING_CALLBACK m_pfnPollingCallback;
  LONG_PTR m_lPollingParam;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LANX_LANXPROBE_H
