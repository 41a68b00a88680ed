#include "accounting/journal.hpp"

#include "accounting/values.hpp"
#include "accounting/chart.hpp"
#include "accounting/org.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::accounting {

json::object journal_line(std::string_view code, std::string_view name, double debit, double credit) {
  return json::object{{"accountCode", code},
                      {"accountName", name},
                      {"debit", round_cents(debit)},
                      {"credit", round_cents(credit)}};
}

Result<json::object> post_journal_entry(const store::AppState& app, std::string_view org_id,
                                        const EntrySource& source, json::array lines) {
  ensure_accounting_seeded(app, org_id);
  return post_journal_entry_seeded(app, org_id, source, std::move(lines));
}

namespace {

thread_local JournalBatch* t_batch = nullptr;

std::string ref_key(std::string_view org_id, std::string_view ref) {
  std::string key(org_id);
  key.push_back('\n');
  key += ref;
  return key;
}

}  // namespace

JournalBatch::JournalBatch(const store::AppState& app) : app_(app), outer_(t_batch) { t_batch = this; }

JournalBatch::~JournalBatch() { t_batch = outer_; }

JournalBatch* JournalBatch::open_for(const store::AppState& app) {
  return t_batch && t_batch->app_.data_root == app.data_root ? t_batch : nullptr;
}

Status JournalBatch::close() {
  if (t_batch == this) t_batch = outer_;
  if (!dirty_) return {};
  dirty_ = false;
  return store::write_docs(app_, kJournalCollection, docs_);
}

std::optional<bool> JournalBatch::auto_post(std::string_view org_id) const {
  auto it = auto_post_.find(std::string(org_id));
  if (it == auto_post_.end()) return std::nullopt;
  return it->second;
}

void JournalBatch::remember_auto_post(std::string_view org_id, bool on) { auto_post_[std::string(org_id)] = on; }

std::vector<json::object> JournalBatch::added() const {
  std::vector<json::object> out;
  for (std::size_t i = loaded_count_; i < docs_.size(); ++i)
    out.emplace_back(docs_[i].get_object(), boost::json::storage_ptr());  // out of the journal's arena
  return out;
}

Result<json::object> JournalBatch::post(std::string_view org_id, const EntrySource& source, json::array lines) {
  if (!json::amounts_fit(lines)) return err(json::kAmountTooLarge);
  if (!loaded_) {
    loaded_ = true;
    auto all = store::read_docs(app_, kJournalCollection);
    if (!all) load_error_ = all.error();
    else docs_ = std::move(*all);
    loaded_count_ = docs_.size();
    for (std::size_t i = 0; i < docs_.size(); ++i) {
      const json::value& e = docs_[i];
      const auto* ref = json::find_string(e, "sourceRef");
      if (!e.is_object() || !ref) continue;
      // Every organisation id a document answers to (orgId, else companyId).
      for (const char* key : {"orgId", "companyId"}) {
        const json::value* org = json::find(e, key);
        auto text = org ? store::record_id_text(*org) : std::nullopt;
        if (text && store::doc_in_org(e, *text)) by_ref_.try_emplace(ref_key(*text, *ref), i);
      }
    }
  }
  if (load_error_) return err(*load_error_);
  if (auto it = by_ref_.find(ref_key(org_id, source.sourceRef)); it != by_ref_.end())
    return docs_[it->second].get_object();
  json::object entry = new_journal_entry(org_id, source, std::move(lines));
  by_ref_.emplace(ref_key(org_id, source.sourceRef), docs_.size());
  docs_.push_back(entry);
  dirty_ = true;
  return entry;
}

Result<json::object> post_journal_entry_seeded(const store::AppState& app, std::string_view org_id,
                                               const EntrySource& source, json::array lines) {
  // The ledger holds finite amounts only: a line that is not one is never
  // posted (as null), whatever figure led to it.
  if (!json::amounts_fit(lines)) return err(json::kAmountTooLarge);
  if (JournalBatch* batch = JournalBatch::open_for(app)) return batch->post(org_id, source, std::move(lines));
  // The journal is the largest collection and every sale posts into it: the
  // reference is looked up in the store's parsed documents without a copy,
  // and the documents the entry is added to are taken from the store and
  // handed back to it by the write, never copied.
  {
    auto shared = store::read_docs_shared(app, kJournalCollection);
    if (!shared) return std::move(shared).take_error();
    if (const json::value* found = find_entry_by_source(**shared, org_id, source.sourceRef))
      return json::object(found->get_object(), boost::json::storage_ptr());
  }
  auto all = store::take_docs(app, kJournalCollection);
  if (!all) return std::move(all).take_error();
  json::object entry = new_journal_entry(org_id, source, std::move(lines));
  all->push_back(entry);
  auto written = store::write_docs_handing_over(app, kJournalCollection, std::move(*all));
  if (!written) return std::move(written).take_error();
  return entry;
}

const json::value* find_entry_by_source(const json::array& journal, std::string_view org_id,
                                        std::string_view source_ref) {
  for (const auto& entry : journal)
    if (entry.is_object() && store::member_text_equals(entry, "sourceRef", source_ref) &&
        store::doc_in_org(entry, org_id))
      return &entry;
  return nullptr;
}

json::object new_journal_entry(std::string_view org_id, const EntrySource& source, json::array lines) {
  json::object entry;
  entry["_id"] = json::value(store::new_object_id());
  entry["orgId"] = json::value(org_id);
  entry["date"] = json::value(store::now_iso());
  entry["memo"] = json::value(source.memo);
  entry["sourceType"] = json::value(source.sourceType);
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
