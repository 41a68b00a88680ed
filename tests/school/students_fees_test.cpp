/*
 * Checks student records and the term fees computed from them, from creation through cashier
 * payments to receipts and the dashboard. A student points at a class, the class gives the fee per
 * term, and cashier transactions naming the student raise or lower what was paid this term.
 * Balance, snapshot, receipt and student list are different views of those same figures, so the
 * tests compare them after the same payments. The order of payments matters, because each one
 * carries the totals as they stood when it was made. Unreadable collections must lead to errors
 * and never pass for missing records.
 */
#include <gtest/gtest.h>

#include <regex>

#include "school_fixture.hpp"

namespace vk::testing {
namespace {

class StudentsTest : public SchoolTest {};

TEST_F(StudentsTest, CreateTakesTheClassRuleTrimsNamesAndGeneratesUniqueNumbers) {
  // Makes the default differ from primary, so the cases below can tell a level taken from the
  // settings from a fixed fallback.
  l.ok("school_update_settings_cmd", R"({"input":{"defaultLevel":"high_school"}})");
  l.put("school_classes", with_org(R"([{"_id":"ter","orgId":"{org}","name":"BSc","educationLevel":"tertiary"},
      {"_id":"bare","orgId":"{org}","name":"Plain"},{"_id":"theirs","orgId":"other","name":"X","educationLevel":"tertiary"}])", org));
  // The level of the student's class wins over the one sent; if the class has none, a valid level
  // sent is used, and after that the settings' default. A class name that was sent is kept, even
  // when empty. Another school's class is not looked up, so nope stays as sent and no class name
  // is added. A classId that is not text is stored unchanged and also finds no class.
  struct Case { const char* input; const char* want; } cases[] = {
      // level | className | classId
      {R"({"firstName":" Ada ","lastName":" Moyo ","classId":"ter","educationLevel":"primary"})", "tertiary|BSc|\"ter\""},
      {R"({"firstName":"B","lastName":"C","classId":"ter","className":""})", "tertiary||\"ter\""},
      {R"({"firstName":"B","lastName":"C","classId":"bare","educationLevel":"primary"})", "primary|Plain|\"bare\""},
      {R"({"firstName":"B","lastName":"C","classId":"bare","educationLevel":"nope"})", "high_school|Plain|\"bare\""},
      {R"({"firstName":"B","lastName":"C","classId":"theirs","educationLevel":"nope"})", "nope|-|\"theirs\""},
      {R"({"firstName":"B","lastName":"C","classId":7})", "high_school|-|7"},
  };
  for (const auto& c : cases) {
    json::value st = create_student(c.input);
    const json::object& o = st.get_object();
    // The dash marks a className that is absent, which an empty string could not be told from.
    EXPECT_EQ(str(st, "educationLevel") + "|" + (o.contains("className") ? str(st, "className") : "-") + "|" +
                  text_of(st.at("classId")),
              c.want)
        << c.input;
  }
  json::value ada = l.docs("school_students")[0];
  EXPECT_EQ(str(ada, "firstName") + str(ada, "lastName") + str(ada, "status"), "AdaMoyoactive");
  std::set<std::string> numbers;
  for (const auto& st : l.docs("school_students")) {
    EXPECT_TRUE(std::regex_match(str(st, "studentNumber"), std::regex("ST[0-9]{2}[1-9][0-9]{3}[A-HJ-NP-Z]")));
    numbers.insert(str(st, "studentNumber"));
  }
  // The set drops duplicates, so six entries mean that all six students got different numbers.
  EXPECT_EQ(numbers.size(), 6u);

  // Known fields are trimmed and the number is put in capitals. The unknown field extra and the
  // blank guardianName are left out, while an explicit null for gender is kept.
  json::value given = create_student(R"({"firstName":"D","lastName":"E","studentNumber":" st26x ","extra":1,
      "guardianName":"  ","notes":" n ","gender":null,"status":"withdrawn","orgId":"other"})");
  EXPECT_EQ(text_of(given).find("extra"), std::string::npos);
  EXPECT_EQ(str(given, "studentNumber") + str(given, "notes") + text_of(given.at("gender")) + str(given, "status") +
                str(given, "orgId"),
            "ST26Xnnullwithdrawn" + org);
  EXPECT_FALSE(given.get_object().contains("guardianName"));
  // A number that was typed in is accepted even if another student has it; only a blank one is
  // replaced by a generated number.
  EXPECT_EQ(str(create_student(R"({"firstName":"F","lastName":"G","studentNumber":"ST26X"})"), "studentNumber"), "ST26X");
  EXPECT_EQ(str(create_student(R"({"firstName":"F","lastName":"G","studentNumber":"  "})"), "studentNumber").size(), 9u);

