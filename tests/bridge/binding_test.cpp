// Argument binding: every kind of the kinds table with its exact refusal
// texts, the shared states, raw byte bodies and the one-answer rule.
#include <gtest/gtest.h>

#include "bridge/call.hpp"
#include "bridge/registry.hpp"

namespace vk::bridge {
namespace {

// Sends small handlers through the real dispatcher and checks the answer text that comes back. The
// run helper registers a handler as demo_cmd, builds an Invoke from JSON text or, for nullopt,
// from a raw byte body, and returns the Answer; reject_text and reply_text also check whether it
// was a refusal. The kinds map holds handlers that read the key k, and it serves both the table of
// cases and the raw byte test. The other tests cover shared states, the limit of one answer per
// call, and lookup by exact name.
struct Demo {
  static constexpr const char* kStateName = "Demo";
  int n = 0;
};

// The result is unwrapped without a check, so the texts passed in must be valid JSON.
json::value parse(std::string_view text) { return json::parse(text).value(); }

// Runs one handler under the name "demo_cmd" with the given body text
// (nullopt: a raw byte body).
Answer run(const Handler& h, std::optional<std::string_view> body, const States& states = {}) {
  Registry r;
  r.add("demo_cmd", h);
  // An empty optional stands for the raw byte body. A body holding JSON null would still be an
  // engaged optional, so the two stay distinct.
  Invoke call{"demo_cmd", body ? std::optional<json::value>(parse(*body)) : std::nullopt};
  auto a = dispatch_command(r, states, call);
  EXPECT_TRUE(a.has_value());
  // The check above does not stop the function, which has to return something, so an unhandled
  // call becomes a refusal with its own text instead of a read of an empty optional.
  return a.value_or(Answer::reject("not handled"));
}

// A wrong outcome is recorded as a failure, but the text is still returned, so the caller's
// comparison also runs and shows what was received.
std::string reject_text(const Handler& h, std::optional<std::string_view> body) {
  Answer a = run(h, body);
  EXPECT_TRUE(a.rejected) << a.text;
  return a.text;
}

std::string reply_text(const Handler& h, std::optional<std::string_view> body) {
  Answer a = run(h, body);
  EXPECT_FALSE(a.rejected) << a.text;
  return a.text;
}

// Each kind replies with what it bound, as JSON; "none" for an absent optional.
template <class T>
json::value shown(const std::optional<T>& v) {
  // An absent value turns into the JSON string "none", which a bound text of the same spelling
  // would match. Table rows for opt_text should therefore not use "none" as their input.
  return v ? json::value(*v) : json::value("none");
}

// The map is a function-local static, so it is built once and the returned reference stays valid
// for every test. A new kind needs an entry here before a table row can name it, because the
// lookup with at() throws on an unknown key.
const std::map<std::string, Handler>& kinds() {
  static const std::map<std::string, Handler> k = {
      {"text", [](Call& c) { c.reply_value(json::value(c.text("k"))); }},
      {"opt_text", [](Call& c) { c.reply_value(shown(c.opt_text("k"))); }},
      {"value", [](Call& c) { c.reply_value(c.value("k")); }},
      {"list", [](Call& c) { c.reply_value(json::value(c.list("k"))); }},
      {"text_list",
       [](Call& c) {
         // The strings are moved over one by one because the reply needs a JSON array, while
         // text_list yields plain strings.
         json::array a;
         for (auto& s : c.text_list("k")) a.emplace_back(s);
         c.reply_value(a);
       }},
      {"opt_uint", [](Call& c) { c.reply_value(shown(c.opt_uint("k"))); }},
      {"integer", [](Call& c) { c.reply_value(json::value(c.integer("k"))); }},
      {"number", [](Call& c) { c.reply_value(json::value(c.number("k"))); }},
      {"opt_number", [](Call& c) { c.reply_value(shown(c.opt_number("k"))); }},
      {"opt_bool", [](Call& c) { c.reply_value(shown(c.opt_bool("k"))); }},
      {"record",
       [](Call& c) { c.reply_value(json::value(c.record<CompletePosOrderInput>("k").orderId)); }},
      {"opt_record",
       [](Call& c) {
         auto r = c.opt_record<SchoolClassesFilters>("k");
         // Two fallbacks keep two cases apart: no record at all gives "none", while a record
         // without orgId gives "-". So {"k":null} replies "none" and {"k":{}} replies "-".
         c.reply_value(r ? json::value(r->orgId.value_or("-")) : json::value("none"));
       }},
      {"record_list",
       [](Call& c) { c.reply_value(json::value(c.record_list<OfflineJoinRequestInput>("k").size())); }},
  };
  return k;
}

// One row of the table: which handler to run, the body to send, and what should come back. The
// pointers refer to string literals, so rows can be copied freely.
struct KindCase {
  const char* kind;
  const char* body;
  bool accepted;
  const char* expected;  // the reply text, or the refusal detail
};

class KindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTest, BindsOrRefusesWithTheExactText) {
  const KindCase& k = GetParam();
  Answer a = run(kinds().at(k.kind), std::string_view(k.body));
  if (k.accepted) {
    EXPECT_FALSE(a.rejected) << a.text;
    EXPECT_EQ(a.text, k.expected);
  } else {
    EXPECT_TRUE(a.rejected) << a.text;
    // Rows hold only the detail, and the common prefix is added here. For the text kind with
    // {"k":5} the full text is "invalid args `k` for command `demo_cmd`: invalid type: integer
    // `5`, expected a string".
    EXPECT_EQ(a.text, std::string("invalid args `k` for command `demo_cmd`: ") + k.expected);
  }
}

// The detail is the same for every kind that requires its key, and a body that is an array instead
// of an object also ends up here, since it has no key k.
const char* kMissing = "command demo_cmd missing required key k";

// Null counts as absent for the opt_ kinds, is an ordinary value for value, and is a wrong type
// elsewhere. A number written with a fraction or exponent is floating point even when whole, so
// 10.0 and 1e2 are refused as u64, while number accepts the integer 5 and gives 5.0. "Invalid
// type" marks the wrong sort of value; "invalid value" marks an integer outside the range, such as
// -1 for u64 or 9223372036854775808, one above the largest i64.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTest,
    ::testing::Values(
        KindCase{"text", R"({"k":"abc"})", true, R"("abc")"},
        KindCase{"text", R"({"k":""})", true, R"("")"},
        KindCase{"text", R"({})", false, kMissing},
        KindCase{"text", R"({"K":"abc"})", false, kMissing},
        KindCase{"text", R"({"k":null})", false, "invalid type: null, expected a string"},
        KindCase{"text", R"({"k":5})", false, "invalid type: integer `5`, expected a string"},
        KindCase{"text", R"({"k":true})", false, "invalid type: boolean `true`, expected a string"},
        KindCase{"text", R"({"k":[]})", false, "invalid type: sequence, expected a string"},
        KindCase{"text", R"({"k":{}})", false, "invalid type: map, expected a string"},
        KindCase{"text", R"(["abc"])", false, kMissing},
        KindCase{"opt_text", R"({})", true, R"("none")"},
        KindCase{"opt_text", R"({"k":null})", true, R"("none")"},
        KindCase{"opt_text", R"({"k":"x"})", true, R"("x")"},
        KindCase{"opt_text", R"({"k":1.5})", false, "invalid type: floating point `1.5`, expected a string"},
        KindCase{"value", R"({"k":null})", true, "null"},
        KindCase{"value", R"({"k":{"b":1,"a":[2.0]}})", true, R"({"a":[2.0],"b":1})"},
        KindCase{"value", R"({})", false, kMissing},
        KindCase{"list", R"({"k":[1,"a",null]})", true, R"([1,"a",null])"},
        KindCase{"list", R"({"k":null})", false, "invalid type: null, expected a sequence"},
        KindCase{"list", R"({"k":{"a":1}})", false, "invalid type: map, expected a sequence"},
        KindCase{"text_list", R"({"k":["a","b"]})", true, R"(["a","b"])"},
        KindCase{"text_list", R"({"k":["a",1]})", false, "invalid type: integer `1`, expected a string"},
        KindCase{"text_list", R"({"k":null})", false, "invalid type: null, expected a sequence"},
        KindCase{"opt_uint", R"({})", true, R"("none")"},
        KindCase{"opt_uint", R"({"k":null})", true, R"("none")"},
        KindCase{"opt_uint", R"({"k":0})", true, "0"},
        KindCase{"opt_uint", R"({"k":10})", true, "10"},
        KindCase{"opt_uint", R"({"k":18446744073709551615})", true, "18446744073709551615"},
        KindCase{"opt_uint", R"({"k":10.0})", false, "invalid type: floating point `10.0`, expected u64"},
        KindCase{"opt_uint", R"({"k":1e2})", false, "invalid type: floating point `100.0`, expected u64"},
        KindCase{"opt_uint", R"({"k":-1})", false, "invalid value: integer `-1`, expected u64"},
        KindCase{"opt_uint", R"({"k":"10"})", false, "invalid type: string \"10\", expected u64"},
        KindCase{"opt_uint", R"({"k":false})", false, "invalid type: boolean `false`, expected u64"},
        KindCase{"opt_uint", R"({"k":[1]})", false, "invalid type: sequence, expected u64"},
        KindCase{"integer", R"({"k":-9223372036854775808})", true, "-9223372036854775808"},
        KindCase{"integer", R"({"k":9223372036854775807})", true, "9223372036854775807"},
        KindCase{"integer", R"({"k":9223372036854775808})", false,
                 "invalid value: integer `9223372036854775808`, expected i64"},
        KindCase{"integer", R"({"k":2.5})", false, "invalid type: floating point `2.5`, expected i64"},
        KindCase{"integer", R"({"k":null})", false, "invalid type: null, expected i64"},
        KindCase{"integer", R"({})", false, kMissing},
        KindCase{"number", R"({"k":5})", true, "5.0"},
        KindCase{"number", R"({"k":18446744073709551615})", true, "1.8446744073709552e19"},
        KindCase{"number", R"({"k":-0.25})", true, "-0.25"},
        KindCase{"number", R"({"k":"5"})", false, "invalid type: string \"5\", expected f64"},
        KindCase{"number", R"({"k":null})", false, "invalid type: null, expected f64"},
        KindCase{"opt_number", R"({"k":null})", true, R"("none")"},
        KindCase{"opt_number", R"({"k":3})", true, "3.0"},
        KindCase{"opt_number", R"({"k":true})", false, "invalid type: boolean `true`, expected f64"},
        KindCase{"opt_bool", R"({})", true, R"("none")"},
        KindCase{"opt_bool", R"({"k":false})", true, "false"},
        KindCase{"opt_bool", R"({"k":1})", false, "invalid type: integer `1`, expected a boolean"},
        KindCase{"opt_bool", R"({"k":"true"})", false, "invalid type: string \"true\", expected a boolean"},
        KindCase{"record", R"({"k":{"orderId":"o1","method":"cash"}})", true, R"("o1")"},
        KindCase{"record", R"({"k":null})", false, "invalid type: null, expected struct CompletePosOrderInput"},
        KindCase{"record", R"({})", false, kMissing},
        KindCase{"record", R"({"k":{"orderId":"o1"}})", false, "missing field `method`"},
        KindCase{"opt_record", R"({})", true, R"("none")"},
        KindCase{"opt_record", R"({"k":null})", true, R"("none")"},
        KindCase{"opt_record", R"({"k":{}})", true, R"("-")"},
        KindCase{"opt_record", R"({"k":["o"]})", false,
                 "invalid length 1, expected struct SchoolClassesFilters with 2 elements"},
        KindCase{"opt_record", R"({"k":"x"})", false, "invalid type: string \"x\", expected struct SchoolClassesFilters"},
        KindCase{"record_list", R"({"k":[]})", true, "0"},
        KindCase{"record_list",
                 R"({"k":[["c","u","e","n","pending",1],{"companyId":"c","userId":"u","userEmail":"e","userName":"n","status":"s","requestedAt":-5}]})",
                 true, "2"},
        KindCase{"record_list", R"({"k":{}})", false, "invalid type: map, expected a sequence"},
        KindCase{"record_list", R"({"k":null})", false, "invalid type: null, expected a sequence"},
        KindCase{"record_list", R"({"k":[5]})", false, "invalid type: integer `5`, expected struct OfflineJoinRequestInput"},
        KindCase{"record_list", R"({})", false, kMissing}));

