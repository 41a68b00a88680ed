// The peer the store's benchmarks measure beside: SQLite in WAL mode with
// synchronous=FULL, holding each collection's documents as JSON text in a
// table of its own, (id TEXT PRIMARY KEY, org TEXT, ref TEXT, doc TEXT),
// indexed by org and, where a table has one, by ref (the member a command
// looks documents up by: a payment's invoice, say). Statements are
// prepared once and kept.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace vk::bench {

class SqliteDocs {
 public:
  // A database made afresh (what was at the path is removed).
  explicit SqliteDocs(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
    open(path);
  }
  // The database at the path opened as it stands, its tables made before.
  enum Existing { kExisting };
  SqliteDocs(const std::filesystem::path& path, Existing) { open(path); }
  ~SqliteDocs() {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  SqliteDocs(const SqliteDocs&) = delete;
  SqliteDocs& operator=(const SqliteDocs&) = delete;

  // A table of documents, filled with these in one transaction; `ref` names
  // the member kept in the ref column (none: the column stays empty).
  void add_table(const std::string& table, const json::array& docs, const char* ref = nullptr) {
    exec("CREATE TABLE " + table + " (id TEXT PRIMARY KEY, org TEXT NOT NULL, ref TEXT, doc TEXT NOT NULL)");
    exec("CREATE INDEX " + table + "_org ON " + table + " (org)");
    if (ref) exec("CREATE INDEX " + table + "_ref ON " + table + " (ref)");
    exec("BEGIN");
    for (const auto& d : docs) insert(table, d, ref);
    exec("COMMIT");
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }

  bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool begin() { return exec("BEGIN"); }
  bool commit() { return exec("COMMIT"); }

  // Inserts the document under its `_id` and `orgId`.
  bool insert(const std::string& table, const json::value& doc, const char* ref = nullptr) {
    return run("INSERT INTO " + table + " VALUES (?, ?, ?, ?)",
               {text_of(doc, "_id"), text_of(doc, "orgId"), ref ? text_of(doc, ref) : std::string(), json::to_text(doc)});
  }
  bool update(const std::string& table, const json::value& doc) {
    return run("UPDATE " + table + " SET doc = ? WHERE id = ?", {json::to_text(doc), text_of(doc, "_id")});
  }
  std::optional<json::value> read(const std::string& table, const std::string& id) {
    std::optional<json::value> out;
    rows("SELECT doc FROM " + table + " WHERE id = ?", {id}, [&](sqlite3_stmt* st) { out = doc_of(st, 0); });
    return out;
  }
  std::vector<json::value> read_by_ref(const std::string& table, const std::string& ref) {
    std::vector<json::value> out;
    rows("SELECT doc FROM " + table + " WHERE ref = ?", {ref}, [&](sqlite3_stmt* st) {
      if (auto d = doc_of(st, 0)) out.push_back(std::move(*d));
    });
    return out;
  }

  // Runs the statement with the texts bound in order; true when it ran to
  // its end.
  bool run(const std::string& sql, std::initializer_list<std::string> values) {
    return rows(sql, values, [](sqlite3_stmt*) {});
  }
  // Runs the statement, handing each row to `row`.
  bool rows(const std::string& sql, std::initializer_list<std::string> values,
            const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = statement(sql);
    if (!st) return false;
    int i = 1;
    for (const auto& v : values) sqlite3_bind_text(st, i++, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  }

  static std::string text_of(const json::value& doc, const char* key) {
    const auto* s = json::find_string(doc, key);
    return s ? std::string(*s) : std::string();
  }

 private:
  void open(const std::filesystem::path& path) {
    sqlite3_open(path.c_str(), &db_);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
  }
  sqlite3_stmt* statement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return nullptr;
    return statements_[sql] = st;
  }
  static std::optional<json::value> doc_of(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (!text) return std::nullopt;
    auto parsed = json::parse(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column))));
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace vk::bench
