#include <zevo/snmp/ChunkPool.h>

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
// One thread's freed chunks, a list through their first octets. Plain data,
// zero at the thread's start, so that a use costs no initialisation check;
// what frees the chunks at the thread's end (CacheOwner) is set up by the
// first chunk kept.
struct Node {
  Node* pNext;
};
struct ChunkCache {
  Node* pHead;
  size_t nCount;
  int nState;  // 0 no chunk kept yet, 1 keeping, 2 the thread is ending
};

// Initial-exec: the cache is found at a fixed offset from the thread
// pointer instead of through a call per use. The library is loaded with the
// program, or takes a few dozen octets of the static space that dlopen keeps
// for such variables.
#if defined(__GNUC__) && defined(__ELF__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local ChunkCache t_cache;

struct CacheOwner {
  ~CacheOwner() {
    t_cache.nState = 2;
    while (Node* pNode = t_cache.pHead) {
      t_cache.pHead = pNode->pNext;
      ::operator delete(pNode);
    }
    t_cache.nCount = 0;
  }
};

void* Take() {
  Node* pNode = t_cache.pHead;
  if (!pNode) return nullptr;
  t_cache.pHead = pNode->pNext;
  t_cache.nCount--;
  return pNode;
}

// False when the cache is full, or gone (the thread is ending): the caller
// frees the chunk then.
bool Keep(void* p) {
  if (t_cache.nState != 1) {
    if (t_cache.nState == 2) return false;
    static thread_local CacheOwner owner;
    (void)owner;
    t_cache.nState = 1;
  }
  if (t_cache.nCount >= ChunkPool::kKeep) return false;
  Node* pNode = static_cast<Node*>(p);
  pNode->pNext = t_cache.pHead;
  t_cache.pHead = pNode;
  t_cache.nCount++;
  return true;
}
#endif

}  // namespace

void* ChunkPool::Allocate(size_t nSize) noexcept {
#if ZEVO_CHUNK_CACHE
  if (nSize <= kChunkSize) {
    if (void* p = Take()) return p;
    return ::operator new(kChunkSize, std::nothrow);
  }
#endif
  return ::operator new(nSize, std::nothrow);
}

void ChunkPool::Free(void* p, size_t nSize) noexcept {
  if (!p) return;
#if ZEVO_CHUNK_CACHE
  if (nSize <= kChunkSize && Keep(p)) return;
#else
  (void)nSize;
#endif
  ::operator delete(p);
}

}  // namespace ZEVOSDK