  // Names are checked in order, first name before last name, and a value that is not text counts
  // as missing.
  struct Refusal { const char* input; const char* error; } refusals[] = {
      {R"({"firstName":"  "})", "firstName is required"},
      {R"({"firstName":"A","lastName":5})", "lastName is required"},
      {"[]", "Invalid student payload"},
  };
  for (const auto& r : refusals)
    EXPECT_EQ(l.fail("school_create_student_cmd", std::string("{\"input\":") + r.input + "}"), r.error);
}

TEST_F(StudentsTest, UpdateListGetAndDeleteStayInsideTheOrganisation) {
  l.put("school_classes", with_org(R"([{"_id":"c1","orgId":"{org}","name":"Form 2A","educationLevel":"high_school"},
      {"_id":"c2","orgId":"{org}","name":"Odd","educationLevel":"university"}])", org));
  l.put("school_students", with_org(R"([
      {"_id":"s1","orgId":"{org}","firstName":"diz","lastName":"Zuzev","status":"active"},
      {"_id":"s2","orgId":"{org}","firstName":"Diz","lastName":"Zuzev"},
      {"_id":"s3","orgId":"{org}","firstName":"A","lastName":"abel","status":"active"},
      {"_id":"s4","orgId":"{org}","firstName":"B","status":"graduated"},
      {"_id":"s5","orgId":"other","firstName":"C","lastName":"A","status":"active"}])", org));
  // The order is by last name, then first name, and case counts: a missing last name comes first,
  // Diz comes before diz, and abel comes after Zuzev because capitals sort before small letters.
  EXPECT_EQ(ids(l.ok("school_get_students_cmd")), "s4 s2 s1 s3 ");
  // Student s2 has no status and is not taken for active here, whereas the filter all lets every
  // student of the school through.
  EXPECT_EQ(ids(l.ok("school_get_students_cmd", R"({"filters":{"status":"active"}})")), "s1 s3 ");
  EXPECT_EQ(ids(l.ok("school_get_students_cmd", R"({"filters":{"status":"all"}})")), "s4 s2 s1 s3 ");
  EXPECT_EQ(l.fail("school_get_students_cmd", R"({"filters":{"orgId":"other"}})"), "Cannot access another organization");

  // Returns the raw reply without checking it; where a call ignores the result, the read that
  // follows shows whether the update took effect.
  auto update = [&](const char* id, const std::string& input) {
    return l.reply_text("school_update_student_cmd", std::string("{\"studentId\":\"") + id + "\",\"input\":" + input + "}");
  };
  // The class sets className and level over the values sent. A blank first name is stored as
  // empty, since the rule that requires names applies on creation and not to a patch.
  EXPECT_EQ(update("s1", R"({"classId":"c1","className":"X","educationLevel":"primary","firstName":"  ",
      "studentNumber":" ab1 ","orgId":"other","companyId":"other","createdAt":"x","_id":"y"})"),
            R"({"success":true,"data":null})");
  json::value s1 = l.ok("school_get_student_cmd", R"({"studentId":"s1"})");
  EXPECT_EQ(str(s1, "className") + "|" + str(s1, "educationLevel") + "|" + str(s1, "firstName") + "|" +
                str(s1, "studentNumber") + "|" + str(s1, "_id") + str(s1, "orgId"),
            "Form 2A|high_school||AB1|s1" + org);
  EXPECT_FALSE(s1.get_object().contains("companyId") || s1.get_object().contains("createdAt"));
  // The class has the unknown level university, so the student becomes primary instead of taking
  // it over.
  update("s1", R"({"classId":"c2"})");
  EXPECT_EQ(str(l.ok("school_get_student_cmd", R"({"studentId":"s1"})"), "educationLevel"), "primary");
  // Removing the link clears classId only; the class name Odd from the previous update stays on
  // the student.
  update("s1", R"({"classId":null})");
  json::value unlinked = l.ok("school_get_student_cmd", R"({"studentId":"s1"})");
  EXPECT_EQ(text_of(unlinked.at("classId")) + str(unlinked, "className"), "nullOdd");

