#include "store/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "store/crypto.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/log_salvage.hpp"
#include "store/paths.hpp"

namespace vk::store {

namespace {

thread_local std::chrono::nanoseconds t_flushed{0};

// fdatasync, its time counted in t_flushed.
int flush_counted(int fd) {
  const auto start = std::chrono::steady_clock::now();
  const int done = ::fdatasync(fd);
  t_flushed += std::chrono::steady_clock::now() - start;
  return done;
}

constexpr std::string_view kMagic = "VKLOG 1 ";
constexpr std::size_t kIdDigits = 32;
constexpr std::size_t kGenerationDigits = 16;

std::optional<std::uint64_t> decimal(std::string_view text) {
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool is_hex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
bool is_log_id(std::string_view id) { return is_hex(id, kIdDigits); }

std::string header_text(const std::string& id, std::uint64_t first_seq, const std::string& generation) {
  std::string out = std::string(kMagic) + id + " " + std::to_string(first_seq);
  if (!generation.empty()) out += " " + generation;
  return out + "\n";
}

// The file's parts: its header, and each whole record line as it stands.
struct Scanned {
  std::string id;
  std::uint64_t first_seq = 1;
  std::string generation;
  struct Line {
    std::uint64_t seq;
    std::string_view envelope;
    std::size_t start;  // where the line starts in the text
  };
  std::vector<Line> lines;
  std::size_t end = 0;  // past the last whole line
  // The first line that does not read, when one does not: its number (the
  // one it should bear), where it starts, and why. The lines before it are
  // `lines`; none after it is looked at.
  std::optional<std::string> damage;
  std::uint64_t damaged_seq = 0;
};

std::string damaged(std::uint64_t seq, const std::filesystem::path& path, std::string_view cause) {
  return "damaged write-ahead log record " + std::to_string(seq) + " (" + path_text(path) + "): " + std::string(cause);
}

// Reads the record lines of `text` from `at` on, the first numbered
// `expected`, into `out`; `base` is where `text` starts in the file. A last
// line without its line feed, with zeros in it, or whose envelope is
// shorter than its length says, is left out. A line that does not read
// stops the scan (`damage`).
void scan_records(std::string_view text, std::size_t at, std::uint64_t expected, std::size_t base,
                  const std::filesystem::path& path, Scanned& out) {
  out.end = base + at;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    const std::size_t nl = rest.find('\n');
    // The last line is cut short when it has no line feed yet, or holds the
    // zeros of blocks a crash kept from being written: never acknowledged.
    const bool last = nl == std::string_view::npos || nl + 1 == rest.size();
    std::string_view line = rest.substr(0, nl);
    if (last && (nl == std::string_view::npos || line.find('\0') != std::string_view::npos)) break;
    const std::size_t b1 = line.find(' ');
    const std::size_t b2 = b1 == std::string_view::npos ? b1 : line.find(' ', b1 + 1);
    auto seq = b2 == std::string_view::npos ? std::nullopt : decimal(line.substr(0, b1));
    auto length = seq ? decimal(line.substr(b1 + 1, b2 - b1 - 1)) : std::nullopt;
    auto stop = [&](std::uint64_t named, std::string_view cause) {
      out.damage = damaged(named, path, cause);
      out.damaged_seq = expected;
    };
    if (!seq || !length) return stop(expected, "the record's numbers do not read");
    if (b2 + 1 + *length != line.size()) {
      // The append did not reach its end; a line longer than it says is
      // damage (a line feed lost between two records, say).
      if (last && line.size() < b2 + 1 + *length) break;
      return stop(*seq, "the record's length does not match");
    }
    if (*seq != expected) return stop(*seq, "it stands where record " + std::to_string(expected) + " belongs");
    out.lines.push_back({*seq, line.substr(b2 + 1), base + at});
    ++expected;
    at += nl + 1;
    out.end = base + at;
  }
}

// Splits the text into its header and record lines (scan_records).
Result<Scanned> scan_lines(std::string_view text, const std::filesystem::path& path) {
  Scanned out;
  const std::size_t header_end = text.find('\n');
  if (header_end == std::string_view::npos || text.substr(0, kMagic.size()) != kMagic)
    return err("unreadable write-ahead log header (" + path_text(path) + ")");
  std::string_view header = text.substr(kMagic.size(), header_end - kMagic.size());
  const std::size_t blank = header.find(' ');
  std::string_view first_text = blank == std::string_view::npos ? std::string_view() : header.substr(blank + 1);
  std::string_view generation;
  if (const std::size_t third = first_text.find(' '); third != std::string_view::npos) {
    generation = first_text.substr(third + 1);
    first_text = first_text.substr(0, third);
  }
  auto first = blank == std::string_view::npos ? std::nullopt : decimal(first_text);
  if (!first || *first == 0 || !is_log_id(header.substr(0, blank)) ||
      (!generation.empty() && !is_hex(generation, kGenerationDigits)) ||
      (generation.empty() && first_text.size() + blank + 1 != header.size()))
    return err("unreadable write-ahead log header (" + path_text(path) + ")");
  out.id = std::string(header.substr(0, blank));
  out.first_seq = *first;
  out.generation = std::string(generation);
  scan_records(text, header_end + 1, out.first_seq, 0, path, out);
  return out;
}

// The same, a line that does not read an error.
Result<Scanned> scan(std::string_view text, const std::filesystem::path& path) {
  auto scanned = scan_lines(text, path);
  if (scanned && scanned->damage) return err(*scanned->damage);
  return scanned;
}

Status write_all_at(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return {};
}

std::vector<std::uint64_t> starts_of(const Scanned& scanned) {
  std::vector<std::uint64_t> out;
  out.reserve(scanned.lines.size());
  for (const auto& line : scanned.lines) out.push_back(line.start);
  return out;
}

// The file's bytes from `from` to `to`.
Result<std::string> read_range(const std::filesystem::path& path, std::uint64_t from, std::uint64_t to) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(os_error_text(errno));
  std::string out(to - from, '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      return err(os_error_text(e));
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return out;
}

Status put_in_place(const std::filesystem::path& path, std::string_view text) {
  const std::filesystem::path dir = path.parent_path();
  if (auto made = create_private_dirs(dir); !made) return made;
  const std::filesystem::path temp = dir / temp_file_name(path.filename().string());
  if (auto w = write_file_synced(temp, text); !w) {
    ::unlink(temp.c_str());
    return w;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  sync_dir(dir);
  return {};
}

}  // namespace

std::string log_record_aad(const std::string& log_id, std::uint64_t seq) {
  return std::string(kDbName) + ":log:" + log_id + ":" + std::to_string(seq);
}

std::chrono::nanoseconds log_flush_waited() { return t_flushed; }

std::string log_header_text(const std::string& id, std::uint64_t first_seq, const std::string& generation) {
  return header_text(id, first_seq, generation);
}

Result<std::string> new_log_generation() {
  unsigned char random[kGenerationDigits / 2];
  if (!random_bytes(random, sizeof random)) return err(kRandomSourceFailed);
  return hex_encode(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
}

Status write_log_file(const std::filesystem::path& path, std::string_view text) { return put_in_place(path, text); }

Result<LogInspection> inspect_log(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  if (!text) return err("read " + path_text(path) + ": " + text.error());
  LogInspection out;
  out.size = text->size();
  auto scanned = scan_lines(*text, path);
  if (!scanned) {
    out.cause = scanned.error();
    return out;
  }
  out.header = true;
  out.id = scanned->id;
  out.first_seq = scanned->first_seq;
  out.generation = scanned->generation;
  out.header_end = std::string_view(*text).find('\n') + 1;
  out.good_end = scanned->end;
  out.cause = scanned->damage.value_or("");
  auto key = derive_db_key();
  if (!key) return err(key.error());
  for (const auto& line : scanned->lines) {
    auto steps = decode_collection_file(line.envelope, log_record_aad(scanned->id, line.seq), key);
    if (!steps) {
      out.good_end = line.start;
      out.cause = damaged(line.seq, path, steps.error());
      break;
    }
    ++out.good;
  }
  if (out.cause.empty()) return out;
  // The whole lines from the first bad one on, and whether any of them
  // opens where it says it stands (then the key is the right one, and the
  // bad one is damage, not a key that opens nothing).
  // A record is counted where its numbers read and its length ends at a
  // line feed or at the next record's numbers (a line feed lost), else by
  // its line; a last line cut short is no record.
  std::string_view rest = std::string_view(*text).substr(out.good_end);
  out.key_opens = out.good > 0;
  struct Head {
    std::uint64_t seq;
    std::size_t length, body;  // the envelope's length, and where it starts
  };
  auto numbers = [](std::string_view at) -> std::optional<Head> {
    const std::size_t b1 = at.find(' ');
    if (b1 == std::string_view::npos || b1 > 20) return std::nullopt;
    const std::size_t b2 = at.find(' ', b1 + 1);
    if (b2 == std::string_view::npos || b2 > b1 + 21) return std::nullopt;
    auto seq = decimal(at.substr(0, b1));
    auto length = decimal(at.substr(b1 + 1, b2 - b1 - 1));
    if (!seq || !length || *length > at.size() - b2 - 1) return std::nullopt;
    return Head{*seq, static_cast<std::size_t>(*length), b2 + 1};
  };
  while (!rest.empty()) {
    std::size_t next = std::string_view::npos;
    if (auto head = numbers(rest)) {
      const std::size_t end = head->body + head->length;
      if (end < rest.size() && (rest[end] == '\n' || numbers(rest.substr(end + 1)))) {
        if (!out.key_opens && decode_collection_file(rest.substr(head->body, head->length),
                                                     log_record_aad(scanned->id, head->seq), key))
          out.key_opens = true;
        next = end + 1;
      }
    }
    if (next == std::string_view::npos) {
      const std::size_t nl = rest.find('\n');
      if (nl == std::string_view::npos) break;
      next = nl + 1;
    }
    ++out.lines_after;
    rest.remove_prefix(next);
  }
  return out;
}

namespace {

// Records decoded with no lock held (decode_ahead), for the next read of
// the log in this process: each with the envelope it was decoded from.
struct DecodedAhead {
  std::string id;
  Key key;
  std::unordered_map<std::uint64_t, std::pair<std::string, json::array>> records;
};
std::mutex g_ahead_mu;
std::unique_ptr<DecodedAhead> g_ahead;

using Decoded = std::vector<std::optional<Result<json::array>>>;

// Each line from `from` decoded (or taken from `ahead`, when it was decoded
// there from the same bytes), on several threads when there are many: a
// fresh process reads the whole log (and a fold plans from it) with the
// data root's lock held, so that every other process waits for the
// decoding. In one thread, what follows a line that does not decode is
// left undecoded.
Decoded decode_each(const std::vector<Scanned::Line>& lines, std::size_t from, const std::string& id,
                    const Result<Key>& key, DecodedAhead* ahead) {
  const std::size_t count = lines.size() - from;
  Decoded decoded(count);
  if (ahead && (ahead->id != id || !key || ahead->key != *key)) ahead = nullptr;
  auto decode = [&](std::size_t i) {
    const auto& line = lines[from + i];
    if (ahead) {
      auto at = ahead->records.find(line.seq);
      if (at != ahead->records.end() && at->second.first == line.envelope) {
        decoded[i].emplace(std::move(at->second.second));
        return;
      }
    }
    decoded[i].emplace(decode_collection_file(line.envelope, log_record_aad(id, line.seq), key));
  };
  constexpr std::size_t kLinesAThread = 256;
  const std::size_t threads =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), count / kLinesAThread});
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      decode(i);
      if (!*decoded[i]) break;
    }
    return decoded;
  }
  std::vector<std::thread> helpers;
  auto share = [&](std::size_t t) {
    for (std::size_t i = t; i < count; i += threads) decode(i);
  };
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(share, t);
  } catch (const std::system_error&) {
    // no more threads to be had: this one decodes what they did not take
  }
  const std::size_t started = helpers.size() + 1;
  for (std::size_t t = 0; t < threads; ++t)
    if (t == 0 || t >= started) share(t);
  for (auto& h : helpers) h.join();
  return decoded;
}

