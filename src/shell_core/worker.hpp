// The command thread: one thread runs the posted jobs one at a time, in the
// order they were posted, so commands never overlap and a slow one never
// blocks the window's event loop. Jobs post their answers back themselves.
// The shell's fold thread is one of these too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vk::shell {

class CommandWorker {
 public:
  using Job = std::function<void()>;

  // `name`: the thread's name as the system shows it (up to 15 bytes).
  explicit CommandWorker(const char* name = "vk-commands");
  ~CommandWorker();  // stops and joins (waits for the running job)
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  // Queues a job; ignored once stopping has begun.
  void post(Job job);
  // Drops the jobs not yet started and waits up to `limit` for the running
  // one; true when the thread has ended (and was joined).
  bool stop(std::chrono::milliseconds limit);
  // Whether the thread is free and nothing waits.
  bool idle() const;

 private:
  void run();

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable done_cv_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  bool running_job_ = false;
  bool finished_ = false;
  const char* name_;
  std::thread thread_;
};

}  // namespace vk::shell
