/*
 * Drives invoices and payments through their commands and checks both the stored documents and the
 * journal entries that follow. An invoice is posted once, when it is issued or settled, under a
 * reference made from its invoiceId; a completed payment is posted under its own _id. Payments
 * meet an invoice through the identifier they carry, and when those under its _id reach the total
 * the invoice becomes paid. The tests compare refs(), the references posted so far in order, so a
 * missing, repeated or misplaced posting shows.
 */
#include <gtest/gtest.h>

#include "finance/books_fixture.hpp"

namespace vk::finance {
namespace {

using testing::ids;
using testing::str;
using testing::text_of;
using testing::with_org;

class InvoicesTest : public testing::BooksTest {
 protected:
  // The data is pasted into the request as it stands, so it must be JSON text; the ids joined into
  // it by the tests need no escaping.
  json::value create_invoice(const std::string& data) {
    return l.ok("finance_create_invoice_cmd", "{\"data\":" + data + "}");
  }
  json::value create_payment(const std::string& data) {
    return l.ok("finance_create_payment_cmd", "{\"data\":" + data + "}");
  }
};

TEST_F(InvoicesTest, ADraftIsStoredWithAGeneratedInvoiceIdAndNotPosted) {
  // The caller's _id, orgId and createdAt are replaced by the command's own, while companyId and
  // sourceRef are dropped. A new invoice has no updatedAt until it is first changed.
  json::value inv = create_invoice(R"({"customerName":"A","total":100,"status":"draft","_id":"mine","orgId":"x",
                                      "companyId":"x","createdAt":"old","sourceRef":"pos:1"})");
  EXPECT_EQ(str(inv, "orgId"), org);
  EXPECT_NE(str(inv, "_id"), "mine");
  EXPECT_NE(str(inv, "createdAt"), "old");
  EXPECT_EQ(str(inv, "invoiceId").size(), 24u);
  EXPECT_NE(str(inv, "invoiceId"), str(inv, "_id"));
  for (const char* key : {"updatedAt", "companyId", "sourceRef"}) EXPECT_FALSE(inv.get_object().contains(key)) << key;
  EXPECT_TRUE(refs().empty());
  // Data that is not an object is refused before anything is stored, which the count of one
  // invoice below confirms.
  for (const char* data : {"null", "[1]", "\"x\"", "5"})
    EXPECT_EQ(l.fail("finance_create_invoice_cmd", std::string("{\"data\":") + data + "}"), "Invalid invoice payload");
  EXPECT_EQ(l.docs("invoices").size(), 1u);
}

TEST_F(InvoicesTest, AnIssuedInvoiceIsPostedOnceAndKeepsItsInvoiceId) {
  json::value inv = create_invoice(R"({"customerName":"A","total":100,"status":"sent"})");
  std::string id = str(inv, "invoiceId");
  EXPECT_EQ(refs(), std::vector<std::string>{"invoice:issued:" + id});
  // The entry is already posted under the old invoiceId, so the new number is ignored while the
  // other fields change. The reference therefore still leads to its invoice.
  json::value updated = l.ok("finance_update_invoice_cmd",
                             "{\"invoiceId\":\"" + id + R"(","data":{"total":120,"invoiceId":"NEW","status":"paid"}})");
  EXPECT_EQ(str(updated, "invoiceId"), id);
  EXPECT_EQ(text_of(updated.at("total")), "120");
  EXPECT_FALSE(str(updated, "updatedAt").empty());
  EXPECT_EQ(refs().size(), 1u);
  // The entry keeps the amount at issue: the total is now 120, but the debit stays 100 and no
  // second entry is made, even though the status moved to paid.
  EXPECT_EQ(text_of(l.docs("journal_entries")[0].at("lines").get_array()[0].at("debit")), "100.0");
  EXPECT_EQ(str(l.docs("journal_entries")[0], "memo"), "Invoice issued \u2014 A");
}

TEST_F(InvoicesTest, ADraftMayStillBeRenumberedAndIsPostedWhenSent) {
  // Unlike _id, an invoiceId given at creation is kept. While nothing is posted it may change, and
  // the posting made on sending takes the number of that moment, INV-9. The _id still finds the
  // invoice after the renumbering.
  json::value inv = create_invoice(R"({"total":40,"status":"draft","invoiceId":"D-1"})");
  (void)l.ok("finance_update_invoice_cmd", R"({"invoiceId":"D-1","data":{"invoiceId":"INV-9"}})");
  (void)l.ok("finance_update_invoice_cmd", R"({"invoiceId":"INV-9","data":{"status":"sent"}})");
  EXPECT_EQ(refs(), std::vector<std::string>{"invoice:issued:INV-9"});
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + str(inv, "_id") + "\"}"), "invoiceId"), "INV-9");
}