// The records of the lines after `after`; the first line that does not
// decode is the error, as one pass in order finds it.
Result<std::vector<LogRecord>> decode_lines(const std::vector<Scanned::Line>& lines, std::uint64_t after,
                                            const std::string& id, const std::filesystem::path& path) {
  auto key = derive_db_key();
  if (!key) return err(key.error());
  std::unique_ptr<DecodedAhead> ahead;
  {
    std::lock_guard<std::mutex> guard(g_ahead_mu);
    ahead.swap(g_ahead);
  }
  std::size_t from = 0;
  while (from < lines.size() && lines[from].seq <= after) ++from;
  Decoded decoded = decode_each(lines, from, id, key, ahead.get());
  std::vector<LogRecord> out;
  out.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    auto& steps = *decoded[i];
    if (!steps) return err(damaged(lines[from + i].seq, path, steps.error()));
    out.push_back({.seq = lines[from + i].seq, .memory = nullptr, .steps = std::move(*steps)});
  }
  return out;
}

}  // namespace

void decode_ahead(const std::filesystem::path& path, const std::string& id, std::uint64_t from,
                  std::uint64_t next) {
  Scanned scanned;
  std::string text;
  if (from != 0) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= from) return;
    auto range = read_range(path, from, static_cast<std::uint64_t>(st.st_size));
    if (!range) return;
    text = std::move(*range);
    scanned.id = id;
    scan_records(text, 0, next, from, path, scanned);
  }
  // Record `next` does not start there once the log was started afresh
  // (by this process's own fold, say): the records after it are looked for
  // in the whole file.
  if (from == 0 || (scanned.lines.empty() && scanned.damage)) {
    auto whole = read_whole_file(path);
    if (!whole) return;
    text = std::move(*whole);
    auto lines = scan_lines(text, path);
    if (!lines || (!id.empty() && lines->id != id)) return;
    scanned = std::move(*lines);
  }
  std::size_t first = 0;
  while (first < scanned.lines.size() && scanned.lines[first].seq < next) ++first;
  // A few records cost the read under the locks little.
  constexpr std::size_t kWorthAhead = 64;
  if (scanned.lines.size() - first < kWorthAhead) return;
  auto key = derive_db_key();
  if (!key) return;
  Decoded decoded = decode_each(scanned.lines, first, scanned.id, key, nullptr);
  auto ahead = std::make_unique<DecodedAhead>();
  ahead->id = scanned.id;
  ahead->key = *key;
  for (std::size_t i = 0; i < decoded.size() && decoded[i] && *decoded[i]; ++i)
    ahead->records.emplace(scanned.lines[first + i].seq,
                           std::pair(std::string(scanned.lines[first + i].envelope), std::move(**decoded[i])));
  std::lock_guard<std::mutex> guard(g_ahead_mu);
  g_ahead = std::move(ahead);
}

