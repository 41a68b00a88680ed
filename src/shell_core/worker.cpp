/*
 * Runs queued jobs on one thread, with mu_ guarding the queue and the three state flags. post and
 * the stopping calls wake the loop through cv_, and the loop reports its end through done_cv_.
 */
#include "shell_core/worker.hpp"

#include <pthread.h>

namespace vk::shell {

// thread_ is declared last, so the members run() uses exist before the thread starts.
CommandWorker::CommandWorker(const char* name) : name_(name), thread_([this] { run(); }) {}

CommandWorker::~CommandWorker() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    jobs_.clear();
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CommandWorker::post(Job job) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  cv_.notify_one();
}

bool CommandWorker::idle() const {
  std::lock_guard lock(mu_);
  return !running_job_ && jobs_.empty();
}

bool CommandWorker::stop(std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  stopping_ = true;
  jobs_.clear();
  cv_.notify_all();
  bool ended = done_cv_.wait_for(lock, limit, [this] { return finished_; });
  lock.unlock();
  if (ended && thread_.joinable()) thread_.join();
  return ended;
}

void CommandWorker::run() {
  pthread_setname_np(pthread_self(), name_);
  std::unique_lock lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before unlocking, so idle() cannot report a free thread between taking a job and running
    // it.
    running_job_ = true;
    // The lock is released so that a job may itself call post.
    lock.unlock();
    job();
    lock.lock();
    running_job_ = false;
  }
  finished_ = true;
  done_cv_.notify_all();
}

}  // namespace vk::shell