  for (const char* id : {"s5", "nope"}) {
    EXPECT_EQ(l.fail("school_get_student_cmd", std::string("{\"studentId\":\"") + id + "\"}"), "Student not found");
    EXPECT_EQ(l.fail("school_update_student_cmd", std::string("{\"studentId\":\"") + id + "\",\"input\":{}}"),
              "Student not found");
    EXPECT_EQ(l.fail("school_delete_student_cmd", std::string("{\"studentId\":\"") + id + "\"}"), "Student not found");
  }
  EXPECT_EQ(l.fail("school_update_student_cmd", R"({"studentId":"s1","input":"x"})"), "Invalid student patch");
  EXPECT_EQ(l.reply_text("school_delete_student_cmd", R"({"studentId":"s2"})"), R"({"success":true,"data":null})");
  // Only s2 is gone, and the other school's s5 is untouched by the refused calls above.
  EXPECT_EQ(ids(json::value(l.docs("school_students"))), "s1 s3 s4 s5 ");
}

// Each test starts with one student, Tino Moyo, in a class that costs 400 per term, next to a
// second class without a fee. The student is created with the class name Old, so a reply with
// Grade 4 Blue must have read the name from the class.
class FeesTest : public SchoolTest {
 protected:
  std::string student;
  void SetUp() override {
    l.put("school_classes", with_org(R"([{"_id":"c4","orgId":"{org}","name":"Grade 4 Blue","feesPerTerm":400,
        "educationLevel":"primary"},{"_id":"nofee","orgId":"{org}","name":"Free"}])", org));
    student = str(create_student(R"({"firstName":"Tino","lastName":"Moyo","classId":"c4","className":"Old"})"), "_id");
  }
  // The extra text goes inside the input object and so must start with a comma. The raw reply is
  // returned because this command answers without the usual success and data wrapper.
  std::string snapshot(const std::string& extra) {
    return l.reply_text("school_build_fee_snapshot_cmd", "{\"input\":{\"orgId\":\"" + org + "\",\"studentId\":\"" +
                                                            student + "\"" + extra + "}}");
  }
};

