// Fiscalisation end to end through the commands, against the fake service:
// registration, configuration, the fiscal day, sales and credit notes, and
// what happens when the service is down, slow or refusing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <openssl/evp.h>

#include "accounting/backfill.hpp"
#include "accounting/posting.hpp"
#include "fiscal/fiscal_harness.hpp"
#include "fiscal/settings.hpp"
#include "fiscal/fiscal_result.hpp"
#include "fiscal/signature.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/time.hpp"

namespace vk::fiscal::testing {
namespace {

class FiscalFlow : public FiscalTest {
 protected:
  void SetUp() override { use_fake(); }

  void put_orders() {
    // Another organisation's order comes first under the same id.
    put_docs("pos_orders", R"([
      {"_id":"o1","orgId":"other","status":"completed","total":9},
      {"_id":"o1","orgId":"org-1","orderId":"ORD-1","status":"completed","total":25,"paymentMethod":"cash",
       "items":[{"name":"Tea","price":10,"quantity":2},{"name":"Water","price":5,"quantity":1}]},
      {"_id":"o2","orgId":"org-1","orderId":"ORD-2","status":"completed","total":3,"paymentMethod":"card",
       "items":[{"name":"Bread","price":3,"quantity":1}]},
      {"_id":"o3","orgId":"other","status":"completed","total":1}])");
  }
  // A sale of tea and water; without an order when `order` is null.
  std::string sale_tea(const char* order = "o1") {
    const std::string order_arg = order ? std::string(R"("orderId":")") + order + R"(",)" : std::string();
    return call("fiscal_fiscalise_sale_cmd",
                "{" + order_arg + R"("invoiceNo":"INV-1","items":[)"
                R"({"name":"Tea","price":10,"quantity":2},{"name":"Water","price":5,"quantity":1,"taxPercent":0}],)"
                R"("payments":[{"method":"cash","amount":25}]})");
  }
  json::value sale_ok(const std::string& reply) {
    auto v = json::parse(reply);
    EXPECT_TRUE(v && at(*v, "success") == json::value(true) && json::find(*v, "data")) << reply;
    return v ? at(*v, "data") : json::value(nullptr);
  }
  std::vector<json::value> requests(const std::string& endpoint) {
    std::vector<json::value> out;
    const std::string suffix = "/" + endpoint;
    for (auto& e : FakeFdms::shared().log()) {
      const std::string path = str(e, "path");
      if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          path.find("/" + std::to_string(device_id) + "/") != std::string::npos)
        out.push_back(e);
    }
    return out;
  }
  json::object order(const char* id) {
    for (auto& d : docs("pos_orders"))
      if (str(d, "_id") == id && str(d, "orgId") == kOrg) return d.as_object();
    return {};
  }
  std::string state_summary() {
    json::object s = state();
    s.erase("updatedAt");
    s.erase("fiscalDayOpenedAt");
    s.erase("previousReceiptHash");
    return text(s);
  }
  // Makes the collection's file unreadable once the fake has received the
  // endpoint's next request (which a delay fault then holds up).
  void corrupt_when_received(const char* collection, const char* endpoint) {
    const auto file = root().db() / store::collection_file_name(collection);
    const std::size_t seen = FakeFdms::shared().log_size();
    const std::string suffix = std::string("/") + endpoint;
    corrupter = std::thread([file, seen, suffix] {
      for (int i = 0; i < 1000; ++i) {
        auto log = FakeFdms::shared().log();
        bool received = false;
        for (std::size_t k = seen; k < log.size(); ++k) {
          const std::string path = str(log[k], "path");
          received = received || (path.size() > suffix.size() &&
                                  path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
        }
        if (received) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      std::ofstream(file) << "{\"v\":1,\"algo\":\"AES-256-GCM\",\"iv\":\"AAAA\",\"tag\":\"AAAA\",\"data\":\"AAAA\"}";
    });
  }
  void TearDown() override {
    if (corrupter.joinable()) corrupter.join();
  }
  std::thread corrupter;
};

std::string md5_head(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_md5(), nullptr);
  return fiscal_upper(store::hex_encode(std::string(reinterpret_cast<char*>(md), n)).substr(0, 16));
}

TEST_F(FiscalFlow, RegisterConfigureOpenSellCreditAndCloseADay) {
  device_id = 901;
  const std::string id = std::to_string(device_id);
  // Registration: a certificate comes back and is kept, never shown.
  EXPECT_EQ(call("fiscal_register_device_cmd", R"({"environment":"test","deviceId":)" + id +
                                                   R"(,"deviceSerialNo":"SN-1","activationKey":"ACT-0001","deviceModelName":null})"),
            R"({"success":true,"data":{"hasCertificate":true,"operationID":"OP-REG-)" + id + R"(","orgId":"org-1"}})");
  json::object s = settings_doc();
  EXPECT_EQ(str(s, "certificatePem").rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
  EXPECT_EQ(str(s, "privateKeyPem").rfind("-----BEGIN PRIVATE KEY-----\r\n", 0), 0u);
  EXPECT_EQ(text(at(s, "enabled")) + str(s, "deviceModelName") + str(s, "deviceModelVersion") + str(s, "activationKey"),
            "falseVarkonaPOSv1ACT-0001");
  EXPECT_FALSE(s.contains("updatedAt"));
  auto reg = requests("RegisterDevice").back();
  EXPECT_EQ(at(reg, "clientCert"), json::value(false));
  EXPECT_EQ(text(at(reg, "csr")),
            R"({"crlf":true,"longestLine":64,"subject":"subject=CN=ZIMRA-SN-1-0000000)" + id + R"("})");

  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})");
  auto config = ok("fiscal_sync_config_cmd");
  EXPECT_EQ(str(config, "taxPayerName"), "Fake Traders");
  s = settings_doc();
  EXPECT_EQ(str(s, "qrUrl") + str(s, "taxPayerTIN") + str(s, "vatNumber"), "https://receipts.fake/verify/2000123456220123456");
  EXPECT_EQ(at(s, "applicableTaxes").as_array().size(), 5u);

