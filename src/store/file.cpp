#include "store/file.hpp"

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <optional>
#include <system_error>
#include <thread>

#include "core/unicode.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/db_lock.hpp"
#include "store/fs.hpp"
#include "store/cache.hpp"

namespace vk::store {

namespace {

std::string additional_data(std::string_view db_name, std::string_view file_name) {
  std::string aad(db_name);
  aad.push_back(':');
  aad += file_name;
  return aad;
}

// "{stem}.tmp.{pid}.{16 hex digits}": the last extension replaced.
}  // namespace

std::string temp_file_name(const std::string& file_name) {
  unsigned char random[8] = {};
  (void)random_bytes(random, sizeof random);  // zeros when the source fails
  std::string_view name(file_name);
  std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  return std::string(stem) + ".tmp." + std::to_string(::getpid()) + "." +
         hex_encode(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
}

namespace {

// The writer's process id of "{stem}.tmp.{pid}.{16 hex digits}", or none.
std::optional<long> temp_file_writer(std::string_view name) {
  const std::size_t tmp = name.rfind(".tmp.");
  if (tmp == std::string_view::npos) return std::nullopt;
  std::string_view rest = name.substr(tmp + 5);
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 10 || rest.size() - dot - 1 != 16) return std::nullopt;
  long pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  for (char c : rest.substr(dot + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  return pid;
}

bool process_running(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::size_t remove_stale_temp_files(const std::filesystem::path& dir) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    auto pid = temp_file_writer(name);
    if (!pid || process_running(*pid)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

FileIdentity identity_of(const struct stat& st, std::string head, const Key& key) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
          std::move(head), key};
}

std::shared_ptr<const json::array> cache_tree(json::array&& docs) {
  return std::shared_ptr<const json::array>(new json::array(std::move(docs)), [](const json::array* p) {
    auto* docs = const_cast<json::array*>(p);
    json::let_go_whole(*docs);
    delete docs;
  });
}

namespace {

// Letting go of a collection costs the release of its arena's blocks when it
// is in the cache's own form (cache_tree), and a walk of every node when a
// writer handed it over in another. Either way the trees the cache lets go
// are handed to one thread of the store's, started at the first, that frees
// them while the caller goes on. At exit what is left is freed before the
// cache itself goes. A process forked from this one has no such thread: it
// frees its trees itself.
class Reclaimer {
 public:
  Reclaimer() : owner_(::getpid()) {
    std::thread([this] { run(); }).detach();
    std::atexit([] { instance().drain(); });
  }

  // Never destroyed: the thread may still be at work while other statics go.
  static Reclaimer& instance() {
    static Reclaimer* const r = new Reclaimer;
    return *r;
  }

  // False when the documents are to be freed by the caller. Waking the
  // thread costs about what freeing a small collection does, so small trees
  // wait for a few more (or a large one) before it is woken.
  bool take(std::shared_ptr<const json::array>& docs) {
    if (::getpid() != owner_) return false;
    constexpr std::size_t kLarge = 2048, kBatch = 8;
    const bool large = docs->size() >= kLarge;
    bool wake = false;
    {
      std::lock_guard<std::mutex> guard(mu_);
      if (stopping_) return false;
      queue_.push_back(std::move(docs));
      wake = large || queue_.size() >= kBatch;
    }
    if (wake) work_.notify_one();
    return true;
  }

  bool take_all(std::vector<std::shared_ptr<const json::array>>& trees) {
    if (::getpid() != owner_) return false;
    {
      std::lock_guard<std::mutex> guard(mu_);
      if (stopping_) return false;
      queue_.insert(queue_.end(), std::make_move_iterator(trees.begin()), std::make_move_iterator(trees.end()));
    }
    trees.clear();
    work_.notify_one();
    return true;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
      work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      std::vector<std::shared_ptr<const json::array>> batch;
      batch.swap(queue_);
      lock.unlock();
      batch.clear();
      lock.lock();
      if (stopping_ && queue_.empty()) break;
    }
    stopped_ = true;
    done_.notify_all();
  }

  void drain() {
    if (::getpid() != owner_) return;
    std::unique_lock<std::mutex> lock(mu_);
    stopping_ = true;
    work_.notify_one();
    done_.wait(lock, [&] { return stopped_; });
  }

  const pid_t owner_;
  std::mutex mu_;
  std::condition_variable work_, done_;
  bool stopping_ = false, stopped_ = false;
  std::vector<std::shared_ptr<const json::array>> queue_;
};

}  // namespace

void let_go(std::shared_ptr<const json::array> docs) {
  constexpr std::size_t kFew = 16;
  if (!docs || docs.use_count() > 1 || docs->size() < kFew) return;
  try {
    (void)Reclaimer::instance().take(docs);
  } catch (const std::system_error&) {
    // no thread to be had: freed here
  }
}

void let_go_all(std::vector<std::shared_ptr<const json::array>> trees) {
  if (trees.empty()) return;
  try {
    (void)Reclaimer::instance().take_all(trees);
  } catch (const std::system_error&) {
    // no thread to be had: freed here
  }
}

json::array own_copy(const json::array& docs) {
  return json::array(docs, boost::json::make_shared_resource<boost::json::monotonic_resource>());
}

namespace {

Result<std::string> read_rest(int fd, std::string head, off_t size) {
  // Read straight into the text, sized from the file; a file that grew
  // meanwhile is read on to its end.
  std::string out = std::move(head);
  std::size_t used = out.size();
  out.resize(std::max(used + 1, static_cast<std::size_t>(size > 0 ? size : 0) + 1));
  while (true) {
    if (used == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::pread(fd, out.data() + used, out.size() - used, static_cast<off_t>(used));
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(os_error_text(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return out;
}

}  // namespace

Result<OpenedFile> open_collection_file(const std::filesystem::path& path, const Result<Key>& key) {
  OpenedFile out;
  out.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (out.fd < 0) {
    if (errno == ENOENT) return out;
    return err("read " + path_text(path) + ": " + os_error_text(errno));
  }
  out.exists = true;
  struct stat st;
  if (::fstat(out.fd, &st) != 0) return err("read " + path_text(path) + ": " + os_error_text(errno));
  std::string head(kHeadBytes, '\0');
  ssize_t got = ::pread(out.fd, head.data(), head.size(), 0);
  if (got < 0) return err("read " + path_text(path) + ": " + os_error_text(errno));
  head.resize(static_cast<std::size_t>(got));
  out.size = st.st_size;
  out.id = identity_of(st, std::move(head), key ? *key : Key{});
  return out;
}

OpenedFile::~OpenedFile() {
  if (fd >= 0) ::close(fd);
}

Result<json::array> decode_opened_file(OpenedFile& file, const std::filesystem::path& path, std::string_view db_name,
                                       const Result<Key>& key) {
  if (!file.exists) return json::array();
  const std::string aad = additional_data(db_name, path.filename().string());
  // An envelope as this store writes it is read, opened and parsed a piece
  // at a time: the most a read holds at once is its documents. Anything
  // else, or a fault, is read whole, which gives the message.
  if (key)
    if (auto docs = stream_collection_file(file.fd, file.id.head, aad, *key)) return std::move(*docs);
  auto text = read_rest(file.fd, file.id.head, file.size);
  if (!text) return err("read " + path_text(path) + ": " + text.error());
  // A file that decodes is valid UTF-8 (an envelope's fields are Base64, and
  // a plain array has passed the parse): only a failure needs the check,
  // whose message comes first.
  // An envelope's text is let go of as soon as its fields are decoded (an
  // envelope is ASCII, so valid UTF-8); other text stays for the check.
  auto docs = decode_collection_file_kept(std::move(*text), aad, key);
  if (!docs) {
    if (!unicode::is_valid_utf8(*text)) return err("read " + path_text(path) + ": stream did not contain valid UTF-8");
    return err(docs.error());
  }
  return docs;
}

Result<json::array> read_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection) {
  const std::filesystem::path path = db_dir / collection_file_name(collection);
  auto key = derive_db_key();
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  auto file = open_collection_file(path, key);
  if (!file) return err(file.error());
  return decode_opened_file(*file, path, db_name, key);
}

std::optional<std::string> opened_file_plaintext(OpenedFile& file, const std::filesystem::path& path,
                                                 std::string_view db_name, const Key& key) {
  if (!file.exists) return std::nullopt;
  return stream_envelope_plaintext(file.fd, file.id.head, static_cast<std::size_t>(file.size),
                                   additional_data(db_name, path.filename().string()), key);
}

Result<PreparedFile> prepare_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                  std::string_view collection, const json::array& docs) {
  const std::string file_name = collection_file_name(collection);
  PreparedFile out;
  out.path = db_dir / file_name;
  if (auto made = create_private_dirs(db_dir); !made) return err(made.error());
  // Room for the text as large as the file it replaces and some more: what
  // is reserved and not written costs nothing.
  struct stat old;
  const std::size_t hint =
      ::stat(out.path.c_str(), &old) == 0 ? static_cast<std::size_t>(old.st_size) / 8 * 9 + 4096 : 0;
  auto text = encrypt_collection(docs, additional_data(db_name, file_name), hint);
  if (!text) return err(text.error());
  out.temp = db_dir / temp_file_name(file_name);
  if (auto written = write_file_synced(out.temp, *text); !written) {
    ::unlink(out.temp.c_str());  // a failed write leaves no temporary file behind
    return err(written.error());
  }
  struct stat st;
  auto key = derive_db_key();
  // An identity that matches no file when unknown: the next read reads it.
  if (::stat(out.temp.c_str(), &st) == 0 && key) out.id = identity_of(st, text->substr(0, kHeadBytes), *key);
  return out;
}

Result<FileIdentity> put_prepared_file(PreparedFile&& file, bool sync_folder) {
  if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
    int e = errno;
    ::unlink(file.temp.c_str());
    return err(os_error_text(e));
  }
  if (sync_folder) sync_dir(file.path.parent_path());
  return std::move(file.id);
}

void discard_prepared_file(const PreparedFile& file) { ::unlink(file.temp.c_str()); }

Result<FileIdentity> write_file_in_place(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection, const json::array& docs) {
  auto prepared = prepare_file(db_dir, db_name, collection, docs);
  if (!prepared) return err(prepared.error());
  return put_prepared_file(std::move(*prepared));
}

Status write_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                             std::string_view collection, const json::array& docs) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  auto written = write_file_in_place(db_dir, db_name, collection, docs);
  if (!written) return err(written.error());
  return {};
}

}  // namespace vk::store
