// The general ledger: journal entries, only ever added, at most one per
// `sourceRef` within an organisation (posting a reference that is already
// there returns the stored entry and writes nothing). Entries are written
// with status "posted" and never changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

inline constexpr const char* kJournalCollection = "journal_entries";
inline constexpr std::uint64_t kDefaultJournalLimit = 100;

// {accountCode, accountName, debit, credit}, both amounts rounded to cents.
json::object journal_line(std::string_view code, std::string_view name, double debit, double credit);

struct EntrySource {
  std::string sourceRef;
  std::string sourceType;
  std::optional<std::string> sourceId;  // stored only when given
  std::string memo;
};

// Seeds the organisation, then posts once per sourceRef; the lines are
// stored as given. The entry found or written, or the store's error; lines
// with a figure that is not an amount (json::amount_fits) are refused with
// json::kAmountTooLarge and nothing is written.
Result<json::object> post_journal_entry(const store::AppState& app, std::string_view org_id,
                                        const EntrySource& source, json::array lines);
// The same without the seeding check, for callers that have just made it.
Result<json::object> post_journal_entry_seeded(const store::AppState& app, std::string_view org_id,
                                               const EntrySource& source, json::array lines);

// One journal look-up and one commit for many postings: while a batch is
// open on this thread, postings into the same data root are gathered in it
// (checked against the stored journal, looked at through the store's shared
// documents, and against what the batch added) and the automatic-posting
// switch is read once per organisation; close() commits the added entries
// once, when there are any. A batch left without close() writes nothing:
// a caller writing with other collections takes take_added() instead.
class JournalBatch {
 public:
  explicit JournalBatch(const store::AppState& app);
  ~JournalBatch();
  JournalBatch(const JournalBatch&) = delete;
  JournalBatch& operator=(const JournalBatch&) = delete;
  Status close();

  // The open batch of this thread for the data root, or none.
  static JournalBatch* open_for(const store::AppState& app);
  Result<json::object> post(std::string_view org_id, const EntrySource& source, json::array lines);
  std::optional<bool> auto_post(std::string_view org_id) const;
  void remember_auto_post(std::string_view org_id, bool on);
  // The entries posted into the batch that the journal did not hold, in
  // posting order, handed over: the batch is left empty and lets go of the
  // stored journal, so that a commit can take the documents over uncopied.
  std::vector<json::object> take_added();

 private:
  // The stored entry with the reference, through the store's index of the
  // journal's references.
  const json::value* stored_entry(std::string_view org_id, std::string_view source_ref);

  const store::AppState& app_;
  JournalBatch* outer_ = nullptr;
  bool loaded_ = false;
  std::optional<std::string> load_error_;
  std::shared_ptr<const json::array> stored_;
  std::vector<json::object> added_;
  std::unordered_map<std::string, std::size_t> added_by_ref_;
  std::unordered_map<std::string, bool> auto_post_;
};

// The organisation's entry with the source reference among the documents.
const json::value* find_entry_by_source(const store::SharedDocs& journal, std::string_view org_id,
                                        std::string_view source_ref);
// A new posted entry with a new `_id`, not written.
json::object new_journal_entry(std::string_view org_id, const EntrySource& source, json::array lines);

// The organisation's posted entries, latest `postedAt` text first (absent
// or non-text last, stable), at most `limit`. Does not seed.
Result<json::array> list_journal_entries(const store::AppState& app, const auth::SessionState& session,
                                         const std::optional<std::string>& org_id, std::uint64_t limit);
// The same for an organisation already resolved.
Result<json::array> posted_entries(const store::AppState& app, std::string_view org_id, std::uint64_t limit);

}  // namespace vk::accounting
