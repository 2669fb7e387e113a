// Memory for the codec's small, short-lived objects: the elements of a
// message tree and the octet buffers they share. Building or parsing one
// message takes and frees a handful of them, so freed chunks are kept per
// thread (up to kKeep) and handed out again instead of going back to the
// heap each time.
//
// Every chunk holds kChunkSize octets. Allocate takes a chunk for a request
// of up to kChunkSize octets and plain heap memory for a larger one; Free
// must be given the same size, so that it knows which it was. A chunk may
// be freed on another thread than the one that took it (it then joins that
// thread's cache). Under the address sanitizer the cache is off, so that
// it sees every allocation on its own.
#ifndef ZEVO_SNMP_CHUNKPOOL_H
#define ZEVO_SNMP_CHUNKPOOL_H

#include <cstddef>

namespace ZEVOSDK {

class ChunkPool {
 public:
  static constexpr size_t kChunkSize = 256;
  static constexpr size_t kKeep = 256;

  // nSize octets, or null when memory runs out.
  static void* Allocate(size_t nSize) noexcept;
  static void Free(void* p, size_t nSize) noexcept;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_CHUNKPOOL_H
