#include "snmp/ChunkPool.h"

#include <new>

namespace ZEVOSDK {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZEVO_CHUNK_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEVO_CHUNK_CACHE 0
#endif
#endif
#ifndef ZEVO_CHUNK_CACHE
#define ZEVO_CHUNK_CACHE 1
#endif

#if ZEVO_CHUNK_CACHE
// One thread's freed chunks, a list through their first octets.
class ChunkCache {
 public:
  ~ChunkCache() {
    m_fGone = true;
    while (m_pHead) ::operator delete(Pop());
  }
  void* Take() { return m_pHead ? Pop() : nullptr; }
  // False when the cache is full, or gone (the thread is ending): the
  // caller frees the chunk then.
  bool Keep(void* p) {
    if (m_fGone || m_nCount >= ChunkPool::kKeep) return false;
    Node* pNode = static_cast<Node*>(p);
    pNode->pNext = m_pHead;
    m_pHead = pNode;
    m_nCount++;
    return true;
  }

 private:
  struct Node {
    Node* pNext;
  };
  void* Pop() {
    Node* pNode = m_pHead;
    m_pHead = pNode->pNext;
    m_nCount--;
    return pNode;
  }

  Node* m_pHead = nullptr;
  size_t m_nCount = 0;
  bool m_fGone = false;
};

// Initial-exec: the cache is found at a fixed offset from the thread
// pointer instead of through a call per use. The library is loaded with the
// program, or takes a few dozen octets of the static space that dlopen keeps
// for such variables.
#if defined(__GNUC__) && defined(__ELF__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local ChunkCache t_cache;
#endif

}  // namespace

void* ChunkPool::Allocate(size_t nSize) noexcept {
#if ZEVO_CHUNK_CACHE
  if (nSize <= kChunkSize) {
    if (void* p = t_cache.Take()) return p;
    return ::operator new(kChunkSize, std::nothrow);
  }
#endif
  return ::operator new(nSize, std::nothrow);
}

void ChunkPool::Free(void* p, size_t nSize) noexcept {
  if (!p) return;
#if ZEVO_CHUNK_CACHE
  if (nSize <= kChunkSize && t_cache.Keep(p)) return;
#else
  (void)nSize;
#endif
  ::operator delete(p);
}

}  // namespace ZEVOSDK
