/*
 * Keeps a pthread mutex inside the object's own byte storage, from construction to destruction,
 * with Enter and Leave locking and unlocking it.
 */
#include <zevo/util/CriticalSectionWrap.h>

#include <pthread.h>

#include <new>

namespace ZEVOSDK {

static_assert(sizeof(pthread_mutex_t) <= 64, "pthread_mutex_t does not fit the lock storage");

static pthread_mutex_t* Mutex(unsigned char* storage) {
  return reinterpret_cast<pthread_mutex_t*>(storage);
}

CCriticalSectionWrap::CCriticalSectionWrap() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // A thread holding the lock may Enter again; it needs one Leave per Enter to release it.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (m_storage) pthread_mutex_t, &attr);
  pthread_mutexattr_destroy(&attr);
}

CCriticalSectionWrap::~CCriticalSectionWrap() { pthread_mutex_destroy(Mutex(m_storage)); }

void CCriticalSectionWrap::Enter() { pthread_mutex_lock(Mutex(m_storage)); }

void CCriticalSectionWrap::Leave() { pthread_mutex_unlock(Mutex(m_storage)); }

}  // namespace ZEVOSDK
