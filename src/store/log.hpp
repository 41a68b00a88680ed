// The data root's write-ahead log: changes recorded as one encrypted record
// each, appended and flushed to stable storage before they count, so that
// what a command changes costs one append however large the collections are.
//
// The file, "{data root}/log/varkona.log", is text, one line per entry:
//
//   VKLOG 1 {log id} {first seq}[ {generation}]\n   the header, once
//   {seq} {length} {envelope}\n                       one line per record
//
// - {log id}: 32 lower-case hexadecimal digits, drawn from the operating
//   system's random source when the log is made; it stays with the data root
//   when the log starts afresh (restart_after).
// - {generation}: 16 lower-case hexadecimal digits, drawn afresh whenever
//   records leave the log other than by a fold (set aside, or the whole log
//   made anew after it was set aside); none until then. A fold keeps it. A
//   process whose copy of the log bears another generation has applied
//   records that are no longer the log's, and whose numbers the next
//   records may bear again: it reads the log again from the files.
// - {first seq}: the number of the first record the file may hold (decimal,
//   from 1). Records are numbered one by one from it, with no gaps.
// - {seq}: the record's number in decimal; {length}: the envelope's length in
//   bytes, in decimal.
// - {envelope}: the collection file envelope ({"v":1,"algo":"AES-256-GCM",
//   "iv":..,"tag":..,"data":..}) of the record's plaintext, a compact JSON
//   array of steps, applied in order:
//     {"collection":c,"put":[doc..],"remove":[id..]}  removes first, then each
//       document put replaces the one with its `_id` (inside the organisation
//       it names, when it names one) or is appended;
//     {"collection":c,"docs":[..]}  the collection's documents, whole.
//   Steps are absolute (whole documents), so that applying a record the
//   files already hold changes nothing. It is encrypted under the at-rest key with the additional data
//   "varkona:log:{log id}:{seq}": a record moved to another place in the log,
//   or taken from another data root's log, does not open.
//
// Reading: a last line without its line feed, or shorter than its length,
// was cut short by a crash during its append and never acknowledged; it is
// ignored, and the next append writes over it. Any other line that does not
// parse, carries another number than the next one, or does not open stops the
// read with "damaged write-ahead log record {seq} ({path}): {cause}", and
// none of the records is handed out, so that a damaged log changes nothing.
// The journal then sets the damage aside (store/log_salvage.hpp) and reads
// the log again. A log made afresh takes the id "log/positions" names.
//
// Between checkpoints (store/journal.hpp) the collection files hold what the
// last checkpoint wrote, "{data root}/log/positions" ({"log":{log id},
// "held":{collection: seq}}, plain JSON) says through which record each file
// holds the log, and the log holds the records since (its {first seq} is one
// past the last record folded). A collection is its file and then the
// records after its position that name it.
//
// The caller holds the data root's lock (store/root_lock.hpp) for every call:
// one writer at a time, across processes. Not safe for use by two threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"

struct stat;

namespace vk::store {

inline constexpr const char* kLogFolder = "log";
inline constexpr const char* kLogFileName = "varkona.log";

// Gives back the memory of a record's steps (own_record): the arena and
// the block it sits in.
struct RecordMemoryFree {
  void operator()(boost::json::monotonic_resource* memory) const noexcept;
};

struct LogRecord {
  std::uint64_t seq = 0;
  // Where the steps of a record this process committed live (own_record);
  // none for a record read from the log, whose steps hold their own arena.
  std::unique_ptr<boost::json::monotonic_resource, RecordMemoryFree> memory;
  json::array steps;
};

// A record of this process's own commit, its steps copied into one block
// of memory of their own, as large as they need: letting go of it gives
// back that block, where steps made value by value would be freed one
// value at a time. A fold lets go of thousands of records at once, on the
// freeing thread; freed value by value, they would pile up in the
// allocator's lists of small pieces for the next command to sort through.
LogRecord own_record(std::uint64_t seq, const json::array& steps);

// A fresh start of the log made ready ahead, with no lock held: the
// records after `seq` that the log held when it was noted, copied after the
// new header into a synced temporary file. The restart then copies only the
// records appended since, so that the step under the locks stays short.
struct PreparedRestart {
  std::filesystem::path path, temp;
  std::string id, generation;
  std::uint64_t seq = 0, ino = 0, file_first = 0, first = 0, from = 0, end = 0, header = 0;
  std::uint64_t next = 0;  // the number of the record that starts at `end`
  bool ready = false;
};

class Log {
 public:
  // The log at "{data root}/log/varkona.log", made (with a new id, first
  // seq 1) when there is none. A header that cannot be read is an error.
  static Result<Log> open(const std::filesystem::path& data_root);

  const std::string& id() const { return id_; }
  // The header's generation as last read (empty: none yet).
  const std::string& generation() const { return generation_; }
  const std::filesystem::path& path() const { return path_; }
  // The number the next record gets, and the first the file may hold.
  std::uint64_t next_seq() const { return next_seq_; }
  std::uint64_t first_seq() const { return first_seq_; }
  // The file's size up to the end of its last whole record.
  std::uint64_t size() const { return end_; }