TEST_F(InvoicesTest, GetUpdateAndDeleteFindByEitherIdWithinTheOrganisation) {
  // The first _id is stored in its wrapped $oid form and must be found by the plain text "aaa".
  l.put("invoices", with_org(R"([{"_id":{"$oid":"aaa"},"orgId":"{org}","invoiceId":"INV-1","status":"draft"},
                                 {"_id":"bbb","orgId":"other","invoiceId":"INV-2","status":"draft"}])",
                             org));
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", R"({"invoiceId":"aaa"})"), "invoiceId"), "INV-1");
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", R"({"invoiceId":"INV-1"})"), "invoiceId"), "INV-1");
  // Reading another organisation's invoice gives null, just as for one that does not exist,
  // whereas update and delete answer with an error.
  EXPECT_EQ(l.call("finance_get_invoice_cmd", R"({"invoiceId":"bbb"})"), R"({"success":true,"data":null})");
  // The invoice is looked up before the patch is checked: the same bad patch gives "not found"
  // here and "invalid" for the caller's own invoice on the next line.
  EXPECT_EQ(l.fail("finance_update_invoice_cmd", R"({"invoiceId":"INV-2","data":[1]})"), "Invoice not found");
  EXPECT_EQ(l.fail("finance_update_invoice_cmd", R"({"invoiceId":"INV-1","data":[1]})"), "Invalid invoice patch");
  EXPECT_EQ(l.fail("finance_delete_invoice_cmd", R"({"invoiceId":"bbb"})"), "Invoice not found");
  EXPECT_EQ(l.call("finance_delete_invoice_cmd", R"({"invoiceId":"INV-1"})"), R"({"success":true,"data":true})");
  EXPECT_EQ(l.fail("finance_delete_invoice_cmd", R"({"invoiceId":"INV-1"})"), "Invoice not found");
  ASSERT_EQ(l.docs("invoices").size(), 1u);
  EXPECT_EQ(str(l.docs("invoices")[0], "orgId"), "other");
}

TEST_F(InvoicesTest, TheListFiltersOnCreationAndSortsNewestFirst) {
  l.put("invoices", with_org(R"([
    {"_id":"apr","orgId":"{org}","createdAt":"2025-04-30T23:00:00.000Z"},
    {"_id":"may1","orgId":"{org}","createdAt":"2025-05-01T00:00:00.000Z"},
    {"_id":"none","orgId":"{org}"},
    {"_id":"may31","orgId":"{org}","createdAt":"2025-05-31T23:59:59.000Z"},
    {"_id":"jun","orgId":"{org}","createdAt":"2025-06-01T00:00:00.000Z"},
    {"_id":"epoch","orgId":"{org}","createdAt":"1970-01-01T00:00:00.000Z"},
    {"_id":"may1b","orgId":"{org}","createdAt":"2025-05-01T00:00:00.000Z"}])",
                             org));
  // The end day counts whole: the range ends at 10:00 on 31 May, yet may31 at 23:59:59 is in.
  // Invoices with no creation time, or with time zero, pass the filter. may1 and may1b share a
  // time and keep their stored order.
  EXPECT_EQ(ids(l.ok("finance_get_invoices_by_org_cmd",
                     R"({"range":{"startDate":"2025-05-01T00:00:00.000Z","endDate":"2025-05-31T10:00:00.000Z"}})")),
            "may31 may1 may1b epoch none ");
  // A range given as an array is not read as a filter, so April and June are listed too.
  EXPECT_EQ(ids(l.ok("finance_get_invoices_by_org_cmd", R"({"range":["2025-05-01","2025-05-31"]})")),
            "jun may31 may1 may1b apr epoch none ");
  EXPECT_EQ(l.fail("finance_get_invoices_by_org_cmd", R"({"orgId":""})"), "Cannot access another organization");
}

TEST_F(InvoicesTest, CompletedPaymentsSettleTheInvoiceAndSettlementPostsIt) {
  json::value inv = create_invoice(R"({"total":100,"status":"draft"})");
  std::string x = str(inv, "_id");
  json::value p1 = create_payment(R"({"invoiceId":")" + x + R"(","amount":60,"status":"completed","method":"cash"})");
  // 60 of 100 is paid, so the invoice stays a draft.
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + x + "\"}"), "status"), "draft");
  // A payment under the other identifier is summed apart.
  json::value p2 = create_payment(R"({"invoiceId":")" + str(inv, "invoiceId") + R"(","amount":40,"status":"completed"})");
  // The 40 was paid under the invoiceId and the 60 under the _id. They are not added together, so
  // the invoice is still unsettled.
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + x + "\"}"), "status"), "draft");
  // A wrapped $oid counts as the same _id. This payment settles nothing while pending; its
  // completion brings the sum under the _id to 60 + 40 = 100.
  json::value p3 = create_payment(R"({"invoiceId":{"$oid":")" + x + R"("},"amount":40,"status":"pending"})");
  (void)l.ok("finance_update_payment_cmd", "{\"paymentId\":\"" + str(p3, "_id") + R"(","data":{"status":"completed"}})");
  json::value settled = l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + x + "\"}");
  EXPECT_EQ(str(settled, "status"), "paid");
  EXPECT_FALSE(str(settled, "updatedAt").empty());
  // The draft had never been posted, so settling it posts the invoice, and does so ahead of the
  // payment that settled it.
  std::vector<std::string> expected{"payment:completed:" + str(p1, "_id"), "payment:completed:" + str(p2, "_id"),
                                    "invoice:issued:" + str(inv, "invoiceId"), "payment:completed:" + str(p3, "_id")};
  EXPECT_EQ(refs(), expected);
  // Two payments are listed, p1 and p3, each as a 24-character id and a space: 2 x 25 = 50. p2
  // carries the other identifier and is left out.
  EXPECT_EQ(ids(l.ok("finance_get_payments_by_invoice_cmd", "{\"invoiceId\":\"" + x + "\"}")).size(), 50u);
}

