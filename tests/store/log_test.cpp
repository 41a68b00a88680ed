#include "store/log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/fs.hpp"
#include "scoped_env.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::FileSizeLimit;
using vk::testing::TempRoot;

json::array step_putting(std::string_view id, int n) {
  return json::array{json::object{{"collection", "pos_orders"},
                                  {"put", json::array{json::object{{"_id", id}, {"n", n}}}},
                                  {"remove", json::array()}}};
}

std::string file_text(const fs::path& p) {
  auto t = read_whole_file(p);
  return t ? *t : std::string();
}

void put_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// The log with records 1..n, each putting document "d{seq}".
Log log_with(const TempRoot& root, int n) {
  auto log = Log::open(root.path());
  EXPECT_TRUE(log) << log.error();
  for (int i = 1; i <= n; ++i) EXPECT_TRUE(log->append(step_putting("d" + std::to_string(i), i)));
  return std::move(*log);
}

std::vector<std::uint64_t> seqs(const std::vector<LogRecord>& records) {
  std::vector<std::uint64_t> out;
  for (const auto& r : records) out.push_back(r.seq);
  return out;
}

// A record of this process's commit outlives the steps it was made from,
// through moves, and is let go of without visiting its values (a fold lets
// go of thousands at once), small steps and large alike.
TEST(Log, AnOwnRecordHoldsItsStepsInMemoryOfItsOwn) {
  for (const std::size_t filler : {std::size_t(0), std::size_t(50'000)}) {
    json::array steps = step_putting("d1", 1);
    steps[0].get_object()["note"] = std::string(filler, 'x');
    const json::array expected = steps;
    auto rec = std::make_shared<const LogRecord>(own_record(7, steps));
    steps.clear();
    steps.shrink_to_fit();
    EXPECT_EQ(rec->seq, 7u);
    EXPECT_EQ(rec->steps, expected) << filler;
    ASSERT_TRUE(rec->memory);
    EXPECT_EQ(rec->steps.storage().get(), rec->memory.get());
    EXPECT_TRUE(rec->steps.storage().is_not_shared_and_deallocate_is_trivial());
  }
  // Records larger than the scratch memory, one after another, as long as
  // a process commits them.
  json::array large = step_putting("d1", 1);
  large[0].get_object()["note"] = std::string(1 << 20, 'x');
  for (int i = 0; i < 48; ++i) EXPECT_EQ(own_record(static_cast<std::uint64_t>(i), large).steps, large) << i;
}

TEST(Log, RecordsReadBackInOrderAcrossOpensAndAfterAPosition) {
  TempRoot root;
  Log log = log_with(root, 3);
  EXPECT_EQ(log.next_seq(), 4u);
  auto again = Log::open(root.path());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->id(), log.id());
  EXPECT_EQ(again->next_seq(), 4u);
  auto all = again->read_after(0);
  ASSERT_TRUE(all) << all.error();
  ASSERT_EQ(seqs(*all), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(json::to_text(json::value((*all)[1].steps)), json::to_text(json::value(step_putting("d2", 2))));
  auto tail = again->read_after(2);
  ASSERT_TRUE(tail);
  EXPECT_EQ(seqs(*tail), (std::vector<std::uint64_t>{3}));
  // The text is the header, then one line a record; nothing of a document
  // is readable in it.
  const std::string text = file_text(log.path());
  EXPECT_EQ(text.rfind("VKLOG 1 " + log.id() + " 1\n", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_EQ(text.find("pos_orders"), std::string::npos);
}

// Records decoded ahead with no lock held give the next read nothing but
// what the file holds when it is read: a record written again under its
// number since (an append cut back, then another) reads as it now stands,
// records appended since are read too, and under another key nothing
// decoded ahead is taken for a record that no longer opens.
TEST(Log, RecordsDecodedAheadReadAsTheFileStandsWhenRead) {
  TempRoot root;
  Log log = log_with(root, 299);
  const std::string first_299 = file_text(log.path());
  ASSERT_TRUE(log.append(step_putting("d300", 300)));
  auto text_of = [](const std::vector<LogRecord>& records) {
    std::string out;
    for (const auto& r : records) out += std::to_string(r.seq) + json::to_text(json::value(r.steps)) + "\n";
    return out;
  };
  for (std::uint64_t from : {std::uint64_t(0), std::uint64_t(1)}) {
    // From the file's start, and from where a process that read 100 records stands.
    auto reader = Log::open(root.path());
    ASSERT_TRUE(reader);
    if (from == 1) {
      put_text(log.path(), first_299.substr(0, first_299.find("\n101 ") + 1));
      reader = Log::open(root.path());
      ASSERT_TRUE(reader && reader->read_after(0));
      put_text(log.path(), first_299);
      ASSERT_TRUE(Log::open(root.path())->append(step_putting("d300", 300)));
    }
    decode_ahead(log.path(), reader->id(), from ? reader->size() : 0, reader->next_seq());
    put_text(log.path(), first_299);
    auto writer = Log::open(root.path());
    ASSERT_TRUE(writer->append(step_putting("again", 7)) && writer->append(step_putting("d301", 301)));
    auto read = reader->read_after(from ? 100 : 0);
    ASSERT_TRUE(read) << read.error();
    auto fresh = Log::open(root.path());
    auto expected = fresh->read_after(from ? 100 : 0);
    ASSERT_TRUE(expected);
    EXPECT_EQ(text_of(*read), text_of(*expected)) << from;
    EXPECT_EQ(read->size(), from ? 201u : 301u);
    EXPECT_EQ(json::to_text(json::value(read->at(read->size() - 2).steps)),
              json::to_text(json::value(step_putting("again", 7))));
  }
  decode_ahead(log.path(), "", 0, 0);
  vk::testing::ScopedEnv other_key("LOCAL_DB_ENCRYPTION_KEY", std::string(64, 'c'));
  auto under_other = Log::open(root.path());
  ASSERT_TRUE(under_other);
  auto refused = under_other->read_after(0);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("damaged write-ahead log record 1 "), std::string::npos) << refused.error();
}

TEST(Log, AppendsFromTwoHoldersFollowEachOther) {
  TempRoot root;
  auto a = Log::open(root.path());
  auto b = Log::open(root.path());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a->append(step_putting("x", 1)), 1u);
  EXPECT_EQ(*b->append(step_putting("y", 2)), 2u);  // b sees a's record first
  EXPECT_EQ(*a->append(step_putting("z", 3)), 3u);
  auto all = b->read_after(0);
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(seqs(*all), (std::vector<std::uint64_t>{1, 2, 3}));
}

// A holder that read the log reads only what another appended since: the
// records in order, a record cut short left for later, a damaged one an
// error that hands out nothing.
TEST(Log, AnotherHoldersAppendsAreReadFromWhereTheLastReadEnded) {
  TempRoot root;
  Log a = log_with(root, 3);
  ASSERT_TRUE(a.read_after(3));
  auto b = Log::open(root.path());
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->append(step_putting("d4", 4)) && b->append(step_putting("d5", 5)));
  auto later = a.read_after(3);
  ASSERT_TRUE(later) << later.error();
  EXPECT_EQ(seqs(*later), (std::vector<std::uint64_t>{4, 5}));
  EXPECT_EQ(json::to_text(json::value(later->back().steps)), json::to_text(json::value(step_putting("d5", 5))));
  // A record still being appended (no line feed yet) is not one yet.
  const std::string whole = file_text(a.path());
  put_text(a.path(), whole + "6 10 {\"v\":1");
  auto none = a.read_after(5);
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none->empty());
  put_text(a.path(), whole);
  ASSERT_TRUE(b->append(step_putting("d6", 6)));
  auto sixth = a.read_after(5);
  ASSERT_TRUE(sixth) << sixth.error();
  EXPECT_EQ(seqs(*sixth), (std::vector<std::uint64_t>{6}));
  ASSERT_TRUE(b->append(step_putting("d7", 7)));
  std::string damaged = file_text(a.path());
  damaged[damaged.size() - 20] ^= 0x01;
  put_text(a.path(), damaged);
  auto bad = a.read_after(6);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("damaged write-ahead log record 7"), std::string::npos) << bad.error();
  EXPECT_EQ(a.next_seq(), 7u) << "a damaged read moves nothing on";
}

