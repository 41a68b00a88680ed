// "{data root}/log/positions": through which record of the write-ahead log
// each collection file holds it, as the last fold wrote it (store/log.hpp).
//
//   {"log":{log id},"held":{collection: seq},"sum":{64 hexadecimal digits}}
//
// plain JSON; `sum` is the SHA-256 of the compact text of {"log":..,
// "held":..} as written, so that a file changed on the disk (a flipped
// digit in a number or in the log's id) is told from one the fold wrote. A
// file written before sums were kept reads as it stands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vk::store {

inline constexpr const char* kPositionsFileName = "positions";

// Through which record each collection's file holds the log.
using Positions = std::map<std::string, std::uint64_t, std::less<>>;

struct PositionsFile {
  enum class State { Missing, Damaged, Good } state = State::Missing;
  std::string log;
  Positions held;
  std::uint64_t last = 0;  // the highest record any file holds (0: none)
};

// The positions file of the log folder; Damaged when it does not read as
// JSON of that form or its sum does not verify.
PositionsFile read_positions_file(const std::filesystem::path& log_folder);

// The text of a positions file (with its sum).
std::string positions_text(const std::string& log_id, const Positions& held);

}  // namespace vk::store
