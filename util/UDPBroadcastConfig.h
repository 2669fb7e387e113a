// CUDPBroadcastConfig: the process-wide configuration of the UDP
// transport's broadcast list, and its loopback-only guard.
//
// The broadcast list is where a datagram to the transport's broadcast
// destination goes (SetAddress with no host, or 255.255.255.255): to each
// address of the list once. Its text is a comma list of items:
//
//   a.b.c.d      that address (a subnet's broadcast address, or any host)
//   @LOCAL       the broadcast address of every IPv4 interface that is up and
//                can broadcast; a loopback interface counts, with the
//                broadcast address of its network (127.255.255.255)
//   @IF(name)    the broadcast addresses of the interface of that name
//
// Spaces around items are ignored and the keywords may be written in any
// case; an empty item, an unknown keyword, a malformed address or 0.0.0.0
// makes the whole text invalid. Example: "127.0.7.255, @IF(eth1)".
//
// The text in effect is, in this order: the one given to SetList (the
// `zevo` tool's --broadcast), else the environment variable
// ZEVO_UDP_BROADCAST when it is set and not empty, else "@LOCAL". A UDP
// endpoint reads it when it is created (INetSub::Create); endpoints created
// before a change keep their list. An endpoint refuses to open when the text
// in effect is invalid, so that a typo never falls back to @LOCAL.
//
// The loopback-only guard (tests, benchmarks, demos): while it is on, the
// transport sends nothing to an address outside 127.0.0.0/8 (the send is
// refused and traced) and leaves such addresses out of the broadcast list.
// It is on when SetLoopbackOnly(TRUE) was called or when the environment
// variable ZEVO_UDP_LOOPBACK_ONLY is set to anything but "" or "0".
//
// It lives in ZEVOUTIL_API, not in the transport module, so that the
// application and the module (which the loader loads at run time) share one
// setting. All members are static and may be called from any thread.
#ifndef ZEVO_UTIL_UDPBROADCASTCONFIG_H
#define ZEVO_UTIL_UDPBROADCASTCONFIG_H

#include <string>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class ZEVOUTIL_EXPORT CUDPBroadcastConfig {
 public:
  enum ENTRY_KIND {
    ENTRY_ADDRESS,    // bAddress
    ENTRY_LOCAL,      // @LOCAL
    ENTRY_INTERFACE,  // @IF(strInterface)
  };
  struct Entry {
    ENTRY_KIND eKind;
    BYTE bAddress[4];
    std::string strInterface;
  };

  // Names of the environment variables.
  static const char* const kListVariable;          // "ZEVO_UDP_BROADCAST"
  static const char* const kLoopbackOnlyVariable;  // "ZEVO_UDP_LOOPBACK_ONLY"
  // The text used when nothing else is configured.
  static const char* const kDefaultList;  // "@LOCAL"
  // Longest interface name inside @IF(...).
  static constexpr size_t kMaxInterfaceName = 255;

  // Parses a list text. TRUE and the entries, in the order written, for a
  // valid text; FALSE for an invalid one, a null or an empty text (pEntries
  // then holds nothing). pEntries may be null to check the text only.
  static BOOL Parse(const char* pszList, std::vector<Entry>* pEntries);

  // Sets the list text of the process (copied). Null or "" removes it, so
  // that ZEVO_UDP_BROADCAST or the default apply again. FALSE, nothing
  // changed, for an invalid text or when memory runs out.
  static BOOL SetList(const char* pszList);
  // The text in effect (see above).
  static std::string GetList();
  // The text in effect and its entries; FALSE when the text is invalid.
  // Either pointer may be null.
  static BOOL GetEntries(std::vector<Entry>* pEntries, std::string* pstrText);

  // The loopback-only guard.
  static void SetLoopbackOnly(BOOL fOn);
  static BOOL IsLoopbackOnly();
  // TRUE when the guard lets a datagram go to pbAddress (4 octets).
  static BOOL IsAllowedDestination(const BYTE* pbAddress);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_UDPBROADCASTCONFIG_H
