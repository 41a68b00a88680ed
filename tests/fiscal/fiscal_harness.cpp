#include "fiscal/fiscal_harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "auth/accounts.hpp"
#include "auth/session.hpp"
#include "fiscal/settings.hpp"
#include "store/crypto.hpp"

// POSIX leaves it to the program to declare this; the child needs it to inherit the test's
// environment.
extern char** environ;

namespace vk::fiscal {
void register_commands(bridge::Registry&);
}

namespace vk::fiscal::testing {

namespace {

// A file that cannot be opened gives empty text, not an error; callers notice when it fails to
// parse or yields no lines.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text goes to a neighbouring file that is then renamed over the target, so the child sees the
// whole text or none of it. The unnamed stream closes at the end of its statement, which flushes
// it before the rename.
void write_file(const std::filesystem::path& p, const std::string& text) {
  const auto tmp = p.string() + ".tmp";
  std::ofstream(tmp, std::ios::binary) << text;
  std::filesystem::rename(tmp, p);
}

}  // namespace

FakeFdms& FakeFdms::shared() {
  // Started on first use and stopped when the test program exits, so tests that never ask for it
  // do not pay for the start.
  static FakeFdms fake;
  return fake;
}

FakeFdms::FakeFdms() {
  // A random folder name keeps test programs that run at the same time from sharing files.
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() / ("vk-fake-fdms-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  std::string script = VK_FAKE_FDMS_SCRIPT;
  std::string dir = dir_.string();
  // The array only points into script and dir, so both must stay alive and unchanged until the
  // spawn call returns.
  std::vector<char*> argv = {const_cast<char*>("python3"), script.data(), const_cast<char*>("--dir"), dir.data(),
                             nullptr};
  // Its output goes to a file of its folder, so that it never holds the
  // test's own output open.
  const std::string output = (dir_ / "output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Errors follow standard output into the same file. This must come after the open above, as the
  // actions run in the order they were added.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start the fake fiscal service");
  pid_ = pid;
  const auto ready = dir_ / "ready.json";
  // Waits up to 600 * 50 ms = 30 seconds. If the file never appears, the read below gives empty
  // text, which does not parse, and that raises the error.
  for (int i = 0; i < 600 && !std::filesystem::exists(ready); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto info = json::parse(read_file(ready));
  if (!info) throw std::runtime_error("the fake fiscal service did not start");
  port_ = static_cast<int>(info->at("port").as_int64());
  ca_ = std::string(info->at("ca").as_string());
}

FakeFdms::~FakeFdms() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has stopped writing before its folder is removed.
    waitpid(pid_, &status, 0);
  }
  // The error code form is used because an exception must not leave a destructor; a failed removal
  // is ignored.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void FakeFdms::fault(const std::string& json_text) {
  char name[32];
  // Zero padding makes the order of names the order of calls: 000002.json sorts before
  // 000010.json. The number is not set back by reset, so a name is not used twice.
  std::snprintf(name, sizeof name, "%06d.json", ++fault_seq_);
  write_file(dir_ / "faults" / name, json_text);
}

void FakeFdms::settings(const std::string& json_text) { write_file(dir_ / "settings.json", json_text); }

// The request log is left in place, so log() also returns the requests of earlier tests in this
// program.
void FakeFdms::reset() {
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "faults")) std::filesystem::remove(e.path());
  std::filesystem::remove(dir_ / "settings.json");
}

std::vector<json::value> FakeFdms::log() const {
  std::vector<json::value> out;
  std::istringstream in(read_file(dir_ / "log.jsonl"));
  std::string line;
  while (std::getline(in, line))
    if (auto v = json::parse(line)) out.push_back(std::move(*v));
  return out;
}

// Binding with port 0 lets the system pick a free one, which getsockname then reads back. Nothing
// listens there once the socket is closed, so a connection is refused at once instead of reaching
// a service.
int closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Makes a new RSA key on each call, so a signature can only be checked with the very text that was
// returned. The flag picks between the PKCS#8 form and the traditional RSA form.
std::string test_key_pem(bool pkcs8, int bits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned>(bits));
  BIO* bio = BIO_new(BIO_s_mem());
  if (pkcs8) PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  else PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // The text is copied here because data points into the buffer that BIO_free releases.
  std::string pem(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  EVP_PKEY_free(key);
  return pem;
}

