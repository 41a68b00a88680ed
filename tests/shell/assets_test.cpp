/*
 * Exercises the path from a request URL to an embedded file and on to an HTTP answer. The fixture
 * class builds a table from a sample export; get() asks the lookup directly, while serve() puts
 * the application origin in front of the path and returns a full answer with status, headers and
 * body. The plain tests at the end pin down percent decoding, key building and origin matching
 * separately, each as input and expected text.
 */
#include "shell_core/assets.hpp"

#include <gtest/gtest.h>

#include "shell_core/identity.hpp"
#include "table_fixture.hpp"

namespace vk::shell {
namespace {

using testing::TableFixture;

class AssetsTest : public ::testing::Test {
 protected:
  TableFixture fixture{testing::export_files()};
  // Must stay below fixture: members are initialised in declaration order, and this initialiser
  // calls into fixture.
  EmbeddedTable table = fixture.table();

  Asset get(std::string_view path) {
    auto r = find_embedded_file(table, path);
    // EXPECT does not stop the test, so a failed lookup is recorded here and an empty Asset goes
    // back, rather than reading a value that is not there.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : Asset{};
  }
  HttpAnswer serve(std::string_view path) { return serve_embedded_file(table, std::string(kOrigin) + std::string(path), kOrigin); }
  static std::string header(const HttpAnswer& a, std::string_view name) {
    // The first header with exactly this name wins. An absent header comes back as an empty
    // string, which is how a test can state that a header is not sent.
    for (const auto& [n, v] : a.headers)
      if (n == name) return v;
    return {};
  }
};

TEST_F(AssetsTest, ResolvesPathsInTheFourLookupSteps) {
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  };
  // Each row is a request path, the key it must resolve to and the type. /sign-in has no file of
  // its own and ends at the index.html in that folder, /404 goes to /404.html, and a path that
  // matches nothing ends at the start document instead of an error.
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/sign-in", "/sign-in/index.html", "text/html"},
      {"/sign-in/", "/sign-in/index.html", "text/html"},
      {"/404", "/404.html", "text/html"},
      {"/dashboard/index.txt", "/dashboard/index.txt", "text/plain"},
      {"/dashboard.txt", "/index.html", "text/html"},  // the route followed by .txt names no file
      {"/no/such/page", "/index.html", "text/html"},
      {"/assets/missing.js", "/index.html", "text/html"},  // the document's signature wins over .js
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/app.css", "/assets/app.css", "text/css"},
      {"/assets/logo.svg", "/assets/logo.svg", "image/svg+xml"},
      {"/logo.png", "/logo.png", "image/png"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/%28velk%29/chunk.js", "/(velk)/chunk.js", "text/javascript"},
      {"//assets//app.js", "/assets/app.js", "text/javascript"},
      {"/./assets/./app.js", "/assets/app.js", "text/javascript"},
      {"/assets\\app.js", "/assets/app.js", "text/javascript"},
      {"/assets/../index.txt", "/index.html", "text/html"},  // ".." stays in the key and matches nothing
  };
  for (const auto& c : cases) {
    Asset a = get(c.path);
    EXPECT_EQ(a.key, c.key) << c.path;
    EXPECT_EQ(a.content_type, c.type) << c.path;
  }
}

TEST_F(AssetsTest, QueryAndFragmentAreIgnoredAndEveryAnswerCarriesTheOrigin) {
  for (const char* path : {"/sign-in?x=1", "/sign-in/#top", "/sign-in/?a=b#c"}) {
    HttpAnswer a = serve(path);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "<!DOCTYPE html><html><body>sign in</body></html>") << path;
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), kOrigin);
  }
  HttpAnswer data = serve("/dashboard/index.txt?_rsc=abc");
  EXPECT_EQ(data.content_type, "text/plain");
  // The content_type field keeps the bare type, and only the header adds the charset.
  EXPECT_EQ(header(data, "Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(AssetsTest, DocumentsCarryTheContentSecurityPolicyAndOtherFilesDoNot) {
  HttpAnswer doc = serve("/");
  EXPECT_EQ(header(doc, "Content-Security-Policy"), kContentSecurityPolicy);
  EXPECT_EQ(doc.body, testing::kIndex);  // served byte for byte
  EXPECT_EQ(header(serve("/assets/app.js"), "Content-Security-Policy"), "");
  // The semicolon in the searched text matters: adding a second source after 'self' would make
  // this fail.
  EXPECT_NE(std::string(kContentSecurityPolicy).find("script-src 'self';"), std::string::npos);
}

TEST_F(AssetsTest, SharedStreamsGiveIdenticalBytes) {
  // Two contents are each shared by a pair of files, the 404 page and the icon, so 15 files need
  // 15 - 2 = 13 streams.
  EXPECT_EQ(table.file_count(), 15u);
  EXPECT_EQ(table.stream_count(), 13u);
  EXPECT_EQ(get("/404.html").bytes, get("/404/index.html").bytes);
  EXPECT_EQ(get("/favicon.ico").bytes, get("/icon.ico").bytes);
}

TEST_F(AssetsTest, OnlyAMissingStartDocumentFails) {
  // With no /index.html in the table even the last fallback misses, which is the one way to reach
  // the error.
  TableFixture bare(std::map<std::string, std::string>{{"/assets/app.js", "x"}});
  auto t = bare.table();
  auto r = find_embedded_file(t, "/nothing");
  ASSERT_FALSE(r.ok());
  // The message names the path without its leading slash. The request for / below reports
  // index.html, since an empty path stands for the start document.
  EXPECT_EQ(r.error(), "asset not found: nothing");
  HttpAnswer a = serve_embedded_file(t, "app://localhost/", kOrigin);
  EXPECT_EQ(a.status, 500);
  EXPECT_EQ(a.content_type, "text/plain");
  EXPECT_EQ(a.body, "asset not found: index.html");
  EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), kOrigin);
}

