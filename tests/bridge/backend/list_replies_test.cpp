// The list commands that reply straight from the store's documents: each
// reply must be byte for byte what copying the organisation's documents,
// filtering and sorting the copy, and writing it as an array gives.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/registry.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "support/owner_root.hpp"

namespace vk::testing {
namespace {

using store::Direction;
using store::KeyKind;
using store::Ordering;
using store::SortKey;

// Values that the writer must give exactly as before: escapes, text beyond
// ASCII, and numbers of every stored kind.
const json::array kOdd = {0.1,  1e21,       -0.0, 5e-324, 1.0, 123456789012345678.0, std::uint64_t(18446744073709551615u),
                          -9007199254740993LL, 1e-7, 3};
// The fixture picks from these with % 7 and, for the first name, with i % 5, so the list must keep
// seven entries: a shorter one would be read past its end, and an eighth would never be picked.
const char* const kNames[] = {"Zoë", "日本語", "quote \" and \\ slash", "tab\tand\x01", "Ångström", "zed", "Álvaro"};

// Twelve documents of `org` and four of another organisation, out of any
// order, with ties on every key the lists sort by.
json::array fixture(const std::string& org) {
  json::array docs;
  for (int i = 0; i < 16; ++i) {
    // The other organisation gets i = 3, 7, 11 and 15, so its documents lie between the caller's
    // in storage, and a reply that took in one of them would differ from the copied list.
    const bool own = i % 4 != 3;
    const int tie = i % 5;  // repeats: ties in every sort key
    json::object d;
    // The ids count down from doc-100 to doc-85, so storage order is neither the numeric nor the
    // text order of the ids.
    d["_id"] = "doc-" + std::to_string(100 - i);
    d["orgId"] = own ? org : std::string("someone-elses-org");
    // Of the twelve own documents, i = 0, 6, 9 and 12 are pending and the other eight are paid, so
    // both status filters keep several and drop several.
    d["status"] = i % 3 == 0 ? "pending" : "paid";
    d["createdAt"] = "2024-03-0" + std::to_string(1 + tie) + "T10:00:00.000Z";
    d["timestamp"] = d["createdAt"];
    d["updatedAt"] = d["createdAt"];
    d["displayOrder"] = tie % 3;
    // For i % 4 = 0, 1, 2, 3 this gives days 01, 04, 03 and 02; day 02 falls to the other
    // organisation, and the own documents are stored out of date order.
    d["submittedDate"] = "2024-01-0" + std::to_string(1 + (i * 3) % 4) + "T08:00:00Z";
    d["date"] = "2024-02-1" + std::to_string(tie);
    d["dueDate"] = "2024-05-0" + std::to_string(1 + (i * 7) % 4);
    // Ties 0 to 4 give months 01, 02, 03, 01, 02, so the period 2024-02 keeps i = 1, 4, 6, 9 and
    // 14 of the own documents (11 belongs to the other organisation).
    d["payPeriod"] = "2024-0" + std::to_string(1 + tie % 3);
    d["name"] = kNames[i % 7];
    // Documents i and i + 7 share a last name, which makes the second sort key count: 1 and 8 both
    // take entry 3 here, while their first names are entries 1 and 3.
    d["lastName"] = kNames[(i * 3) % 7];
    d["firstName"] = kNames[tie];
    d["amount"] = kOdd[static_cast<std::size_t>(i) % kOdd.size()];
    // The odd values also sit one level down, in an object inside an array, and zeta stands before
    // alpha so that a reply which put members in alphabetical order would show.
    d["lines"] = json::array{json::object{{"zeta", kOdd[static_cast<std::size_t>(i + 1) % kOdd.size()]},
                                          {"alpha", kNames[(i + 2) % 7]}}};
    docs.push_back(std::move(d));
  }
  return docs;
}

// One list command and the rule its reply is held to. The command sees just the collection and
// args; keep, ordering and limit state the same list a second time for copied_reply, so a change
// to a command's filter, order or cut needs its row changed too.
struct ListCase {
  const char* command;
  const char* collection;
  // The arguments; "ORG" stands for the caller's organisation.
  std::string args;
  std::function<bool(const json::value&)> keep;
  // Without an ordering the documents stay in the order the store gives them.
  std::optional<Ordering> ordering;
  // Counts documents after filtering and sorting; without a value the list is not cut.
  std::optional<std::size_t> limit;
};

bool all(const json::value&) { return true; }
// The returned function holds the pointer, not a copy of the text, so s must outlive the case; the
// string literals passed below do.
std::function<bool(const json::value&)> status_is(const char* s) {
  return [s](const json::value& d) { return store::member_text_equals(d, "status", s); };
}
// An ordering of one key, with no second key to settle ties. Documents equal on that key must
// still come out in the same sequence from the command and from the copied list.
Ordering by(const char* member, KeyKind kind, Direction dir) { return {SortKey{member, kind, dir}, std::nullopt}; }

// The search minds case, so the key orgId stays and just the value changes: with org abc,
// {"orgId":"ORG"} becomes {"orgId":"abc"}. It starts again from the front after a replacement, so
// org must not itself contain ORG.
std::string with_org(std::string text, const std::string& org) {
  for (auto at = text.find("ORG"); at != std::string::npos; at = text.find("ORG")) text.replace(at, 3, org);
  return text;
}

// The reply as the lists wrote it before: a copy, filtered, sorted, cut.
std::string copied_reply(const store::AppState& app, const ListCase& c, const std::string& org) {
  // This function returns a value, so gtest's ASSERT macros cannot be used in it. A failed read is
  // reported by EXPECT and gives an empty text, which cannot equal a JSON reply.
  auto docs = store::list_org_docs(app, c.collection, org);
  EXPECT_TRUE(docs) << c.command;
  if (!docs) return {};
  json::array kept = store::filter_docs(std::move(*docs), c.keep);
  if (c.ordering) store::sort_docs(kept, *c.ordering);
  // The cut comes last, since cutting before the sort would keep other documents. For pos_orders,
  // three own documents bear day 05 and two day 04, so a limit of 5 leaves just those.
  if (c.limit && kept.size() > *c.limit) kept.resize(*c.limit);
  return R"({"success":true,"data":)" + json::to_text(kept) + "}";
}

TEST(ListReplies, WrittenFromTheStoreAsTheCopiedListWas) {
  OwnerRoot root;
  root.sign_up("lists@replies.test", "Lists Co");
  const Ordering newest_text = by("createdAt", KeyKind::Text, Direction::Descending);
  const Ordering newest_time = by("createdAt", KeyKind::Time, Direction::Descending);
  const ListCase cases[] = {
      {"finance_get_payments_by_org_cmd", "payments", "{}", all, newest_text, {}},
      {"finance_get_expenses_by_status_cmd", "expenses", R"({"status":"paid"})", status_is("paid"),
       by("date", KeyKind::Text, Direction::Descending), {}},
      {"finance_get_cashier_transactions_cmd", "cashier_transactions", "{}", all, newest_text, {}},
      {"payroll_get_records_by_org_cmd", "payroll_records", R"({"orgId":"ORG"})", all,
       Ordering{SortKey{"payPeriod", KeyKind::Text, Direction::Descending},
                SortKey{"createdAt", KeyKind::Time, Direction::Descending}},
       {}},
      {"payroll_get_records_by_period_cmd", "payroll_records", R"({"orgId":"ORG","payPeriod":"2024-02"})",
       [](const json::value& d) { return store::member_text_equals(d, "payPeriod", "2024-02"); }, {}, {}},
      {"pos_get_orders_cmd", "pos_orders", R"({"limit":5})", all, newest_text, 5},
      {"pos_get_menu_categories_cmd", "menu_categories", "{}", all,
       by("displayOrder", KeyKind::Integer, Direction::Ascending), {}},
      {"purchase_orders_get_by_status_cmd", "purchase_orders", R"({"orgId":"ORG","status":"pending"})",
       status_is("pending"), newest_time, {}},
      {"inventory_get_all_items_cmd", "inventory_items", "{}", all, by("name", KeyKind::Text, Direction::Ascending),
       {}},
      {"projects_get_tasks_by_org_cmd", "tasks", R"({"orgId":"ORG"})", all, newest_time, {}},
      {"audit_get_audit_logs_by_org_cmd", "audit_logs", R"({"orgId":"ORG","limit":7})", all,
       by("timestamp", KeyKind::Text, Direction::Descending), 7},
      {"payroll_get_leave_requests_by_org_cmd", "leave_requests", R"({"orgId":"ORG"})", all,
       by("submittedDate", KeyKind::Time, Direction::Descending), {}},
      {"knowledge_base_get_articles_by_org_cmd", "knowledge_base", R"({"orgId":"ORG"})", all,
       by("updatedAt", KeyKind::Text, Direction::Descending), {}},
      {"assets_get_assets_by_status_cmd", "assets", R"({"orgId":"ORG","status":"pending"})", status_is("pending"), {},
       {}},
      {"crm_get_contacts_by_org_cmd", "contacts", R"({"orgId":"ORG"})", all, newest_time, {}},
      {"school_get_students_cmd", "school_students", R"({"filters":{"status":"paid"}})", status_is("paid"),
       Ordering{SortKey{"lastName", KeyKind::Text, Direction::Ascending},
                SortKey{"firstName", KeyKind::Text, Direction::Ascending}},
       {}},
      {"finance_get_invoices_by_org_cmd", "invoices", "{}", all, newest_text, {}},
      {"helpdesk_get_tickets_by_status_cmd", "helpdesk_tickets", R"({"orgId":"ORG","status":"paid"})",
       status_is("paid"), newest_time, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Written afresh for each case, so that a collection named by two cases, such as
    // payroll_records, starts from the same sixteen documents both times.
    ASSERT_TRUE(store::write_docs(root.app(), c.collection, fixture(root.org)));
    auto args = json::parse(with_org(c.args, root.org));
    ASSERT_TRUE(args);
    auto answer = bridge::dispatch_command(all_commands(), root.states, bridge::Invoke{c.command, *args});
    ASSERT_TRUE(answer);
    // Read after the command: a list may bring its collection up to date first.
    const std::string expected = copied_reply(root.app(), c, root.org);
    // Compared as text, not as parsed JSON, so that member order, escapes and the spelling of
    // numbers count too.
    EXPECT_EQ(answer->text, expected);
    auto data = json::parse(answer->text);
    ASSERT_TRUE(data);
    // Two empty lists would also match above, and a single document could not show an order. The
    // smallest list expected here is the pending one, with four.
    EXPECT_GE(json::find(*data, "data")->get_array().size(), 2u) << "a list that shows nothing proves nothing";
  }
}

}  // namespace
}  // namespace vk::testing
