// The argument records: object and array forms, presences, kinds and the
// exact refusal details.
#include <gtest/gtest.h>

#include "bridge/records.hpp"

namespace vk::bridge {
namespace {

// Reads argument records from JSON text and checks either the refusal detail or the values that
// were bound. Both helpers parse the text and call read_record: outcome reduces the result to "ok"
// or the error text, while read_ok returns the record for inspection. The table pairs an instance
// of outcome with an input and the expected text, which fixes the order in which problems are
// found. The last test looks at the fields themselves, to show what absent, null and defaulted
// members turn into.
json::value parse(std::string_view text) { return json::parse(text).value(); }

// On a refusal this records a failure and returns a default-constructed record, so the checks that
// follow still run. The record type must therefore be default constructible.
template <class R>
R read_ok(std::string_view text) {
  auto r = read_record<R>(parse(text));
  EXPECT_TRUE(r.ok()) << text << ": " << (r ? "" : r.error());
  return r ? std::move(r).value() : R{};
}

// Flattening the result to a string gives every record type the same function signature, which
// lets a single table cover them all.
template <class R>
std::string outcome(std::string_view text) {
  auto r = read_record<R>(parse(text));
  return r ? "ok" : r.error();
}

struct RecordCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of letters,
  // digits and underscores only.
  const char* name;
  // Points to an instance of outcome, which is where the row chooses its record type.
  std::string (*read)(std::string_view);
  const char* input;
  const char* expected;  // "ok" or the refusal detail
};

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, ReadsOrRefuses) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(c.read(c.input), c.expected) << c.input;
}

