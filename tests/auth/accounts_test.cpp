// The accounts file: its exact text, reading rules, normalisation and
// uniqueness, changes and removals, and how it is replaced on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>
#include <fstream>

#include "auth/accounts.hpp"
#include "auth/password.hpp"
#include "store/stamp.hpp"
#include "support/temp_root.hpp"

namespace vk::auth {
namespace {

namespace fs = std::filesystem;

// Exercises the accounts file through load, save, create, update, find and delete, with a new
// temporary root for each fixture test. Tests plant raw bytes or read them back directly, so they
// can check what the library accepts and exactly what it leaves on disk. Accounts made through the
// helper share the password "pw". The password tests need no file, while the last test covers the
// shared parsed copy and depends on file times and a shifted wall clock.
class Accounts : public ::testing::Test {
 protected:
  void write(const std::string& text) { std::ofstream(root.secrets() / "offline-users.json") << text; }
  // Reads the raw bytes without the loader. A missing file gives an empty string, because the
  // stream fails to open and yields no characters.
  std::string text() {
    std::ifstream in(root.secrets() / "offline-users.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Result<OfflineUser> create(std::string email, std::optional<std::string> username = std::nullopt) {
    return create_offline_user(root.secrets(), NewAccount{email, "pw", username, std::nullopt, std::nullopt, nullptr});
  }
  vk::testing::TempRoot root;
};

TEST_F(Accounts, MissingBlankAndEmptyFilesLoadAsNoAccounts) {
  // Nothing has been written yet, so this is the missing-file case; the loop covers files that
  // exist but hold nothing.
  EXPECT_TRUE(load_offline_users(root.secrets())->empty());
  for (const char* t : {"", "  \n\t ", "[]"}) {
    write(t);
    auto list = load_offline_users(root.secrets());
    ASSERT_TRUE(list.ok()) << list.error();
    EXPECT_TRUE(list->empty());
  }
  // An empty list is saved as "[]", not as an empty file, though both load the same way.
  ASSERT_TRUE(save_offline_users(root.secrets(), {}).ok());
  EXPECT_EQ(text(), "[]");
}

TEST_F(Accounts, WritesThePrettyFormInDeclaredOrder) {
  OfflineUser a;
  a.id = "offline_1_abc";
  a.email = "a@x.io";
  a.passwordHash = "h";
  a.lastName = "Lee";
  // The metadata keys go in as role, companyId and come out sorted, companyId first. The account's
  // own fields keep their declared order instead.
  a.metadata = json::object{{"role", "owner"}, {"companyId", "c1"}};
  a.createdAt = 17;
  ASSERT_TRUE(save_offline_users(root.secrets(), {a}).ok());
  // The whole text is compared, so indentation, the absent final newline and the omission of unset
  // fields such as username and firstName are all part of the format.
  EXPECT_EQ(text(),
            "[\n  {\n    \"id\": \"offline_1_abc\",\n    \"email\": \"a@x.io\",\n    \"passwordHash\": \"h\",\n"
            "    \"lastName\": \"Lee\",\n    \"metadata\": {\n      \"companyId\": \"c1\",\n      \"role\": \"owner\"\n"
            "    },\n    \"createdAt\": 17\n  }\n]");
  auto back = load_offline_users(root.secrets());
  ASSERT_TRUE(back.ok());
  // Writing out what was loaded gives the same bytes, so a load and save without changes does not
  // alter the file.
  EXPECT_EQ(accounts_text(*back), text());
}

TEST_F(Accounts, NullOptionalsAndUnknownKeysReadAsAbsent) {
  write(R"([{"id":"u1","username":null,"email":"e","passwordHash":"h","extra":[1],"createdAt":5}])");
  auto list = load_offline_users(root.secrets());
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_EQ(list->size(), 1u);
  // An explicit null reads as no user name, and writing the list again leaves the key out instead
  // of repeating the null.
  EXPECT_FALSE((*list)[0].username);
  EXPECT_EQ(accounts_text(*list).find("extra"), std::string::npos);
  EXPECT_EQ(accounts_text(*list).find("username"), std::string::npos);
}

TEST_F(Accounts, MalformedFilesAreRefusedAndLeftAlone) {
  for (const char* t : {
           R"([{"id":"u1","email":"e","passwordHash":"h"}])",                         // no createdAt
           R"([{"id":"u1","email":"e","passwordHash":"h","createdAt":1.5}])",         // fraction
           R"([{"id":"u1","email":"e","passwordHash":"h","createdAt":1e3}])",         // exponent
           R"([{"id":"u1","email":"e","email":"f","passwordHash":"h","createdAt":1}])",  // key twice
           R"({"id":"u1"})",                                                            // not a list
           "[{",                                                                        // not JSON
       }) {
    write(t);
    auto list = load_offline_users(root.secrets());
    ASSERT_FALSE(list.ok()) << t;
    // rfind with start 0 can match only at the beginning, so this tests for the prefix and leaves
    // the parser's detail after it open.
    EXPECT_EQ(list.error().rfind("parse users: ", 0), 0u) << list.error();
    EXPECT_EQ(text(), t);
    // Creating an account has to read the list first. If it took an unreadable file for an empty
    // one, it would replace every stored account with the new one.
    EXPECT_FALSE(create("new@x.io").ok());
    EXPECT_EQ(text(), t);
  }
}

TEST_F(Accounts, CreateNormalisesAndKeepsNamesAsEntered) {
  // Trimming takes the no-break space U+00A0 as well as plain blanks, and lower-casing reaches
  // past ASCII: "  ÉVA " becomes "éva". The first name and the password keep their blanks.
  auto a = create_offline_user(root.secrets(), NewAccount{"  \u00A0Ann@X.IO ", "Pw ", std::string("  ÉVA "),
                                                          std::string(" Ann "), std::string("   "), nullptr});
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(a->email, "ann@x.io");
  EXPECT_EQ(a->username, "éva");
  EXPECT_EQ(a->firstName, " Ann ");
  // A last name of blanks alone is stored as none, although " Ann " above keeps its outer blanks.
  EXPECT_FALSE(a->lastName);
  EXPECT_TRUE(a->metadata.is_null());
  EXPECT_TRUE(verify_password_hex("Pw ", a->passwordHash));
  EXPECT_FALSE(verify_password_hex("Pw", a->passwordHash));
  // offline_{ms}_{12 hex}
  EXPECT_EQ(a->id.rfind("offline_", 0), 0u);
  // Takes what follows the last underscore, which is the random-looking hex part; the milliseconds
  // stand between the two underscores.
  auto tail = a->id.substr(a->id.rfind('_') + 1);
  EXPECT_EQ(tail.size(), 12u);
  EXPECT_EQ(tail.find_first_not_of("0123456789abcdef"), std::string::npos);
  auto blank_name = create("b@x.io", std::string("  "));
  ASSERT_TRUE(blank_name.ok());
  EXPECT_FALSE(blank_name->username);
}

TEST_F(Accounts, EmailsAndUserNamesShareOneNamespace) {
  ASSERT_TRUE(create("ann@x.io", std::string("annie")).ok());
  struct Case {
    std::string email;
    std::optional<std::string> username;
    bool ok;
  } cases[] = {
      {"ANN@x.io", std::nullopt, false},           // same e-mail, other capitals
      {"Annie", std::nullopt, false},              // e-mail equal to a user name
      {"new@x.io", std::string(" ANNIE "), false},  // taken user name
      {"new@x.io", std::string("ann@x.io"), false},  // user name equal to an e-mail
      {"new@x.io", std::string("newbie"), true},
  };
  for (const auto& c : cases) {
    auto r = create(c.email, c.username);
    EXPECT_EQ(r.ok(), c.ok) << c.email;
    if (!c.ok) {
      // The expectation above does not stop the test, so this assertion keeps error() from being
      // called on a success.
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), "User already exists");
    }
  }
  EXPECT_EQ(load_offline_users(root.secrets())->size(), 2u);
}

TEST_F(Accounts, FindTakesTheFirstMatchOfEitherName) {
  ASSERT_TRUE(create("bob@x.io", std::string("first")).ok());
  ASSERT_TRUE(create("second@x.io").ok());
  auto list = *load_offline_users(root.secrets());
  // The searched name is trimmed and lower-cased like a stored one, so "  FIRST " finds the user
  // name "first". No match gives a null pointer, not an error.
  EXPECT_EQ(find_offline_user(list, "  FIRST ")->email, "bob@x.io");
  EXPECT_EQ(find_offline_user(list, "Second@X.io")->email, "second@x.io");
  EXPECT_EQ(find_offline_user(list, "nobody"), nullptr);
}

TEST_F(Accounts, UpdateAppliesOnlyThePatchAndDeleteRemovesEveryCopy) {
  auto a = create("a@x.io");
  ASSERT_TRUE(a.ok());
  OfflineUserPatch p;
  // Only companyId is set in the patch; fields left unset keep their stored values. The blanks in
  // " C1 " survive, so a company id is not normalised.
  p.companyId = " C1 ";
  auto changed = update_offline_user(root.secrets(), a->id, p);
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed->companyId, " C1 ");
  EXPECT_EQ(changed->email, a->email);
  EXPECT_EQ(changed->passwordHash, a->passwordHash);
  EXPECT_EQ(update_offline_user(root.secrets(), "nope", p).error(), "User not found");

