#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "finance/books_fixture.hpp"
#include "finance/catch_up.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "store/docs.hpp"
#include "store/journal.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::with_org;

json::object obj(const std::string& text) { return json::parse(text).value().get_object(); }

class CatchUpTest : public testing::BooksTest {
 protected:
  const MirrorWatch watch{"test", {kPosOrders}, kPayments, {"pos:"}};

  CatchUp needed() {
    auto n = catch_up_needed(l.app(), org, watch);
    EXPECT_TRUE(n.ok());
    return n.ok() ? *n : CatchUp{};
  }
  std::string put_ids(const CatchUp& n, const char* collection) {
    std::string out;
    if (auto it = n.put.find(collection); it != n.put.end())
      for (const auto& id : it->second) out += id + " ";
    return out;
  }
  void append(const char* collection, const std::string& doc) {
    ASSERT_TRUE(store::append_doc(l.app(), collection, obj(with_org(doc, org))).ok());
  }
  // The source references of the organisation's payments, each with how
  // often it stands.
  std::map<std::string, int> mirrors() {
    std::map<std::string, int> out;
    for (const auto& p : l.docs("payments")) out[str(p, "sourceRef")] += 1;
    return out;
  }
};

// After its first run a catch-up looks only at the documents put since,
// and at every one again when it cannot tell what a change did.
TEST_F(CatchUpTest, LooksOnlyAtWhatWasPutSinceItsLastRun) {
  CatchUp first = needed();
  EXPECT_TRUE(first.all);
  caught_up(l.app(), org, watch, first);
  EXPECT_FALSE(needed().all);
  EXPECT_EQ(put_ids(needed(), kPosOrders), "");

  append(kPosOrders, R"({"_id":"b","orgId":"{org}"})");
  append(kPosOrders, R"({"_id":"a","orgId":"{org}"})");
  append(kPayments, R"({"_id":"m","orgId":"{org}","sourceRef":"pos:a"})");
  append("invoices", R"({"_id":"i","orgId":"{org}"})");  // not watched
  CatchUp later = needed();
  ASSERT_FALSE(later.all);
  EXPECT_EQ(put_ids(later, kPosOrders), "a b ");
  EXPECT_EQ(put_ids(later, kPayments), "m ");
  caught_up(l.app(), org, watch, later);
  EXPECT_EQ(put_ids(needed(), kPosOrders), "");

  // What the last run saw is kept across a process's fresh start of the
  // collections (another process's fold or restart of the log reads them
  // afresh).
  store::forget_collections(l.app());
  append(kPosOrders, R"({"_id":"c","orgId":"{org}"})");
  EXPECT_EQ(put_ids(needed(), kPosOrders), "c ");

  struct Case {
    const char* what;
    std::function<void()> change;
  } unclear[] = {
      {"a payment put without a mirror's reference",
       [&] { append(kPayments, R"({"_id":"m","orgId":"{org}","amount":1})"); }},
      {"a payment removed", [&] { ASSERT_TRUE(store::delete_org_doc(l.app(), kPayments, org, "m").ok()); }},
      {"the orders replaced whole", [&] { l.put(kPosOrders, "[]"); }},
      {"the records folded", [&] {
         append(kPosOrders, R"({"_id":"d","orgId":"{org}"})");
         ASSERT_TRUE(store::checkpoint(l.app()).ok());
       }},
  };
  for (const auto& c : unclear) {
    caught_up(l.app(), org, watch, needed());
    c.change();
    EXPECT_TRUE(needed().all) << c.what;
  }
}

// Sales stored some other way than their completion (a restore, an import)
// are mirrored by the next list, each once however many share an id, and so
// is a sale stored after it, or one whose mirror went.
TEST_F(CatchUpTest, ThePaymentListMirrorsWhatWasStoredWithoutAMirror) {
  json::array orders;
  for (int i = 0; i < 3000; ++i)
    orders.push_back(obj(with_org(R"({"_id":"o)" + std::to_string(i % 2000) +
                                      R"(","orgId":"{org}","status":"completed","total":2})",
                                  org)));
  l.put_docs(kPosOrders, orders);
  EXPECT_EQ(l.list("finance_get_payments_by_org_cmd").size(), 2000u);
  EXPECT_EQ(mirrors().size(), 2000u);

  append(kPosOrders, R"({"_id":"late","orgId":"{org}","status":"completed","total":5})");
  append("cashier_transactions", R"({"_id":"t","orgId":"{org}","type":"sale","amount":4})");
  EXPECT_EQ(l.list("finance_get_payments_by_org_cmd").size(), 2002u);
  auto seen = mirrors();
  EXPECT_EQ(seen["pos:late"] + seen["cashier:t"], 2);

  const auto mirror = store::find_org_doc_by_field(l.app(), kPayments, org, "sourceRef", "pos:o7");
  ASSERT_TRUE(mirror.ok() && mirror->has_value());
  ASSERT_TRUE(store::delete_org_doc(l.app(), kPayments, org, str(json::value(**mirror), "_id")).ok());
  EXPECT_EQ(l.list("finance_get_payments_by_org_cmd").size(), 2002u);
  EXPECT_EQ(mirrors()["pos:o7"], 1);
  EXPECT_EQ(l.list("finance_get_payments_by_org_cmd").size(), 2002u);
}

// The expense list mirrors a payroll record stored without its expense and
// dates a payroll expense put without a date, after its first run too.
TEST_F(CatchUpTest, TheExpenseListMirrorsAndDatesWhatWasPutSince) {
  EXPECT_TRUE(l.list("finance_get_expenses_by_org_cmd").empty());
  append(kPayrollRecords, R"({"_id":"r1","orgId":"{org}","gross":100})");
  append(kExpenses, R"({"_id":"e1","orgId":"{org}","sourceType":"payroll","sourceRef":"payroll:x"})");
  json::array listed = l.list("finance_get_expenses_by_org_cmd");
  ASSERT_EQ(listed.size(), 2u);
  std::string refs_dated;
  for (const auto& e : l.docs(kExpenses)) refs_dated += str(e, "sourceRef") + (str(e, "date") >= "2025" ? "+ " : "- ");
  EXPECT_EQ(refs_dated, "payroll:x+ payroll:r1+ ");
}

}  // namespace
}  // namespace vk::finance
