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
 * With VARKONA_FAULT_CALLS=1 a step is instead every storage call the
 * process makes once it has first taken the data root's lock (a flock): an
 * open for writing, a write to a file so opened (write, pwrite, writev,
 * pwritev), an allocation (fallocate, posix_fallocate), fsync, fdatasync,
 * ftruncate, rename, renameat, renameat2, unlink, unlinkat and remove; calls
 * on the lock file itself are not steps. The two settings above then count
 * these steps; a full disk fails creating opens, writes, allocations and
 * flushes with ENOSPC, while truncating, removing and renaming still work.
 * Two more settings go with it:
 *
 *   VARKONA_FAULT_TRACE=1      each step is written to standard error as
 *                              "storage step N: CALL", before it is made, so
 *                              a road reading that output after a reply
 *                              knows how many steps the process has taken.
 *   VARKONA_FAULT_POWER=1      the kill is a power cut (power_cut.c): first
 *                              every file the process touched under the data
 *                              root is put back to what stable storage holds.
 *   VARKONA_FAULT_CONTROL=PATH a file that, while it exists, replaces the two
 *                              settings: "kill N" or "full N" (steps counted
 *                              from the start of the process). It is read at
 *                              every step, so a road can fill the disk or
 *                              give the space back between two commands.
 *
 * On exit (after the process's own exit handlers, so whatever it writes as
 * it ends is counted) the number of steps taken is written to standard
 * error as "storage steps: N", so that a road knows when N went past the
 * last one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "power_cut.h"

static long g_steps = 0;
static long g_reported = -1;

static long setting(const char* name) {
  const char* v = getenv(name);
  return v && *v ? atol(v) : 0;
}

