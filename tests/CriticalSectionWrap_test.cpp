/*
 * Checks the scoped lock on a critical section: entry twice by one thread, exclusion between
 * threads, and lock objects that hold nothing.
 */
#include <zevo/util/CSLock.h>

#include <gtest/gtest.h>

#include <thread>

using namespace ZEVOSDK;

TEST(CriticalSectionWrap, IsRecursiveAndScoped) {
  CCriticalSectionWrap cs;
  {
    CCSLock outer(cs);
    CCSLock inner(&cs);  // the same thread may enter again
    EXPECT_TRUE(inner.IsLocked());
    inner.unlock();
    EXPECT_FALSE(inner.IsLocked());
    inner.unlock();  // a second unlock does nothing
  }
  // Released by both: another thread can enter now.
  bool entered = false;
  // Were an entry still held, this thread would wait for good and the join would hang.
  std::thread t([&] {
    CCSLock lock(cs);
    entered = true;
  });
  t.join();
  EXPECT_TRUE(entered);
}

TEST(CriticalSectionWrap, ExcludesOtherThreads) {
  CCriticalSectionWrap cs;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      // The counter is a plain int, so without the lock increments could be lost and the sum fall
      // below 20000.
      CCSLock lock(cs);
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 20000);
}

TEST(CriticalSectionWrap, DeferredLock) {
  CCriticalSectionWrap cs;
  CCSLock lock(cs, FALSE);
  EXPECT_FALSE(lock.IsLocked());
  lock.lock();
  EXPECT_TRUE(lock.IsLocked());
  // A null section is accepted and leaves the lock not held.
  CCSLock null(static_cast<CCriticalSectionWrap*>(nullptr));
  EXPECT_FALSE(null.IsLocked());
}