// In object form members are checked in key order before absent ones are reported: with
// {"orderId":7,"method":3} the 3 is refused first. In array form a refusal for too few elements
// gives the position of the first one that is neither present nor defaulted.
// BuildSchoolFeeSnapshotInput with ["o","s"] thus reports length 3, not 2, because the third
// element has a default and the fourth does not. A default covers absence only, so null is refused
// for a defaulted number, boolean or u64, while optional members accept it.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordTest,
    ::testing::Values(
        // Object form: ascending key order decides which problem is found first.
        RecordCase{"only_order_id", outcome<CompletePosOrderInput>, R"({"orderId":"o"})", "missing field `method`"},
        RecordCase{"method_sorts_first", outcome<CompletePosOrderInput>, R"({"orderId":7,"method":3})",
                   "invalid type: integer `3`, expected a string"},
        RecordCase{"bad_member_before_missing", outcome<UserProfileInput>, R"({"phone":1})",
                   "invalid type: integer `1`, expected a string"},
        RecordCase{"unknown_keys_passed_over", outcome<CompletePosOrderInput>,
                   R"({"orderId":"o","method":"m","Zeta":{"x":[1]},"aaa":null})", "ok"},
        RecordCase{"case_differs", outcome<CompletePosOrderInput>, R"({"orderID":"o","method":"m"})",
                   "missing field `orderId`"},
        RecordCase{"null_record", outcome<CompletePosOrderInput>, "null",
                   "invalid type: null, expected struct CompletePosOrderInput"},
        RecordCase{"string_record", outcome<ReportsPageInput>, R"("month")",
                   "invalid type: string \"month\", expected struct ReportsPageInput"},
        RecordCase{"number_record", outcome<OfflineJoinRequestInput>, "5",
                   "invalid type: integer `5`, expected struct OfflineJoinRequestInput"},
        // Array form.
        RecordCase{"two_texts", outcome<CompletePosOrderInput>, R"(["o","m"])", "ok"},
        RecordCase{"one_text", outcome<CompletePosOrderInput>, R"(["o"])",
                   "invalid length 1, expected struct CompletePosOrderInput with 3 elements"},
        RecordCase{"four_elements", outcome<CompletePosOrderInput>, R"(["o","m",null,1])",
                   "invalid length 4, expected fewer elements in array"},
        RecordCase{"empty_array_two_optionals", outcome<SchoolClassesFilters>, "[]",
                   "invalid length 0, expected struct SchoolClassesFilters with 2 elements"},
        RecordCase{"one_element_word", outcome<ReportsPageInput>, "[]",
                   "invalid length 0, expected struct ReportsPageInput with 1 element"},
        RecordCase{"pair_keeps_own_name", outcome<SchoolBalancesFilters>, "[]",
                   "invalid length 0, expected struct SchoolBalancesFilters with 1 element"},
        RecordCase{"defaulted_before_missing", outcome<BuildSchoolFeeSnapshotInput>, R"(["o","s"])",
                   "invalid length 3, expected struct BuildSchoolFeeSnapshotInput with 4 elements"},
        RecordCase{"defaulted_then_missing", outcome<BuildSchoolFeeSnapshotInput>, R"(["o","s",1])",
                   "invalid length 3, expected struct BuildSchoolFeeSnapshotInput with 4 elements"},
        RecordCase{"optional_needs_element", outcome<InitiatePosPaynowPaymentInput>, R"(["o",5])",
                   "invalid length 2, expected struct InitiatePosPaynowPaymentInput with 4 elements"},
        RecordCase{"optional_elements_null", outcome<InitiatePosPaynowPaymentInput>, R"(["o",5,null,null])", "ok"},
        RecordCase{"bulk_empty", outcome<BulkUpsertOptions>, "[]", "ok"},
        RecordCase{"bulk_two", outcome<BulkUpsertOptions>, "[true,false]",
                   "invalid length 2, expected fewer elements in array"},
        // Presences with null.
        RecordCase{"defaulted_number_null", outcome<BuildSchoolFeeSnapshotInput>,
                   R"({"orgId":"o","studentId":"s","additionalPayment":null})", "invalid type: null, expected f64"},
        RecordCase{"defaulted_bool_null", outcome<BulkUpsertOptions>, R"({"updateExisting":null})",
                   "invalid type: null, expected a boolean"},
        RecordCase{"defaulted_text_null", outcome<CompletePosOrderInput>, R"({"orderId":"o","method":"m","reference":null})",
                   "ok"},
        RecordCase{"required_null", outcome<CreateJoinRequestInput>, R"({"orgId":null})", "invalid type: null, expected a string"},
        // Kinds.
        RecordCase{"limit_null", outcome<StockMovementFilters>, R"({"limit":null})", "invalid type: null, expected u64"},
        RecordCase{"limit_fraction", outcome<StockMovementFilters>, R"({"limit":2.5})",
                   "invalid type: floating point `2.5`, expected u64"},
        RecordCase{"limit_negative", outcome<StockMovementFilters>, R"({"limit":-1})",
                   "invalid value: integer `-1`, expected u64"},
        RecordCase{"both_keys", outcome<StockMovementFilters>, R"({"type":"IN","movementType":"OUT"})",
                   "duplicate field `movementType`"},
        RecordCase{"decimals_too_big", outcome<CurrencyInput>, R"({"code":"X","symbol":"x","decimals":9223372036854775808})",
                   "invalid value: integer `9223372036854775808`, expected i64"},
        RecordCase{"months_negative", outcome<MonthlyTrendsInput>, R"({"months":-2})",
                   "invalid value: integer `-2`, expected u64"},
        RecordCase{"amount_text", outcome<InitiatePosPaynowPaymentInput>, R"({"orgId":"o","amount":"5"})",
                   "invalid type: string \"5\", expected f64"},
        RecordCase{"modules_element", outcome<UpdateUserModulesInput>, R"({"userId":"u","allowedModules":[1]})",
                   "invalid type: integer `1`, expected a string"},
        RecordCase{"modules_null", outcome<UpdateUserAllowedModulesInput>, R"({"userId":"u","allowedModules":null})",
                   "invalid type: null, expected a sequence"},
        RecordCase{"optional_record_bad_field", outcome<SyncLocalOrgInput>, R"({"companyName":5})",
                   "invalid type: integer `5`, expected a string"},
        RecordCase{"requested_at_fraction", outcome<OfflineJoinRequestInput>, R"(["c","u","e","n","s",1.5])",
                   "invalid type: floating point `1.5`, expected i64"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Records, DefaultsAndOptionalsHoldWhatTheyShould) {
  // The key "type" fills movementType, so the two keys are names for one field. That is why the
  // table row giving both is refused as a duplicate.
  auto stock = read_ok<StockMovementFilters>(R"({"type":"OUT","limit":20})");
  EXPECT_EQ(stock.movementType, "OUT");
  EXPECT_FALSE(stock.itemId);
  EXPECT_EQ(stock.limit, 20u);
  // Array elements follow the field order itemId, movementType, limit. The null leaves
  // movementType empty, and the missing third element falls back to 100.
  stock = read_ok<StockMovementFilters>(R"(["item",null])");
  EXPECT_EQ(stock.itemId, "item");
  EXPECT_FALSE(stock.movementType);
  EXPECT_EQ(stock.limit, 100u);
  EXPECT_EQ(read_ok<StockMovementFilters>("{}").limit, 100u);

  auto sync = read_ok<SyncInventoryToPosInput>(R"({"inventoryItemId":"i","categoryId":"c"})");
  // An absent options member and an explicit null both end as JSON null, so code using the record
  // cannot tell them apart.
  EXPECT_TRUE(sync.options.is_null());
  sync = read_ok<SyncInventoryToPosInput>(R"({"inventoryItemId":"i","categoryId":"c","options":{"b":1,"a":null}})");
  // The nested value is kept as it was given, including its null member; only the keys come out
  // sorted.
  EXPECT_EQ(json::to_text(sync.options), R"({"a":null,"b":1})");
  sync = read_ok<SyncInventoryToPosInput>(R"(["i","c",null])");
  EXPECT_TRUE(sync.options.is_null());

  // The third element may be left out because reference has a default. An optional member without
  // one would need an explicit null in its place, as the InitiatePosPaynowPaymentInput rows show.
  auto order = read_ok<CompletePosOrderInput>(R"(["o","m"])");
  EXPECT_EQ(order.orderId, "o");
  EXPECT_EQ(order.method, "m");
  EXPECT_FALSE(order.reference);
  EXPECT_EQ(read_ok<CompletePosOrderInput>(R"(["o","m","r"])").reference, "r");

  auto pay = read_ok<InitiatePosPaynowPaymentInput>(R"({"orgId":"o","amount":5,"msisdn":null})");
  // The integer 5 is accepted for a floating point field and converted to 5.0, whereas the string
  // "5" is refused.
  EXPECT_EQ(pay.amount, 5.0);
  EXPECT_FALSE(pay.msisdn);

  EXPECT_EQ(read_ok<BuildSchoolFeeSnapshotInput>(R"({"orgId":"o","studentId":"s"})").additionalPayment, 0.0);
  EXPECT_EQ(read_ok<BuildSchoolFeeSnapshotInput>(R"(["o","s",2.5,"t"])").excludeTxId, "t");
  EXPECT_FALSE(read_ok<BulkUpsertOptions>("[]").updateExisting);
  EXPECT_TRUE(read_ok<BulkUpsertOptions>("[true]").updateExisting);
  // The field is a signed integer and no lower limit is applied when reading, so code that uses
  // decimals has to expect negative numbers.
  EXPECT_EQ(read_ok<CurrencyInput>(R"({"code":"X","symbol":"x","decimals":-2})").decimals, -2);
  // This is the largest unsigned 64-bit value. It must arrive unchanged, which would fail if the
  // number passed through a signed integer or a double on its way.
  EXPECT_EQ(read_ok<CashierTransactionFiltersInput>(R"({"limit":18446744073709551615})").limit,
            std::optional<std::uint64_t>(18446744073709551615ull));
  // An empty string is a present value and satisfies a required field; reading does not check that
  // it has content.
  EXPECT_EQ(read_ok<UserProfileInput>(R"({"firstName":"","lastName":"L"})").firstName, "");

  // The keys are given in a different order from the array form of the record, which has no effect
  // on an object, while the list itself keeps its order.
  auto modules = read_ok<UpdateUserModulesInput>(R"({"allowedModules":["pos","hr"],"userId":"u"})");
  EXPECT_EQ(modules.allowedModules, (std::vector<std::string>{"pos", "hr"}));

  // An empty object is accepted because both members may be absent by name. The empty array is
  // refused for the same record, since each position must be filled there, if only with null.
  auto classes = read_ok<SchoolClassesFilters>("{}");
  EXPECT_FALSE(classes.orgId);
  EXPECT_FALSE(classes.educationLevel);
}

}  // namespace
}  // namespace vk::bridge