  auto opened = ok("fiscal_open_day_cmd");
  EXPECT_EQ(text(at(opened, "result")), R"({"fiscalDayNo":1,"operationID":"OP-OPEN"})");
  EXPECT_EQ(str(at(opened, "state"), "fiscalDayOpenedAt").size(), 19u);
  EXPECT_EQ(str(at(opened, "state"), "fiscalDayOpenedAt"), str(at(requests("OpenDay").back(), "body"), "fiscalDayOpened"));

  // First sale: tea at the default 15.5 %, water at 0 %, paid in cash.
  put_orders();
  auto first = sale_ok(sale_tea());
  const json::value sent = at(at(requests("SubmitReceipt").back(), "body"), "Receipt");
  const std::string signature = str(at(sent, "receiptDeviceSignature"), "signature");
  const std::string qr = md5_head(*store::base64_decode(signature));
  const std::string today = store::now_iso();
  const std::string ddmmyyyy = today.substr(8, 2) + today.substr(5, 2) + today.substr(0, 4);
  EXPECT_EQ(text(first), R"({"fiscalDayNo":1,"invoiceNo":"INV-1","qrCodeUrl":"https://receipts.fake/verify/0000000)" + id +
                             ddmmyyyy + "0000000001" + qr + R"(","receiptCounter":1,"receiptGlobalNo":1,"receiptHash":")" +
                             str(at(sent, "receiptDeviceSignature"), "hash") +
                             R"(","receiptId":7001,"receiptType":"FISCALINVOICE","serverDate":"2025-03-14T10:22:06",)"
                             R"("verificationCode":")" + receipt_verification_code(qr) + R"("})");
  EXPECT_EQ(text(at(sent, "receiptTaxes")),
            R"([{"salesAmountWithTax":20.0,"taxAmount":2.68,"taxID":515,"taxPercent":15.5},)"
            R"({"salesAmountWithTax":5.0,"taxAmount":0.0,"taxID":2}])");
  EXPECT_EQ(state_summary(),
            R"({"fiscalDayCounters":[)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,"fiscalCounterType":"SaleByTax","fiscalCounterValue":20.0},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,"fiscalCounterType":"SaleTaxByTax","fiscalCounterValue":2.68},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":2,"fiscalCounterType":"SaleByTax","fiscalCounterValue":5.0},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":2,"fiscalCounterType":"SaleTaxByTax","fiscalCounterValue":0.0},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterMoneyType":0,"fiscalCounterType":"BalanceByMoneyType","fiscalCounterValue":25.0}],)"
            R"("fiscalDayNo":1,"fiscalDayStatus":"FiscalDayOpened","lastReceiptId":7001,"orgId":"org-1","receiptCounter":1,"receiptGlobalNo":1})");
  EXPECT_EQ(str(state(), "previousReceiptHash"), str(first, "receiptHash"));
  json::object o1 = order("o1");
  EXPECT_EQ(text(o1.at("fiscal")), text(first));
  EXPECT_EQ(str(o1, "fiscalisedAt").size(), 24u);

  // Second sale, by card with tax switched off: the hash chain goes on (the
  // fake refuses a receipt whose signature or chain is wrong).
  auto second = sale_ok(call("fiscal_fiscalise_sale_cmd",
                             R"({"orderId":"o2","invoiceNo":"INV-2","items":[{"name":"Bread","price":3,"quantity":1,"taxPercent":15.5}],)"
                             R"("payments":[{"method":"card","amount":3}],"taxEnabled":false})"));
  EXPECT_EQ(text(at(second, "receiptCounter")) + text(at(second, "receiptGlobalNo")), "22");
  EXPECT_EQ(text(at(at(at(requests("SubmitReceipt").back(), "body"), "Receipt"), "receiptTaxes")),
            R"([{"salesAmountWithTax":3.0,"taxAmount":0.0,"taxID":2}])");

  // The first sale again: its stored receipt, nothing submitted.
  const std::size_t submitted = requests("SubmitReceipt").size();
  EXPECT_EQ(text(sale_ok(sale_tea())), text(first));
  EXPECT_EQ(requests("SubmitReceipt").size(), submitted);

  // Credit note of the first sale, at the percentages it was sold at.
  auto credit = sale_ok(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"));
  EXPECT_EQ(str(credit, "receiptType"), "CREDITNOTE");
  EXPECT_EQ(text(at(credit, "receiptCounter")), "3");
  const json::value note = at(at(requests("SubmitReceipt").back(), "body"), "Receipt");
  EXPECT_EQ(text(at(note, "creditDebitNote")),
            R"({"deviceID":)" + id + R"(,"fiscalDayNo":1,"receiptGlobalNo":1,"receiptID":7001})");
  EXPECT_EQ(str(note, "receiptNotes"), "Credit note for ORD-1");
  EXPECT_EQ(str(note, "invoiceNo").rfind("CN-", 0), 0u);
  EXPECT_EQ(text(at(note, "receiptTaxes")),
            R"([{"salesAmountWithTax":-20.0,"taxAmount":-2.68,"taxID":515,"taxPercent":15.5},)"
            R"({"salesAmountWithTax":-5.0,"taxAmount":-0.0,"taxID":2}])");
  EXPECT_EQ(text(at(note, "receiptPayments")), R"([{"moneyTypeCode":0,"paymentAmount":-25.0}])");
  o1 = order("o1");
  EXPECT_EQ(str(o1, "status"), "refunded");
  EXPECT_EQ(text(o1.at("creditNoteFiscal")), text(credit));
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"),
            R"({"success":false,"error":"Order already refunded"})");

  // Closing: the fake checks the counters against the receipts it accepted
  // and the day signature; the day's figures are then emptied.
  auto closed = ok("fiscal_close_day_cmd");
  EXPECT_EQ(text(at(closed, "result")), R"({"operationID":"OP-CLOSE"})");
  EXPECT_EQ(at(requests("CloseDay").back(), "status"), json::value(200));
  EXPECT_EQ(text(at(at(requests("CloseDay").back(), "body"), "receiptCounter")), "3");
  EXPECT_EQ(state_summary(), R"({"fiscalDayCounters":[],"fiscalDayNo":1,"fiscalDayStatus":"FiscalDayClosed",)"
                             R"("lastReceiptId":7003,"orgId":"org-1","receiptCounter":0,"receiptGlobalNo":3})");
  EXPECT_FALSE(state().contains("previousReceiptHash"));

  // The next sale opens day 2 on its own.
  auto next = sale_ok(sale_tea(nullptr));
  EXPECT_EQ(text(at(next, "fiscalDayNo")) + text(at(next, "receiptCounter")) + text(at(next, "receiptGlobalNo")), "214");
  EXPECT_EQ(call("fiscal_get_settings_cmd").find("PRIVATE KEY"), std::string::npos);
}

