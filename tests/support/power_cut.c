/* A simulated power cut, for the storage fault library (storage_fault.c):
 * with VARKONA_FAULT_POWER=1, the kill at the chosen step is a power cut.
 * Before the process dies, every file under the data root (VELK_DATA_DIR)
 * that it touched is put back to what stable storage would hold:
 *
 *   - a file's data as of its last fsync or fdatasync (as it was when first
 *     seen, for a file that existed before; empty for one made since);
 *   - a folder's entries as of its last fsync: a create, rename or removal
 *     since is undone (the name holds the file it held then, or nothing).
 *
 * The model is the harshest a journaling file system allows: nothing that
 * was not flushed survives. Folders themselves are taken to survive, and
 * files the process never touched are left alone.
 *
 * Files are tracked as "objects" (one per file as the process saw it come
 * into being), not by inode number alone, since a freed inode's number is
 * handed out again. Every call here goes to the kernel directly (syscall),
 * past the library's own wrappers. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "power_cut.h"

typedef struct {
  dev_t dev;
  ino_t ino;
  char* data; /* what stable storage holds of it */
  size_t size;
} Object;

typedef struct {
  char* path;
  int durable; /* the object the name holds on stable storage, or -1 */
} Name;

enum { kMostFds = 65536 };
static Object* g_objects = 0;
static int g_object_count = 0, g_object_room = 0;
static Name* g_names = 0;
static int g_name_count = 0, g_name_room = 0;
static int g_fd_object[kMostFds]; /* +1: 0 is none */
static int g_on = -1;
static char g_root[PATH_MAX];
static size_t g_root_len = 0;

static int sys_open(const char* path, int flags, mode_t mode) {
  return (int)syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC, mode);
}

static void sys_close(int fd) { syscall(SYS_close, fd); }

int power_cut_on(void) {
  if (g_on >= 0) return g_on;
  const char* v = getenv("VARKONA_FAULT_POWER");
  const char* root = getenv("VELK_DATA_DIR");
  g_on = v && *v == '1' && root && *root && realpath(root, g_root) != 0;
  if (g_on) g_root_len = strlen(g_root);
  return g_on;
}

/* The path made absolute (its folder resolved), when it lies under the data
 * root; 0 otherwise. */
static int under_root(const char* path, char out[PATH_MAX]) {
  if (!path || !*path) return 0;
  char dir[PATH_MAX];
  const char* slash = strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  if (slash) {
    size_t n = (size_t)(slash - path);
    if (n == 0) n = 1;
    if (n >= sizeof dir) return 0;
    memcpy(dir, path, n);
    dir[n] = 0;
  } else {
    strcpy(dir, ".");
  }
  char real[PATH_MAX];
  if (!realpath(dir, real)) return 0;
  if (strncmp(real, g_root, g_root_len) != 0 || (real[g_root_len] != 0 && real[g_root_len] != '/')) return 0;
  if (strlen(real) + 1 + strlen(base) + 1 > PATH_MAX) return 0;
  strcpy(out, real);
  strcat(out, "/");
  strcat(out, base);
  return 1;
}