  auto list = *load_offline_users(root.secrets());
  // Saving does not check uniqueness, so this puts two accounts with the same id on disk. The
  // delete below must take out both.
  list.push_back(list[0]);
  ASSERT_TRUE(save_offline_users(root.secrets(), list).ok());
  std::string before = text();
  EXPECT_EQ(delete_offline_user(root.secrets(), "nope").error(), "User not found");
  EXPECT_EQ(text(), before);
  ASSERT_TRUE(delete_offline_user(root.secrets(), a->id).ok());
  EXPECT_TRUE(load_offline_users(root.secrets())->empty());
}

TEST_F(Accounts, FileIsReplacedWholeWithOwnerOnlyRights) {
  ASSERT_TRUE(create("a@x.io").ok());
  struct stat st;
  ASSERT_EQ(::stat((root.secrets() / "offline-users.json").c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int files = 0;
  for (auto& e : fs::directory_iterator(root.secrets())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST(Passwords, NewAndOlderDigestsVerify) {
  auto digest = hash_password("s3cret");
  ASSERT_TRUE(digest.ok());
  EXPECT_EQ(digest->rfind("$argon2id$", 0), 0u);
  // Equal passwords give different digests, so a stored digest can be checked only by verifying,
  // not by hashing again and comparing texts.
  EXPECT_NE(*digest, *hash_password("s3cret"));  // salted
  EXPECT_TRUE(verify_password_hex("s3cret", *digest));
  EXPECT_FALSE(verify_password_hex("s3cret ", *digest));

  // The older form is unsalted SHA-256 in lower-case hex, so the digest of "abc" is a fixed,
  // well-known value.
  std::string legacy = hash_password_hex("abc");
  EXPECT_EQ(legacy, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(verify_password_hex("abc", legacy));
  EXPECT_FALSE(verify_password_hex("abd", legacy));
  std::string upper = legacy;
  // The cast keeps toupper away from negative char values, for which its behaviour is undefined.
  // The upper-case digest is then refused, since the hex must match letter for letter.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_FALSE(verify_password_hex("abc", upper));
  // A stored value that is empty or in neither form matches no password; it is a plain false.
  EXPECT_FALSE(verify_password_hex("abc", ""));
  EXPECT_FALSE(verify_password_hex("abc", "plain"));
}

}  // namespace
}  // namespace vk::auth

namespace vk::auth {
namespace {

// Sets the file's modification time an hour back and the clock ten seconds
// on, so that the file counts as one that has stood still since well before
// it is read.
void settle(const fs::path& file) {
  struct timespec times[2];
  // UTIME_OMIT leaves the access time alone, and the seconds field beside it is then ignored.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = ::time(nullptr) - 3600;
  times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The offset is in nanoseconds and stays in force after this function returns, until the test
  // sets it back to zero.
  store::set_wall_clock_offset(10'000'000'000);
}

// The accounts are kept parsed while the file stands as it stood; any
// rewrite, by a rename or in place, is read again.
TEST_F(Accounts, KeptParsedUntilTheFileChanges) {
  const fs::path file = root.secrets() / "offline-users.json";
  ASSERT_TRUE(create("ann@x.io"));
  settle(file);
  auto first = shared_offline_users(root.secrets());
  ASSERT_TRUE(first.ok());
  // Comparing the pointers shows that both calls hand out the same parsed object, not two equal
  // ones.
  EXPECT_EQ(first->get(), shared_offline_users(root.secrets())->get()) << "parsed once";

  ASSERT_TRUE(create("bob@x.io"));  // a new file renamed into place
  EXPECT_EQ((*shared_offline_users(root.secrets()))->size(), 2u);
  // Makes the file count as settled again and loads it once more, so the write below has to be
  // noticed against a kept copy.
  settle(file);
  ASSERT_EQ((*shared_offline_users(root.secrets()))->size(), 2u);
  std::string same_size = text();
  // Both addresses have 8 characters, so the file size does not change and cannot give the rewrite
  // away.
  same_size.replace(same_size.find("bob@x.io"), 8, "cal@x.io");
  write(same_size);  // in place, as another program might
  auto after = shared_offline_users(root.secrets());
  ASSERT_TRUE(after.ok());
  EXPECT_EQ((**after)[1].email, "cal@x.io");
  // A file that stops parsing gives an error instead of the last good list.
  write("not json");
  EXPECT_FALSE(shared_offline_users(root.secrets()).ok());
  // The offset would otherwise carry over to later tests in the same process.
  store::set_wall_clock_offset(0);
}

}  // namespace
}  // namespace vk::auth