TEST_F(FeesTest, CashierSchoolFeesCarryTheTermFiguresAndARefundLowersThePaidFigure) {
  // The isSchoolPayment sent as false is overruled, because the payment type decides. Of 400, 150
  // is paid and 250 remains.
  json::value tuition = pay(R"({"type":"sale","amount":150,"paymentTypeId":"tuition-fees","studentId":")" + student +
                            R"(","isSchoolPayment":false})");
  EXPECT_EQ(text_of(tuition.at("isSchoolPayment")) + " " + str(tuition, "schoolTermId") + " " +
                text_of(tuition.at("termFeesTotal")) + " " + text_of(tuition.at("termFeesPaid")) + " " +
                text_of(tuition.at("termFeesRemaining")),
            "true " + term.id + " 400.0 150.0 250.0");
  EXPECT_EQ(str(tuition, "schoolTermLabel"), term.label);
  // Transport counts as a school payment but does not pay off the term's fees, so the paid figure
  // stays at 150.
  json::value bus = pay(R"({"type":"sale","amount":50,"paymentType":"Bus transport","studentId":")" + student + "\"}");
  EXPECT_EQ(text_of(bus.at("isSchoolPayment")) + text_of(bus.at("termFeesPaid")), "true150.0");
  // Both refund and withdrawal lower the paid figure: 150 less 40 is 110, and less 100 is 10.
  json::value refund = pay(R"({"type":"refund","amount":40,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  EXPECT_EQ(text_of(refund.at("termFeesPaid")) + " " + text_of(refund.at("termFeesRemaining")), "110.0 290.0");
  json::value big = pay(R"({"type":"withdrawal","amount":100,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  EXPECT_EQ(text_of(big.at("termFeesPaid")) + " " + text_of(big.at("termFeesRemaining")), "10.0 390.0");
  // last year's payment of this term's number does not count
  json::array txs = l.docs("cashier_transactions");
  // Copies the first payment with a new id and moves both its term and its date back one year. If
  // its 150 were counted, the balance below would show 160 instead of 10.
  json::object old = txs[0].get_object();
  old["_id"] = "old";
  old["schoolTermId"] = term_of_year(1);
  old["createdAt"] = term_of_year(1).substr(0, 4) + str(txs[0], "createdAt").substr(4);
  txs.push_back(old);
  l.put_docs("cashier_transactions", txs);

  // Without a student of this school, or with a payment type outside school fees, the payment is
  // still recorded but carries no term.
  for (const char* data : {R"({"amount":5,"paymentTypeId":"tuition-fees","studentId":"nobody"})",
                           R"({"amount":5,"paymentTypeId":"tuition-fees","studentId":7})",
                           R"({"amount":5,"paymentTypeId":"general"})"}) {
    json::value tx = pay(data);
    EXPECT_FALSE(tx.get_object().contains("schoolTermId")) << data;
  }
  json::value balance = l.ok("school_get_student_term_fee_balance_cmd", "{\"studentId\":\"" + student + "\"}");
  EXPECT_EQ(text_of(balance.at("paidThisTerm")) + " " + str(balance, "className") + " " + str(balance, "studentName"),
            "10.0 Grade 4 Blue Tino Moyo");
  pay(R"({"type":"sale","amount":300,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  // The stored payments come to 10 + 300 = 310 and the additional 20 is added for this reply only.
  // 330 of 400 is 82.5 percent, which rounds to 83.
  balance = l.ok("school_get_student_term_fee_balance_cmd", "{\"studentId\":\"" + student + "\",\"additionalPayment\":20}");
  EXPECT_EQ(text_of(balance.at("paidThisTerm")) + " " + text_of(balance.at("percentPaid")), "330.0 83");
}

// The share paid is capped while still a fraction: a payment far beyond the
// fees of 400 is 100 percent, never a whole number out of range.
TEST_F(FeesTest, PercentPaidIsCappedBeforeItIsAWholeNumber) {
  struct Case {
    const char* additional;
    const char* percent;
  };
  // Nothing has been paid in this test, so the additional amount is the whole paid figure. 399 of
  // 400 is 99.75 percent and rounds to 100, and a negative amount is held at 0.
  for (auto c : {Case{"200", "50"}, {"399", "100"}, {"1e20", "100"}, {"1.7e308", "100"}, {"9.3e18", "100"},
                 {"0", "0"}, {"-1e20", "0"}}) {
    json::value balance = l.ok("school_get_student_term_fee_balance_cmd",
                               "{\"studentId\":\"" + student + "\",\"additionalPayment\":" + c.additional + "}");
    EXPECT_EQ(text_of(balance.at("percentPaid")), c.percent) << c.additional;
  }
}

// An overpaid term: $500 on fees of $400 leaves nothing owed and $100 of
// credit on the payment, the receipt and the student's row.
TEST_F(FeesTest, AnOverpaymentIsCreditEverywhere) {
  json::value tx = pay(R"({"type":"sale","amount":500,"paymentTypeId":"tuition-fees","studentId":")" + student + R"("})");
  EXPECT_EQ(text_of(tx.at("termFeesRemaining")) + " " + text_of(tx.at("termFeesCredit")), "0.0 100.0");
  // The receipt works the figures out from the stored payments and must agree with those written
  // on the payment itself.
  json::value info = l.ok("school_get_receipt_fee_info_cmd", R"({"studentId":")" + student + R"("})");
  EXPECT_EQ(text_of(info.at("termFeesPaid")) + " " + text_of(info.at("termFeesCredit")), "500.0 100.0");
  json::array rows = l.list("school_get_students_with_balances_cmd");
  ASSERT_EQ(rows.size(), 1u);
  const json::value& b = rows[0].at("feeBalance");
  EXPECT_EQ(text_of(b.at("remainingBalance")) + " " + text_of(b.at("creditBalance")), "0.0 100.0");
}

TEST_F(FeesTest, SnapshotIsABareReplyAndUnreadableCollectionsAreFailures) {
  pay(R"({"type":"sale","amount":100,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  std::string id = str(l.docs("cashier_transactions")[0], "_id");
  // 100 stored plus 50 additional is 150, or 37.5 percent, rounded to 38. The whole text is
  // compared, so a renamed, added or missing field fails here; without an overpayment there is no
  // credit field.
  EXPECT_EQ(snapshot(R"(,"additionalPayment":50)"),
            R"({"balance":{"className":"Grade 4 Blue","feesPerTerm":400.0,"hasClassFees":true,"paidThisTerm":150.0,)"
            R"("percentPaid":38,"remainingBalance":250.0,"studentName":"Tino Moyo","studentNumber":")" +
                str(l.docs("school_students")[0], "studentNumber") + R"(","termId":")" + term.id +
                R"(","termLabel":")" + term.label + R"(","termShortLabel":")" + term.short_label +
                R"("},"schoolTermId":")" + term.id + R"(","schoolTermLabel":")" + term.label +
                R"(","termFeesPaid":150.0,"termFeesRemaining":250.0,"termFeesTotal":400.0})");
  // Leaving out the only payment brings the paid figure to 0, so a transaction already stored need
  // not be counted twice when its own snapshot is built.
  EXPECT_NE(snapshot(",\"excludeTxId\":\"" + id + "\"").find("\"termFeesPaid\":0.0"), std::string::npos);
  // An unknown student gives a bare null, but another organisation rejects the call itself, as
  // there is no wrapper to hold an error.
  EXPECT_EQ(l.reply_text("school_build_fee_snapshot_cmd", "{\"input\":{\"orgId\":\"" + org + "\",\"studentId\":\"x\"}}"),
            "null");
  EXPECT_EQ(l.rejection("school_build_fee_snapshot_cmd", R"({"input":{"orgId":"other","studentId":"x"}})"),
            "Cannot access another organization");
  // For an unknown student the receipt succeeds with no data, while the balance command further
  // down fails.
  EXPECT_EQ(l.reply_text("school_get_receipt_fee_info_cmd", R"({"studentId":"x"})"), R"({"success":true,"data":null})");
  json::value info = l.ok("school_get_receipt_fee_info_cmd", "{\"studentId\":\"" + student + "\"}");
  // Five matches the snapshot's fields without the nested balance: term id, term label, and the
  // fees' total, paid and remaining amounts.
  EXPECT_EQ(info.get_object().size(), 5u);
  EXPECT_EQ(l.fail("school_get_student_term_fee_balance_cmd", R"({"studentId":"x"})"), "Student not found");

  // An unreadable collection must not look like an unknown student: the snapshot has to reject
  // instead of answering null, and the balance error must differ from "Student not found".
  l.corrupt("school_classes");
  EXPECT_FALSE(l.rejection("school_build_fee_snapshot_cmd", "{\"input\":{\"orgId\":\"" + org + "\",\"studentId\":\"" +
                                                                student + "\"}}").empty());
  EXPECT_NE(l.fail("school_get_student_term_fee_balance_cmd", "{\"studentId\":\"" + student + "\"}"), "Student not found");
  EXPECT_NE(l.fail("school_get_students_with_balances_cmd"), "");
  // The classes are made readable again first, so the failures that follow can only come from the
  // students.
  l.uncorrupt("school_classes");
  l.corrupt("school_students");
  EXPECT_NE(l.fail("school_get_student_term_fee_balance_cmd", "{\"studentId\":\"" + student + "\"}"), "Student not found");
  EXPECT_NE(l.fail("school_create_student_cmd", R"({"input":{"firstName":"A","lastName":"B"}})"), "");
}

