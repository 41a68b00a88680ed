#include "store/log_salvage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string_view>

#include "json/json.hpp"
#include "store/crypto.hpp"
#include "store/fs.hpp"
#include "store/log.hpp"
#include "store/collections.hpp"
#include "store/paths.hpp"
#include "store/positions.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

constexpr const char* kPositions = kPositionsFileName;
constexpr std::string_view kAsideSuffix = ".set-aside";

std::filesystem::path log_folder(const std::filesystem::path& data_root) { return data_root / kLogFolder; }
std::filesystem::path log_path(const std::filesystem::path& data_root) {
  return log_folder(data_root) / kLogFileName;
}

// What the positions file says: the log it belongs to and the last record
// any collection file holds (0 for none). None when there is no file, or it
// does not verify (then it says nothing).
struct Held {
  std::string log;
  std::uint64_t last = 0;
};

std::optional<Held> read_held(const std::filesystem::path& data_root) {
  PositionsFile file = read_positions_file(log_folder(data_root));
  if (file.state != PositionsFile::State::Good) return std::nullopt;
  return Held{std::move(file.log), file.last};
}

// The header's log id, or none when the header does not read; empty when
// the file does not (left to the read's own error). Only its start is read.
std::optional<std::string> header_id(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  char start[128];
  ssize_t got;
  do got = ::pread(fd, start, sizeof start, 0);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < 0) return std::string();
  std::string_view head(start, static_cast<std::size_t>(got));
  const std::size_t nl = head.find('\n');
  if (nl == std::string_view::npos) return std::nullopt;
  head = head.substr(0, nl);
  constexpr std::string_view magic = "VKLOG 1 ";
  if (!head.starts_with(magic)) return std::nullopt;
  head.remove_prefix(magic.size());
  const std::size_t blank = head.find(' ');
  if (blank != 32) return std::nullopt;
  return std::string(head.substr(0, blank));
}

std::string notice_message(std::uint64_t changes, const std::string& file) {
  if (changes == 0)
    return "The change log could not be read (it may have been emptied), so changes made since the collection "
           "files were last written may be missing; it was set aside in " + file + "; your other records are safe";
  if (changes == 1)
    return "1 recent change could not be read and was set aside in " + file + "; your other records are safe";
  return std::to_string(changes) + " recent changes could not be read and were set aside in " + file +
         "; your other records are safe";
}

json::array read_notes(const std::filesystem::path& data_root) {
  auto text = read_whole_file(log_folder(data_root) / kSetAsideFileName);
  if (!text) return {};
  auto v = json::parse(*text);
  if (!v || !v->is_array()) return {};
  return std::move(v->get_array());
}

// Notes the set-aside file (replacing a note of the same file, which a set
// aside cut short before its end left). With `message`, a note of what was
// mended rather than set aside; it may name no file.
Status note_set_aside(const std::filesystem::path& data_root, const std::string& name, std::uint64_t changes,
                      const std::string& cause, const std::string& message = {}) {
  json::array notes;
  for (auto& n : read_notes(data_root)) {
    const auto* file = json::find_string(n, "file");
    const auto* told = json::find_string(n, "cause");
    // A note of no file is told once for its cause.
    if (name.empty() && file && file->empty() && told && *told == cause) return {};
    if (name.empty() || !file || *file != name) notes.push_back(std::move(n));
  }
  json::object note{{"file", name}, {"changes", changes}, {"cause", cause}, {"at", iso_from_millis(now_millis())}};
  if (!message.empty()) note["message"] = message;
  notes.push_back(std::move(note));
  return write_log_file(log_folder(data_root) / kSetAsideFileName, json::to_text(json::value(std::move(notes))));
}

// Whether an encrypted collection file opens under the at-rest key: the
// smallest, so that the look costs little.
bool a_collection_opens(const std::filesystem::path& data_root) {
  const std::filesystem::path dir = data_root / "db" / kDbName;
  std::error_code ec;
  std::optional<std::filesystem::path> smallest;
  std::uintmax_t least = 0;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".tmp.") != std::string::npos || !it->is_regular_file(ec)) continue;
    const std::uintmax_t size = it->file_size(ec);
    if (ec || size < 16 || (smallest && size >= least)) continue;
    smallest = it->path();
    least = size;
  }
  if (!smallest) return false;
  auto text = read_whole_file(*smallest);
  if (!text || text->empty() || text->front() != '{') return false;
  return decode_collection_file(*text, std::string(kDbName) + ":" + smallest->filename().string()).ok();
}

std::string aside_stamp() { return std::to_string(now_millis()); }

// Moves the whole log aside by a rename.
Status set_aside_whole(const std::filesystem::path& data_root, std::uint64_t changes, const std::string& cause) {
  const std::filesystem::path from = log_path(data_root);
  const std::string name = std::string(kLogFileName) + "." + aside_stamp() + std::string(kAsideSuffix);
  if (auto noted = note_set_aside(data_root, name, changes, cause); !noted) return noted;
  if (::rename(from.c_str(), (log_folder(data_root) / name).c_str()) != 0)
    return err("set aside " + path_text(from) + ": " + os_error_text(errno));
  sync_dir(log_folder(data_root));
  return {};
}

