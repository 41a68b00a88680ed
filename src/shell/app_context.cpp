/*
 * Gathers the program's constant identity, window settings, embedded tables and permissions into
 * one AppContext, on a short-lived thread with a stack of fixed size. The caller waits for that
 * thread, which leaves either a context or a failure text in a ContextTask on the caller's stack.
 * A failure ends the process, so the caller never gets a partial context.
 */
#include "shell/app_context.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell_core/identity.hpp"
#include "shell_core/permissions.hpp"

namespace vk::shell {

AppContext create_app_context() {
  AppContext c{};
  c.product_name = kProductName;
  c.version = kVersion;
  c.identifier = kIdentifier;
  c.main_window = WindowConfig{kMainWindowLabel, kProductName, kStartUrl, kWindowWidth, kWindowHeight, true, true};
  c.files = &embedded_frontend();
  c.icons = &embedded_icons();
  c.granted = granted_operations();
  if (c.files->find("/index.html") == nullptr) throw std::runtime_error("the embedded front end has no start document");
  return c;
}

namespace {

constexpr std::size_t kContextStack = 8u * 1024u * 1024u;

struct ContextTask {
  std::optional<AppContext> context;
  std::string failure;
};

void* context_thread(void* arg) {
  auto* task = static_cast<ContextTask*>(arg);
  // Linux allows 15 characters plus the terminating NUL, which this name fills exactly.
  pthread_setname_np(pthread_self(), "gen-app-context");
  // An exception leaving a thread's start function would end the process through std::terminate,
  // before the caller could print the reason.
  try {
    task->context = create_app_context();
  } catch (const std::exception& e) {
    task->failure = e.what();
  } catch (...) {
    task->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

AppContext make_app_context_on_own_thread() {
  ContextTask task;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  // pthread calls return the error number instead of setting errno, so rc from either step can go
  // to strerror.
  if (rc == 0) rc = pthread_create(&thread, &attr, context_thread, &task);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n", std::strerror(rc), rc);
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!task.context) {
    std::fprintf(stderr, "%s\ngenerated application context panicked during creation\n", task.failure.c_str());
    std::fflush(stderr);
    std::_Exit(101);
  }
  return *task.context;
}

}  // namespace vk::shell