static void report(void) {
  if (g_reported == g_steps) return;
  g_reported = g_steps;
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

/* The count after the process, its checkpoint at exit included, is done. */
__attribute__((destructor)) static void report_at_end(void) { report(); }

static int call_steps(void);
static int counted_open(const char* path, int flags);

/* Whether the open is refused (errno set). */
static int refused(const char* path, int flags) {
  if (call_steps()) return counted_open(path, flags);
  if (!(flags & O_CREAT) || !path) return 0;
  const char* base = strrchr(path, '/');
  if (!strstr(base ? base + 1 : path, ".tmp.")) return 0;
  count_once();
  long step = __atomic_add_fetch(&g_steps, 1, __ATOMIC_SEQ_CST);
  long kill_at = setting("VARKONA_FAULT_KILL_AT");
  if (kill_at > 0 && step == kill_at) {
    report();
    power_cut_now();
    kill(getpid(), SIGKILL);
  }
  long full_from = setting("VARKONA_FAULT_FULL_FROM");
  if (full_from <= 0 || step < full_from) return 0;
  errno = ENOSPC;
  return 1;
}

/* The count of storage calls (VARKONA_FAULT_CALLS=1). */
enum { kMostFds = 65536 };
static unsigned char g_writing[kMostFds]; /* opened for writing: its writes are steps */
static unsigned char g_lock_fds[kMostFds]; /* the data root's lock file: never a step */
static int g_locked = 0;                   /* the data root's lock has been taken once */

static int call_steps(void) {
  static int on = -1;
  if (on < 0) on = setting("VARKONA_FAULT_CALLS") > 0;
  return on;
}

static int for_writing(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

static int is_lock_path(const char* path) {
  const char* base = path ? strrchr(path, '/') : 0;
  return path && strcmp(base ? base + 1 : path, "varkona.lock") == 0;
}

static int lock_file(int fd) { return fd >= 0 && fd < kMostFds && g_lock_fds[fd]; }
static int written_to(int fd) { return fd >= 0 && fd < kMostFds && g_writing[fd] && call_steps(); }

static void forget(int fd) {
  if (fd >= 0 && fd < kMostFds) g_writing[fd] = g_lock_fds[fd] = 0;
}

/* Notes what an open gave, for the count of storage calls; returns it. */
static int opened(const char* path, int flags, int fd) {
  power_cut_opened(path, flags, fd);
  if (fd < 0 || fd >= kMostFds || !call_steps()) return fd;
  g_lock_fds[fd] = (unsigned char)is_lock_path(path);
  g_writing[fd] = (unsigned char)(for_writing(flags) && !g_lock_fds[fd]);
  return fd;
}

/* The fault the control file names (0 when it does not exist). */
static int control(char* what, long* n) {
  const char* path = getenv("VARKONA_FAULT_CONTROL");
  if (!path || !*path) return 0;
  static int (*real_open)(const char*, int, ...) = 0;
  static int (*real_close)(int) = 0;
  if (!real_open) real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  if (!real_close) real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
  int fd = real_open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[64] = {0};
  ssize_t got = read(fd, text, sizeof text - 1);
  real_close(fd);
  *what = 0;
  *n = 0;
  if (got > 0) sscanf(text, "%c%*s %ld", what, n);
  return 1;
}

static void trace(long step, const char* call) {
  if (setting("VARKONA_FAULT_TRACE") <= 0) return;
  char line[96];
  int n = snprintf(line, sizeof line, "storage step %ld: %s\n", step, call);
  static ssize_t (*real_write)(int, const void*, size_t) = 0;
  if (!real_write) real_write = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (n > 0) (void)!real_write(2, line, (size_t)n);
}

/* One storage call: counts it once the lock has been taken, kills the
 * process at the chosen step, and says whether it fails (errno set) as on a
 * full disk; `fills` is 0 for calls that a full disk still allows. */
static int call_fails(const char* call, int fills) {
  if (!call_steps() || !__atomic_load_n(&g_locked, __ATOMIC_SEQ_CST)) return 0;
  long step = __atomic_add_fetch(&g_steps, 1, __ATOMIC_SEQ_CST);
  trace(step, call);
  long kill_at = setting("VARKONA_FAULT_KILL_AT"), full_from = setting("VARKONA_FAULT_FULL_FROM");
  char what = 0;
  long n = 0;
  if (control(&what, &n)) {
    kill_at = what == 'k' ? n : 0;
    full_from = what == 'f' ? n : 0;
  }
  if (kill_at > 0 && step == kill_at) {
    report();
    power_cut_now();
    kill(getpid(), SIGKILL);
  }
  if (!fills || full_from <= 0 || step < full_from) return 0;
  errno = ENOSPC;
  return 1;
}

static int counted_open(const char* path, int flags) {
  if (!for_writing(flags) || is_lock_path(path)) return 0;
  return call_fails("open", (flags & O_CREAT) != 0);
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

/* The next definition of the function being defined. */
#define NEXT(fn)                         \
  static __typeof__(&fn) real = 0;       \
  if (!real) real = (__typeof__(&fn))dlsym(RTLD_NEXT, #fn)

int open(const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(open_fn, "open");
  power_cut_before_open(path, flags);
  return opened(path, flags, refused(path, flags) ? -1 : real(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(open_fn, "open64");
  power_cut_before_open(path, flags);
  return opened(path, flags, refused(path, flags) ? -1 : real(path, flags, mode));
}

int openat(int dir, const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(openat_fn, "openat");
  power_cut_before_open(path, flags);
  return opened(path, flags, refused(path, flags) ? -1 : real(dir, path, flags, mode));
}

int openat64(int dir, const char* path, int flags, ...) {
  MODE_OF(flags, mode);
  REAL(openat_fn, "openat64");
  power_cut_before_open(path, flags);
  return opened(path, flags, refused(path, flags) ? -1 : real(dir, path, flags, mode));
}

/* Every other storage call, a step in the count of storage calls. */
int close(int fd) {
  NEXT(close);
  forget(fd);
  power_cut_closed(fd);
  return real(fd);
}

int flock(int fd, int op) {
  NEXT(flock);
  int done = real(fd, op);
  if (done == 0 && (op & (LOCK_EX | LOCK_SH))) __atomic_store_n(&g_locked, 1, __ATOMIC_SEQ_CST);
  return done;
}

ssize_t write(int fd, const void* buf, size_t n) {
  NEXT(write);
  return written_to(fd) && call_fails("write", 1) ? -1 : real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  NEXT(pwrite);
  return written_to(fd) && call_fails("pwrite", 1) ? -1 : real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  NEXT(pwrite64);
  return written_to(fd) && call_fails("pwrite", 1) ? -1 : real(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  NEXT(writev);
  return written_to(fd) && call_fails("writev", 1) ? -1 : real(fd, iov, count);
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t at) {
  NEXT(pwritev);
  return written_to(fd) && call_fails("pwritev", 1) ? -1 : real(fd, iov, count, at);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t at) {
  NEXT(pwritev64);
  return written_to(fd) && call_fails("pwritev", 1) ? -1 : real(fd, iov, count, at);
}

int fallocate(int fd, int mode, off_t at, off_t len) {
  NEXT(fallocate);
  return !lock_file(fd) && call_fails("fallocate", 1) ? -1 : real(fd, mode, at, len);
}

int fallocate64(int fd, int mode, off64_t at, off64_t len) {
  NEXT(fallocate64);
  return !lock_file(fd) && call_fails("fallocate", 1) ? -1 : real(fd, mode, at, len);
}

int posix_fallocate(int fd, off_t at, off_t len) {
  NEXT(posix_fallocate);
  return !lock_file(fd) && call_fails("posix_fallocate", 1) ? ENOSPC : real(fd, at, len);
}

int posix_fallocate64(int fd, off64_t at, off64_t len) {
  NEXT(posix_fallocate64);
  return !lock_file(fd) && call_fails("posix_fallocate", 1) ? ENOSPC : real(fd, at, len);
}

int fsync(int fd) {
  NEXT(fsync);
  if (!lock_file(fd) && call_fails("fsync", 1)) return -1;
  int done = real(fd);
  if (done == 0) power_cut_synced(fd);
  return done;
}

int fdatasync(int fd) {
  NEXT(fdatasync);
  if (!lock_file(fd) && call_fails("fdatasync", 1)) return -1;
  int done = real(fd);
  if (done == 0) power_cut_synced(fd);
  return done;
}

int ftruncate(int fd, off_t size) {
  NEXT(ftruncate);
  return !lock_file(fd) && call_fails("ftruncate", 0) ? -1 : real(fd, size);
}

int ftruncate64(int fd, off64_t size) {
  NEXT(ftruncate64);
  return !lock_file(fd) && call_fails("ftruncate", 0) ? -1 : real(fd, size);
}

int rename(const char* from, const char* to) {
  NEXT(rename);
  if (call_fails("rename", 0)) return -1;
  power_cut_before_change(from);
  power_cut_before_change(to);
  return real(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  NEXT(renameat);
  if (call_fails("renameat", 0)) return -1;
  if (from_dir == AT_FDCWD || *from == '/') power_cut_before_change(from);
  if (to_dir == AT_FDCWD || *to == '/') power_cut_before_change(to);
  return real(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  NEXT(renameat2);
  if (call_fails("renameat2", 0)) return -1;
  if (from_dir == AT_FDCWD || *from == '/') power_cut_before_change(from);
  if (to_dir == AT_FDCWD || *to == '/') power_cut_before_change(to);
  return real(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  NEXT(unlink);
  if (call_fails("unlink", 0)) return -1;
  power_cut_before_change(path);
  return real(path);
}

int unlinkat(int dir, const char* path, int flags) {
  NEXT(unlinkat);
  if (call_fails("unlinkat", 0)) return -1;
  if (dir == AT_FDCWD || *path == '/') power_cut_before_change(path);
  return real(dir, path, flags);
}

int remove(const char* path) {
  NEXT(remove);
  if (call_fails("remove", 0)) return -1;
  power_cut_before_change(path);
  return real(path);
}