TEST(Log, ALastRecordCutShortIsIgnoredAndWrittenOver) {
  // Cut inside the envelope, before its line feed, inside its numbers, and
  // a line feed after zeros where blocks were never written.
  for (std::size_t cut : {std::size_t{1}, std::size_t{40}, std::size_t{0}}) {
    TempRoot root;
    Log log = log_with(root, 3);
    std::string text = file_text(log.path());
    const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
    if (cut == 0) std::fill(text.begin() + static_cast<long>(last) + 20, text.end() - 1, '\0');
    else text.resize(cut == 1 ? text.size() - 1 : last + 3);
    put_text(log.path(), text);
    auto reopened = Log::open(root.path());
    ASSERT_TRUE(reopened) << reopened.error();
    auto all = reopened->read_after(0);
    ASSERT_TRUE(all) << all.error();
    EXPECT_EQ(seqs(*all), (std::vector<std::uint64_t>{1, 2})) << cut;
    auto next = reopened->append(step_putting("again", 9));
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ(*next, 3u);
    auto after = reopened->read_after(0);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(seqs(*after), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(json::to_text(json::value(after->back().steps)), json::to_text(json::value(step_putting("again", 9))));
  }
}

TEST(Log, ADamagedRecordStopsTheReadWithNothingHandedOut) {
  TempRoot root;
  Log log = log_with(root, 3);
  const std::string good = file_text(log.path());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < good.size();) {
    const std::size_t nl = good.find('\n', at);
    lines.push_back(good.substr(at, nl + 1 - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 4u);
  // A record from another data root's log, at the same place.
  TempRoot other;
  Log foreign = log_with(other, 3);
  const std::string foreign_text = file_text(foreign.path());
  const std::size_t second = foreign_text.find('\n', foreign_text.find('\n') + 1) + 1;
  const std::string foreign_line2 = foreign_text.substr(second, foreign_text.find('\n', second) + 1 - second);

  struct Case {
    const char* what;
    std::string text;
    const char* cause;
  };
  std::string flipped = lines[2];
  flipped[flipped.size() - 20] ^= 0x01;
  std::string renumbered = lines[2];
  renumbered[0] = '3';
  std::string bad_length = lines[2];
  bad_length.insert(bad_length.find(' ') + 1, "1");
  const std::vector<Case> cases{
      {"a flipped byte", lines[0] + lines[1] + flipped + lines[3], "record 2"},
      {"a flipped byte in the last record", lines[0] + lines[1] + lines[2] + lines[3].substr(0, 30) + "x" +
                                                lines[3].substr(31), "record 3"},
      {"records swapped", lines[0] + lines[1] + lines[3] + lines[2], "record 3"},
      {"a record renumbered", lines[0] + lines[1] + renumbered + lines[3], "record 3"},
      {"a record of another data root", lines[0] + lines[1] + foreign_line2 + lines[3], "record 2"},
      {"a wrong length", lines[0] + lines[1] + bad_length + lines[3], "record 2"},
  };
  for (const auto& c : cases) {
    put_text(log.path(), c.text);
    auto reopened = Log::open(root.path());
    auto read = reopened ? reopened->read_after(0) : Result<std::vector<LogRecord>>(err(reopened.error()));
    ASSERT_FALSE(read) << c.what;
    EXPECT_NE(read.error().find("damaged write-ahead log record"), std::string::npos) << c.what << ": " << read.error();
    EXPECT_NE(read.error().find(c.cause), std::string::npos) << c.what << ": " << read.error();
    EXPECT_EQ(file_text(log.path()), c.text) << c.what;  // reading changes nothing
  }
}

TEST(Log, AFullDiskRefusesTheAppendAndLeavesTheLogAsItWas) {
  TempRoot root;
  Log log = log_with(root, 2);
  const std::string before = file_text(log.path());
  {
    FileSizeLimit limit(before.size() + 40);  // room for part of a record only
    auto refused = log.append(step_putting("big", 3));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("write "), std::string::npos) << refused.error();
  }
  EXPECT_EQ(file_text(log.path()), before);
  EXPECT_EQ(log.next_seq(), 3u);
  auto next = log.append(step_putting("after", 3));
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(*next, 3u);
  auto all = log.read_after(0);
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(seqs(*all), (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(Log, StartingAfreshKeepsTheIdAndNumbersOn) {
  TempRoot root;
  Log log = log_with(root, 3);
  const std::string id = log.id();
  ASSERT_TRUE(log.restart_after(3));
  EXPECT_EQ(file_text(log.path()), "VKLOG 1 " + id + " 4\n");
  auto reopened = Log::open(root.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->next_seq(), 4u);
  EXPECT_EQ(*reopened->append(step_putting("d4", 4)), 4u);
  auto all = log.read_after(0);  // the first holder reads the new file
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(seqs(*all), (std::vector<std::uint64_t>{4}));
  // A record kept from before the new start does not open in its place.
  TempRoot other;
  Log moved = log_with(other, 1);
  put_text(moved.path(), "VKLOG 1 " + id + " 1\n" + file_text(moved.path()).substr(file_text(moved.path()).find('\n') + 1));
  auto foreign = Log::open(other.path());
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(foreign->read_after(0));
}

// The records after the folded one move over as they stand, whether this
// holder wrote the file last (only they are read) or another did, and the
// log goes on from them, started afresh again and again.
TEST(Log, StartingAfreshKeepsTheLaterRecordsWhoeverWroteLast) {
  for (const bool another_wrote_last : {false, true}) {
    TempRoot root;
    Log log = log_with(root, 4);
    auto other = Log::open(root.path());
    ASSERT_TRUE(other);
    if (another_wrote_last) ASSERT_TRUE(other->append(step_putting("d5", 5)));
    ASSERT_TRUE(log.restart_after(2)) << another_wrote_last;
    const std::vector<std::uint64_t> kept =
        another_wrote_last ? std::vector<std::uint64_t>{3, 4, 5} : std::vector<std::uint64_t>{3, 4};
    EXPECT_EQ(log.first_seq(), 3u);
    EXPECT_EQ(log.next_seq(), kept.back() + 1);
    auto read = Log::open(root.path())->read_after(0);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(seqs(*read), kept) << another_wrote_last;
    const std::uint64_t next = kept.back() + 1;
    EXPECT_EQ(*log.append(step_putting("n", 0)), next);
    ASSERT_TRUE(log.restart_after(next - 1));
    EXPECT_EQ(*log.append(step_putting("m", 0)), next + 1);
    ASSERT_TRUE(log.restart_after(next - 1));  // before the first it holds: keeps all
    read = Log::open(root.path())->read_after(0);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(seqs(*read), (std::vector<std::uint64_t>{next, next + 1})) << another_wrote_last;
    ASSERT_TRUE(log.restart_after(next));
    read = Log::open(root.path())->read_after(0);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(seqs(*read), (std::vector<std::uint64_t>{next + 1})) << another_wrote_last;
    EXPECT_EQ(log.size(), file_text(log.path()).size());
  }
}

// A fresh start made ready ahead copies only what was appended since; when
// another process started the log afresh meanwhile, it is let go of and the
// log restarted from its file as it stands.
TEST(Log, AFreshStartMadeReadyAheadKeepsWhatCameAfter) {
  for (const bool another_restarted : {false, true}) {
    TempRoot root;
    Log log = log_with(root, 4);
    auto ready = log.note_restart(2);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(prepare_restart(*ready));
    const fs::path temp = ready->temp;
    struct stat made {};
    ASSERT_EQ(::stat(temp.c_str(), &made), 0);
    ASSERT_TRUE(log.append(step_putting("d5", 5)));
    auto other = Log::open(root.path());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->append(step_putting("d6", 6)));
    if (another_restarted) ASSERT_TRUE(other->restart_after(3));
    ASSERT_TRUE(log.read_after(log.next_seq() - 1));  // sees the other's record, as catch-up does
    ASSERT_TRUE(log.restart_after(2, &*ready)) << another_restarted;
    EXPECT_FALSE(fs::exists(temp)) << another_restarted;
    struct stat now {};
    ASSERT_EQ(::stat(log.path().c_str(), &now), 0);
    if (!another_restarted) EXPECT_EQ(now.st_ino, made.st_ino) << "the file made ready is the log now";
    auto read = Log::open(root.path())->read_after(0);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(seqs(*read), another_restarted ? (std::vector<std::uint64_t>{4, 5, 6})
                                             : (std::vector<std::uint64_t>{3, 4, 5, 6}));
    EXPECT_EQ(log.size(), file_text(log.path()).size());
    EXPECT_EQ(*log.append(step_putting("n", 0)), 7u);
    read = Log::open(root.path())->read_after(0);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(seqs(*read).back(), 7u);
  }
}

TEST(Log, AnUnreadableHeaderIsAnError) {
  TempRoot root;
  fs::create_directories(root.path() / kLogFolder);
  for (const char* text : {"", "VKLOG 2 00 1\n", "VKLOG 1 0123456789abcdef0123456789abcdef 0\n", "garbage"}) {
    put_text(root.path() / kLogFolder / kLogFileName, text);
    auto log = Log::open(root.path());
    ASSERT_FALSE(log) << text;
    EXPECT_NE(log.error().find("write-ahead log header"), std::string::npos) << log.error();
  }
}

// A writer killed at any moment of its appends: every record it was told
// was written is there and opens; a record cut short is ignored.
TEST(Log, AWriterKilledAtAnyMomentLosesNoAcknowledgedRecord) {
  for (int round = 0; round < 6; ++round) {
    TempRoot root;
    ASSERT_TRUE(Log::open(root.path()));
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(acks[0]);
      auto log = Log::open(root.path());
      for (int i = 1; log; ++i) {
        json::array steps = step_putting("d" + std::to_string(i), i);
        steps[0].get_object()["pad"] = std::string(static_cast<std::size_t>(1000 * (i % 7)), 'p');
        auto seq = log->append(steps);
        if (!seq) break;
        const std::uint64_t acked = *seq;
        if (::write(acks[1], &acked, sizeof acked) != sizeof acked) break;
      }
      ::_exit(0);
    }
    ::close(acks[1]);
    std::uint64_t acked = 0, got = 0;
    const int wanted = 5 + round * 7;
    for (int n = 0; n < wanted && ::read(acks[0], &got, sizeof got) == sizeof got; ++n) acked = got;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    while (::read(acks[0], &got, sizeof got) == sizeof got) acked = got;  // acknowledged before the kill
    ::close(acks[0]);
    auto log = Log::open(root.path());
    ASSERT_TRUE(log) << log.error();
    auto all = log->read_after(0);
    ASSERT_TRUE(all) << all.error();
    ASSERT_GE(all->size(), acked) << round;
    for (std::size_t i = 0; i < all->size(); ++i) EXPECT_EQ((*all)[i].seq, i + 1);
    ASSERT_TRUE(log->append(step_putting("next", 0)));
    auto after = log->read_after(0);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(after->size(), all->size() + 1);
  }
}

}  // namespace
}  // namespace vk::store
