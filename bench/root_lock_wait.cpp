// How long processes wait for the data root's lock when several run commands
// back to back on one data root: 8 processes, each taking the lock a fixed
// number of times and, while holding it, writing a collection through the
// store as a command does (most small, one in ten large). Prints the waits'
// p50, p99 and maximum for the data root's lock, for the plain flock taken by
// polling (how the lock was taken before: the peer) and for a blocking flock
// (the kernel's own wake-up: the floor, sharing no code with the lock).
//
//   bench_root_lock_wait [PROCESSES [TAKES]]
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "store/file.hpp"
#include "store/root_lock.hpp"
#include "support/temp_root.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vk::store::AppState;

enum class Way { DataRootLock, PolledFlock, BlockingFlock };

const char* name_of(Way w) {
  switch (w) {
    case Way::DataRootLock: return "data root lock";
    case Way::PolledFlock: return "polled flock (peer)";
    case Way::BlockingFlock: return "blocking flock (floor)";
  }
  return "";
}

// Takes the lock the chosen way; the descriptor to close (-1 for the data
// root's lock, which `held` keeps).
int take(Way way, const AppState& app, std::optional<vk::store::RootLock>& held) {
  const std::string file = (app.data_root / vk::store::kRootLockFileName).string();
  if (way == Way::DataRootLock) {
    auto lock = vk::store::lock_data_root(app.data_root, vk::store::RootLock::Mode::Exclusive,
                                          std::chrono::milliseconds(60000));
    if (!lock) {
      std::fprintf(stderr, "%s\n", lock.error().c_str());
      std::exit(1);
    }
    held.emplace(std::move(*lock));
    return -1;
  }
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (way == Way::BlockingFlock) {
    while (::flock(fd, LOCK_EX) != 0) {
    }
    return fd;
  }
  auto pause = std::chrono::microseconds(200);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
  return fd;
}

vk::json::array documents(std::size_t n) {
  vk::json::array docs;
  for (std::size_t i = 0; i < n; ++i)
    docs.push_back(vk::json::object{{"_id", std::to_string(i)}, {"name", "Item " + std::to_string(i)}, {"q", i}});
  return docs;
}

// One process's waits in microseconds.
void worker(Way way, const AppState& app, int index, int takes, int out) {
  const vk::json::array small = documents(50), large = documents(2000);
  const std::string collection = "bench_" + std::to_string(index);
  for (int t = 0; t < takes; ++t) {
    const auto asked = Clock::now();
    std::optional<vk::store::RootLock> held;
    int fd = take(way, app, held);
    const long long waited =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
    (void)vk::store::write_docs(app, collection, (t + index) % 10 == 0 ? large : small);
    if (fd >= 0) ::close(fd);
    held.reset();
    (void)!::write(out, &waited, sizeof waited);
  }
}

double at(const std::vector<long long>& sorted, double q) {
  if (sorted.empty()) return 0;
  std::size_t i = std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[i]) / 1000.0;
}

void measure(Way way, int processes, int takes) {
  vk::testing::TempRoot root;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::exit(1);
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      worker(way, root.app(), p, takes, pipe_fds[1]);
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(pipe_fds[1]);
  std::vector<long long> waits;
  long long w = 0;
  while (::read(pipe_fds[0], &w, sizeof w) == static_cast<ssize_t>(sizeof w)) waits.push_back(w);
  ::close(pipe_fds[0]);
  for (pid_t c : children) ::waitpid(c, nullptr, 0);
  std::sort(waits.begin(), waits.end());
  std::printf("%-24s %5zu waits   p50 %8.1f ms   p99 %8.1f ms   max %8.1f ms\n", name_of(way), waits.size(),
              at(waits, 0.50), at(waits, 0.99), waits.empty() ? 0.0 : static_cast<double>(waits.back()) / 1000.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int processes = argc > 1 ? std::atoi(argv[1]) : 8;
  const int takes = argc > 2 ? std::atoi(argv[2]) : 150;
  std::printf("%d processes, %d takes each, a collection written under the lock\n", processes, takes);
  for (Way way : {Way::DataRootLock, Way::PolledFlock, Way::BlockingFlock}) measure(way, processes, takes);
  return 0;
}