// Whole lines in the text after its first line (a header's).
std::uint64_t lines_after_header(std::string_view text) {
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return 0;
  return static_cast<std::uint64_t>(std::count(text.begin() + nl + 1, text.end(), '\n'));
}

}  // namespace

Result<bool> set_aside_foreign_log(const std::filesystem::path& data_root) {
  const std::filesystem::path path = log_path(data_root);
  if (::access(path.c_str(), F_OK) != 0) return false;
  auto id = header_id(path);
  if (id && id->empty()) return false;  // the file does not read: its read says why
  auto held = read_held(data_root);
  if (id && (!held || *id == held->log)) return false;
  auto text = read_whole_file(path);
  if (!text) return false;
  const std::uint64_t changes = lines_after_header(*text);
  const std::string cause = id ? "the write-ahead log " + path_text(path) + " belongs to another data root (log " +
                                     *id + ", where this data root's is " + held->log + ")"
                               : "unreadable write-ahead log header (" + path_text(path) + ")";
  if (auto aside = set_aside_whole(data_root, changes, cause); !aside) return err(aside.error());
  return true;
}

namespace {

// Why the positions cannot be trusted for the log; empty when they can.
std::string untrusted_positions(const std::filesystem::path& data_root, const PositionsFile& file,
                                const std::string& log_id, std::uint64_t last_seq) {
  const std::string path = path_text(log_folder(data_root) / kPositions);
  switch (file.state) {
    case PositionsFile::State::Missing:
      return "the log's positions file (" + path + ") is missing";
    case PositionsFile::State::Damaged:
      return "the log's positions file (" + path + ") does not verify";
    case PositionsFile::State::Good:
      break;
  }
  if (file.log != log_id)
    return "the log's positions file (" + path + ") names another write-ahead log (" + file.log + ")";
  if (file.last > last_seq)
    return "the log's positions file (" + path + ") says the collection files hold the write-ahead log through "
           "record " + std::to_string(file.last) + ", but the log (" + path_text(log_path(data_root)) +
           ") ends at record " + std::to_string(last_seq);
  return {};
}

}  // namespace

Result<bool> set_aside_damaged_log(const std::filesystem::path& data_root) {
  if (auto foreign = set_aside_foreign_log(data_root); !foreign || *foreign) return foreign;
  const std::filesystem::path path = log_path(data_root);
  if (::access(path.c_str(), F_OK) != 0) return false;
  auto seen = inspect_log(path);
  if (!seen) return err(seen.error());
  if (!seen->header || seen->cause.empty()) return false;
  if (!seen->key_opens && !a_collection_opens(data_root)) return false;  // another key, not damage
  auto text = read_whole_file(path);
  if (!text || text->size() < seen->good_end) return false;
  // Records through the last fold are in the files already.
  auto held = read_held(data_root);
  const std::uint64_t folded = held && held->log == seen->id ? held->last : 0;
  const std::uint64_t bad = seen->first_seq + seen->good;  // the first record that does not read
  const std::uint64_t last = bad + seen->lines_after - (seen->lines_after ? 1 : 0);
  const std::uint64_t changes = seen->lines_after == 0 || last <= std::max(folded, bad - 1)
                                    ? 0
                                    : last - std::max(folded, bad - 1);
  const std::string_view tail = std::string_view(*text).substr(seen->good_end);
  // Named by where it stood, so that a set aside cut short and done again
  // finds its file; another tail from the same place gets a name of its own.
  std::string name = std::string(kLogFileName) + ".from-" + std::to_string(bad);
  const std::filesystem::path dir = log_folder(data_root);
  if (auto there = read_whole_file(dir / (name + std::string(kAsideSuffix))); there && *there != tail)
    name += "." + aside_stamp();
  name += kAsideSuffix;
  if (auto there = read_whole_file(dir / name); !there || *there != tail)
    if (auto w = write_log_file(dir / name, tail); !w) return err("write " + path_text(dir / name) + ": " + w.error());
  // Records the files hold already are no changes lost: nothing to tell.
  if (changes)
    if (auto noted = note_set_aside(data_root, name, changes, seen->cause); !noted) return err(noted.error());
  // The records before it stay; past the last fold, when it came after them.
  // The log takes a new generation: a process that has read what is set
  // aside reads the log again before it counts on any record number.
  auto generation = new_log_generation();
  if (!generation) return err(generation.error());
  std::string kept = bad - 1 >= folded ? log_header_text(seen->id, seen->first_seq, *generation) +
                                             text->substr(seen->header_end, seen->good_end - seen->header_end)
                                       : log_header_text(seen->id, folded + 1, *generation);
  if (auto w = write_log_file(path, kept); !w) return err("write " + path_text(path) + ": " + w.error());
  return true;
}

