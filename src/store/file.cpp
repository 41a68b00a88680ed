#include "store/file.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "core/unicode.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/db_lock.hpp"
#include "store/fs.hpp"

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

Result<json::array> read_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection) {
  const std::string file_name = collection_file_name(collection);
  const std::filesystem::path path = db_dir / file_name;
  const std::string aad = additional_data(db_name, file_name);

  auto lock = lock_db();
  if (!lock) return err(lock.error());
  int errnum = 0;
  auto text = read_whole_file(path, &errnum);
  if (!text) {
    if (errnum == ENOENT) return json::array();
    return err("read " + path_text(path) + ": " + text.error());
  }
  if (!unicode::is_valid_utf8(*text)) return err("read " + path_text(path) + ": stream did not contain valid UTF-8");
  return decode_collection_file(*text, aad);
}

Status write_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                             std::string_view collection, const json::array& docs) {
  const std::string file_name = collection_file_name(collection);
  const std::filesystem::path path = db_dir / file_name;
  if (auto made = create_private_dirs(db_dir); !made) return made;
  auto text = encrypt_collection(docs, additional_data(db_name, file_name));
  if (!text) return err(text.error());

  auto lock = lock_db();
  if (!lock) return err(lock.error());
  const std::filesystem::path temp = db_dir / temp_file_name(file_name);
  if (auto written = write_file_synced(temp, *text); !written) {
    ::unlink(temp.c_str());  // a failed write leaves no temporary file behind
    return written;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  sync_dir(db_dir);
  return {};
}

Result<json::array> read_docs(const AppState& app, std::string_view collection) {
  return read_collection_file(db_dir(app), kDbName, collection);
}

Status write_docs(const AppState& app, std::string_view collection, const json::array& docs) {
  return write_collection_file(db_dir(app), kDbName, collection, docs);
}

}  // namespace vk::store
