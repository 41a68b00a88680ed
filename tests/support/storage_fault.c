/* Faults at the store's storage steps, for roads through the runner
 * (loaded with LD_PRELOAD). Every file the process creates for writing whose
 * name holds ".tmp." is one step: a collection, a write record and a secrets
 * file are each written through such a file and then renamed into place.
 *
 *   VARKONA_FAULT_FULL_FROM=N  the N-th step (counting from 1) and every later
 *                              one fails with ENOSPC, as on a disk that has
 *                              filled up; removing and renaming still work.
 *   VARKONA_FAULT_KILL_AT=N    the process kills itself with SIGKILL at the
 *                              N-th step, before the file exists.
 *
 * On exit the number of steps taken is written to standard error as
 * "storage steps: N", so that a road knows when N went past the last one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long g_steps = 0;

static long setting(const char* name) {
  const char* v = getenv(name);
  return v && *v ? atol(v) : 0;
}

static void report(void) {
  char line[64];
  int n = snprintf(line, sizeof line, "storage steps: %ld\n", g_steps);
  if (n > 0) (void)!write(2, line, (size_t)n);
}

static void count_once(void) {
  static int armed = 0;
  if (!armed) {
    armed = 1;
    atexit(report);
  }
}

/* Whether the open is refused (errno set). */
static int refused(const char* path, int flags) {
  if (!(flags & O_CREAT) || !path) return 0;
  const char* base = strrchr(path, '/');
  if (!strstr(base ? base + 1 : path, ".tmp.")) return 0;
  count_once();
  long step = __atomic_add_fetch(&g_steps, 1, __ATOMIC_SEQ_CST);
  long kill_at = setting("VARKONA_FAULT_KILL_AT");
  if (kill_at > 0 && step == kill_at) {
    report();
    kill(getpid(), SIGKILL);
  }
  long full_from = setting("VARKONA_FAULT_FULL_FROM");
  if (full_from <= 0 || step < full_from) return 0;
  errno = ENOSPC;
  return 1;
}

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);

/* The mode argument, present when the flags create a file. */
#define MODE_OF(flags, mode)                  \
  mode_t mode = 0;                            \
  if ((flags) & (O_CREAT | O_TMPFILE)) {      \
    va_list ap;                               \
    va_start(ap, flags);                      \
    mode = (mode_t)va_arg(ap, int);           \
    va_end(ap);                               \
  }

#define REAL(type, name) \
  static type real = 0;  \
  if (!real) real = (type)dlsym(RTLD_NEXT, name)

int open(const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(open_fn, "open");
  return refused(path, flags) ? -1 : real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(open_fn, "open64");
  return refused(path, flags) ? -1 : real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(openat_fn, "openat");
  return refused(path, flags) ? -1 : real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(openat_fn, "openat64");
  return refused(path, flags) ? -1 : real(dir, path, flags, mode);
}