TEST_F(FiscalFlow, AnUnreachableOrSlowServiceLetsTheSaleCompleteUnfiscalised) {
  register_device();
  put_orders();
  sale_ok(sale_tea());
  const std::string before = state_summary();
  const std::string offline = R"({"success":true,"skipped":true,"warning":")" + std::string(kOfflineSaleWarning) + R"("})";

  const std::string fake_url = FakeFdms::shared().url();
  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  EXPECT_EQ(sale_tea("o2"), offline);
  ::setenv("VARKONA_FDMS_TEST_URL", fake_url.c_str(), 1);
  set_timeout(1000);
  FakeFdms::shared().fault(R"({"endpoint":"SubmitReceipt","delayMs":3000,"status":503,"text":"late"})");
  EXPECT_EQ(sale_tea("o2"), offline);
  set_timeout(5000);
  FakeFdms::shared().fault(R"({"endpoint":"SubmitReceipt","reset":true})");
  EXPECT_EQ(sale_tea("o2"), offline);
  FakeFdms::shared().fault(R"({"endpoint":"SubmitReceipt","status":502,"text":"Bad Gateway"})");
  EXPECT_EQ(sale_tea("o2"), offline);
  EXPECT_EQ(state_summary(), before);
  EXPECT_FALSE(order("o2").contains("fiscal"));

  // A refusal is a failure with the service's words; nothing moves either.
  FakeFdms::shared().fault(R"({"endpoint":"SubmitReceipt","status":400,"json":{"title":"Bad receipt"}})");
  EXPECT_EQ(sale_tea("o2"), R"({"success":false,"error":"FDMS 400: {\"title\":\"Bad receipt\"}"})");
  EXPECT_EQ(state_summary(), before);

  // Back online, the next receipt takes the next numbers: none was doubled.
  auto back = sale_ok(sale_tea("o2"));
  EXPECT_EQ(text(at(back, "receiptCounter")) + text(at(back, "receiptGlobalNo")), "22");
}

