/*
 * Adds entries to the general ledger and reads them back. A posting has its amounts checked, then
 * its sourceRef looked up, and a new entry is built only when none is found. With no batch open
 * for the data root, the entry is committed at once; with one open, it waits in the batch until
 * close() commits or take_added() hands the entries over. The open batch is found through a
 * thread-local pointer, so posting code needs no batch argument. Reading filters, sorts and cuts
 * one organisation's entries.
 */
#include "accounting/journal.hpp"

#include "accounting/values.hpp"
#include "accounting/chart.hpp"
#include "accounting/org.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::accounting {

// Each side is rounded separately before it is stored, so 12.344 becomes 12.34. Nothing here
// checks that the lines of an entry balance; that is up to the caller building them.
json::object journal_line(std::string_view code, std::string_view name, double debit, double credit) {
  return json::object{{"accountCode", code},
                      {"accountName", name},
                      {"debit", round_cents(debit)},
                      {"credit", round_cents(credit)}};
}

Result<json::object> post_journal_entry(const store::AppState& app, std::string_view org_id,
                                        const EntrySource& source, json::array lines) {
  // Seeding reports no failure, so the posting goes ahead whatever came of it.
  ensure_accounting_seeded(app, org_id);
  return post_journal_entry_seeded(app, org_id, source, std::move(lines));
}

namespace {

// Innermost open batch of this thread. Batches nest through outer_, and other threads do not see
// it, so their postings are not gathered here.
thread_local JournalBatch* t_batch = nullptr;

std::string ref_key(std::string_view org_id, std::string_view ref) {
  std::string key(org_id);
  // The separator keeps pairs apart that would otherwise join to the same text: "a" with "bc" and
  // "ab" with "c" would both be "abc".
  key.push_back('\n');
  key += ref;
  return key;
}

}  // namespace

// Keeps a reference to the state, which must outlive the batch, and becomes the thread's current
// batch. Nested batches have to end in reverse order, as locals do, for the outer pointers to stay
// right.
JournalBatch::JournalBatch(const store::AppState& app) : app_(app), outer_(t_batch) { t_batch = this; }

JournalBatch::~JournalBatch() { t_batch = outer_; }

JournalBatch* JournalBatch::open_for(const store::AppState& app) {
  // Looks at the innermost batch alone: when that one belongs to another data root the answer is
  // none, even if an outer batch would match.
  return t_batch && t_batch->app_.data_root == app.data_root ? t_batch : nullptr;
}

Status JournalBatch::close() {
  // The batch steps aside before committing, so postings made from here on no longer gather in it.
  // The destructor then sets the same outer pointer again, which changes nothing.
  if (t_batch == this) t_batch = outer_;
  // Taking the entries also releases the stored journal before the commit, and leaves a second
  // close() with nothing to write.
  std::vector<json::object> entries = take_added();
  if (entries.empty()) return {};
  store::Intent intent;
  for (auto& entry : entries) intent.put(kJournalCollection, json::value(std::move(entry)));
  return intent.commit(app_);
}

std::optional<bool> JournalBatch::auto_post(std::string_view org_id) const {
  auto it = auto_post_.find(std::string(org_id));
  if (it == auto_post_.end()) return std::nullopt;
  return it->second;
}

void JournalBatch::remember_auto_post(std::string_view org_id, bool on) { auto_post_[std::string(org_id)] = on; }

std::vector<json::object> JournalBatch::take_added() {
  std::vector<json::object> out = std::move(added_);
  added_.clear();
  added_by_ref_.clear();
  // With the journal let go and loaded_ cleared, the next posting reads it afresh and so finds
  // entries committed in between.
  stored_.reset();
  loaded_ = false;
  return out;
}

const json::value* JournalBatch::stored_entry(std::string_view org_id, std::string_view source_ref) {
  // Dereferences stored_, so it may be called only after a successful load. The pointer returned
  // lies inside those documents and must not be kept past stored_.
  return find_entry_by_source({app_, kJournalCollection, *stored_}, org_id, source_ref);
}