Result<Log> Log::open(const std::filesystem::path& data_root) {
  Log log;
  log.path_ = data_root / kLogFolder / kLogFileName;
  if (::access(log.path_.c_str(), F_OK) != 0) {
    if (errno != ENOENT) return err("open " + path_text(log.path_) + ": " + os_error_text(errno));
    // The id the positions name, numbered past what the files hold.
    auto start = fresh_log_start(data_root);
    if (!start && start.error().starts_with(kReadOnlyDataRoot)) return err(start.error());
    if (!start) return err("create " + path_text(log.path_) + ": " + start.error());
    if (auto made = put_in_place(log.path_, header_text(start->id, start->first, start->generation)); !made) {
      if (made.error() == os_error_text(EROFS))
        return err(std::string(kReadOnlyDataRoot) + " (" + os_error_text(EROFS) + ")");
      if (made.error().starts_with(kReadOnlyDataRoot)) return err(made.error());
      return err("create " + path_text(log.path_) + ": " + made.error());
    }
  }
  if (auto loaded = log.load(); !loaded) return err(loaded.error());
  return log;
}

Status Log::load_if_changed() {
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_ino) == ino_ &&
      static_cast<std::uint64_t>(st.st_size) == file_size_)
    return {};
  return load();
}

Status Log::load() {
  struct stat st;
  const bool known = ::stat(path_.c_str(), &st) == 0;
  auto text = read_whole_file(path_);
  if (!text) return err("read " + path_text(path_) + ": " + text.error());
  auto scanned = scan(*text, path_);
  if (!scanned) return err(scanned.error());
  if (!id_.empty() && scanned->id != id_)
    return err("the write-ahead log " + path_text(path_) + " belongs to another data root");
  id_ = scanned->id;
  generation_ = scanned->generation;
  first_seq_ = scanned->first_seq;
  next_seq_ = first_seq_ + scanned->lines.size();
  end_ = scanned->end;
  starts_ = starts_of(*scanned);
  // Read again next time unless the file is the one read, whole.
  ino_ = known && st.st_size == static_cast<off_t>(text->size()) ? static_cast<std::uint64_t>(st.st_ino) : 0;
  file_size_ = text->size();
  return {};
}