TEST_F(FiscalFlow, AnUnreachableServiceWhileOpeningTheDaySkipsTheSale) {
  register_device();
  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"invoiceNo":"I","items":[],"payments":[]})"),
            R"({"success":true,"skipped":true,"warning":")" + std::string(kOfflineSaleWarning) + R"("})");
  EXPECT_TRUE(docs("zimra_fiscal_state").empty());
}

TEST_F(FiscalFlow, TillPricesWithVatMakeAReceiptThatAgreesWithItsPayment) {
  register_device();
  put_orders();
  // Even with net prices in the settings, the till's VAT-inclusive lines are sent as inclusive.
  ok("fiscal_update_settings_cmd", R"({"patch":{"taxInclusive":false}})");
  sale_ok(call("fiscal_fiscalise_sale_cmd",
               R"({"orderId":"o2","invoiceNo":"INV-9","taxEnabled":true,"items":[{"name":"Bread","price":11.55,"quantity":2}],)"
               R"("payments":[{"method":"cash","amount":23.1}]})"));
  const json::value sent = at(at(requests("SubmitReceipt").back(), "body"), "Receipt");
  EXPECT_EQ(at(sent, "receiptLinesTaxInclusive"), json::value(true));
  EXPECT_EQ(text(at(sent, "receiptTotal")), "23.1");
  EXPECT_EQ(text(at(at(sent, "receiptPayments").get_array()[0], "paymentAmount")), "23.1");
  EXPECT_EQ(at(order("o2"), "fiscalPending"), json::value(false));
}

