/*
 * Follows a collection from write_docs through the log into its encrypted file and back out
 * through read_docs, and checks what happens when that file, its folder, the key or the lock is
 * bad. Tests that look at the written file go through write_file, because a commit alone does not
 * put the documents there; checkpoint does. They then read the raw bytes with slurp, or plant
 * their own with put, and mostly compare documents as JSON text. The collection's file name is
 * part of the authenticated data and of many error messages, so the expected strings depend on it.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "store/crypto.hpp"
#include "store/db_lock.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/journal.hpp"
#include "support/temp_root.hpp"

namespace vk::store {
namespace {

namespace fs = std::filesystem;
using vk::testing::TempRoot;

// Five elements, only two of them objects: a collection must carry bare numbers, text and null
// through as well. Keys are written in sorted order, so the serialised text equals this literal.
json::array sample_docs() {
  auto v = json::parse(R"([{"_id":"a","n":1},{"_id":"b","name":"Zoë","x":2.5},7,"text",null])");
  return v->get_array();
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A write that reaches the file: committed, then folded from the log.
Status write_file(const AppState& app, std::string_view collection, const json::array& docs) {
  if (auto w = write_docs(app, collection, docs); !w) return w;
  return checkpoint(app);
}

void put(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

TEST(CollectionFile, MissingFileReadsEmptyAndCreatesNothing) {
  TempRoot root;
  auto docs = read_docs(root.app(), "pos_orders");
  ASSERT_TRUE(docs) << docs.error();
  EXPECT_TRUE(docs->empty());
  // The collection name maps to this file name, and reading must not create it.
  EXPECT_FALSE(fs::exists(root.db() / "pos-orders.sales.json"));
}

TEST(CollectionFile, WriteThenReadGivesTheSameValuesInOrder) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "pos_orders", sample_docs()));
  auto docs = read_docs(root.app(), "pos_orders");
  ASSERT_TRUE(docs) << docs.error();
  EXPECT_EQ(json::to_text(*docs), json::to_text(sample_docs()));
  // Only the collection file remains, private to the user.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(root.db())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"pos-orders.sales.json"});
  struct stat st;
  ASSERT_EQ(::stat((root.db() / "pos-orders.sales.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An independent AES-256-GCM decryption of the written file with the raw key
// and the additional data gives the compact array.
// A file of several megabytes is written a piece at a time: every byte
// lands where it belongs, whatever the sizes (a piece's edge, one past it,
// an odd remainder), and a shorter file written over a longer one is cut.
TEST(CollectionFile, ALargeFileIsWrittenWholeAPieceAtATime) {
  TempRoot root;
  const fs::path path = root.path() / "large.bin";
  // The last size is smaller than the one before it, 5 MiB after 7 MiB and 4093 bytes, so a write
  // that failed to cut the file would leave a tail behind.
  for (std::size_t size : {std::size_t{3} << 20, (std::size_t{3} << 20) + 1, (std::size_t{7} << 20) + 4093,
                           std::size_t{5} << 20}) {
    std::string bytes(size, '\0');
    // The bytes vary with their position, so a piece written at the wrong offset shows; a constant
    // fill would hide it.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(write_file_synced(path, bytes));
    EXPECT_TRUE(slurp(path) == bytes) << size;
  }
}

TEST(CollectionFile, EnvelopeDecryptsIndependently) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "users", sample_docs()));
  std::string text = slurp(root.db() / "users.accounts.json");
  // Sixteen Base64 symbols without padding are a 12-byte iv, and 22 symbols with two padding signs
  // are a 16-byte tag.
  std::regex shape(R"(^\{"v":1,"algo":"AES-256-GCM","iv":"[A-Za-z0-9+/]{16}","tag":"[A-Za-z0-9+/]{22}==","data":"[A-Za-z0-9+/=]*"\}$)");
  ASSERT_TRUE(std::regex_match(text, shape)) << text;
  auto env = json::parse(text)->get_object();
  std::string iv = *base64_decode(env["iv"].get_string());
  std::string tag = *base64_decode(env["tag"].get_string());
  std::string data = *base64_decode(env["data"].get_string());
  unsigned char key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(std::stoi(std::string(vk::testing::kTestKey + 2 * i, 2), nullptr, 16));
  const std::string aad = "varkona:users.accounts.json";

  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  std::string plain(data.size(), '\0');
  ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.data())), 1);
  // A null output buffer feeds the additional data, which has to go in before any ciphertext.
  ASSERT_EQ(EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()), int(aad.size())), 1);
  ASSERT_EQ(EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                              reinterpret_cast<const unsigned char*>(data.data()), int(data.size())), 1);
  // The tag must be set before the final call, because that call does the comparison; until then
  // the plain bytes are unverified.
  ASSERT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()), 1);
  int fin = 0;
  EXPECT_EQ(EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin), 1);
  EVP_CIPHER_CTX_free(ctx);
  EXPECT_EQ(plain, R"([{"_id":"a","n":1},{"_id":"b","name":"Zoë","x":2.5},7,"text",null])");
}

TEST(CollectionFile, EmptyListIsAnEnvelopeOfTwoBytes) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "budgets", json::array()));
  auto env = json::parse(slurp(root.db() / "budgets.json"))->get_object();
  // The text [] is two bytes, GCM keeps the length, and two bytes in Base64 are three symbols and
  // one padding sign.
  EXPECT_EQ(env["data"].get_string().size(), 4u);
  EXPECT_EQ(env["data"].get_string().back(), '=');
  auto docs = read_docs(root.app(), "budgets");
  ASSERT_TRUE(docs);
  EXPECT_TRUE(docs->empty());
}

TEST(CollectionFile, SameListTwiceGivesDifferentFiles) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "budgets", sample_docs()));
  std::string first = slurp(root.db() / "budgets.json");
  ASSERT_TRUE(write_file(root.app(), "budgets", sample_docs()));
  // With the same key, data and additional data, equal files would mean a reused iv, which breaks
  // GCM.
  EXPECT_NE(first, slurp(root.db() / "budgets.json"));
  EXPECT_EQ(json::to_text(*read_docs(root.app(), "budgets")), json::to_text(sample_docs()));
}

TEST(CollectionFile, PlainArrayIsReadAndNextWriteEncryptsIt) {
  TempRoot root;
  put(root.db() / "tasks.work.json", "  [{\"a\":1},2,\"x\"]\n");
  auto docs = read_docs(root.app(), "tasks");
  ASSERT_TRUE(docs) << docs.error();
  EXPECT_EQ(json::to_text(*docs), R"([{"a":1},2,"x"])");
  ASSERT_TRUE(write_file(root.app(), "tasks", *docs));
  EXPECT_TRUE(is_encrypted_envelope(*json::parse(slurp(root.db() / "tasks.work.json"))));
}

TEST(CollectionFile, SwappedFilesFailWithTheirOwnAdditionalData) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "users", sample_docs()));
  ASSERT_TRUE(write_file(root.app(), "orgs", sample_docs()));
  fs::rename(root.db() / "users.accounts.json", root.db() / "tmp");
  fs::rename(root.db() / "orgs.organizations.json", root.db() / "users.accounts.json");
  fs::rename(root.db() / "tmp", root.db() / "orgs.organizations.json");
  auto users = read_docs(root.app(), "users");
  ASSERT_FALSE(users);
  // Key and envelope are both valid here; only the file name in the additional data no longer
  // matches, so the tag check fails.
  EXPECT_EQ(users.error(), "decrypt failed (varkona:users.accounts.json): cipher operation failed");
  auto orgs = read_docs(root.app(), "orgs");
  ASSERT_FALSE(orgs);
  EXPECT_EQ(orgs.error(), "decrypt failed (varkona:orgs.organizations.json): cipher operation failed");
}

TEST(CollectionFile, WrongKeyFailsAndTheFileStaysAsItWas) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "invoices", sample_docs()));
  std::string before = slurp(root.db() / "invoices.billing.json");
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", 1);
  // The right key goes back before the first ASSERT, which returns early on failure and would
  // leave the wrong key set for later tests in this process.
  auto docs = read_docs(root.app(), "invoices");
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", vk::testing::kTestKey, 1);
  ASSERT_FALSE(docs);
  EXPECT_EQ(docs.error(), "decrypt failed (varkona:invoices.billing.json): cipher operation failed");
  EXPECT_EQ(slurp(root.db() / "invoices.billing.json"), before);
}

TEST(CollectionFile, ReadFailures) {
  TempRoot root;
  // A folder where the file belongs.
  fs::create_directory(root.db() / "budgets.json");
  auto dir = read_docs(root.app(), "budgets");
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error(), "read " + (root.db() / "budgets.json").string() + ": Is a directory (os error 21)");
  // Bytes that are not UTF-8.
  put(root.db() / "suppliers.json", "[\"\xff\"]");
  auto bad = read_docs(root.app(), "suppliers");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "read " + (root.db() / "suppliers.json").string() + ": stream did not contain valid UTF-8");
  // Not JSON, and JSON of another shape.
  put(root.db() / "currencies.json", "\xEF\xBB\xBF[]");
  // A byte order mark is valid UTF-8 but is not skipped, so even an empty array behind it counts
  // as corrupt.
  EXPECT_EQ(read_docs(root.app(), "currencies").error(), "corrupt local database (varkona:currencies.json)");
  put(root.db() / "currencies.json", "{\"v\":2}");
  EXPECT_EQ(read_docs(root.app(), "currencies").error(), "unsupported local database format (varkona:currencies.json)");
  // Blank files are empty collections.
  put(root.db() / "currencies.json", " \n\t\r\n");
  EXPECT_TRUE(read_docs(root.app(), "currencies")->empty());
}

// A file of many pieces is read, opened and parsed a piece at a time; the
// same file changed anywhere (a line feed after it, a byte flipped late in
// its data or in its tag, a symbol outside Base64, cut short) reads as its
// whole text decodes: the same documents or the same message.
TEST(CollectionFile, ReadInPiecesAsItsWholeTextDecodes) {
  TempRoot root;
  json::array docs;
  for (int i = 0; i < 8000; ++i)
    docs.push_back(json::object{{"_id", "doc-" + std::to_string(i)}, {"name", "Caf\u00e9 " + std::to_string(i)},
                                {"amount", i * 0.25}, {"lines", json::array{i, "x", nullptr}}});
  ASSERT_TRUE(write_file(root.app(), "pos_orders", docs));
  const fs::path path = root.db() / "pos-orders.sales.json";
  const std::string text = slurp(path);
  // Guards the test itself: a file too small to need several pieces would prove nothing.
  ASSERT_GT(text.size(), 3u * 256 * 1024);
  // Plants the text, reads it through the store, decodes the same text in one go, and requires
  // both to succeed alike or fail with the same message. The collection is forgotten in between so
  // that the read meets the new text.
  auto read_as_whole = [&](const std::string& changed) {
    put(path, changed);
    forget_collections(root.app());
    auto read = read_docs(root.app(), "pos_orders");
    auto whole = decode_collection_file(changed, "varkona:pos-orders.sales.json");
    ASSERT_EQ(read.ok(), whole.ok()) << (read ? whole.error() : read.error());
    if (read) EXPECT_EQ(json::to_text(*read), json::to_text(*whole));
    else EXPECT_EQ(read.error(), whole.error());
  };
  read_as_whole(text);
  EXPECT_EQ(json::to_text(*read_docs(root.app(), "pos_orders")), json::to_text(docs));
  {  // read in pieces indeed, not whole after a fault
    const int fd = ::open(path.c_str(), O_RDONLY);
    // read_docs alone cannot show which way the file was read, so the streaming function is called
    // directly with the open file and its first 128 characters.
    auto streamed = stream_collection_file(fd, text.substr(0, 128), "varkona:pos-orders.sales.json", *derive_db_key());
    ::close(fd);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(json::to_text(*streamed), json::to_text(docs));
  }
  read_as_whole(text + "\n");
  // Adding the length of the matched text, 8 and 7 characters, gives the first symbol of each
  // value.
  const std::size_t data = text.find(R"("data":")") + 8, tag = text.find(R"("tag":")") + 7;
  for (std::size_t at : {text.size() - 100, data + 600000, tag + 3}) {
    std::string flipped = text;
    // A and B are both Base64 symbols, so the text still decodes and the damage is left to the tag
    // check.
    flipped[at] = flipped[at] == 'A' ? 'B' : 'A';
    read_as_whole(flipped);
  }
  std::string bad_symbol = text;
  bad_symbol[data + 500000] = '!';
  read_as_whole(bad_symbol);
  // Drops three symbols along with the closing quote and brace, then puts those two back: the JSON
  // is whole but the Base64 length is no multiple of four.
  read_as_whole(text.substr(0, text.size() - 5) + "\"}");
  read_as_whole(text.substr(0, 400000));
}

TEST(CollectionFile, MissingDatabaseFolderReadsEmptyAndWriteRecreatesIt) {
  TempRoot root;
  fs::remove_all(root.path() / "db");
  EXPECT_TRUE(read_docs(root.app(), "users")->empty());
  ASSERT_TRUE(write_file(root.app(), "users", sample_docs()));
  EXPECT_EQ(read_docs(root.app(), "users")->size(), 5u);
  struct stat st;
  ASSERT_EQ(::stat((root.path() / "db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(CollectionFile, FailedRenameLeavesTheOldFileAndNoTemporary) {
  TempRoot root;
  ASSERT_TRUE(write_file(root.app(), "contacts", sample_docs()));
  // A non-empty folder in place of the file makes the rename fail.
  fs::path target = root.db() / "projects.work.json";
  fs::create_directories(target / "inside");
  auto w = write_file(root.app(), "projects", sample_docs());
  ASSERT_FALSE(w);
  // The fold reads the file it replaces first, and meets the folder there.
  EXPECT_EQ(w.error(), "read " + target.string() + ": Is a directory (os error 21)");
  std::size_t files = 0;
  for (auto& e : fs::directory_iterator(root.db())) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos);
  }
  // The contacts file and the projects folder, with no temporary left.
  EXPECT_EQ(files, 2u);
}

TEST(CollectionFile, FolderThatCannotBeCreatedFailsWithTheOsTextAlone) {
  TempRoot root;
  // A plain file stands where a parent folder is needed, so creating the folder fails.
  put(root.path() / "plainfile", "x");
  auto w = write_collection_file(root.path() / "plainfile" / "varkona", "varkona", "users", sample_docs());
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "Not a directory (os error 20)");
}

TEST(CollectionFile, PoisonedLockRefusesEveryLaterReadAndWrite) {
  // A poisoned lock would fail the tests that follow in this process, so the body runs in a child.
  // Expectations failing there would not reach the parent, and the exit code carries the result.
  EXPECT_EXIT(
      {
        TempRoot root;
        bool wrote = static_cast<bool>(write_docs(root.app(), "users", sample_docs()));
        try {
          // The lock is still held when the exception unwinds past it, and that poisons it. The
          // refusal then covers orgs too, so the lock is not kept per collection.
          auto lock = lock_db();
          throw std::runtime_error("fault while holding the lock");
        } catch (const std::runtime_error&) {
        }
        auto r = read_docs(root.app(), "users");
        auto other = read_docs(root.app(), "orgs");
        auto w = write_docs(root.app(), "orgs", json::array());
        bool ok = wrote && !r && r.error() == "database lock poisoned" && !other &&
                  other.error() == "database lock poisoned" && !w && w.error() == "database lock poisoned";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A plain error return releases the lock normally, unlike an exception passing through, so one
// corrupt file does not block another collection.
TEST(CollectionFile, ErrorReturnedUnderTheLockDoesNotPoisonIt) {
  TempRoot root;
  put(root.db() / "users.accounts.json", "nonsense");
  EXPECT_FALSE(read_docs(root.app(), "users"));
  EXPECT_TRUE(read_docs(root.app(), "orgs"));
}

}  // namespace
}  // namespace vk::store