Result<std::vector<LogRecord>> Log::read_after(std::uint64_t after) {
  // Nothing new when the file is the one last read, at the same size.
  struct stat st;
  if (after + 1 >= next_seq_ && after + 1 >= first_seq_ && ino_ != 0 && ::stat(path_.c_str(), &st) == 0 &&
      static_cast<std::uint64_t>(st.st_ino) == ino_ && static_cast<std::uint64_t>(st.st_size) == file_size_)
    return std::vector<LogRecord>{};
  const bool known = ::stat(path_.c_str(), &st) == 0;
  // The file last read, whole, grown since by appends: only what was
  // appended is read, so that catching up costs the records it finds.
  if (known && after + 1 == next_seq_ && after + 1 >= first_seq_ && ino_ != 0 && file_size_ == end_ &&
      static_cast<std::uint64_t>(st.st_ino) == ino_ && static_cast<std::uint64_t>(st.st_size) > file_size_)
    return read_appended(static_cast<std::uint64_t>(st.st_size));
  // Started afresh by another process's fold after records this process
  // has read: they moved as they stood, and only what follows them is read.
  if (known && after + 1 == next_seq_ && ino_ != 0 && file_size_ == end_ &&
      starts_.size() == next_seq_ - first_seq_ && static_cast<std::uint64_t>(st.st_ino) != ino_ &&
      follow_restart(st))
    return static_cast<std::uint64_t>(st.st_size) > end_ ? read_appended(static_cast<std::uint64_t>(st.st_size))
                                                         : std::vector<LogRecord>{};
  return read_after_whole(after);
}

