// CNetAPI: the request facade, the one object a management application
// uses. Its static services: the texts of the result codes
// (include/ZevoResult.h) and the packet allocator for code outside the
// library. Both may be called from any thread.
#ifndef ZEVO_API_NETAPI_H
#define ZEVO_API_NETAPI_H

#include "ZevoExport.h"
#include "ZevoResult.h"
#include "ZevoTypes.h"

namespace ZEVOSDK {

struct _PACKET;

class ZEVOAPI_EXPORT CNetAPI {
 public:
  // The text of a result code ("done", "timeout", ...), "unknown" for a
  // value outside 0 .. 15. A constant text, valid for the process.
  static const char* GetResultString(ZEVO_RESULT result);

  // A new packet for code outside the library, not cleared; null (and the
  // trace line "NEW\texception") when memory runs out. A record it is
  // handed to frees it like its own; otherwise release it with delete.
  static _PACKET* NewPacket();
};

}  // namespace ZEVOSDK

#endif  // ZEVO_API_NETAPI_H
