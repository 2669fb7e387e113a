/*
 * Keeps a CRITICAL_SECTION inside the object's own byte storage; Enter and Leave must be paired on
 * one thread, which may nest them.
 */
#include <zevo/util/CriticalSectionWrap.h>

#include <new>

namespace ZEVOSDK {

static_assert(sizeof(CRITICAL_SECTION) <= 64, "CRITICAL_SECTION does not fit the lock storage");

static CRITICAL_SECTION* Section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

CCriticalSectionWrap::CCriticalSectionWrap() {
  InitializeCriticalSection(new (m_storage) CRITICAL_SECTION);
}

// No thread may still hold or wait for the section here.
CCriticalSectionWrap::~CCriticalSectionWrap() { DeleteCriticalSection(Section(m_storage)); }

void CCriticalSectionWrap::Enter() { EnterCriticalSection(Section(m_storage)); }

void CCriticalSectionWrap::Leave() { LeaveCriticalSection(Section(m_storage)); }

}  // namespace ZEVOSDK