TEST(Binding, StopsAtTheFirstArgumentThatCannotBeBound) {
  bool ran = false;
  Handler h = [&](Call& c) {
    c.text("first");
    // This argument is bad as well, being a string where u64 is wanted. The refusal still names
    // first, which shows that binding follows the order of the handler's calls and not the order
    // of keys in the body.
    c.opt_uint("second");
    ran = true;
    c.reply_value(nullptr);
  };
  EXPECT_EQ(reject_text(h, R"({"second":"bad"})"),
            "invalid args `first` for command `demo_cmd`: command demo_cmd missing required key first");
  // A failed bind does not return to the handler, so statements after it, including side effects,
  // are not reached.
  EXPECT_FALSE(ran);
}

TEST(Binding, RawByteBodyRefusesEveryBodyKindButNotStates) {
  const std::string bytes = "invalid args `k` for command `demo_cmd`: command demo_cmd expected a value for key k "
                            "but the IPC call used a bytes payload";
  // The optional kinds are refused too: a byte body is not treated as an object whose key happens
  // to be absent.
  for (const auto& [kind, h] : kinds()) EXPECT_EQ(reject_text(h, std::nullopt), bytes) << kind;

  States states;
  states.manage(std::make_shared<Demo>(Demo{7}));
  // The state was registered without a key and is found by its type, so binding it does not touch
  // the body and works with raw bytes. The "app" key is only a label here.
  Answer a = run([](Call& c) { c.reply_value(json::value(c.state<Demo>("app").n)); }, std::nullopt, states);
  EXPECT_FALSE(a.rejected);
  EXPECT_EQ(a.text, "7");
}