bool Log::follow_restart(const struct stat& st) {
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  auto head =
      read_range(path_, 0, std::min<std::uint64_t>(size, kMagic.size() + kIdDigits + kGenerationDigits + 23));
  if (!head) return false;
  auto scanned = scan_lines(*head, path_);
  if (!scanned || scanned->id != id_ || scanned->generation != generation_ || scanned->first_seq <= first_seq_ ||
      scanned->first_seq > next_seq_)
    return false;
  const std::uint64_t first = scanned->first_seq;
  const std::uint64_t header = header_text(id_, first, generation_).size();
  const std::uint64_t from = first < next_seq_ ? starts_[first - first_seq_] : end_;
  const std::uint64_t end = header + (end_ - from);
  if (size < end) return false;
  if (first < next_seq_) {
    // The first and the last of the records that moved stand where they
    // should, whole, the last ending where the moved bytes end.
    auto at_first = read_range(path_, header, std::min(end, header + 24));
    if (!at_first || !at_first->starts_with(std::to_string(first) + " ")) return false;
    const std::uint64_t last = header + (starts_.back() - from);
    auto last_line = read_range(path_, last, end);
    if (!last_line) return false;
    Scanned lines;
    scan_records(*last_line, 0, next_seq_ - 1, last, path_, lines);
    if (lines.damage || lines.lines.size() != 1 || lines.end != end) return false;
  }
  std::vector<std::uint64_t> starts;
  starts.reserve(next_seq_ - first);
  for (std::size_t k = first - first_seq_; k < starts_.size(); ++k) starts.push_back(starts_[k] - from + header);
  starts_ = std::move(starts);
  first_seq_ = first;
  end_ = end;
  file_size_ = end;
  ino_ = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

Result<std::vector<LogRecord>> Log::read_after_whole(std::uint64_t after) {
  struct stat st;
  const bool known = ::stat(path_.c_str(), &st) == 0;
  auto text = read_whole_file(path_);
  if (!text) return err("read " + path_text(path_) + ": " + text.error());
  auto scanned = scan(*text, path_);
  if (!scanned) return err(scanned.error());
  if (!id_.empty() && scanned->id != id_)
    return err("the write-ahead log " + path_text(path_) + " belongs to another data root");
  auto out = decode_lines(scanned->lines, after, scanned->id, path_);
  if (!out) return err(out.error());
  id_ = scanned->id;
  generation_ = scanned->generation;
  first_seq_ = scanned->first_seq;
  next_seq_ = first_seq_ + scanned->lines.size();
  end_ = scanned->end;
  starts_ = starts_of(*scanned);
  ino_ = known && st.st_size == static_cast<off_t>(text->size()) ? static_cast<std::uint64_t>(st.st_ino) : 0;
  file_size_ = text->size();
  return out;
}

Result<std::vector<LogRecord>> Log::read_appended(std::uint64_t size) {
  // The same file only when it still opens with the header read: a log
  // started afresh twice since may stand on the first one's inode again.
  const std::string header = header_text(id_, first_seq_, generation_);
  auto head = read_range(path_, 0, header.size());
  if (!head || *head != header) return read_after_whole(next_seq_ - 1);
  auto text = read_range(path_, end_, size);
  if (!text) return err("read " + path_text(path_) + ": " + text.error());
  Scanned scanned;
  scan_records(*text, 0, next_seq_, end_, path_, scanned);
  if (scanned.damage) return err(*scanned.damage);
  auto out = decode_lines(scanned.lines, 0, id_, path_);
  if (!out) return err(out.error());
  for (const auto& line : scanned.lines) starts_.push_back(line.start);
  next_seq_ += scanned.lines.size();
  end_ = scanned.end;
  file_size_ = size;
  return out;
}

namespace {

// Memory handed out by another resource, and the most a copy made through
// it takes: each piece with room to align it.
class Measured final : public boost::json::memory_resource {
 public:
  explicit Measured(boost::json::memory_resource& from) : from_(from) {}
  std::size_t bytes() const noexcept { return bytes_; }

 private:
  void* do_allocate(std::size_t n, std::size_t align) override {
    bytes_ += n + align - 1;
    return from_.allocate(n, align);
  }
  void do_deallocate(void* p, std::size_t n, std::size_t align) override { from_.deallocate(p, n, align); }
  bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }

  boost::json::memory_resource& from_;
  std::size_t bytes_ = 0;
};

}  // namespace
}  // namespace vk::store

