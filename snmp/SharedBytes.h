// An octet buffer shared by reference count: the encoded message and the
// elements that point into it (their encodings and values) keep one buffer
// alive between them, so that building or parsing a message copies its
// octets once instead of once per element.
//
// A handle owns one reference; copying a handle shares the buffer, the last
// handle to go frees it. The octets of a buffer are written by whoever
// allocated it, before the handle is shared; after that they are only read.
// The count is atomic, so handles of one buffer may live on different
// threads; one handle is used by one thread at a time.
#ifndef ZEVO_SNMP_SHAREDBYTES_H
#define ZEVO_SNMP_SHAREDBYTES_H

#include <atomic>
#include <cstddef>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class ZEVOAPI_EXPORT SharedBytes {
 public:
  SharedBytes() : m_pBlock(nullptr) {}
  SharedBytes(const SharedBytes& other) : m_pBlock(other.m_pBlock) { AddRef(); }
  SharedBytes& operator=(const SharedBytes& other) {
    if (m_pBlock != other.m_pBlock) {
      other.AddRef();
      Reset();
      m_pBlock = other.m_pBlock;
    }
    return *this;
  }
  SharedBytes(SharedBytes&& other) noexcept : m_pBlock(other.m_pBlock) { other.m_pBlock = nullptr; }
  SharedBytes& operator=(SharedBytes&& other) noexcept;
  ~SharedBytes() { Reset(); }

  // A new buffer of nSize octets (not initialised) in place of the one
  // held. Returns FALSE when memory runs out or nSize is 0; the handle is
  // then empty.
  BOOL Allocate(size_t nSize);
  // A new buffer holding a copy of nSize octets of p (p may lie in the
  // buffer held). FALSE as Allocate.
  BOOL Assign(const BYTE* p, size_t nSize);
  // Gives up this handle's reference.
  void Reset() {
    Block* pBlock = m_pBlock;
    m_pBlock = nullptr;
    if (pBlock && pBlock->nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(pBlock);
  }

  // The octets, null when empty. Writable only before the handle is shared.
  BYTE* Data() const { return m_pBlock ? reinterpret_cast<BYTE*>(m_pBlock + 1) : nullptr; }
  size_t Size() const { return m_pBlock ? m_pBlock->nSize : 0; }
  BOOL Empty() const { return m_pBlock == nullptr; }

 private:
  // The elements a decode makes take their references of the buffer
  // counted at once: one change of the count for all of them.
  friend class FieldPack;
  friend class SNMPPacket;
  // Counts n more references, which as many empty handles then take with
  // TakeCounted; those no handle takes go back with GiveBack.
  void AddRefs(long n) const {
    if (m_pBlock && n > 0) m_pBlock->nRefs.fetch_add(n, std::memory_order_relaxed);
  }
  void TakeCounted(const SharedBytes& owner) { m_pBlock = owner.m_pBlock; }
  void GiveBack(long n) const {
    if (m_pBlock && n > 0 && m_pBlock->nRefs.fetch_sub(n, std::memory_order_acq_rel) == n) {
      Free(m_pBlock);
    }
  }

  // The count and size, the octets right after them in the same allocation.
  struct Block {
    std::atomic<long> nRefs;
    size_t nSize;
  };
  void AddRef() const {
    if (m_pBlock) m_pBlock->nRefs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Free(Block* pBlock);

  Block* m_pBlock;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_SHAREDBYTES_H
