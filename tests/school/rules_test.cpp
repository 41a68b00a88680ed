/*
 * Checks the school rules as plain functions, without commands or storage: which education levels
 * are enabled, which term a moment or payment belongs to, what a student has paid and still owes,
 * and how student numbers are formed. The parts build on each other. A moment gives a term, the
 * term selects the payments that count, their total feeds the balance, and the balance is compared
 * as text. Most tests are tables whose failing row is printed with its input.
 */
#include <gtest/gtest.h>

#include "school/fees.hpp"
#include "school/levels.hpp"
#include "school/students.hpp"
#include "school/terms.hpp"
#include "store/time.hpp"
#include "support/command_harness.hpp"

namespace vk::school {
namespace {

using testing::text_of;

json::value parse(const std::string& text) { return json::parse(text).value(); }

// Puts a space after each entry, the last included, so the expected texts must end in one too.
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + " ";
  return out;
}

// Entries must match a level exactly, so "Primary", 5 and " primary" are dropped, as is the
// repeated "tertiary". The remaining levels keep the order in which they were given. An empty
// list, or a value that is no list, enables all three.
TEST(SchoolLevels, EnabledLevelsAreCleanedAndDefaultsFallBack) {
  struct Case { const char* input; const char* want; } cases[] = {
      {R"(["tertiary","primary","tertiary","Primary",5," primary"])", "tertiary primary "},
      {"[]", "primary high_school tertiary "},
      {"null", "primary high_school tertiary "},
      {R"("primary")", "primary high_school tertiary "},
      {R"(["high_school"])", "high_school "},
  };
  for (const auto& c : cases) {
    json::value v = parse(c.input);
    EXPECT_EQ(joined(parse_enabled_levels(&v)), c.want) << c.input;
  }
  // A null pointer stands for a missing setting and is handled like a JSON null.
  EXPECT_EQ(joined(parse_enabled_levels(nullptr)), "primary high_school tertiary ");
  EXPECT_EQ(normalize_education_level("tertiary", "high_school"), "tertiary");
  // An unknown level gives way to the fallback, and a fallback that is itself unknown gives way to
  // "primary".
  EXPECT_EQ(normalize_education_level("Tertiary", "high_school"), "high_school");
  EXPECT_EQ(normalize_education_level(std::nullopt, "university"), "primary");
}

// Adds 999 milliseconds to any text longer than 20 characters, so a fraction may only be written
// as .999Z here. "2025-05-01T00:00:00" has 19 characters and gets nothing added.
std::int64_t at(const char* iso) { return *store::parse_iso_millis(iso) + (std::string(iso).size() > 20 ? 999 : 0); }

TEST(SchoolTerms, MomentsFallInTheirTermWithFourDigitYears) {
  // The rows sit on both sides of a term's edge: the last millisecond of April is still term 1,
  // and the next one starts term 2. Time 0 gives the year 1970.
  struct Case { std::int64_t ms; const char* id; const char* label; const char* shortLabel; } cases[] = {
      {at("2025-04-30T23:59:59.999Z"), "2025-T1", "Term 1 · Jan–Apr 2025", "T1 2025"},
      {at("2025-05-01T00:00:00"), "2025-T2", "Term 2 · May–Aug 2025", "T2 2025"},
      {at("2025-12-31T23:59:59.999Z"), "2025-T3", "Term 3 · Sep–Dec 2025", "T3 2025"},
      {0, "1970-T1", "Term 1 · Jan–Apr 1970", "T1 1970"},
  };
  for (const auto& c : cases) {
    SchoolTerm t = school_term_for_time(c.ms);
    EXPECT_EQ(t.id + "|" + t.label + "|" + t.short_label, std::string(c.id) + "|" + c.label + "|" + c.shortLabel);
  }
  SchoolTerm t1 = school_term_for_time(at("2025-02-10T00:00:00"));
  EXPECT_EQ(t1.start, at("2025-01-01T00:00:00"));
  // The end is the last millisecond inside the term, not the first of the next, so comparisons
  // with it have to include it.
  EXPECT_EQ(t1.end, at("2025-04-30T23:59:59.999Z"));
  EXPECT_EQ(school_term_for_time(at("2025-10-01T00:00:00")).end, at("2025-12-31T23:59:59.999Z"));
}

TEST(SchoolTerms, SchoolFeeTypesAndWhatCountsTowardTermFees) {
  // The two answers are independent. Transport and uniform are school payment types but don't
  // count toward term fees, while a payment without any type counts although it is no school type.
  // Case and hyphens don't matter, as "UNIFORM-FEE" shows.
  struct Case { const char* tx; bool school; bool counts; } cases[] = {
      {R"({"paymentTypeId":"Tuition-Fees"})", true, true},
      {R"({"paymentType":"Bus Transport"})", true, false},
      {R"({"paymentType":"School Fees"})", true, true},
      {R"({"paymentTypeId":"tuition","paymentType":""})", false, true},
      {R"({})", false, true},
      {R"({"paymentTypeId":"transport"})", true, false},
      {R"({"paymentType":"Uniform shop"})", true, false},
      {R"({"paymentTypeId":"UNIFORM-FEE"})", true, false},
  };
  for (const auto& c : cases) {
    json::value tx = parse(c.tx);
    // A missing field comes back as a null pointer and is passed on as an empty optional, which
    // keeps it distinct from an empty text.
    const auto* id = json::find_string(tx, "paymentTypeId");
    const auto* name = json::find_string(tx, "paymentType");
    EXPECT_EQ(is_school_fee_payment_type(id ? std::optional<std::string_view>(*id) : std::nullopt,
                                         name ? std::optional<std::string_view>(*name) : std::nullopt),
              c.school)
        << c.tx;
    EXPECT_EQ(counts_toward_term_fees(tx), c.counts) << c.tx;
  }
}

TEST(SchoolTerms, APaymentNamingItsYearBelongsToThatYearsTermOnly) {
  const SchoolTerm t1 = school_term_for_time(at("2025-02-01T00:00:00"));
  // An id with this term's number but another year settles the matter, even when the payment is
  // flagged as a school payment. With no id or label and an unreadable creation time, the
  // isSchoolPayment flag decides.
  struct Case { const char* tx; bool in; } cases[] = {
      {R"({"schoolTermId":"2025-T1"})", true},
      // last year's first term never counts toward this year's
      {R"({"schoolTermId":"2024-T1","createdAt":"2024-02-01T00:00:00.000Z","isSchoolPayment":true})", false},
      {R"({"schoolTermId":"2024-T1","schoolTermLabel":"Term 1 · Jan–Apr 2024","isSchoolPayment":true})", false},
      // a year-given id of another term is still placed by its creation time
      {R"({"schoolTermId":"2025-T2","createdAt":"2025-03-01T00:00:00.000Z"})", true},
      {R"({"schoolTermId":"2025-T2","createdAt":"2025-08-01T00:00:00.000Z"})", false},
      // without a year the number and label rules apply
      {R"({"schoolTermId":"T1"})", true},
      {R"({"schoolTermLabel":"T1 2024"})", true},
      {R"({"schoolTermLabel":"Term 1 · Jan–Apr 2024"})", true},
      {R"({"createdAt":"nonsense","isSchoolPayment":true})", true},
      {R"({"createdAt":"nonsense","isSchoolPayment":false})", false},
      {R"({"createdAt":"nonsense"})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(payment_in_term(parse(c.tx), t1), c.in) << c.tx;
}

TEST(SchoolTerms, TermTotalsAreSignedAndSkipOtherStudentsTypesAndTheExcluded) {
  const SchoolTerm t1 = school_term_for_time(at("2025-02-01T00:00:00"));
  // The sign comes from the type and not from the amount: a adds 100, the deposit b adds 20
  // despite its minus, and the refund c takes off 30, which makes 90. The others drop out for
  // their payment type, a text amount, another student, a missing school flag or last year's term.
  json::array txs = parse(R"([
    {"_id":"a","isSchoolPayment":true,"studentId":"s1","type":"sale","amount":100,"schoolTermId":"2025-T1"},
    {"_id":"b","isSchoolPayment":true,"studentId":{"$oid":"s1"},"type":"deposit","amount":-20,"schoolTermId":"2025-T1"},
    {"_id":"c","isSchoolPayment":true,"studentId":"s1","type":"refund","amount":30,"schoolTermId":"2025-T1"},
    {"_id":"d","isSchoolPayment":true,"studentId":"s1","paymentTypeId":"transport","amount":50,"schoolTermId":"2025-T1"},
    {"_id":"e","isSchoolPayment":true,"studentId":"s1","amount":"50","schoolTermId":"2025-T1"},
    {"_id":"f","isSchoolPayment":true,"studentId":"s2","amount":70,"schoolTermId":"2025-T1"},
    {"_id":"g","isSchoolPayment":false,"studentId":"s1","amount":70,"schoolTermId":"2025-T1"},
    {"_id":"h","isSchoolPayment":true,"studentId":"s1","amount":40,"schoolTermId":"2024-T1"}])")
                      .get_array();
  EXPECT_EQ(term_payment_total(txs, "s1", t1, std::nullopt), 90);
  // Leaving out payment a gives 20 - 30 = -10. The total itself may be negative; only the balance
  // limits it to 0.
  EXPECT_EQ(term_payment_total(txs, "s1", t1, std::string("a")), -10);
}

TEST(SchoolFees, BalanceFiguresClampPaidAndRoundThePercentage) {
  const SchoolTerm t1 = school_term_for_time(at("2025-02-01T00:00:00"));
  // Makes a list with a single payment of the given type for s1 in term 1, or an empty list when
  // the amount is 0.
  auto paid_of = [&](double amount, const char* type) {
    json::array a;
    json::object tx;
    tx["isSchoolPayment"] = true;
    tx["studentId"] = "s1";
    tx["schoolTermId"] = "2025-T1";
    tx["amount"] = amount;
    tx["type"] = type;
    if (amount != 0) a.push_back(std::move(tx));
    return a;
  };
  // Each expected text holds paid, remaining, percentage and credit, with "-" for no credit.
  // Paying 1 of 200 is 0.5% and rounds up to 1. In the refund row the stored total of -40 is first
  // raised to 0 and only then gets the extra 10, so 10 is paid; adding first would give 0. With
  // fees of 0, the whole 50 becomes credit.
  struct Case { double fees; double stored; const char* type; double extra; const char* want; } cases[] = {
      {400, 150, "sale", 50, "200.0 200.0 50 -"},
      {300, 100, "sale", 0, "100.0 200.0 33 -"},
      {300, 250, "sale", 0, "250.0 50.0 83 -"},
      {200, 1, "sale", 0, "1.0 199.0 1 -"},
      // paid beyond the fees: nothing remains and the rest is the student's credit
      {100, 180, "sale", 0, "180.0 0.0 100 80.0"},
      {380, 500, "sale", 0, "500.0 0.0 100 120.0"},
      {380, 300, "sale", 80, "380.0 0.0 100 -"},
      {100, 0, "sale", -20, "0.0 100.0 0 -"},
      {100, 40, "refund", 10, "10.0 90.0 10 -"},
      // a refund about to be stored lowers what was paid, never below 0
      {500, 300, "sale", -120, "180.0 320.0 36 -"},
      {500, 100, "sale", -120, "0.0 500.0 0 -"},
      {0, 50, "sale", 0, "50.0 0.0 0 50.0"},
  };
  for (const auto& c : cases) {
    json::object b = term_fee_balance(c.fees, paid_of(c.stored, c.type), "s1", t1, c.extra, std::nullopt, {});
    // The creditBalance key is absent, not zero, when nothing was overpaid, so its presence is
    // tested before it is read.
    EXPECT_EQ(text_of(b["paidThisTerm"]) + " " + text_of(b["remainingBalance"]) + " " + text_of(b["percentPaid"]) +
                  " " + (b.contains("creditBalance") ? text_of(b["creditBalance"]) : "-"),
              c.want)
        << c.fees << " " << c.stored << " " << c.extra;
  }
  // With no fees there is nothing to divide by, so the percentage is 0 and hasClassFees is false.
  // Amounts are written as decimals and the percentage as a whole number.
  json::object none = term_fee_balance(0, {}, "s1", t1, 0, std::nullopt, {std::string("Grade 1"), std::nullopt, {}});
  EXPECT_EQ(text_of(json::value(none)),
            R"({"className":"Grade 1","feesPerTerm":0.0,"hasClassFees":false,"paidThisTerm":0.0,"percentPaid":0,)"
            R"("remainingBalance":0.0,"termId":"2025-T1","termLabel":"Term 1 · Jan–Apr 2025","termShortLabel":"T1 2025"})");
}

// The same time, attempt and year must give the same number, while a second attempt at the same
// time gives a different one, so a number already taken can be passed over. The year fills two
// digits, so 5 is written as "05".
TEST(StudentNumbers, CandidatesFollowTheGenerator) {
  EXPECT_EQ(student_number_candidate(1797206400000, 0, 26), "ST261183R");
  EXPECT_EQ(student_number_candidate(1797206400000, 1, 26), "ST263028N");
  EXPECT_EQ(student_number_candidate(0, 0, 5).substr(0, 4), "ST05");
}

}  // namespace
}  // namespace vk::school