// Takes the private key's text, since it holds the public half needed for the check. A signature
// that is not base64 or a key that cannot be read gives false rather than an error.
bool verifies(const std::string& text, const std::string& signature_b64, const std::string& key_pem) {
  auto sig = store::base64_decode(signature_b64);
  if (!sig) return false;
  BIO* bio = BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool good = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                               reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return good;
}

// The account is saved before the session that names it, and a failure of either throws, so no
// test runs signed out by accident.
FiscalTest::FiscalTest() : CommandHarness({register_commands}) {
  auth::OfflineUser owner;
  owner.id = "u-owner";
  owner.email = "owner@shop.test";
  owner.passwordHash = "x";
  owner.companyId = std::string(kOrg);
  json::object meta;
  meta["role"] = "owner";
  owner.metadata = std::move(meta);
  if (!auth::save_offline_users(root().secrets(), {owner}).ok()) throw std::runtime_error("accounts");
  if (!auth::save_session(root().secrets(), session(), owner.id, owner.email).ok()) throw std::runtime_error("session");
  // Nothing reaches a real service: the default address is a closed port.
  ::setenv("VARKONA_FDMS_TEST_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  ::setenv("VARKONA_FDMS_PRODUCTION_URL", ("https://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  ::unsetenv("VARKONA_FDMS_CA_FILE");
  ::unsetenv("VARKONA_FDMS_QR_TEST_URL");
  ::unsetenv("VARKONA_FDMS_QR_PRODUCTION_URL");
  ::setenv("VARKONA_FDMS_TIMEOUT_MS", "1500", 1);
}

// Only the test address moves to the fake service; the production one stays on its closed port.
void FiscalTest::use_fake(long timeout_ms) {
  FakeFdms& fake = FakeFdms::shared();
  fake.reset();
  ::setenv("VARKONA_FDMS_TEST_URL", fake.url().c_str(), 1);
  ::setenv("VARKONA_FDMS_CA_FILE", fake.ca_file().c_str(), 1);
  set_timeout(timeout_ms);
}

void FiscalTest::set_timeout(long timeout_ms) {
  ::setenv("VARKONA_FDMS_TIMEOUT_MS", std::to_string(timeout_ms).c_str(), 1);
}

std::int64_t FiscalTest::register_device() {
  // Counts up across all tests of the program, 321, 322 and so on, because they share one fake
  // service and must not meet a device registered earlier.
  static std::int64_t next = 321;
  device_id = next++;
  auto reg = ok("fiscal_register_device_cmd", R"({"environment":"test","deviceId":)" + std::to_string(device_id) +
                                                  R"(,"deviceSerialNo":"SN-1","activationKey":"ACT-0001"})");
  EXPECT_EQ(at(reg, "hasCertificate"), json::value(true));
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})");
  ok("fiscal_sync_config_cmd");
  return device_id;
}

// A failed load also gives an empty object, so a test cannot tell it from a state without fields.
json::object FiscalTest::state() {
  auto s = load_fiscal_state(app(), kOrg);
  return s ? *s : json::object();
}

json::object FiscalTest::settings_doc() {
  auto s = load_fiscal_settings(app(), kOrg);
  // Two checks are needed: the load may fail, and it may succeed without finding any settings.
  // Both give an empty object.
  return s && *s ? **s : json::object();
}

void FiscalTest::sign_out() { ASSERT_TRUE(auth::sign_out(root().secrets(), session()).ok()); }

std::string text(const json::value& v) { return vk::testing::text_of(v); }

// A missing key gives a shared null, so lookups can be nested without checks. Otherwise the result
// refers into v, which must outlive it.
const json::value& at(const json::value& v, std::string_view key) {
  static const json::value null;
  const json::value* m = json::find(v, key);
  return m ? *m : null;
}

}  // namespace vk::fiscal::testing