// What is copied through it goes with the scratch memory's release: the copy
// is not visited again to be destroyed.
template <>
struct boost::json::is_deallocate_trivial<vk::store::Measured> : std::true_type {};

namespace vk::store {

void RecordMemoryFree::operator()(boost::json::monotonic_resource* memory) const noexcept {
  memory->~monotonic_resource();
  ::operator delete(static_cast<void*>(memory));
}

LogRecord own_record(std::uint64_t seq, const json::array& steps) {
  // The steps are copied twice: first into scratch memory, whose first
  // block is kept for the next record, to learn what they take; then into
  // one block of that size, which holds the arena too. The scratch arena is
  // made anew each time: one kept would ask for twice its last block at each
  // record larger than the first block, until no such block could be had.
  constexpr std::size_t kScratch = 64 * 1024;
  thread_local const std::unique_ptr<unsigned char[]> room(new unsigned char[kScratch]);
  boost::json::monotonic_resource scratch(room.get(), kScratch);
  std::size_t bytes = 0;
  {
    Measured measured(scratch);
    const json::array sized(steps, boost::json::storage_ptr(&measured));
    bytes = measured.bytes();
  }
  scratch.release();
  constexpr std::size_t kArena = sizeof(boost::json::monotonic_resource);
  void* block = ::operator new(kArena + bytes);
  std::unique_ptr<boost::json::monotonic_resource, RecordMemoryFree> memory(
      ::new (block) boost::json::monotonic_resource(static_cast<unsigned char*>(block) + kArena, bytes));
  boost::json::storage_ptr in(memory.get());
  return LogRecord{.seq = seq, .memory = std::move(memory), .steps = json::array(steps, std::move(in))};
}

Result<std::uint64_t> Log::append(const json::array& steps) {
  // Another process may have appended, or started the log afresh, since.
  if (auto loaded = load_if_changed(); !loaded) return err(loaded.error());
  const std::uint64_t seq = next_seq_;
  auto envelope = encrypt_collection(steps, log_record_aad(id_, seq));
  if (!envelope) return err(envelope.error());
  std::string line = std::to_string(seq) + " " + std::to_string(envelope->size()) + " ";
  line += *envelope;
  line += '\n';
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 && errno == EROFS) return err(std::string(kReadOnlyDataRoot) + " (" + os_error_text(EROFS) + ")");
  if (fd < 0) return err("write " + path_text(path_) + ": " + os_error_text(errno));
  const off_t at = static_cast<off_t>(end_);
  // Written over whatever a cut-short append left, then cut to its end.
  Status written = write_all_at(fd, line, at);
  if (written && ::ftruncate(fd, at + static_cast<off_t>(line.size())) != 0) written = err(os_error_text(errno));
  if (written && flush_counted(fd) != 0) written = err(os_error_text(errno));
  if (!written) {
    // Nothing of the record may stay: a later append would otherwise follow
    // part of it, and a reader take the part for damage.
    (void)!::ftruncate(fd, at);
    ::fdatasync(fd);
    ::close(fd);
    return err("write " + path_text(path_) + ": " + written.error());
  }
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  starts_.push_back(end_);
  end_ += line.size();
  ++next_seq_;
  ino_ = known ? static_cast<std::uint64_t>(st.st_ino) : 0;
  file_size_ = end_;
  return seq;
}

std::optional<PreparedRestart> Log::note_restart(std::uint64_t seq) const {
  struct stat st;
  // Grown since by others' appends, the file is still the one read: what
  // they appended is copied at the restart.
  if (ino_ == 0 || starts_.size() != next_seq_ - first_seq_ || ::stat(path_.c_str(), &st) != 0 ||
      static_cast<std::uint64_t>(st.st_ino) != ino_ || static_cast<std::uint64_t>(st.st_size) < end_)
    return std::nullopt;
  PreparedRestart r;
  r.path = path_;
  r.temp = path_.parent_path() / temp_file_name(path_.filename().string());
  r.id = id_;
  r.generation = generation_;
  r.seq = seq;
  r.ino = ino_;
  r.file_first = first_seq_;
  r.first = std::max(seq + 1, first_seq_);
  r.from = r.first - first_seq_ < starts_.size() ? starts_[r.first - first_seq_] : end_;
  r.end = end_;
  r.next = next_seq_;
  return r;
}

