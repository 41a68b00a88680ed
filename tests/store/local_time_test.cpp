/*
 * Checks how times given as text become UTC milliseconds, how those map to a local month, and how
 * a list is cut into pages. The time tests run under a chosen zone, since text without an offset
 * and month boundaries both depend on it. The paging test needs no zone and feeds small numbered
 * documents through a view, then reads back which ids land on the page.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "store/local_time.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "scoped_env.hpp"

namespace vk::store {
namespace {

// The process's time zone set to `zone` for the life of the object.
class InZone {
 public:
  // The variable is set by the member initializer, before the body runs, so tzset() reads the new
  // zone.
  explicit InZone(const char* zone) : tz_("TZ", zone) { tzset(); }
  ~InZone() { tzset(); }

 private:
  testing::ScopedEnv tz_;
};

TEST(PageTime, ReadsTheFormsThePageReads) {
  InZone zone("Africa/Harare");  // UTC+2 all year
  // The first four forms with 456 milliseconds name one instant: 12:20:30.456 at +02:00 is
  // 10:20:30.456 UTC. Digits past the third are cut, not rounded, so .4567891 stays 456.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"2026-12-17T10:20:30.456Z", 1'797'502'830'456},
      {"2026-12-17T10:20:30Z", 1'797'502'830'000},
      {"2026-12-17T10:20Z", 1'797'502'800'000},
      {"2026-12-17T12:20:30.456+02:00", 1'797'502'830'456},
      {"2026-12-17T08:20:30.456-02:00", 1'797'502'830'456},
      {"2026-12-17T12:20:30.456", 1'797'502'830'456},  // no offset: local time
      {"2026-12-17", 1'797'465'600'000},               // a date alone: UTC midnight
      {"2026-12-17T10:20:30.4567891Z", 1'797'502'830'456},
      {"2024-02-29T00:00:00Z", 1'709'164'800'000},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-12-17 10:20:30Z", std::nullopt},
      {"2026-12-17T25:00:00Z", std::nullopt},
      {"2026-12-17T10:20:30.Z", std::nullopt},
      {"17/12/2026", std::nullopt},
      {"", std::nullopt},
  };
  for (auto [text, ms] : cases) EXPECT_EQ(page_time_millis(text), ms) << text;
}

TEST(PageTime, MonthsAreLocal) {
  {
    InZone zone("Africa/Harare");
    // 23:30 UTC on the last day of November is already December in Harare.
    const auto ms = *page_time_millis("2026-11-30T23:30:00Z");
    EXPECT_EQ(local_month_key(ms), "2026-12");
    // The instant is 01:30 on 1 December in Harare, so the month starts at 22:00 UTC on 30
    // November.
    EXPECT_EQ(local_month_start(ms), *page_time_millis("2026-12-01T00:00:00+02:00"));
  }
  {
    InZone zone("UTC");
    const auto ms = *page_time_millis("2026-11-30T23:30:00Z");
    EXPECT_EQ(local_month_key(ms), "2026-11");
    EXPECT_EQ(local_month_start(ms), *page_time_millis("2026-11-01T00:00:00Z"));
    // A year below 1000 keeps its leading zero in the key.
    EXPECT_EQ(local_month_key(*page_time_millis("0900-03-04")), "0900-03");
  }
}

TEST(PageOf, CutsOnePageAndClampsToTheLast) {
  json::array docs;
  for (int i = 0; i < 7; ++i) docs.push_back(json::object{{"_id", i}});
  const OrgDocs view(docs);
  const auto ids = [](const json::object& page) {
    std::vector<std::int64_t> out;
    for (const auto& d : page.at("rows").as_array()) out.push_back(d.as_object().at("_id").as_int64());
    return out;
  };
  auto first = page_of(view, {0, 3});
  EXPECT_EQ(ids(first), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(first.at("total").as_uint64(), 7u);
  // Seven documents at three a page fill pages 0 to 2, so page 9 becomes 2, holding only id 6.
  auto beyond = page_of(view, {9, 3});
  EXPECT_EQ(beyond.at("page").as_uint64(), 2u);
  EXPECT_EQ(ids(beyond), (std::vector<std::int64_t>{6}));
  // A page size of 0 is raised to 1, and one too large is lowered to the limit.
  EXPECT_EQ(page_of(view, {0, 0}).at("pageSize").as_uint64(), 1u);
  EXPECT_EQ(page_of(view, {0, 100'000}).at("pageSize").as_uint64(), kMostPerPage);
  // With no documents there is no last page to clamp to, so page 3 becomes 0.
  auto none = page_of(OrgDocs(json::array{}), {3, 25});
  EXPECT_EQ(none.at("page").as_uint64(), 0u);
  EXPECT_TRUE(none.at("rows").as_array().empty());
}

}  // namespace
}  // namespace vk::store
