/*
 * Takes and returns the pool memory behind the handles. A chunk is one header followed by the
 * octets, and Free gives back the same total size that Allocate asked for.
 */
#include <zevo/snmp/SharedBytes.h>

#include <cstring>
#include <new>

#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ChunkPool.h>

namespace ZEVOSDK {

SharedBytes& SharedBytes::operator=(SharedBytes&& other) noexcept {
  if (this != &other) {
    Reset();
    m_pBlock = other.m_pBlock;
    other.m_pBlock = nullptr;
  }
  return *this;
}

void SharedBytes::Free(Block* pBlock) {
  // Read before the destructor ends the header's life, since the pool is told the size.
  const size_t nSize = sizeof(Block) + pBlock->nSize;
  pBlock->~Block();
  ChunkPool::Free(pBlock, nSize);
}

BOOL SharedBytes::Allocate(size_t nSize) {
  Reset();
  // The sum with the header must not wrap round, or a huge request would get a tiny chunk.
  if (nSize == 0 || nSize > static_cast<size_t>(-1) - sizeof(Block)) return FALSE;
  void* pMemory = ChunkPool::Allocate(sizeof(Block) + nSize);
  if (!pMemory) {
    ZEVO_TRACE("NEW\texception\n");
    return FALSE;
  }
  Block* pBlock = new (pMemory) Block;
  pBlock->nRefs.store(1, std::memory_order_relaxed);
  pBlock->nSize = nSize;
  m_pBlock = pBlock;
  return TRUE;
}

BOOL SharedBytes::Assign(const BYTE* p, size_t nSize) {
  // The old buffer stays alive until the copy is made: p may lie in it.
  SharedBytes old(std::move(*this));
  if (!p || !Allocate(nSize)) return FALSE;
  memcpy(Data(), p, nSize);
  return TRUE;
}

}  // namespace ZEVOSDK