TEST_F(FiscalFlow, ACreditNoteWhileOfflineRecordsTheRefundLocally) {
  register_device();
  put_orders();
  sale_ok(sale_tea());
  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1","receiptNotes":""})"),
            R"({"success":true,"skipped":true,"warning":")" + std::string(kOfflineCreditNoteWarning) + R"("})");
  json::object o1 = order("o1");
  EXPECT_EQ(str(o1, "status"), "refunded");
  EXPECT_EQ(at(o1, "refundedWithoutFiscalCreditNote"), json::value(true));
  EXPECT_FALSE(o1.contains("creditNoteFiscal"));
  // The refund can still be credited with the authority once it is reachable, and only once.
  use_fake();
  auto credited = sale_ok(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"));
  EXPECT_EQ(str(credited, "receiptType"), "CREDITNOTE");
  EXPECT_EQ(at(order("o1"), "refundedWithoutFiscalCreditNote"), json::value(false));
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"),
            R"({"success":false,"error":"Order already refunded"})");
}

// "{sourceRef} {debit code} {debit} / {credit code} {credit}" of the
// organisation's journal entries.
std::string journal_of(const json::array& entries) {
  std::string out;
  for (const auto& e : entries) {
    if (str(e, "orgId") != "org-1") continue;
    const auto& lines = at(e, "lines").get_array();
    out += str(e, "sourceRef") + " " + str(lines[0], "accountCode") + " " + text(at(lines[0], "debit")) + " / " +
           str(lines[1], "accountCode") + " " + text(at(lines[1], "credit")) + ";";
  }
  return out;
}

TEST_F(FiscalFlow, ACreditNoteReversesTheSaleInTheBooksOnce) {
  register_device();
  put_orders();
  sale_ok(sale_tea());
  // The sale as its completion left it: posted, and mirrored into payments.
  ASSERT_TRUE(accounting::post_pos_sale(app(), kOrg, "o1", 25).ok());
  put_docs("payments", R"([{"_id":"p1","orgId":"org-1","amount":25.0,"method":"cash","status":"completed",)"
                       R"("sourceType":"pos","sourceRef":"pos:o1","sourceId":"o1","transactionId":"ORD-1"}])");
  sale_ok(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"));
  const std::string books = "pos:completed:o1 1000 25.0 / 4100 25.0;pos:refunded:o1 4100 25.0 / 1000 25.0;";
  EXPECT_EQ(journal_of(docs("journal_entries")), books);
  auto payments = docs("payments");
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_EQ(str(payments[1], "sourceRef"), "pos:refunded:o1");
  EXPECT_EQ(text(at(payments[1], "amount")), "-25.0");
  EXPECT_EQ(str(payments[1], "transactionId"), "ORD-1");
  EXPECT_EQ(str(order("o1"), "status"), "refunded");
  // The other organisation's order of the same id is untouched.
  EXPECT_EQ(str(docs("pos_orders")[0], "status"), "completed");

  // A backfill finds the reversal there and adds none (only the other sale,
  // paid by card: into the bank).
  accounting::backfill_org(app(), kOrg);
  EXPECT_EQ(journal_of(docs("journal_entries")), books + "pos:completed:o2 1010 3.0 / 4100 3.0;");
}

TEST_F(FiscalFlow, ARefundRecordedOfflineReversesTheSaleToo) {
  register_device();
  put_orders();
  sale_ok(sale_tea());
  ASSERT_TRUE(accounting::post_pos_sale(app(), kOrg, "o1", 25).ok());
  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})");
  use_fake();
  EXPECT_EQ(journal_of(docs("journal_entries")),
            "pos:completed:o1 1000 25.0 / 4100 25.0;pos:refunded:o1 4100 25.0 / 1000 25.0;");
  // Crediting it with the authority later posts nothing more.
  sale_ok(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"));
  EXPECT_EQ(docs("journal_entries").size(), 2u);
}

