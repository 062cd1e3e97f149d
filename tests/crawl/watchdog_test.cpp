#include "crawl/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>

#include "crawl/CrawlState.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"

namespace zanbo {
namespace {

class WatchdogTest : public test::CrawlTest {};

// The abandoned download's terminate is the moment its slot can be taken again: a download
// started there then (here: stamped from the abort hook) must keep its stamp, or it would
// never be timed out.
TEST_F(WatchdogTest, AbandoningASlotNeverWipesTheStampOfItsNextDownload) {
  ASSERT_TRUE(AllocCrawlBuffers());
  g_threadCount = 1;
  ThreadSlot& slot = g_resourceSlots[0];
  slot.busySince = 1;  // hung for ages
  std::atomic<int32_t> restamped{0};
  std::atomic<bool> hooked{false};
  ThreadHandle hung = ThreadHandle::Start([&] {
    CurrentCancelToken()->SetAbortHook([&] {
      restamped = NowSeconds();
      slot.busySince = restamped.load();
    });
    hooked = true;
    while (!CurrentThreadCancelled()) SleepMs(10);
    return 0;
  });
  slot.hThread.Set(hung);
  while (!hooked) SleepMs(1);

  test::FakeWindow window;
  EXPECT_TRUE(WatchJob(&window));
  EXPECT_EQ(g_filesFailed, 1);
  EXPECT_NE(restamped, 0);
  EXPECT_EQ(slot.busySince, restamped);
}

}  // namespace
}  // namespace zanbo
