// Bulk import of items (matched by sku) and suppliers (matched by name).
#include <gtest/gtest.h>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Sends rows to the bulk import commands and checks two things each time: the reply, with its
// created, updated and skipped counts and its errors, and the documents stored afterwards. A row
// is matched to a record of the same organisation, then merged, created or skipped. The tests
// prepare the collection themselves before importing, and several rely on rows being applied in
// order, so that a later row sees what an earlier one stored.
class BulkImport : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  // The rows must be a complete JSON array, as they are pasted into the request unquoted.
  std::string items(const std::string& rows, bool update) {
    return h.call("inventory_bulk_upsert_items_cmd", R"({"rows":)" + rows + R"(,"options":{"updateExisting":)" +
                                                         (update ? "true" : "false") + "}}");
  }
  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(BulkImport, ItemsAreCreatedMatchedAndCounted) {
  // One item is held through companyId only, one has blanks around its stored sku, and one with
  // sku C belongs to another organisation.
  h.put_docs("inventory_items", R"([{"_id":"c1","companyId":")" + org + R"(","sku":"A","name":"Old","quantity":1},
                                    {"_id":"s1","orgId":")" + org + R"(","sku":" B ","name":"Spaced"},
                                    {"_id":"x1","orgId":"other","sku":"C","name":"Theirs"}])");
  // Skus in the rows are trimmed before matching. The second C row matches the item the first one
  // has just created. The last four rows are refused: an empty name, no sku, a sku that is a
  // number, and a row that is not an object.
  const std::string rows = R"([
    {"sku":" A ","name":" Apple ","price":2},
    {"sku":"B","name":"Bread","quantity":"7"},
    {"sku":"C","name":"Cheese","quantity":null,"location":"Cold","ignored":1},
    {"sku":"C","name":"Cheese again","quantity":4},
    {"sku":"D","name":""},
    {"name":"No sku"},
    {"sku":5,"name":"Numeric sku"},
    "not a row"])";
  // Created are B and C, updated are A and then C again. The error names the sku where there is a
  // usable one, so just the D row can be recognised.
  EXPECT_EQ(items(rows, true),
            R"({"success":true,"data":{"created":2,"updated":2,"skipped":4,"errors":["Skipped row missing sku or name: D",)"
            R"("Skipped row missing sku or name: ","Skipped row missing sku or name: ","Skipped row missing sku or name: "]}})");
  auto docs = h.docs("inventory_items");
  // Three documents were stored and two are added. The stored sku with blanks is compared as it
  // stands, so row B does not match it and becomes a new item.
  ASSERT_EQ(docs.size(), 5u);
  // Matched through companyId alone: merged, given the orgId, quantity reset to 0.
  EXPECT_EQ(text(docs[0]), R"({"_id":"c1","companyId":")" + org + R"(","name":"Apple","orgId":")" + org +
                               R"(","price":2,"quantity":0,"sku":"A"})");
  EXPECT_EQ(str(docs[3], "sku"), "B");
  EXPECT_EQ(text(*json::find(docs[3], "quantity")), "7");
  EXPECT_EQ(str(docs[4], "name"), "Cheese again");
  EXPECT_EQ(text(*json::find(docs[4], "quantity")), "4");
  // The second C row has no location, so this value comes from the first: merging keeps the fields
  // that a row does not mention.
  EXPECT_EQ(str(docs[4], "location"), "Cold");
  EXPECT_EQ(str(docs[2], "name"), "Theirs");
}

TEST_F(BulkImport, WithoutUpdateExistingMatchesAreSkippedUnchanged) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","sku":"A","name":"Old"}])");
  // The second N row matches the item created by the first, so it is skipped along with A.
  // Skipping a match is not an error, and the list stays empty.
  EXPECT_EQ(items(R"([{"sku":"A","name":"New"},{"sku":"N","name":"N"},{"sku":"N","name":"N2"}])", false),
            R"({"success":true,"data":{"created":1,"updated":0,"skipped":2,"errors":[]}})");
  EXPECT_EQ(str(h.docs("inventory_items")[0], "name"), "Old");
  EXPECT_EQ(items("[]", false), R"({"success":true,"data":{"created":0,"updated":0,"skipped":0,"errors":[]}})");
  // Options of the wrong shape are turned down as an invalid argument, which the harness shows as
  // REJECTED and not as a reply with success false.
  EXPECT_EQ(h.call("inventory_bulk_upsert_items_cmd", R"({"rows":[],"options":[true,false]})"),
            "REJECTED: invalid args `options` for command `inventory_bulk_upsert_items_cmd`: "
            "invalid length 2, expected fewer elements in array");
}