Status prepare_restart(PreparedRestart& restart) {
  restart.ready = false;
  const int fd = ::open(restart.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err("read " + path_text(restart.path) + ": " + os_error_text(errno));
  struct stat st;
  const bool same = ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_ino) == restart.ino &&
                    static_cast<std::uint64_t>(st.st_size) >= restart.end;
  ::close(fd);
  if (!same) return err("the write-ahead log " + path_text(restart.path) + " was started afresh meanwhile");
  auto kept = read_range(restart.path, restart.from, restart.end);
  if (!kept) return err("read " + path_text(restart.path) + ": " + kept.error());
  // What other processes appended since this one read the log goes too, as
  // far as its records are whole and open: a record that opens never
  // changes where it stands (appends only go after the last whole record,
  // and a log started afresh is another file), so that the restart under
  // the locks copies only what is appended from here on.
  if (static_cast<std::uint64_t>(st.st_size) > restart.end) {
    auto later = read_range(restart.path, restart.end, static_cast<std::uint64_t>(st.st_size));
    auto key = derive_db_key();
    if (later && key) {
      Scanned lines;
      scan_records(*later, 0, restart.next, restart.end, restart.path, lines);
      std::uint64_t through = restart.end;
      for (const auto& line : lines.lines) {
        if (!decode_collection_file(line.envelope, log_record_aad(restart.id, line.seq), key)) break;
        through = restart.end + static_cast<std::uint64_t>(line.envelope.data() - later->data()) +
                  line.envelope.size() + 1;  // past its line feed
        ++restart.next;
      }
      *kept += std::string_view(*later).substr(0, through - restart.end);
      restart.end = through;
    }
  }
  std::string fresh = header_text(restart.id, restart.first, restart.generation);
  restart.header = fresh.size();
  fresh += *kept;
  if (auto w = write_file_synced(restart.temp, fresh); !w) {
    ::unlink(restart.temp.c_str());
    return err("write " + path_text(restart.temp) + ": " + w.error());
  }
  restart.ready = true;
  return {};
}

void discard_restart(PreparedRestart& restart) {
  if (restart.ready) ::unlink(restart.temp.c_str());
  restart.ready = false;
}

namespace {

// Appends the text to the file and syncs it.
Status append_synced(const std::filesystem::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return err(os_error_text(errno));
  std::size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      return err(os_error_text(e));
    }
    put += static_cast<std::size_t>(n);
  }
  const int synced = ::fdatasync(fd);
  const int e = errno;
  ::close(fd);
  if (synced != 0) return err(os_error_text(e));
  return {};
}

}  // namespace