/* The whole file at the descriptor or path, read as it stands. */
static char* slurp_fd(int fd, size_t* size) {
  size_t room = 4096, got = 0;
  char* data = malloc(room);
  for (;;) {
    if (got == room) data = realloc(data, room *= 2);
    ssize_t n = syscall(SYS_pread64, fd, data + got, room - got, (off_t)got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
  }
  *size = got;
  return data;
}

static char* slurp(const char* path, size_t* size) {
  int fd = sys_open(path, O_RDONLY, 0);
  if (fd < 0) {
    *size = 0;
    return 0;
  }
  char* data = slurp_fd(fd, size);
  sys_close(fd);
  return data;
}

static int new_object(dev_t dev, ino_t ino, char* data, size_t size) {
  if (g_object_count == g_object_room)
    g_objects = realloc(g_objects, sizeof(Object) * (size_t)(g_object_room = g_object_room ? g_object_room * 2 : 64));
  g_objects[g_object_count] = (Object){dev, ino, data, size};
  return g_object_count++;
}

/* The object the inode is now, newest first; -1 when not seen. */
static int object_of(dev_t dev, ino_t ino) {
  for (int i = g_object_count - 1; i >= 0; --i)
    if (g_objects[i].dev == dev && g_objects[i].ino == ino) return i;
  return -1;
}

/* The object the path's file is now: seen before, or first seen now (its
 * data as it stands, which stable storage holds for a file older than the
 * process's writes); -1 when there is no file. */
static int current_object(const char* path) {
  struct stat st;
  if (syscall(SYS_newfstatat, AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return -1;
  int at = object_of(st.st_dev, st.st_ino);
  if (at >= 0) return at;
  size_t size = 0;
  char* data = slurp(path, &size);
  return new_object(st.st_dev, st.st_ino, data, size);
}

static Name* find_name(const char* path) {
  for (int i = 0; i < g_name_count; ++i)
    if (strcmp(g_names[i].path, path) == 0) return &g_names[i];
  return 0;
}

/* Notes the name before the process first changes it: what stable storage
 * holds under it is what stands there now. */
static void note_name(const char* path) {
  char full[PATH_MAX];
  if (!power_cut_on() || !under_root(path, full) || find_name(full)) return;
  if (g_name_count == g_name_room)
    g_names = realloc(g_names, sizeof(Name) * (size_t)(g_name_room = g_name_room ? g_name_room * 2 : 64));
  g_names[g_name_count++] = (Name){strdup(full), current_object(full)};
}

/* Whether the file of the open under way was there before it. */
static __thread int g_existed = 0;

void power_cut_before_open(const char* path, int flags) {
  if (!(flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) || !power_cut_on()) return;
  note_name(path);
  struct stat st;
  g_existed = syscall(SYS_newfstatat, AT_FDCWD, path, &st, 0) == 0;
}

void power_cut_opened(const char* path, int flags, int fd) {
  char full[PATH_MAX];
  if (fd < 0 || fd >= kMostFds || !power_cut_on()) return;
  g_fd_object[fd] = 0;
  if (!(flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) || !under_root(path, full)) return;
  struct stat st;
  if (syscall(SYS_fstat, fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  /* Made by this open: nothing of it is on stable storage yet (its inode's
   * number may be that of a file removed before, still named on stable
   * storage). */
  int at = g_existed ? object_of(st.st_dev, st.st_ino) : -1;
  if (at < 0) at = new_object(st.st_dev, st.st_ino, 0, 0);
  g_fd_object[fd] = at + 1;
}

void power_cut_closed(int fd) {
  if (fd >= 0 && fd < kMostFds) g_fd_object[fd] = 0;
}

void power_cut_before_change(const char* path) { note_name(path); }

void power_cut_synced(int fd) {
  if (!power_cut_on()) return;
  struct stat st;
  if (syscall(SYS_fstat, fd, &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    /* The folder's entries as they stand are on stable storage now. */
    char link[64], dir[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, dir, sizeof dir - 1);
    if (n <= 0) return;
    dir[n] = 0;
    size_t len = (size_t)n;
    for (int i = 0; i < g_name_count; ++i) {
      const char* p = g_names[i].path;
      const char* slash = strrchr(p, '/');
      if (slash && (size_t)(slash - p) == len && strncmp(p, dir, len) == 0) g_names[i].durable = current_object(p);
    }
    return;
  }
  if (!S_ISREG(st.st_mode)) return;
  int at = fd < kMostFds && g_fd_object[fd] ? g_fd_object[fd] - 1 : object_of(st.st_dev, st.st_ino);
  if (at < 0) return;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  int reader = sys_open(link, O_RDONLY, 0);
  if (reader < 0) return;
  free(g_objects[at].data);
  g_objects[at].data = slurp_fd(reader, &g_objects[at].size);
  sys_close(reader);
}

void power_cut_now(void) {
  if (!power_cut_on()) return;
  for (int i = 0; i < g_name_count; ++i) {
    const Name* name = &g_names[i];
    if (name->durable < 0) {
      syscall(SYS_unlinkat, AT_FDCWD, name->path, 0);
      continue;
    }
    const Object* o = &g_objects[name->durable];
    /* Written afresh in place: a rename over the name would be a change of
     * its own. */
    syscall(SYS_unlinkat, AT_FDCWD, name->path, 0);
    int fd = sys_open(name->path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) continue;
    size_t put = 0;
    while (put < o->size) {
      ssize_t n = syscall(SYS_write, fd, o->data + put, o->size - put);
      if (n <= 0) break;
      put += (size_t)n;
    }
    syscall(SYS_fsync, fd);
    sys_close(fd);
  }
}