TEST_F(FiscalFlow, ASaleBeforeTheDeviceIsRegisteredWaitsAndIsFiscalisedAfter) {
  put_orders();
  // Switched on without a certificate: saving says that sales wait.
  EXPECT_EQ(text(ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})")),
            R"({"notice":")" + std::string(kSalesWaitForDevice) + R"("})");
  EXPECT_EQ(sale_tea(), R"({"success":false,"error":"ZIMRA device certificate not configured"})");
  EXPECT_EQ(at(order("o1"), "fiscalPending"), json::value(true));

  register_device();
  EXPECT_TRUE(ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})").is_null());
  auto fiscalised = sale_ok(sale_tea());
  EXPECT_EQ(str(fiscalised, "receiptType"), "FISCALINVOICE");
  EXPECT_EQ(at(order("o1"), "fiscalPending"), json::value(false));
}

TEST_F(FiscalFlow, ACloseKeepsTheDaysFiguresUnlessTheServiceReportsTheDayClosed) {
  register_device();
  put_orders();
  ok("fiscal_open_day_cmd");
  sale_ok(sale_tea());
  const std::string hash = str(state(), "previousReceiptHash");

  FakeFdms::shared().settings(R"({"closeStatus":"FiscalDayCloseFailed"})");
  auto failed = ok("fiscal_close_day_cmd");
  EXPECT_EQ(str(at(failed, "state"), "fiscalDayStatus"), "FiscalDayCloseFailed");
  EXPECT_EQ(text(at(at(failed, "state"), "receiptCounter")), "1");
  EXPECT_EQ(at(at(failed, "state"), "fiscalDayCounters").as_array().size(), 5u);
  EXPECT_EQ(str(state(), "previousReceiptHash"), hash);
  // Receipts go on in that day, and the close can be tried again.
  auto more = sale_ok(sale_tea(nullptr));
  EXPECT_EQ(text(at(more, "receiptCounter")), "2");
  FakeFdms::shared().settings("{}");
  auto closed = ok("fiscal_close_day_cmd");
  EXPECT_EQ(str(at(closed, "state"), "fiscalDayStatus"), "FiscalDayClosed");
  EXPECT_TRUE(at(at(closed, "state"), "fiscalDayCounters").as_array().empty());

  // A status the service does not give keeps the figures and the close pending.
  sale_ok(sale_tea(nullptr));
  FakeFdms::shared().settings(R"({"omitStatusText":true})");
  auto unknown = ok("fiscal_close_day_cmd");
  EXPECT_EQ(str(at(unknown, "state"), "fiscalDayStatus"), "FiscalDayCloseInitiated");
  EXPECT_EQ(text(at(at(unknown, "state"), "receiptCounter")), "1");
}

