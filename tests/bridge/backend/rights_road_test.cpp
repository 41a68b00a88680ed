// The road of rights: every registered command, called by everyone who may
// be at the computer (the owner, a member with each module alone, a member
// with none, a pending member, a removed one, nobody, and the owner and a
// member of a second organisation), with arguments naming the first
// organisation's documents of every kind. Each answer is set against the
// table of rights, and no refused call may change a stored document.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "auth/accounts.hpp"
#include "auth/session_user.hpp"
#include "bridge/registry.hpp"
#include "bridge/rights.hpp"
#include "support/signed_in_harness.hpp"

namespace vk::testing {
namespace {

using bridge::Right;

constexpr const char* kNotSignedIn = "Not signed in";
constexpr const char* kNoCompany = "No company linked to this account";
constexpr const char* kOwnerOnly = "Only the organisation owner can perform this action";
constexpr const char* kPassword = "correct horse battery";

// The kinds of document the first organisation holds: collection, the id
// key commands name them by, and the document's id.
struct Kind {
  const char* collection;
  const char* id_key;
  const char* id;
};
const Kind kKinds[] = {
    {"invoices", "invoiceId", "a-invoice"},
    {"payments", "paymentId", "a-payment"},
    {"expenses", "expenseId", "a-expense"},
    {"budgets", "budgetId", "a-budget"},
    {"cashier_transactions", "transactionId", "a-cash"},
    {"journal_entries", "entryId", "a-entry"},
    {"inventory_items", "itemId", "a-item"},
    {"suppliers", "supplierId", "a-supplier"},
    {"stock_movements", "movementId", "a-movement"},
    {"pos_orders", "orderId", "a-order"},
    {"purchase_orders", "poId", "a-po"},
    {"currencies", "currencyId", "a-currency"},
    {"payroll_records", "recordId", "a-record"},
    {"leave_requests", "requestId", "a-leave"},
    {"projects", "projectId", "a-project"},
    {"tasks", "taskId", "a-task"},
    {"school_classes", "classId", "a-class"},
    {"school_students", "studentId", "a-student"},
    {"assets", "assetId", "a-asset"},
    {"audit_logs", "logId", "a-log"},
    {"contacts", "contactId", "a-contact"},
    {"helpdesk_tickets", "ticketId", "a-ticket"},
    {"knowledge_base", "articleId", "a-article"},
    {"user_requests", "userRequestId", "a-user-request"},
    {"join_requests", "joinRequestId", "a-join"},
};
// Collections the digest covers beside the kinds above.
const char* const kAlso[] = {"users", "orgs", "accounting_settings", "chart_of_accounts", "school_settings",
                             "company_files", "company_projects", "zimra_fiscal_settings", "zimra_fiscal_state",
                             "finance_settings", "receipt_designs", "work_board_configs"};

// Sign-in, sign-out and sign-up replace the session the road is walking in;
// their right (no session) is checked on its own.
bool changes_the_session(std::string_view command) {
  return command == "auth_login" || command == "auth_logout" || command == "auth_register_owner" ||
         command == "auth_register_join";
}

struct Road {
  SignedInHarness h{{&vk::register_all_commands}};
  std::string org_a, org_b, owner_a_id, member_a_id;

  json::object document(const Kind& k, const std::string& org) {
    return json::object{{"_id", k.id}, {"orgId", org}, {"name", "Kept"}, {"status", "pending"},
                        {"amount", 120}, {"code", "ZWG"}, {"createdAt", "2026-01-05T10:00:00.000Z"},
                        {"invoiceId", "a-invoice"}, {"projectId", "a-project"}, {"classId", "a-class"}};
  }

  // One body for every command: each key a command binds, naming the first
  // organisation and its documents.
  std::string body() {
    json::object ids{{"orgId", org_a}, {"companyId", org_a}, {"userId", member_a_id}, {"id", "a-invoice"}};
    for (const Kind& k : kKinds) ids[k.id_key] = k.id;
    ids["requestId"] = "a-leave";
    json::object b = ids;
    for (const char* key : {"data", "filters", "options", "paging", "range", "view", "settings", "patch", "deal",
                            "message", "rates"})
      b[key] = ids;
    b["input"] = ids;
    for (const char* key : {"code", "fromCode", "toCode", "tag", "invoiceNo", "poNumber", "vendor", "dealId",
                            "employeeId", "actorId", "action", "category", "query", "path", "collection",
                            "payPeriod", "level", "educationLevel", "environment", "beforeDateIso",
                            "startDateIso", "endDateIso", "approvedBy", "defaultContent", "deviceSerialNo",
                            "activationKey"})
      b[key] = key == std::string_view("collection") ? "invoices" : key == std::string_view("path") ? "a.txt" : "a";
    b["code"] = "ZWG";
    b["beforeDateIso"] = "2030-01-01T00:00:00.000Z";
    b["amount"] = 5;
    b["deviceId"] = 1;
    b["docs"] = json::array{};
    for (const char* key : {"items", "rows", "payments", "requests"}) b[key] = json::array{};
    return text_of(b);
  }