TEST_F(BulkImport, ARowWithAFigureThatIsNotANumberIsSkippedAndNamedNeverStoredAsZero) {
  struct Case {
    const char* columns;   // the row's figures
    const char* refusal;   // the error naming the row, or "" when it is stored
    const char* stored;    // the stored figures when it is
  };
  // Refusals are written with escaped quotes because they are compared inside the JSON reply. Two
  // bad figures in one row give a single error joined by a semicolon, and the row counts as
  // skipped once. Numbers in text are trimmed and stored as numbers, and 12.0 passes as the whole
  // number 12. Blank or null figures are not refused: quantity becomes 0, while reorderLevel and
  // price are not stored.
  const Case cases[] = {
      {R"("quantity":"twelve")", R"(Skipped row S: quantity \"twelve\" is not a whole number of 0 or more)", ""},
      {R"("quantity":"nan")", R"(Skipped row S: quantity \"nan\" is not a whole number of 0 or more)", ""},
      {R"("quantity":"2.5")", R"(Skipped row S: quantity \"2.5\" is not a whole number of 0 or more)", ""},
      {R"("quantity":-3)", "Skipped row S: quantity -3 is not a whole number of 0 or more", ""},
      {R"("quantity":true)", "Skipped row S: quantity true is not a whole number of 0 or more", ""},
      {R"("reorderLevel":"ten","price":"1,50")",
       R"(Skipped row S: reorderLevel \"ten\" is not a whole number of 0 or more; price \"1,50\" is not an amount of 0 or more)", ""},
      {R"("price":"free")", R"(Skipped row S: price \"free\" is not an amount of 0 or more)", ""},
      {R"("quantity":" 12 ","reorderLevel":"3","price":"9.99")", "", R"("price":9.99,"quantity":12,"reorderLevel":3)"},
      {R"("quantity":12.0,"price":2)", "", R"("price":2,"quantity":12)"},
      {R"("quantity":"","reorderLevel":null,"price":" ")", "", R"("quantity":0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    // Emptied for each case, or the row S stored by an earlier case would be matched and counted
    // as updated instead of created.
    h.put_docs("inventory_items", "[]");
    const std::string reply = items(R"([{"sku":"S","name":"Soap",)" + std::string(c.columns) + "}]", true);
    auto docs = h.docs("inventory_items");
    if (*c.refusal) {
      EXPECT_EQ(reply, R"({"success":true,"data":{"created":0,"updated":0,"skipped":1,"errors":[")" +
                           std::string(c.refusal) + R"("]}})");
      EXPECT_TRUE(docs.empty());
    } else {
      EXPECT_EQ(reply, R"({"success":true,"data":{"created":1,"updated":0,"skipped":0,"errors":[]}})");
      ASSERT_EQ(docs.size(), 1u);
      // Collects the three figures alone, so the generated id and other fields do not enter the
      // comparison. The keys come out sorted, which is why price stands first in the expected
      // texts.
      json::object figures;
      for (const char* k : {"quantity", "reorderLevel", "price"})
        if (const json::value* v = json::find(docs[0], k)) figures[k] = *v;
      EXPECT_EQ(text(figures), "{" + std::string(c.stored) + "}");
    }
  }
  // A refused row leaves the item it matches as it was.
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","sku":"A","name":"Old","quantity":5}])");
  // Updating is allowed here and the sku matches, so the refusal of the quantity is what keeps the
  // stored 5.
  items(R"([{"sku":"A","name":"New","quantity":"twelve"}])", true);
  EXPECT_EQ(text(*json::find(h.docs("inventory_items")[0], "quantity")), "5");
}

TEST_F(BulkImport, ADryRunAnswersWhatTheImportWouldDoAndWritesNothing) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","sku":"A","name":"Old"}])");
  // One row for each outcome: A matches and would be updated, B is refused for its quantity, and C
  // would be created.
  const std::string rows = R"([{"sku":"A","name":"New"},{"sku":"B","name":"Bread","quantity":"twelve"},{"sku":"C","name":"Cake"}])";
  const std::string expected =
      R"({"success":true,"data":{"created":1,"updated":1,"skipped":1,"errors":["Skipped row B: quantity \"twelve\" is not a whole number of 0 or more"]}})";
  EXPECT_EQ(h.call("inventory_bulk_upsert_items_cmd",
                   R"({"rows":)" + rows + R"(,"options":{"updateExisting":true},"dryRun":true})"),
            expected);
  auto docs = h.docs("inventory_items");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(str(docs[0], "name"), "Old");
  // The real import gives the same reply as the dry run before it. Had the dry run stored C, this
  // call would count two updates and no creation.
  EXPECT_EQ(items(rows, true), expected);
  // The items are now A and C; the refused B was not stored.
  EXPECT_EQ(h.docs("inventory_items").size(), 2u);
  EXPECT_EQ(h.call("inventory_bulk_upsert_suppliers_cmd", R"({"rows":[{"name":"Acme"}],"options":{},"dryRun":true})"),
            R"({"success":true,"data":{"created":1,"updated":0,"skipped":0,"errors":[]}})");
  EXPECT_TRUE(h.docs("suppliers").empty());
}

TEST_F(BulkImport, SuppliersGetTheirStatusAndTimes) {
  // A name of blanks counts as missing. Bolt's capitalised Inactive is not recognised, so Bolt is
  // stored as active.
  EXPECT_EQ(h.call("inventory_bulk_upsert_suppliers_cmd",
                   R"({"rows":[{"name":"Acme","status":"inactive","city":"Harare"},{"name":" "},{"name":"Bolt","status":"Inactive"}],"options":{}})"),
            R"({"success":true,"data":{"created":2,"updated":0,"skipped":1,"errors":["Skipped row missing supplier name"]}})");
  auto docs = h.docs("suppliers");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(str(docs[0], "status"), "inactive");
  EXPECT_EQ(str(docs[1], "status"), "active");
  EXPECT_EQ(str(docs[0], "createdAt").size(), 24u);
  // Kept so that the update below can be shown to leave the creation time alone.
  const std::string created = str(docs[0], "createdAt");
  h.call("inventory_bulk_upsert_suppliers_cmd", R"({"rows":[{"name":"Acme"}],"options":{"updateExisting":true}})");
  docs = h.docs("suppliers");
  // The row has no status, and the update sets it back to active instead of keeping the stored
  // inactive. City, also missing from the row, is kept, so status is an exception to the merge.
  EXPECT_EQ(str(docs[0], "status"), "active");
  EXPECT_EQ(str(docs[0], "createdAt"), created);
  EXPECT_EQ(str(docs[0], "city"), "Harare");
}

}  // namespace
}  // namespace vk::testing