  // Every record numbered above `after`, in order. The log is read again
  // from its file (another process may have appended or started it afresh).
  Result<std::vector<LogRecord>> read_after(std::uint64_t after);

  // Appends one record of the steps and flushes it; its number. When the
  // append fails (a full disk, say), the file is cut back to its former end
  // and the error returned: the record does not exist.
  Result<std::uint64_t> append(const json::array& steps);

  // Starts the log afresh: a new file holding the header, its first seq one
  // past `seq`, and the records after `seq` as they stand, put in place
  // through a temporary file and a rename. For once every record up to `seq`
  // is held elsewhere (folded into files).
  // With `ready` (prepare_restart's) the records it holds are not copied
  // again; a log changed otherwise since it was noted (started afresh by
  // another process) is restarted as without it.
  Status restart_after(std::uint64_t seq, PreparedRestart* ready = nullptr);
  // The same from a fresh start made ready (prepare_restart), whatever this
  // process has read of the log since: the file must be the one noted, and
  // the bytes appended since are copied as they stand, without being read
  // as records, so that the step under the locks costs the bytes alone. A
  // file started afresh meanwhile is an error, and nothing changes; the
  // records this process has not read are read at its next look.
  Status restart_from(PreparedRestart& ready);
  // What prepare_restart copies for a restart after `seq`: the records this
  // process has read or written after it; none unless the file is still the
  // one it read (grown since or not). The caller holds DB_LOCK.
  std::optional<PreparedRestart> note_restart(std::uint64_t seq) const;

 private:
  Log() = default;
  Status load();
  // Reads the file again unless it is the one last read, at the same size.
  Status load_if_changed();
  // The records appended past the end last read, the file (the same one)
  // now `size` bytes long.
  Result<std::vector<LogRecord>> read_appended(std::uint64_t size);
  // After another process started the log afresh past records this one
  // has read (its fold), follows them to their places in the new file,
  // `st` its stat, reading only where they start and end: false, and
  // nothing changed, when the file is not that.
  bool follow_restart(const struct stat& st);
  // Every record above `after`, the whole file read again.
  Result<std::vector<LogRecord>> read_after_whole(std::uint64_t after);
  Status restart_after_whole(std::uint64_t seq);
  std::filesystem::path path_;
  std::string id_, generation_;
  std::uint64_t first_seq_ = 1, next_seq_ = 1, end_ = 0;
  std::uint64_t ino_ = 0, file_size_ = 0;
  std::vector<std::uint64_t> starts_;  // where each record's line starts, from first_seq_
};

// Copies the noted records into the temporary file; no lock is needed, since
// appends only add after them. A log file that is no longer the one noted
// is an error, and nothing is left behind.
Status prepare_restart(PreparedRestart& restart);
// Whether the log file is still the one the restart was noted from (no
// process started it afresh since), made ready.
bool log_unchanged(const PreparedRestart& restart);
// Removes the temporary file of a restart that will not be used.
void discard_restart(PreparedRestart& restart);

// What reading the log file through finds: its header, how many records
// read and open under it, and the first that does not.
struct LogInspection {
  bool header = false;  // false: the header does not read (a zero-byte file, say)
  std::string id, generation;
  std::uint64_t first_seq = 1;
  std::uint64_t header_end = 0;  // past the header's line feed
  std::uint64_t size = 0;      // the file's
  std::uint64_t good = 0;      // records from first_seq that read and open
  std::uint64_t good_end = 0;  // where the first that does not starts (else past the last whole record)
  std::uint64_t lines_after = 0;  // records from good_end on, the bad one included (a last one cut short left out)
  bool key_opens = false;      // a record of the file opened under the at-rest key
  std::string cause;           // why the first bad one does not read; empty when none is bad
};
Result<LogInspection> inspect_log(const std::filesystem::path& path);

// The header line of a log; a log file of the text put in place (temporary
// file, rename, the folder synced).
std::string log_header_text(const std::string& id, std::uint64_t first_seq, const std::string& generation = {});
// A generation drawn afresh (16 hexadecimal digits).
Result<std::string> new_log_generation();
Status write_log_file(const std::filesystem::path& path, std::string_view text);

// How long the calling thread has waited in all for its appends to reach
// stable storage (the flush after each record): the difference across a
// command is what its log flush cost.
std::chrono::nanoseconds log_flush_waited();

// Decodes, with no lock held, the records that stand whole in the log file
// at `path` from `from` (where record `next` of the log `id` starts; 0: the
// whole file, its header read), and keeps them for this process's next read
// of the log: a record found there byte for byte as it was decoded here
// gives these steps instead of being decrypted again, so that the read under
// the locks (a fresh process's first, a fold's plan) costs little more than
// its bytes. Only reads: whatever does not read is left for that read to
// judge, and what it does not take is let go of.
void decode_ahead(const std::filesystem::path& path, const std::string& id, std::uint64_t from,
                  std::uint64_t next);

// The additional data of record `seq` of the log `log_id`.
std::string log_record_aad(const std::string& log_id, std::uint64_t seq);

}  // namespace vk::store