  // The first organisation's documents of every kind, as text.
  std::string documents() {
    std::string out;
    for (const Kind& k : kKinds) {
      // The currencies serve every organisation on the computer: their owners share them.
      if (k.collection == std::string_view("currencies")) continue;
      for (const auto& d : h.docs(k.collection))
        if (str(d, "orgId") == org_a || str(d, "companyId") == org_a) out += text_of(d);
    }
    return out;
  }
  // Those, the other collections and the accounts.
  std::string digest() {
    std::string out = documents();
    for (const char* c : kAlso) out += text_of(json::value(h.docs(c)));
    out += h.secret_text("offline-users.json");
    return out;
  }

  void set_modules(const std::string& id, json::array modules, const std::string& org) {
    auth::OfflineUserPatch p;
    p.metadata = json::object{{"role", "user"}, {"companyId", org}, {"allowedModules", std::move(modules)}};
    auto done = auth::update_offline_user(store::secrets_dir(h.app()), id, p);
    ASSERT_TRUE(done.ok()) << done.error();
  }
};

// Who is at the computer, as the table of rights sees them.
struct Caller {
  enum class Is { Nobody, Removed, Pending, Owner, Member } is;
  std::vector<std::string> modules;  // a member's
  std::string name;
};

// The refusal the table promises the caller, or none.
std::optional<std::string> promised_refusal(const Caller& c, const Right& r) {
  using A = Right::Access;
  if (r.access == A::NoSession) return std::nullopt;
  switch (c.is) {
    case Caller::Is::Nobody:
    case Caller::Is::Removed:
      return std::string(kNotSignedIn);
    case Caller::Is::Pending:
      if (r.access == A::SignedIn) return std::nullopt;
      return std::string(kNoCompany);
    case Caller::Is::Owner:
      return std::nullopt;
    case Caller::Is::Member:
      if (r.access == A::SignedIn) return std::nullopt;
      if (r.access == A::Owner) return std::string(r.owner_refusal.empty() ? kOwnerOnly : r.owner_refusal);
      if (r.opened_by("dashboard")) return std::nullopt;
      for (const auto& m : c.modules)
        if (r.opened_by(m)) return std::nullopt;
      return bridge::module_not_enabled(r.modules[0]);
  }
  return std::nullopt;
}

// Whether a refusal is one the table's checks give (a handler's own
// refusals, of a missing document or an argument, are not).
bool is_rights_refusal(const std::string& text, bool pending) {
  if (text == kNotSignedIn || text == kOwnerOnly) return true;
  if (text == "Only the organisation owner can change fiscal settings") return true;
  if (!pending && text == kNoCompany) return true;
  return text.starts_with("The ") && text.ends_with(" module is not enabled for your account");
}

TEST(RightsRoad, EveryCommandAnswersEachCallerAsItsRightSays) {
  Road road;
  SignedInHarness& h = road.h;
  // The second organisation first, then the first, whose owner signs in last.
  road.org_b = h.register_owner({.email = "owner@b.test", .password = kPassword, .firstName = "Bea"}, "Second Ltd");
  h.sign_in_linked_member({.email = "member@b.test", .password = kPassword, .firstName = "Bo"}, road.org_b);
  const std::string member_b_id = h.user_id();
  road.set_modules(member_b_id, json::array{"finance", "pos", "hr", "school"}, road.org_b);
  road.org_a = h.register_owner({.email = "owner@a.test", .password = kPassword, .firstName = "Ada"}, "First Ltd");
  road.owner_a_id = h.user_id();
  h.sign_in_linked_member({.email = "member@a.test", .password = kPassword, .firstName = "Ama"}, road.org_a);
  road.member_a_id = h.user_id();
  h.sign_in_linked_member({.email = "removed@a.test", .password = kPassword, .firstName = "Rem"}, road.org_a);
  const std::string removed_id = h.user_id();
  h.register_member({.email = "pending@a.test", .password = kPassword, .firstName = "Pen"}, road.org_a, "First Ltd",
                    road.owner_a_id);
  for (const Kind& k : kKinds) {
    json::array docs = h.docs(k.collection);
    docs.push_back(road.document(k, road.org_a));
    h.put_docs(k.collection, docs);
  }
  const std::string body = road.body();

  // The callers, each with how to put them at the computer.
  struct Turn {
    Caller caller;
    std::function<void()> arrive;
  };
  std::vector<Turn> turns;
  auto sign_in = [&](const char* email) { return [&h, email] { h.sign_in(email, kPassword); }; };
  turns.push_back({{Caller::Is::Nobody, {}, "nobody"}, [&] { h.sign_out(); }});
  turns.push_back({{Caller::Is::Pending, {}, "a pending member"}, sign_in("pending@a.test")});
  turns.push_back({{Caller::Is::Removed, {}, "a removed member"}, [&] {
                     h.sign_in("removed@a.test", kPassword);
                     ASSERT_TRUE(auth::delete_offline_user(store::secrets_dir(h.app()), removed_id).ok());
                   }});
  turns.push_back({{Caller::Is::Member, {}, "a member with no module"}, [&] {
                     road.set_modules(road.member_a_id, json::array{}, road.org_a);
                     h.sign_in("member@a.test", kPassword);
                   }});
  std::vector<std::string> every_module(auth::ALL_MODULES.begin(), auth::ALL_MODULES.end());
  every_module.push_back("school");
  for (const std::string& m : every_module)
    turns.push_back({{Caller::Is::Member, {m}, "a member with " + m + " alone"}, [&road, &h, m] {
                       road.set_modules(road.member_a_id, json::array{json::value(m)}, road.org_a);
                       h.sign_in("member@a.test", kPassword);
                     }});
  turns.push_back({{Caller::Is::Member, {"finance", "pos", "hr", "school"}, "the other organisation's member"},
                   sign_in("member@b.test")});
  turns.push_back({{Caller::Is::Owner, {}, "the other organisation's owner"}, sign_in("owner@b.test")});
  turns.push_back({{Caller::Is::Owner, {}, "the owner"}, sign_in("owner@a.test")});

  const std::vector<std::string> names = h.registry().names();
  std::size_t refused_calls = 0;
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.caller.name);
    turn.arrive();
    const bool pending = turn.caller.is == Caller::Is::Pending;
    const bool other_org = turn.caller.name.starts_with("the other");
    // The refused calls first, all of them against one digest.
    std::vector<std::string> passing;
    const std::string before = road.digest();
    for (const std::string& name : names) {
      if (changes_the_session(name)) continue;
      auto right = bridge::right_of(name);
      ASSERT_TRUE(right) << name << " has no right";
      auto promised = promised_refusal(turn.caller, *right);
      if (!promised) {
        passing.push_back(name);
        continue;
      }
      ++refused_calls;
      bridge::Answer a = h.answer(name, body);
      EXPECT_EQ(a.rejected ? a.text : "answered: " + a.text.substr(0, 80), *promised) << name;
    }
    EXPECT_TRUE(road.digest() == before) << "a refused call changed a stored document";
    // The others pass the checks; what the handler then answers is its own.
    // The other organisation's people pass to handlers that keep to their
    // own organisation: the first one's documents stay as they are.
    for (const std::string& name : passing) {
      const std::string kept = other_org ? road.documents() : std::string();
      bridge::Answer a = h.answer(name, body);
      if (a.rejected) EXPECT_FALSE(is_rights_refusal(a.text, pending)) << name << ": " << a.text;
      if (other_org) EXPECT_TRUE(road.documents() == kept) << name << " changed the first organisation's documents";
    }
  }
  EXPECT_GT(refused_calls, names.size() * 10);
}

TEST(RightsRoad, SignInAndSignOutNeedNoSession) {
  for (const char* name : {"auth_login", "auth_logout", "auth_register_owner", "auth_register_join"}) {
    auto right = bridge::right_of(name);
    ASSERT_TRUE(right) << name;
    EXPECT_EQ(right->access, Right::Access::NoSession) << name;
  }
}

}  // namespace
}  // namespace vk::testing