Result<bool> trust_positions(const std::filesystem::path& data_root, const std::string& log_id,
                             std::uint64_t first_seq, std::uint64_t last_seq) {
  const PositionsFile file = read_positions_file(log_folder(data_root));
  const std::string cause = untrusted_positions(data_root, file, log_id, last_seq);
  if (cause.empty()) return false;
  // Kept, as everything set aside is, under a name of its own. The note
  // comes first: cut short after it, the next start finds the positions as
  // they were and does it all again (a note of a file not there is not told).
  std::string aside;
  const std::filesystem::path dir = log_folder(data_root);
  if (file.state != PositionsFile::State::Missing)
    aside = std::string(kPositions) + "." + aside_stamp() + std::string(kAsideSuffix);
  std::string message = "The record of which changes the collection files hold ";
  message += aside.empty() ? "was missing"
                           : "could not be trusted and was set aside in " + path_text(dir / aside);
  message += "; every change in the log was applied again, and your records are safe";
  if (auto noted = note_set_aside(data_root, aside, 0, cause, message); !noted) return err(noted.error());
  if (!aside.empty() && ::rename((dir / kPositions).c_str(), (dir / aside).c_str()) != 0)
    return err("set aside " + path_text(dir / kPositions) + ": " + os_error_text(errno));
  // Every record the log holds is replayed (its steps are whole documents,
  // so that one a file holds already changes nothing): the files are said
  // to hold only what came before the log's first record.
  Positions held;
  if (first_seq > 1)
    for (std::string_view collection : KNOWN_COLLECTIONS)
      if (::access((data_root / "db" / kDbName / collection_file_name(collection)).c_str(), F_OK) == 0)
        held[std::string(collection)] = first_seq - 1;
  if (auto w = write_log_file(dir / kPositions, positions_text(log_id, held)); !w)
    return err("write " + path_text(dir / kPositions) + ": " + w.error());
  return true;
}

Status note_lost_files(const std::filesystem::path& data_root) {
  const PositionsFile file = read_positions_file(log_folder(data_root));
  if (file.state != PositionsFile::State::Good) return {};
  for (const auto& [collection, seq] : file.held) {
    if (seq == 0) continue;
    const std::filesystem::path path = data_root / "db" / kDbName / collection_file_name(collection);
    struct stat st;
    std::string how;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
      how = "missing";
    else if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
      how = "empty (0 bytes)";
    else
      continue;
    const std::string cause = "the collection file " + path_text(path) + " is " + how;
    const std::string message = "The file of the " + collection + " collection (" + path_text(path) + ") was " + how +
                                ", so what it held when the collection files were last written could not be read; "
                                "the changes made since are kept";
    if (auto noted = note_set_aside(data_root, "", 0, cause, message); !noted) return noted;
  }
  return {};
}

Status note_unreadable_file(const std::filesystem::path& data_root, std::string_view collection,
                            const std::string& cause) {
  const std::string path = path_text(data_root / "db" / kDbName / collection_file_name(collection));
  return note_set_aside(data_root, "", 0, cause,
                        "The file of the " + std::string(collection) + " collection (" + path +
                            ") could not be read, so the change log is not folded into the collection files; the "
                            "changes made since that file was written are kept in the log");
}

Result<LogStart> fresh_log_start(const std::filesystem::path& data_root) {
  if (auto held = read_held(data_root)) {
    // A log was here (set aside whole since): a process that read it tells
    // this one from it by its generation, whatever their numbers.
    auto generation = new_log_generation();
    if (!generation) return err(generation.error());
    return LogStart{held->log, held->last + 1, std::move(*generation)};
  }
  unsigned char random[16];
  if (!random_bytes(random, sizeof random)) return err(kRandomSourceFailed);
  LogStart start{hex_encode(std::string_view(reinterpret_cast<const char*>(random), sizeof random)), 1};
  if (auto w = write_log_file(log_folder(data_root) / kPositions, positions_text(start.id, {})); !w)
    return err(w.error());
  return start;
}

std::vector<SetAsideNotice> set_aside_notices(const std::filesystem::path& data_root) {
  std::vector<SetAsideNotice> out;
  for (const auto& note : read_notes(data_root)) {
    const auto* file = json::find_string(note, "file");
    const json::value* changes = json::find(note, "changes");
    if (!file || !changes || !(changes->is_uint64() || changes->is_int64())) continue;
    // Only a plain name beside the log, and only while the file is there.
    const std::string name(*file);
    const auto* message = json::find_string(note, "message");
    SetAsideNotice n;
    // Only a plain name beside the log, and only while the file is there;
    // a note of what was mended may name none.
    if (!name.empty() || !message) {
      if (name.find('/') != std::string::npos || !name.ends_with(kAsideSuffix)) continue;
      const std::filesystem::path path = log_folder(data_root) / name;
      if (::access(path.c_str(), F_OK) != 0) continue;
      n.file = path_text(path);
    }
    n.changes = changes->to_number<std::uint64_t>();
    if (const auto* cause = json::find_string(note, "cause")) n.cause = std::string(*cause);
    if (const auto* at = json::find_string(note, "at")) n.at = std::string(*at);
    n.message = message ? std::string(*message) : notice_message(n.changes, n.file);
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace vk::store
