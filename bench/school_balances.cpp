// The students-with-balances list over 1,000 and 10,000 students with three
// school payments each in the register: the whole command path (session,
// three collection reads, one pass grouping the payments by student, one
// balance per student). Prints the time per student beside the list size,
// so the figures show whether the cost grows with students alone or with
// students times payments.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "auth/signup.hpp"
#include "school/fees.hpp"
#include "school/terms.hpp"
#include "store/file.hpp"
#include "store/time.hpp"
#include "support/temp_root.hpp"

namespace {

using namespace vk;

struct Fixture {
  vk::testing::TempRoot root;
  auth::SessionState session;
  std::string org;
  std::map<std::int64_t, std::pair<json::array, json::array>> sizes;

  Fixture() {
    auth::SignUpPerson person{"bench@school.test", "bench password", std::nullopt, std::string("Bench"), std::nullopt};
    (void)auth::register_owner(root.app(), session, person, "Bench School");
    auto ctx = auth::require_session(root.app(), session);
    org = ctx ? ctx->companyId : "bench-org";
    json::array classes;
    for (int c = 0; c < 20; ++c)
      classes.push_back(json::object{{"_id", "c" + std::to_string(c)}, {"orgId", org}, {"name", "Class " + std::to_string(c)},
                                     {"educationLevel", "primary"}, {"feesPerTerm", 350.0 + c}});
    (void)store::write_docs(root.app(), "school_classes", classes);
  }

  void use(std::int64_t n) {
    auto it = sizes.find(n);
    if (it == sizes.end()) {
      json::array students, txs;
      const std::string term = school::current_school_term().id;
      for (std::int64_t i = 0; i < n; ++i) {
        const std::string id = "s" + std::to_string(i);
        students.push_back(json::object{{"_id", id}, {"orgId", org}, {"firstName", "First"},
                                        {"lastName", "Last " + std::to_string(n - i)}, {"classId", "c" + std::to_string(i % 20)},
                                        {"studentNumber", "ST26" + std::to_string(1000 + i % 9000) + "A"}});
        for (int k = 0; k < 3; ++k)
          txs.push_back(json::object{{"_id", id + "-" + std::to_string(k)}, {"orgId", org}, {"isSchoolPayment", true},
                                     {"studentId", id}, {"type", k == 2 ? "refund" : "sale"}, {"amount", 40.0 + k},
                                     {"paymentTypeId", "tuition-fees"}, {"schoolTermId", term},
                                     {"createdAt", store::now_iso()}});
      }
      it = sizes.emplace(n, std::make_pair(std::move(students), std::move(txs))).first;
    }
    (void)store::write_docs(root.app(), "school_students", it->second.first);
    (void)store::write_docs(root.app(), "cashier_transactions", it->second.second);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_StudentsWithBalances(benchmark::State& state) {
  Fixture& f = fixture();
  f.use(state.range(0));
  for (auto _ : state) {
    auto rows = school::list_students_with_balances(f.root.app(), f.session, std::nullopt);
    if (!rows || rows->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("list failed");
    benchmark::DoNotOptimize(rows);
  }
  state.counters["students"] = static_cast<double>(state.range(0));
  // Seconds per student (printed with an SI suffix: 15u is 15 microseconds).
  state.counters["per_student"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_StudentsWithBalances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