TEST(Binding, UnmanagedStateIsRefusedNamingKeyAndCommand) {
  // No States are passed, so the lookup by type fails. The refusal quotes the label given by the
  // handler, "session", and not the name of the type.
  EXPECT_EQ(reject_text([](Call& c) { c.state<Demo>("session"); c.reply_value(nullptr); }, "{}"),
            "state not managed for field `session` on command `demo_cmd`. You must call `.manage()` before using "
            "this command");
}

TEST(Binding, StatesKeepTheFirstRegistration) {
  States states;
  states.manage(std::make_shared<Demo>(Demo{1}));
  states.manage(std::make_shared<Demo>(Demo{2}));
  // The second manage call neither replaces the first value nor throws, so n is 1 and not 2.
  EXPECT_EQ(states.get<Demo>()->n, 1);
}

TEST(Answers, ExactlyOnePerCall) {
  // A handler that returns without answering still yields an answer, so the caller is not left
  // waiting for one.
  EXPECT_EQ(reject_text([](Call&) {}, "{}"), "internal error in command `demo_cmd`: no answer was sent");
  EXPECT_EQ(reject_text(
                [](Call& c) {
                  // The first answer is valid by itself, yet the second turns the whole call into
                  // a refusal, and neither null nor "again" reaches the caller.
                  c.reply_value(nullptr);
                  c.reject("again");
                },
                "{}"),
            "internal error in command `demo_cmd`: more than one answer was sent");
  // An exception from a handler does not escape the dispatcher; its what() text is appended to the
  // usual prefix.
  EXPECT_EQ(reject_text([](Call&) { throw std::runtime_error("boom"); }, "{}"),
            "internal error in command `demo_cmd`: boom");
}

