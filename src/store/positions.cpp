/*
 * Writes and reads back the text that says how far each collection has got in the log.
 * positions_text and read_positions_file both take their sum through summed_text, so a change to
 * its form would make files already written with a sum read as Damaged.
 */
#include "store/positions.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <string_view>

#include "json/json.hpp"
#include "store/crypto.hpp"
#include "store/fs.hpp"

namespace vk::store {

namespace {

std::string sha256_hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty text, which read_positions_file tests for so that an empty sum
  // in the file cannot match it.
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  return hex_encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// The text the sum is taken of.
std::string summed_text(const json::value& log, const json::value& held) {
  return json::to_text(json::value(json::object{{"log", log}, {"held", held}}));
}

}  // namespace

std::string positions_text(const std::string& log_id, const Positions& held) {
  json::object by_collection;
  for (const auto& [name, seq] : held) by_collection[name] = seq;
  const json::value log(log_id), by(std::move(by_collection));
  return json::to_text(json::value(json::object{{"log", log}, {"held", by}, {"sum", sha256_hex(summed_text(log, by))}}));
}

PositionsFile read_positions_file(const std::filesystem::path& log_folder) {
  PositionsFile out;
  int errnum = 0;
  auto text = read_whole_file(log_folder / kPositionsFileName, &errnum);
  // Only a file that does not exist stays Missing; any other failed read is reported as Damaged.
  if (!text && errnum == ENOENT) return out;
  // Set ahead of the checks, so that each early return below reports damage; Good is set only
  // after the last one.
  out.state = PositionsFile::State::Damaged;
  if (!text) return out;
  auto v = json::parse(*text);
  if (!v || !v->is_object()) return out;
  const json::object& o = v->get_object();
  const json::value* log = o.if_contains("log");
  const json::value* held = o.if_contains("held");
  if (!log || !log->is_string() || !held || !held->is_object()) return out;
  if (const json::value* sum = o.if_contains("sum")) {
    const std::string want = sha256_hex(summed_text(*log, *held));
    if (!sum->is_string() || want.empty() || sum->get_string() != want) return out;
  }
  for (const auto& kv : held->get_object()) {
    // Whole numbers from 0 on pass; -1, 2.5 or a text ends the reading. Entries before it are
    // already in held, so state must be looked at first.
    if (!(kv.value().is_uint64() || (kv.value().is_int64() && kv.value().get_int64() >= 0))) return out;
    const std::uint64_t seq = kv.value().to_number<std::uint64_t>();
    out.held.emplace(std::string(kv.key()), seq);
    // Positions 7 and 12 give 12; an empty held leaves 0.
    out.last = std::max(out.last, seq);
  }
  out.log = std::string(log->get_string());
  out.state = PositionsFile::State::Good;
  return out;
}

}  // namespace vk::store