Result<json::object> JournalBatch::post(std::string_view org_id, const EntrySource& source, json::array lines) {
  if (auto checked = json::check_amounts(lines); !checked) return std::move(checked).take_error();
  if (!loaded_) {
    // Set before the read, so a failed load is not tried again for each posting; the remembered
    // error is returned instead.
    loaded_ = true;
    auto stored = store::read_docs_shared(app_, kJournalCollection);
    if (!stored) load_error_ = stored.error();
    else stored_ = std::move(*stored);
  }
  if (load_error_) return err(*load_error_);
  const std::string key = ref_key(org_id, source.sourceRef);
  // The batch's own entries are checked as well because the stored journal does not hold them yet;
  // without this, one reference posted twice in a batch would give two entries.
  if (auto it = added_by_ref_.find(key); it != added_by_ref_.end()) return added_[it->second];
  if (const json::value* found = stored_entry(org_id, source.sourceRef))
    return json::object(found->get_object(), boost::json::storage_ptr());  // out of the cache's arena
  json::object entry = new_journal_entry(org_id, source, std::move(lines));
  // The size before the push is the index the entry is about to get: the third entry added is
  // recorded as 2. An index stays right when the vector grows, where a pointer would not.
  added_by_ref_.emplace(key, added_.size());
  added_.push_back(entry);
  return entry;
}

Result<json::object> post_journal_entry_seeded(const store::AppState& app, std::string_view org_id,
                                               const EntrySource& source, json::array lines) {
  // The ledger holds finite amounts only: a line that is not one is never
  // posted (as null), whatever figure led to it.
  if (auto checked = json::check_amounts(lines); !checked) return std::move(checked).take_error();
  // The entry a batch returns is not yet in the store; it gets there when the batch's entries are
  // committed, and a failure then shows up at that commit, not here.
  if (JournalBatch* batch = JournalBatch::open_for(app)) return batch->post(org_id, source, std::move(lines));
  // The journal is the largest collection and every sale posts into it: the
  // reference is looked up in the store's parsed documents without a copy,
  // and only the new entry is put.
  {
    // The inner scope lets go of the shared documents before the commit below, which can then take
    // them over without a copy.
    auto shared = store::read_docs_shared(app, kJournalCollection);
    if (!shared) return std::move(shared).take_error();
    if (const json::value* found = find_entry_by_source({app, kJournalCollection, **shared}, org_id, source.sourceRef))
      return json::object(found->get_object(), boost::json::storage_ptr());
  }
  json::object entry = new_journal_entry(org_id, source, std::move(lines));
  store::Intent intent;
  intent.put(kJournalCollection, json::value(entry));
  if (auto written = intent.commit(app); !written) return std::move(written).take_error();
  return entry;
}

// Returns a pointer into journal.docs, valid only while the caller holds those documents.
// Positions come from the store's index, and one whose document is not an object is passed over.
const json::value* find_entry_by_source(const store::SharedDocs& journal, std::string_view org_id,
                                        std::string_view source_ref) {
  for (std::size_t i : store::org_positions_with_text(journal, org_id, "sourceRef", source_ref))
    if (journal.docs[i].is_object()) return &journal.docs[i];
  return nullptr;
}

json::object new_journal_entry(std::string_view org_id, const EntrySource& source, json::array lines) {
  json::object entry;
  entry["_id"] = json::value(store::new_object_id());
  entry["orgId"] = json::value(org_id);
  entry["date"] = json::value(store::now_iso());
  entry["memo"] = json::value(source.memo);
  entry["sourceType"] = json::value(source.sourceType);
  // Without a source id the member is left out altogether, not stored as null.
  if (source.sourceId) entry["sourceId"] = json::value(*source.sourceId);
  entry["sourceRef"] = json::value(source.sourceRef);
  entry["lines"] = std::move(lines);
  entry["status"] = "posted";
  entry["postedAt"] = json::value(store::now_iso());
  entry["createdAt"] = entry["postedAt"];
  return entry;
}

Result<json::array> posted_entries(const store::AppState& app, std::string_view org_id, std::uint64_t limit) {
  auto entries = store::list_org_docs(app, kJournalCollection, org_id);
  if (!entries) return std::move(entries).take_error();
  json::array posted = store::filter_docs(std::move(entries).value(),
                                          [](const json::value& d) { return store::member_text_equals(d, "status", "posted"); });
  // Sorting must come before the cut: with 250 posted entries and a limit of 100, the 100 latest
  // remain, where cutting first would keep whichever the store listed first.
  store::sort_docs(posted, "postedAt", store::KeyKind::Text, store::Direction::Descending);
  if (posted.size() > limit) posted.resize(static_cast<std::size_t>(limit));
  return posted;
}

Result<json::array> list_journal_entries(const store::AppState& app, const auth::SessionState& session,
                                         const std::optional<std::string>& org_id, std::uint64_t limit) {
  auto org = accounting_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return posted_entries(app, org->org, limit);
}

}  // namespace vk::accounting
