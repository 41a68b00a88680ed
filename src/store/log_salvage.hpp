// A damaged or foreign write-ahead log set aside, so that the data root
// opens, as a write-ahead log does after a crash: the records before the
// first that does not read are the log.
//
// - A record that does not read or does not open under its place in the log
//   (a flipped byte, records out of their order, a record sealed for
//   another log), and every record after it, move whole, byte for byte, to
//   "{data root}/log/varkona.log.from-{seq}.set-aside" (a {millis} before
//   ".set-aside" when that name holds other records already); the records
//   before it stay the log. When no record of the log opens and no
//   collection file either, the at-rest key is not the data root's: nothing
//   is set aside, and the read's error stands.
// - A log whose header does not read (a zero-byte file too), or whose id is
//   not the one "{data root}/log/positions" names (a log copied from another
//   data root), moves whole to "varkona.log.{millis}.set-aside"; it is never
//   folded. The next change makes a fresh log with the id the positions
//   name, numbered past what the files hold (fresh_log_start).
// - Records the collection files already hold (numbered through the last
//   fold) are not changes lost: they are set aside with the rest but not
//   counted.
// Nothing set aside is deleted. Each set-aside file with changes not held
// elsewhere is noted in "{data root}/log/set-aside" (plain JSON, a list of
// {"file","changes","cause","at"}), and set_aside_notices tells the user.
//
// A positions file that does not verify (store/positions.hpp), is missing
// beside a log, or names records the log does not hold (past its last
// record) is not trusted: it is set aside, the whole log is replayed, and
// the user is told (trust_positions). A zero-byte log is set aside and told
// like any other.
//
// The caller holds the data root's lock for every call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vk::store {

inline constexpr const char* kSetAsideFileName = "set-aside";

// Sets the whole log aside when its header does not read or its id is not
// the positions'; whether it did. Only the header and the positions are read.
Result<bool> set_aside_foreign_log(const std::filesystem::path& data_root);

// Looks through the whole log and sets aside what does not read (above);
// whether anything was set aside.
Result<bool> set_aside_damaged_log(const std::filesystem::path& data_root);

// Positions that are missing, do not verify, name another log or a record
// past `last_seq` (the log's last) are not trusted: the file is set aside
// (kept), positions that hold nothing past the log's first record
// (`first_seq`) take its place, so that every record of the log is replayed
// (whole documents: one a file holds already changes nothing), and the user
// is told once. Whether they were replaced.
Result<bool> trust_positions(const std::filesystem::path& data_root, const std::string& log_id,
                             std::uint64_t first_seq, std::uint64_t last_seq);

// Collection files the positions say a fold wrote that are missing, or
// empty (no write leaves a file of zero bytes): told once each, as a
// set-aside is. They read as empty collections.
Status note_lost_files(const std::filesystem::path& data_root);

// A collection file that does not open, found by a fold that cannot be
// made for it: told once for its cause, as a set-aside is. The changes
// since the file was written stay in the log. A fold writes its files with
// no lock held: a note another process makes at the same moment may be
// written over, and is made again at its next fold.
Status note_unreadable_file(const std::filesystem::path& data_root, std::string_view collection,
                            const std::string& cause);

// The id and first number of a log made afresh: the positions' id, one past
// the last record the files hold, and a new generation; without positions
// a new id from 1, noted
// in a positions file of its own first, so that a log copied in from
// another data root is told apart.
struct LogStart {
  std::string id;
  std::uint64_t first = 1;
  std::string generation;  // a new one where a log was before
};
Result<LogStart> fresh_log_start(const std::filesystem::path& data_root);

// What was set aside, for the user: one entry per file still there.
struct SetAsideNotice {
  std::string file;  // its full path
  std::uint64_t changes = 0;
  std::string cause;  // the read's error
  std::string at;     // time text
  std::string message;  // "N recent changes could not be read and were set aside in …; your other records are safe"
};
std::vector<SetAsideNotice> set_aside_notices(const std::filesystem::path& data_root);

}  // namespace vk::store
