// Runs `child` in a forked process, which starts with this one's memory,
// and waits for it: whether it exited 0. A second process on the same data
// root, for tests of what one process sees of another's writes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vk::testing {

inline bool in_child(const std::function<bool()>& child) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(child() ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vk::testing