TEST_F(FeesTest, StudentsWithBalancesAndTheDashboard) {
  l.ok("school_update_settings_cmd", R"({"input":{"enabledLevels":["primary","tertiary"],"institutionName":"Hill"}})");
  // The capital in Active matters: this student is listed and adds to the total, but is not
  // counted among the active ones.
  create_student(R"({"firstName":"A","lastName":"Free","classId":"nofee","status":"Active"})");
  create_student(R"({"firstName":"T","lastName":"Uni","educationLevel":"tertiary"})");
  pay(R"({"type":"sale","amount":100,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  pay(R"({"type":"refund","amount":30,"paymentTypeId":"tuition-fees","studentId":")" + student + "\"}");
  pay(R"({"type":"sale","amount":999,"description":"not school"})");
  json::array txs = l.docs("cashier_transactions");
  // Added straight to the store to keep its isSchoolPayment at false. It has no student, so it
  // belongs to the school's fees but to nobody's balance, and its date is copied so that it falls
  // in the same month.
  txs.push_back(json::parse(R"({"_id":"late","orgId":")" + org +
                            R"(","paymentTypeId":"tuition-fees","isSchoolPayment":false,"amount":20,"createdAt":")" +
                            str(txs[0], "createdAt") + "\"}").value());
  l.put_docs("cashier_transactions", txs);

  json::array rows = l.list("school_get_students_with_balances_cmd", R"({"filters":null})");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(str(rows[0], "lastName") + str(rows[1], "lastName") + str(rows[2], "lastName"), "FreeMoyoUni");
  EXPECT_EQ(text_of(rows[0].at("feeBalance").at("hasClassFees")) + str(rows[0], "educationLevel"), "falseprimary");
  // 100 less the refund of 30 is 70; the 20 without a student is not in it.
  EXPECT_EQ(text_of(rows[1].at("feeBalance").at("paidThisTerm")) + str(rows[1].at("feeBalance"), "className"),
            "70.0Grade 4 Blue");
  EXPECT_EQ(str(rows[2], "educationLevel"), "tertiary");

  // This month's fees are 100 - 30 + 20 = 90 from three school payments, the refund being one of
  // them and the 999 sale not. The students per level count active ones only, so primary shows 1
  // although two of the three students are primary. The class without a level is counted as
  // primary.
  EXPECT_EQ(l.reply_text("school_get_dashboard_stats_cmd"),
            R"({"success":true,"data":{"activeStudents":2,"byLevel":[{"classes":2,"level":"primary","students":1},)"
            R"({"classes":0,"level":"tertiary","students":1}],"classCount":2,"enabledLevels":["primary","tertiary"],)"
            R"("feesThisMonth":90.0,"institutionName":"Hill","schoolPayments":3,"totalStudents":3}})");
  EXPECT_EQ(l.fail("school_get_dashboard_stats_cmd", R"({"orgId":"other"})"), "Cannot access another organization");

  // A second school on the same computer sees none of it.
  l.sign_up("head@other.test", "Other School");
  // The second sign-up is now the session, and a null orgId means its own school. Having saved no
  // settings, it gets null for the name.
  json::value other = l.ok("school_get_dashboard_stats_cmd", R"({"orgId":null})");
  EXPECT_EQ(text_of(other.at("totalStudents")) + text_of(other.at("schoolPayments")) + text_of(other.at("institutionName")),
            "00null");
  EXPECT_TRUE(l.list("school_get_students_with_balances_cmd").empty());
  EXPECT_TRUE(l.list("school_get_classes_cmd").empty());
  // Even the exact id of a student in the first school is not found from here.
  EXPECT_EQ(l.fail("school_get_student_term_fee_balance_cmd", "{\"studentId\":\"" + student + "\"}"), "Student not found");
}

}  // namespace
}  // namespace vk::testing
