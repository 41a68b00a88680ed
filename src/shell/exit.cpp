// The end of the process once the window has closed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bridge/registry.hpp"
#include "shell/shell.hpp"

namespace vk::shell {

namespace {

// Built with AddressSanitizer the process ends through its destructors, so
// that the leak check at exit still sees everything else the program frees.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEndThroughDestructors = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kEndThroughDestructors = true;
#else
constexpr bool kEndThroughDestructors = false;
#endif
#else
constexpr bool kEndThroughDestructors = false;
#endif

void flush_output() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

}  // namespace

int end_after_close(Shell& shell) {
  // A command still running gets a moment to finish its write.
  bool stopped = shell.worker->stop(std::chrono::seconds(5));
  // A fold under way gets a moment too, and is otherwise left (its files
  // are discarded at the next start): the log holds every change either
  // way, so closing never waits for a large data root's files.
  stopped = shell.folder->stop(std::chrono::seconds(1)) && stopped;
  if (!stopped) {
    flush_output();
    std::_Exit(0);
  }
  if (auto folded = bridge::fold_at_exit(shell.states); !folded)
    std::fprintf(stderr, "[store] the log was not folded at exit: %s\n", folded.error().c_str());
  flush_output();
  if (kEndThroughDestructors) return 0;
  // Nothing is left to do but free memory. Every change reached the log,
  // flushed to stable storage, before its command answered; both threads
  // have ended, so no command or fold holds the data root's lock or a file;
  // the web view's processes keep their own storage and end when this
  // process goes. Freeing what the process holds (a large shop's parsed
  // collections and their indexes, node by node) would only delay the exit
  // by tens of milliseconds for memory the system takes back whole.
  ::_exit(0);
}

}  // namespace vk::shell