TEST(Answers, EachAnswerKind) {
  EXPECT_EQ(reply_text([](Call& c) { c.reply(ApiResponse::ok_null()); }, "{}"), R"({"success":true,"data":null})");
  // A failed ApiResponse is still a reply, with success set to false inside the envelope. Only an
  // error in the Result, as in the next check, becomes a refusal, and its text is passed on
  // without a prefix.
  EXPECT_EQ(reply_text([](Call& c) { c.reply(Result<ApiResponse>(ApiResponse::fail("x"))); }, "{}"),
            R"({"success":false,"error":"x"})");
  EXPECT_EQ(reject_text([](Call& c) { c.reply(Result<ApiResponse>(err("Wrong password"))); }, "{}"), "Wrong password");
  EXPECT_EQ(reject_text([](Call& c) { c.reply_value(Result<json::value>(err("parse users: x"))); }, "{}"),
            "parse users: x");
  // The text is taken as finished JSON and sent as it stands; it is not quoted or escaped again.
  EXPECT_EQ(reply_text([](Call& c) { c.reply_text(R"({"ok":true})"); }, "{}"), R"({"ok":true})");
  EXPECT_EQ(reply_text([](Call& c) { c.reply_value(Result<json::value>(json::value(1.0))); }, "{}"), "1.0");
}

TEST(Dispatch, FindsOnlyTheExactName) {
  Registry r;
  r.add("auth_login", [](Call& c) { c.reply_value(nullptr); });
  r.add("user_requests_get_user_requests_for_current_org_cmd", [](Call& c) { c.reply_value(true); });
  States s;
  EXPECT_EQ(dispatch_command(r, s, Invoke{"auth_login"})->text, "null");
  EXPECT_EQ(dispatch_command(r, s, Invoke{"user_requests_get_user_requests_for_current_org_cmd"})->text, "true");
  // Each name is a near miss: other case, a trailing space, a missing last letter, nothing, an
  // added suffix and an added prefix. An unknown name gives an empty optional and not a refusal,
  // so the caller of dispatch_command decides how to report it.
  for (const char* name : {"Auth_login", "auth_login ", "auth_logi", "", "auth_login_cmd", "plugin:auth_login"})
    EXPECT_FALSE(dispatch_command(r, s, Invoke{name}).has_value()) << name;
  // Registering a name twice is an error and does not override the first handler. The list below
  // then shows that the failed attempt added no entry.
  EXPECT_THROW(r.add("auth_login", [](Call&) {}), std::logic_error);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"auth_login", "user_requests_get_user_requests_for_current_org_cmd"}));
}

}  // namespace
}  // namespace vk::bridge
