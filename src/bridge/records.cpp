// The argument records, each declared as a table of fields read by one
// generic reader. A field's kind follows from its member's type; its
// presence decides what an absent member or a short array gives:
//   required:  "missing field `{}`" / "invalid length {i}, expected struct R with N elements"
//   optional:  none (the array form still needs the element)
//   defaulted: the member's default from the record's initialiser
// A null value gives none for an optional member, null for a JSON value and
// an invalid type for everything else.
#include "bridge/records.hpp"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <variant>

namespace vk::bridge {

namespace {

enum class Presence { Required, Optional, Defaulted };

// A pointer to a member of one of the kinds the records use; the alternative held selects the
// conversion in read_field. A record with a member of another type, say an optional double, needs
// a new alternative here, and a branch in read_kind if its value type has none.
template <class R>
using Member = std::variant<std::string R::*, OptText R::*, std::vector<std::string> R::*, std::uint64_t R::*,
                            std::optional<std::uint64_t> R::*, std::int64_t R::*, double R::*, bool R::*,
                            json::value R::*>;

// One row of a record's table. It stays a plain aggregate so that a row can be written as a braced
// list of key, member, presence and, where wanted, the second key.
template <class R>
struct Field {
  std::string_view key;
  Member<R> member;
  Presence presence = Presence::Required;
  std::string_view alt = {};  // a second key filling the same field
};

// Tells optional members apart at compile time, since they alone turn a null into none.
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Picks the JSON reader from the member's type while compiling. The last branch's condition
// depends on T, so it stops the build only for a type that really reaches it.
template <class T>
Result<T> read_kind(const json::value& v) {
  if constexpr (std::is_same_v<T, std::string>) return json::read_string(v);
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return json::read_string_list(v);
  else if constexpr (std::is_same_v<T, std::uint64_t>) return json::read_unsigned(v);
  else if constexpr (std::is_same_v<T, std::int64_t>) return json::read_signed(v);
  else if constexpr (std::is_same_v<T, double>) return json::read_number(v);
  else if constexpr (std::is_same_v<T, bool>) return json::read_bool(v);
  else static_assert(sizeof(T) == 0, "no reader for this field kind");
}

// Reads one member or element value into the record; the error is the detail.
template <class R>
Status read_field(R& out, const Field<R>& f, const json::value& v) {
  // The lambda is compiled once for each alternative of Member, and the type of out.*member
  // settles which branch is kept.
  return std::visit(
      [&](auto member) -> Status {
        using M = std::remove_reference_t<decltype(out.*member)>;
        // Taken as it stands, null included, so this kind cannot fail.
        if constexpr (std::is_same_v<M, json::value>) {
          out.*member = v;
          return {};
        } else if constexpr (is_optional<M>::value) {
          // Null has to be caught before read_kind, which would refuse it as it does for a plain
          // member.
          if (v.is_null()) {
            out.*member = std::nullopt;
            return {};
          }
          auto r = read_kind<typename M::value_type>(v);
          if (!r) return std::move(r).take_error();
          out.*member = std::move(r).value();
          return {};
        } else {
          auto r = read_kind<M>(v);  // null is refused as an invalid type
          if (!r) return std::move(r).take_error();
          out.*member = std::move(r).value();
          return {};
        }
      },
      f.member);
}

// Works in three passes: collect the known members, read them in key order, then look for required
// ones that never came. A wrongly typed member is therefore reported before a missing one: a bad
// `method` in CompletePosOrderInput hides an absent `orderId`.
template <class R>
Result<R> read_object(std::string_view name, std::initializer_list<Field<R>> fields, const json::object& o) {
  // The members that fill a field, examined in ascending key order; the
  // others are never looked at.
  struct Hit {
    // The key and the value pointer refer into the object being read, which outlives the list of
    // hits.
    std::string_view key;
    const json::value* value;
    std::size_t field;
  };
  std::vector<Hit> hits;
  for (const auto& kv : o) {
    std::string_view k = kv.key();
    std::size_t i = 0;
    for (const auto& f : fields) {
      // Without the test for an empty alt, a member whose name is the empty string would match the
      // first field that has no second key.
      if (k == f.key || (!f.alt.empty() && k == f.alt)) {
        hits.push_back({k, &kv.value(), i});
        break;
      }
      ++i;
    }
  }
  // Sorting makes the error reported first independent of the order in which the members were
  // sent.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });

  R out{};
  std::vector<char> seen(fields.size(), 0);
  for (const auto& h : hits) {
    // An initializer_list has no subscript operator, so the row is reached through its begin
    // pointer.
    const Field<R>& f = fields.begin()[h.field];
    // Two hits on one field arise when both of its keys are sent. With "movementType" and "type"
    // together, movementType sorts first and is read; "type" then finds the field seen and gives
    // "duplicate field `movementType`", without its value being looked at.
    if (seen[h.field]) return err("duplicate field `" + std::string(f.key) + "`");
    if (auto s = read_field(out, f, *h.value); !s) return std::move(s).take_error();
    // Set for a null too, so a null sent under one key still makes the other key a duplicate.
    seen[h.field] = true;
  }
  std::size_t i = 0;
  for (const auto& f : fields) {
    // Optional and defaulted fields need no action here: R{} already left them at none or at their
    // initialiser.
    if (f.presence == Presence::Required && !seen[i]) return err("missing field `" + std::string(f.key) + "`");
    ++i;
  }
  return out;
}

// Matches elements to fields by position, so the order of the table's rows is part of the accepted
// format. Second keys play no part here.
template <class R>
Result<R> read_array(std::string_view name, std::initializer_list<Field<R>> fields, const json::array& a) {
  R out{};
  const std::size_t n = fields.size();
  std::size_t i = 0;
  for (const auto& f : fields) {
    if (i < a.size()) {
      if (auto s = read_field(out, f, a[i]); !s) return std::move(s).take_error();
    } else if (f.presence != Presence::Defaulted) {
      return err("invalid length " + std::to_string(i) + ", expected struct " + std::string(name) + " with " +
                 std::to_string(n) + (n == 1 ? " element" : " elements"));
    }
    ++i;
  }
  // Surplus elements are refused, while unknown object keys are passed over. As this comes after
  // the loop, a bad element is reported first; three valid numbers for PageInput give "invalid
  // length 3".
  if (a.size() > n) return err("invalid length " + std::to_string(a.size()) + ", expected fewer elements in array");
  return out;
}

// Chooses the reader by the form of the value; anything but an object or an array, null included,
// is refused with the record's name.
template <class R>
Result<R> read(std::string_view name, std::initializer_list<Field<R>> fields, const json::value& v) {
  if (v.is_object()) return read_object(name, fields, v.get_object());
  if (v.is_array()) return read_array(name, fields, v.get_array());
  return err(json::invalid_type(v, "struct " + std::string(name)));
}

// Short names that keep the table rows below readable; they are local to this source file.
constexpr Presence req = Presence::Required;
constexpr Presence opt = Presence::Optional;
constexpr Presence dflt = Presence::Defaulted;

}  // namespace

// Defines the read_record specialisation of one record. The alias T lets each row write &T::member
// whatever the record is called, and #R puts the struct's name into the refusal texts, so renaming
// a struct changes those texts.
#define VK_RECORD(R, ...)                                      \
  template <>                                                  \
  Result<R> read_record<R>(const json::value& v) {             \
    using T = R;                                               \
    return read<R>(#R, std::initializer_list<Field<R>>{__VA_ARGS__}, v); \
  }

// Keep the rows in the order of the struct's members, since the array form is read in row order.
// On an optional member, opt and dflt differ in that form alone: CompletePosOrderInput accepts two
// elements because `reference` is dflt, whereas an empty array for AnalyticsOrgInput is refused
// with "invalid length 0", its `orgId` being opt.
VK_RECORD(AddMemberToProjectInput, {"projectId", &T::projectId, req}, {"userId", &T::userId, req})
VK_RECORD(AnalyticsOrgInput, {"orgId", &T::orgId, opt})
VK_RECORD(AuditResourceFilterInput, {"orgId", &T::orgId, req}, {"resource", &T::resource, req},
          {"resourceId", &T::resourceId, opt})
VK_RECORD(BudgetAnalyticsInput, {"orgId", &T::orgId, opt}, {"period", &T::period, opt})
VK_RECORD(BuildSchoolFeeSnapshotInput, {"orgId", &T::orgId, req}, {"studentId", &T::studentId, req},
          {"additionalPayment", &T::additionalPayment, dflt}, {"excludeTxId", &T::excludeTxId, opt})
VK_RECORD(BulkUpsertOptions, {"updateExisting", &T::updateExisting, dflt})
VK_RECORD(CashierTransactionFiltersInput, {"orgId", &T::orgId, opt}, {"cashierId", &T::cashierId, opt},
          {"startDate", &T::startDate, opt}, {"endDate", &T::endDate, opt}, {"limit", &T::limit, opt})
VK_RECORD(CompletePosOrderInput, {"orderId", &T::orderId, req}, {"method", &T::method, req},
          {"reference", &T::reference, dflt})
VK_RECORD(CreateJoinRequestInput, {"orgId", &T::orgId, req}, {"userEmail", &T::userEmail, req},
          {"userName", &T::userName, req})
VK_RECORD(CurrencyInput, {"code", &T::code, req}, {"symbol", &T::symbol, req}, {"decimals", &T::decimals, req})
VK_RECORD(DateRangeInput, {"startDate", &T::startDate, opt}, {"endDate", &T::endDate, opt})
VK_RECORD(PageInput, {"page", &T::page, dflt}, {"pageSize", &T::pageSize, dflt})
VK_RECORD(ExpenseViewInput, {"search", &T::search, opt}, {"category", &T::category, opt}, {"status", &T::status, opt},
          {"from", &T::from, opt}, {"to", &T::to, opt}, {"sortKey", &T::sortKey, opt},
          {"direction", &T::direction, opt})
VK_RECORD(FinancialSummaryInput, {"orgId", &T::orgId, opt}, {"startDate", &T::startDate, opt},
          {"endDate", &T::endDate, opt})
VK_RECORD(InitiatePosPaynowPaymentInput, {"orgId", &T::orgId, req}, {"amount", &T::amount, req},
          {"msisdn", &T::msisdn, opt}, {"method", &T::method, opt})
VK_RECORD(MonthlyTrendsInput, {"orgId", &T::orgId, opt}, {"months", &T::months, opt})
VK_RECORD(OfflineJoinRequestInput, {"companyId", &T::companyId, req}, {"userId", &T::userId, req},
          {"userEmail", &T::userEmail, req}, {"userName", &T::userName, req}, {"status", &T::status, req},
          {"requestedAt", &T::requestedAt, req})
VK_RECORD(ProjectsByStatusInput, {"orgId", &T::orgId, req}, {"status", &T::status, req})
VK_RECORD(ReportsPageInput, {"range", &T::range, opt})
VK_RECORD(ReportRangeInput, {"startDate", &T::startDate, opt}, {"endDate", &T::endDate, opt},
          {"custom", &T::custom, dflt})
VK_RECORD(SchoolBalancesFilters, {"orgId", &T::orgId, opt})
VK_RECORD(SchoolClassesFilters, {"orgId", &T::orgId, opt}, {"educationLevel", &T::educationLevel, opt})
VK_RECORD(SchoolStudentsFilters, {"orgId", &T::orgId, opt}, {"status", &T::status, opt})
VK_RECORD(StatusMigrationInput, {"fromStatus", &T::fromStatus, req}, {"toStatus", &T::toStatus, req})
VK_RECORD(StockMovementFilters, {"itemId", &T::itemId, opt}, {"movementType", &T::movementType, opt, "type"},
          {"limit", &T::limit, dflt})
VK_RECORD(SyncInventoryToPosInput, {"inventoryItemId", &T::inventoryItemId, req},
          {"categoryId", &T::categoryId, req}, {"options", &T::options, dflt})
VK_RECORD(SyncLocalOrgInput, {"companyId", &T::companyId, opt}, {"companyName", &T::companyName, opt},
          {"email", &T::email, opt})
VK_RECORD(TasksByStatusInput, {"orgId", &T::orgId, req}, {"status", &T::status, req})
VK_RECORD(UpdateBudgetStatusInput, {"budgetId", &T::budgetId, req}, {"status", &T::status, req},
          {"approvedBy", &T::approvedBy, opt})
VK_RECORD(UpdateUserAllowedModulesInput, {"userId", &T::userId, req},
          {"allowedModules", &T::allowedModules, req})
VK_RECORD(UpdateUserModulesInput, {"userId", &T::userId, req}, {"allowedModules", &T::allowedModules, req})
VK_RECORD(UpsertOverrideFileInput, {"path", &T::path, req}, {"content", &T::content, req},
          {"contentType", &T::contentType, opt})
VK_RECORD(UserProfileInput, {"firstName", &T::firstName, req}, {"lastName", &T::lastName, req},
          {"username", &T::username, opt}, {"phone", &T::phone, opt}, {"imageUrl", &T::imageUrl, opt})

#undef VK_RECORD

}  // namespace vk::bridge