TEST(PercentDecode, IsLenient) {
  EXPECT_EQ(percent_decode_lossy("%28velk%29"), "(velk)");
  EXPECT_EQ(percent_decode_lossy("100%"), "100%");
  // %zz has no hex digits and %4 is cut short, so both stay as typed.
  EXPECT_EQ(percent_decode_lossy("%zz%4"), "%zz%4");
  // Two escapes make one character here, so UTF-8 can only be judged after the escapes are
  // decoded.
  EXPECT_EQ(percent_decode_lossy("%C3%A9"), "\xC3\xA9");
  EXPECT_EQ(percent_decode_lossy("a%FFb"), "a\xEF\xBF\xBD" "b");  // invalid UTF-8 becomes U+FFFD
}

TEST(FileKey, FollowsThePathRules) {
  EXPECT_EQ(file_key_of("index.html"), "/index.html");
  // Empty and "." segments vanish, and so does the trailing slash: a, b and c are left and joined
  // to /a/b/c.
  EXPECT_EQ(file_key_of("/a//b/./c/"), "/a/b/c");
  EXPECT_EQ(file_key_of("a\\b"), "/a/b");
  EXPECT_EQ(file_key_of("a/../b"), "/a/../b");
  EXPECT_EQ(file_key_of(""), "/");
  EXPECT_EQ(file_key_of("C:\\x"), "/C:/x");
}

TEST(RequestPath, TakesOnlyTheApplicationOrigin) {
  EXPECT_EQ(request_path("app://localhost/sign-in?x#y", kOrigin), "/sign-in");
  EXPECT_EQ(request_path("app://localhost", kOrigin), "");
  // This URL starts with the same characters as the origin, so a bare prefix comparison would
  // accept it. A foreign origin and the bare origin above both give an empty path.
  EXPECT_EQ(request_path("app://localhost.evil/x", kOrigin), "");
  EXPECT_EQ(request_path("https://example.com/x", kOrigin), "");
}

}  // namespace
}  // namespace vk::shell
