// Replay: how this process brings what it holds of a data root up to the
// log, and how a collection is made from its file and the log.
//
// - A collection is its file and then, in order, the steps that name it of
//   the log's records after the position the file holds
//   ("{data root}/log/positions", store/log.hpp). Replaying a collection
//   visits the records that name it, and each put finds its document
//   through the collection's index of ids: the cost is the records applied,
//   never records times documents.
// - Catching up applies the records other processes appended since this
//   one last looked, each to the collections held in memory, in order. A
//   log another process folded is not a reason to read anything again: the
//   folded records leave the tail, and a collection the fold rewrote keeps
//   its documents, which already hold every record the new file holds (the
//   file is taken for its new identity). Only a log started afresh past
//   what this process has seen, or a file written by other means, is read
//   again.
// - A damaged record stops the catch-up with the log's error and changes
//   nothing.
//
// Every call is made with DB_LOCK and the data root's lock held. For the
// store's sources only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"
#include "store/root_state.hpp"

namespace vk::store {

// Brings the state up to the log's end.
Status catch_up_locked(const AppState& app, RootState& r);

// Reads the whole log afresh: what is held in memory is dropped.
Status reread(RootState& r);

// What the files hold, read from "log/positions" at the first look since
// they last changed; empty for positions of another log.
const Positions& positions(const AppState& app, RootState& r);
// Through which record the collection's file holds the log.
std::uint64_t held_through(const Positions& held, std::string_view collection);

// Applies to the documents the steps for the collection of the records
// numbered above `from` through `through`: what a fresh start does with the
// documents of its file. With `ids` (the documents' index of ids), puts
// find their documents through it.
void replay(const Records& records, std::string_view collection, std::uint64_t from, std::uint64_t through,
            json::array& docs, IdIndex* ids = nullptr);

// Applies one record's steps to the collections held in memory.
void apply_to_cache(RootState& r, const json::array& steps);

}  // namespace vk::store