TEST_F(FiscalFlow, AFailedCloseLeavesTheDayAsItWas) {
  register_device();
  put_orders();
  sale_ok(sale_tea());
  const std::string before = state_summary();
  FakeFdms::shared().fault(R"({"endpoint":"CloseDay","status":422,"json":{"title":"no"}})");
  EXPECT_EQ(fail("fiscal_close_day_cmd"), R"(FDMS 422: {"title":"no"})");
  EXPECT_EQ(state_summary(), before);
  // The status read after an accepted close fails: the close stays pending.
  FakeFdms::shared().fault(R"({"endpoint":"GetStatus","status":500,"text":"down"})");
  EXPECT_EQ(fail("fiscal_close_day_cmd"), "FDMS 500: down");
  EXPECT_EQ(str(state(), "fiscalDayStatus"), "FiscalDayCloseInitiated");
  EXPECT_EQ(at(state(), "fiscalDayCounters").as_array().size(), 5u);
  EXPECT_EQ(fail("fiscal_close_day_cmd"), "No open fiscal day to close");
  auto refreshed = ok("fiscal_refresh_status_cmd");
  EXPECT_EQ(str(at(refreshed, "status"), "fiscalDayStatus"), "FiscalDayClosed");
  EXPECT_EQ(str(state(), "fiscalDayStatus"), "FiscalDayClosed");
}

TEST_F(FiscalFlow, OpeningFollowsTheServicesStatusAndNumbers) {
  register_device();
  ok("fiscal_open_day_cmd");
  put_docs("zimra_fiscal_state", R"([{"orgId":"org-1","fiscalDayStatus":"FiscalDayClosed","fiscalDayNo":45}])");
  EXPECT_EQ(fail("fiscal_open_day_cmd"), "Close the current fiscal day before opening a new one");
  EXPECT_EQ(text(docs("zimra_fiscal_state")), R"([{"fiscalDayNo":45,"fiscalDayStatus":"FiscalDayClosed","orgId":"org-1"}])");

  auto& fake = FakeFdms::shared();
  fake.fault(R"({"endpoint":"GetStatus","status":200,"json":{"fiscalDayStatus":"FiscalDayClosed","lastFiscalDayNo":41}})");
  fake.fault(R"({"endpoint":"OpenDay","status":200,"json":{"fiscalDayNo":47}})");
  ok("fiscal_open_day_cmd");
  EXPECT_EQ(text(at(at(requests("OpenDay").back(), "body"), "fiscalDayNo")), "46");
  EXPECT_EQ(text(at(state(), "fiscalDayNo")), "47");
  fake.fault(R"({"endpoint":"GetStatus","status":200,"json":{"fiscalDayStatus":"FiscalDayClosed"}})");
  fake.fault(R"({"endpoint":"OpenDay","status":200,"json":{}})");
  ok("fiscal_open_day_cmd");
  EXPECT_EQ(text(at(state(), "fiscalDayNo")), "48");
}

TEST_F(FiscalFlow, AnAcceptedReceiptIsASuccessEvenWhenALocalStepFailsAfterIt) {
  register_device();
  put_orders();
  ok("fiscal_open_day_cmd");
  FakeFdms::shared().fault(R"({"endpoint":"SubmitReceipt","delayMs":1000})");
  corrupt_when_received("zimra_fiscal_state", "SubmitReceipt");
  auto reply = json::parse(sale_tea());
  ASSERT_TRUE(reply);
  EXPECT_EQ(at(*reply, "success"), json::value(true));
  EXPECT_EQ(text(at(at(*reply, "data"), "receiptCounter")), "1");
  EXPECT_EQ(str(*reply, "warning").rfind("Receipt accepted by FDMS, but the fiscal state could not be saved: ", 0), 0u);
  EXPECT_EQ(text(order("o1").at("fiscal")), text(at(*reply, "data")));
  corrupter.join();

  // A configuration that cannot be stored is reported as a failure.
  FakeFdms::shared().fault(R"({"endpoint":"GetConfig","delayMs":1000})");
  corrupt_when_received("zimra_fiscal_settings", "GetConfig");
  const std::string sync = fail("fiscal_sync_config_cmd");
  EXPECT_FALSE(sync.empty());
  EXPECT_EQ(sync.find("Fake Traders"), std::string::npos);
}