namespace {

// The log file's size when it is still the one the restart was noted
// from, opening with the header it had then (an inode handed out again to
// a log started afresh since opens with another); none otherwise.
std::optional<std::uint64_t> noted_log_size(const PreparedRestart& ready) {
  const int fd = ::open(ready.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  const bool same = ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_ino) == ready.ino &&
                    static_cast<std::uint64_t>(st.st_size) >= ready.end;
  ::close(fd);
  if (!same) return std::nullopt;
  const std::string header = header_text(ready.id, ready.file_first, ready.generation);
  auto head = read_range(ready.path, 0, header.size());
  if (!head || *head != header) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

bool log_unchanged(const PreparedRestart& ready) { return ready.ready && noted_log_size(ready).has_value(); }

Status Log::restart_from(PreparedRestart& ready) {
  if (!ready.ready || ready.path != path_ || ready.id != id_ || ready.generation != generation_)
    return err("the log's fresh start was not made ready");
  const auto noted = noted_log_size(ready);
  if (!noted) {
    discard_restart(ready);
    return err("the write-ahead log " + path_text(path_) + " was started afresh meanwhile");
  }
  const std::uint64_t size = *noted;
  // The bytes appended since it was made ready, as they stand: whole records
  // keep their numbers and open as before; a last one cut short is cut
  // short there too, and the next append writes over it.
  auto later = read_range(path_, ready.end, size);
  Status done = later ? Status{} : Status(err(later.error()));
  if (done && !later->empty()) done = append_synced(ready.temp, *later);
  if (done && ::rename(ready.temp.c_str(), path_.c_str()) != 0) done = err(os_error_text(errno));
  if (!done) {
    discard_restart(ready);
    return err("write " + path_text(path_) + ": " + done.error());
  }
  ready.ready = false;
  sync_dir(path_.parent_path());
  if (ino_ == ready.ino && file_size_ == end_ && end_ == size && starts_.size() == next_seq_ - first_seq_) {
    // What this process had read of the log is the whole of what moved.
    std::vector<std::uint64_t> starts;
    for (std::size_t k = ready.first - first_seq_; k < starts_.size(); ++k)
      starts.push_back(starts_[k] - ready.from + ready.header);
    starts_ = std::move(starts);
    next_seq_ = ready.first + starts_.size();
  } else {
    // Records this process has not read moved too: the file is read whole
    // at the next look.
    starts_.clear();
    next_seq_ = std::max(next_seq_, ready.first);
  }
  end_ = ready.header + (size - ready.from);
  first_seq_ = ready.first;
  ino_ = 0;  // read again at the next append
  return {};
}

Status Log::restart_after(std::uint64_t seq, PreparedRestart* ready) {
  struct stat st;
  const bool usable = ready && ready->ready && ready->seq == seq && ready->ino == ino_ &&
                      ready->generation == generation_ &&
                      ready->file_first == first_seq_ && ready->path == path_ && file_size_ == end_ &&
                      end_ >= ready->end && starts_.size() == next_seq_ - first_seq_ &&
                      ::stat(path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_ino) == ino_ &&
                      static_cast<std::uint64_t>(st.st_size) == file_size_;
  if (usable) {
    // Only the records appended since it was made ready are copied now.
    auto later = read_range(path_, ready->end, end_);
    Status done = later ? append_synced(ready->temp, *later) : Status(err(later.error()));
    if (done && ::rename(ready->temp.c_str(), path_.c_str()) != 0) done = err(os_error_text(errno));
    if (done) {
      ready->ready = false;
      sync_dir(path_.parent_path());
      std::vector<std::uint64_t> starts;
      for (std::size_t k = ready->first - first_seq_; k < starts_.size(); ++k)
        starts.push_back(starts_[k] - ready->from + ready->header);
      starts_ = std::move(starts);
      end_ = ready->header + (end_ - ready->from);
      first_seq_ = ready->first;
      next_seq_ = first_seq_ + starts_.size();
      ino_ = 0;  // read again at the next append
      return {};
    }
  }
  if (ready) discard_restart(*ready);
  return restart_after_whole(seq);
}

Status Log::restart_after_whole(std::uint64_t seq) {
  // The records after `seq` move over as they stand: their additional data
  // names the log and their numbers, which stay. When the file is the one
  // last read or written, whole, only they are read.
  std::uint64_t first = 0, from = 0, file_first = first_seq_;
  std::optional<std::string> kept;
  struct stat st;
  if (ino_ != 0 && file_size_ == end_ && starts_.size() == next_seq_ - first_seq_ && ::stat(path_.c_str(), &st) == 0 &&
      static_cast<std::uint64_t>(st.st_ino) == ino_ && static_cast<std::uint64_t>(st.st_size) == file_size_) {
    first = std::max(seq + 1, first_seq_);
    from = first - first_seq_ < starts_.size() ? starts_[first - first_seq_] : end_;
    auto text = read_range(path_, from, end_);
    if (!text) return err("read " + path_text(path_) + ": " + text.error());
    kept = std::move(*text);
  } else {
    auto text = read_whole_file(path_);
    if (!text) return err("read " + path_text(path_) + ": " + text.error());
    auto scanned = scan(*text, path_);
    if (!scanned) return err(scanned.error());
    if (scanned->id != id_) return err("the write-ahead log " + path_text(path_) + " belongs to another data root");
    generation_ = scanned->generation;
    file_first = scanned->first_seq;
    starts_ = starts_of(*scanned);
    first = std::max(seq + 1, scanned->first_seq);
    from = scanned->end;
    for (const auto& line : scanned->lines)
      if (line.seq >= first) {
        from = line.start;
        break;
      }
    kept = text->substr(from, scanned->end - from);
  }
  std::string fresh = header_text(id_, first, generation_);
  const std::uint64_t header = fresh.size();
  fresh += *kept;
  if (auto made = put_in_place(path_, fresh); !made) return err("write " + path_text(path_) + ": " + made.error());
  // Where the kept lines start now.
  std::vector<std::uint64_t> starts;
  for (std::size_t k = first - file_first; k < starts_.size(); ++k) starts.push_back(starts_[k] - from + header);
  starts_ = std::move(starts);
  first_seq_ = first;
  next_seq_ = first_seq_ + starts_.size();
  end_ = fresh.size();
  ino_ = 0;  // read again at the next append
  return {};
}

}  // namespace vk::store