TEST_F(InvoicesTest, NoToleranceAndOddInvoiceIds) {
  // 100.004 falls short of 100.005 by a tenth of a cent, and that is enough to leave the invoice
  // unpaid; rounding either side to cents could change the outcome.
  json::value inv = create_invoice(R"({"total":100.005,"status":"sent"})");
  (void)create_payment(R"({"invoiceId":")" + str(inv, "_id") + R"(","amount":100.004,"status":"completed"})");
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + str(inv, "_id") + "\"}"), "status"), "sent");
  // An invoice without a total is not settled by being created. It takes a completed payment that
  // names it, and then even 0.5 covers it; the payment whose invoiceId is the number 5 leaves it
  // alone.
  json::value free = create_invoice(R"({"status":"sent"})");
  (void)create_payment(R"({"invoiceId":5,"amount":1,"status":"completed"})");
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + str(free, "_id") + "\"}"), "status"), "sent");
  (void)create_payment(R"({"invoiceId":")" + str(free, "_id") + R"(","amount":0.5,"status":"completed"})");
  EXPECT_EQ(str(l.ok("finance_get_invoice_cmd", "{\"invoiceId\":\"" + str(free, "_id") + "\"}"), "status"), "paid");
}

TEST_F(InvoicesTest, PaymentsPostByMethodAndMirrorsAreNeverPosted) {
  json::value check = create_payment(R"({"amount":50,"status":"completed","method":"check","sourceType":"pos"})");
  EXPECT_FALSE(check.get_object().contains("sourceType"));  // only mirrors carry a source
  ASSERT_EQ(refs(), std::vector<std::string>{"payment:completed:" + str(check, "_id")});
  // A check goes to account 1010, the one the ledger scenario's bank transfer also reaches.
  EXPECT_EQ(str(l.docs("journal_entries")[0].at("lines").get_array()[0], "accountCode"), "1010");

  // The mirror is put straight into the store, since the create command drops sourceType.
  // Completing it adds no entry, and a patch cannot change its source, so it cannot be turned into
  // a payment that posts.
  l.put("payments", with_org(R"([{"_id":"m1","orgId":"{org}","status":"pending","sourceType":"pos","amount":9}])", org));
  json::value m = l.ok("finance_update_payment_cmd", R"({"paymentId":"m1","data":{"status":"completed","sourceType":"x"}})");
  EXPECT_EQ(str(m, "sourceType"), "pos");
  EXPECT_EQ(refs().size(), 1u);
}

TEST_F(InvoicesTest, PaymentUpdateRulesAndErrors) {
  l.put("payments", with_org(R"([{"_id":"p1","orgId":"{org}","transactionId":"T1","createdAt":"C"},
                                 {"_id":"p2","orgId":"other"}])",
                             org));
  // A payment is found by its _id alone; its transactionId does not serve, unlike an invoice's
  // second identifier.
  EXPECT_EQ(l.fail("finance_update_payment_cmd", R"({"paymentId":"T1","data":{}})"), "Payment not found");
  EXPECT_EQ(l.fail("finance_update_payment_cmd", R"({"paymentId":"p2","data":{}})"), "Payment not found");
  EXPECT_EQ(l.fail("finance_update_payment_cmd", R"({"paymentId":"p1","data":"x"})"), "Invalid payment patch");
  // The three fields that fix a payment's identity, owner and age are ignored in a patch, which
  // otherwise succeeds.
  json::value p = l.ok("finance_update_payment_cmd", R"({"paymentId":"p1","data":{"_id":"z","orgId":"z","createdAt":"z"}})");
  EXPECT_EQ(str(p, "_id") + str(p, "orgId") + str(p, "createdAt"), "p1" + org + "C");
  EXPECT_EQ(l.fail("finance_create_payment_cmd", R"({"data":null})"), "Invalid payment payload");
}

}  // namespace
}  // namespace vk::finance
