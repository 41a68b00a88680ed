/*
 * Checks that posted jobs run singly, in order and on another thread, and that stopping drops what
 * still waits. Promises and futures mark the moments that matter, so the outcome does not hang on
 * sleeps.
 */
#include "shell_core/worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace vk::shell {
namespace {

using namespace std::chrono_literals;

TEST(CommandWorker, RunsJobsOneAtATimeInPostingOrder) {
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> overlap{0};
  std::promise<void> done;
  {
    CommandWorker worker;
    for (int i = 0; i < 200; ++i) {
      worker.post([&, i] {
        // fetch_add gives the count before the addition, so anything but 0 means another job is
        // still inside.
        if (running.fetch_add(1) != 0) overlap++;
        order.push_back(i);  // only the command thread touches it
        running.fetch_sub(1);
        if (i == 199) done.set_value();
      });
    }
    // The last job sets the promise after its push_back, which makes the plain vector readable
    // here without a lock.
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
  }
  EXPECT_EQ(overlap.load(), 0);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(CommandWorker, RunsJobsOffTheCallingThread) {
  CommandWorker worker;
  std::promise<std::thread::id> where;
  worker.post([&] { where.set_value(std::this_thread::get_id()); });
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
}

TEST(CommandWorker, StopDropsWaitingJobsAndReportsASlowOne) {
  CommandWorker worker;
  std::promise<void> started, release;
  auto release_future = release.get_future().share();
  std::atomic<bool> second_ran{false};
  worker.post([&] {
    started.set_value();
    release_future.wait();
  });
  worker.post([&] { second_ran = true; });
  // Without this wait, stop could come before the first job began, and the timeout below would
  // prove nothing.
  started.get_future().wait();
  EXPECT_FALSE(worker.stop(50ms));  // the first job is still running
  release.set_value();
  EXPECT_TRUE(worker.stop(5s));
  EXPECT_FALSE(second_ran.load());
  worker.post([&] { second_ran = true; });  // ignored after stopping
  EXPECT_FALSE(second_ran.load());
}

}  // namespace
}  // namespace vk::shell