TEST_F(FiscalFlow, ASaleForAnUnknownOrderIsFiscalisedAndChangesNoOrder) {
  register_device();
  put_orders();
  const std::string before = text(docs("pos_orders"));
  sale_ok(sale_tea("o3"));  // another organisation's order
  sale_ok(sale_tea("nope"));
  EXPECT_EQ(text(docs("pos_orders")), before);
  // The organisation's own o1, not the other one's before it.
  sale_ok(sale_tea("o1"));
  EXPECT_EQ(text(docs("pos_orders")[0]), R"({"_id":"o1","orgId":"other","status":"completed","total":9})");
  EXPECT_TRUE(order("o1").contains("fiscal"));
}

TEST_F(FiscalFlow, PingRefreshAndTaxpayerVerification) {
  register_device();
  EXPECT_EQ(text(ok("fiscal_ping_device_cmd")), R"({"operationID":"OP-PING","reportingFrequency":5})");
  ok("fiscal_open_day_cmd");
  auto refreshed = ok("fiscal_refresh_status_cmd");
  EXPECT_EQ(text(at(refreshed, "status")),
            R"({"fiscalDayNo":1,"fiscalDayStatus":"FiscalDayOpened","lastFiscalDayNo":0,"operationID":"OP-STATUS"})");
  EXPECT_EQ(str(at(refreshed, "state"), "fiscalDayStatus"), "FiscalDayOpened");
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":false}})");
  EXPECT_EQ(fail("fiscal_ping_device_cmd"), "ZIMRA fiscalisation is not configured");
  ok("fiscal_refresh_status_cmd");  // runs with fiscalisation off
  auto verified = ok("fiscal_verify_taxpayer_cmd",
                     R"({"deviceId":)" + std::to_string(device_id) + R"(,"activationKey":"ACT-0001","environment":"test"})");
  EXPECT_EQ(str(verified, "deviceBranchName"), "Main branch");
}

TEST_F(FiscalFlow, RegistrationReplacesTheIdentityAndSwitchesFiscalisationOff) {
  register_device();
  ok("fiscal_update_settings_cmd", R"({"patch":{"receiptCurrency":"ZWG","taxInclusive":false}})");
  const std::string old_key = str(settings_doc(), "privateKeyPem");
  const std::string args = R"({"environment":"Production","deviceId":)" + std::to_string(device_id) +
                           R"(,"deviceSerialNo":"SN-2","activationKey":"ACT-0001","deviceModelName":"","deviceModelVersion":"7"})";
  ok("fiscal_register_device_cmd", args);
  json::object s = settings_doc();
  EXPECT_NE(str(s, "privateKeyPem"), old_key);
  EXPECT_EQ(text(at(s, "enabled")) + str(s, "environment") + "|" + str(s, "deviceModelName") + "|" +
                str(s, "deviceModelVersion") + str(s, "receiptCurrency") + text(at(s, "taxInclusive")) + str(s, "qrUrl"),
            "falseProduction||7ZWGfalsehttps://receipts.fake/verify/");
  EXPECT_EQ(text(at(requests("RegisterDevice").back(), "headers")),
            R"({"Accept":"application/json","Content-Type":"application/json","DeviceModelName":"","DeviceModelVersion":"7"})");
  // A refused registration stores nothing.
  const std::string before = text(settings_doc());
  EXPECT_EQ(fail("fiscal_register_device_cmd",
                 R"({"environment":"test","deviceId":5,"deviceSerialNo":"S","activationKey":"WRONG"})"),
            R"(FDMS 401: {"title":"Invalid activation key"})");
  EXPECT_EQ(text(settings_doc()), before);
}

}  // namespace
}  // namespace vk::fiscal::testing
