/*
 * Runs commands by name against a throw-away root and turns their answers into values a test can
 * compare. Each call goes through dispatch, which parses the body and hands it to the bridge with
 * the registry and states held here. On top of it, answer serves the readers that care whether a
 * command was rejected, and call serves ok, list and fail, which read the success envelope. A
 * mismatch is recorded as a test failure and a stand-by value is returned, so the test runs on.
 * The document helpers skip the commands and use the store through the same app_ that the commands
 * are given.
 */
#include "support/command_harness.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/collections.hpp"
#include "store/file.hpp"

namespace vk::testing {

namespace {

// The "success" flag of a reply parsed as an envelope; null when it has none.
const json::value* success_of(const Result<json::value>& reply) {
  // The pointer returned leads into the reply, so the caller must keep the reply alive while using
  // it.
  const json::value* success = reply ? json::find(*reply, "success") : nullptr;
  return success && success->is_bool() ? success : nullptr;
}

}  // namespace

// app_ is made from root_.app(), so root_ has to stay declared before app_ in the class.
CommandHarness::CommandHarness(std::initializer_list<Module> modules)
    : app_(std::make_shared<store::AppState>(root_.app())), session_(std::make_shared<auth::SessionState>()) {
  for (Module m : modules) add_commands(m);
  states_.manage(app_);
  states_.manage(session_);
}

void CommandHarness::add_commands(Module module) {
  // A null module is passed over.
  if (module) module(registry_);
}

std::optional<bridge::Answer> CommandHarness::dispatch(std::string_view command, std::string_view body) {
  auto args = json::parse(body);
  EXPECT_TRUE(args.ok()) << command << ": " << body;
  // A body that is not JSON fails the test, yet the command still runs, with a default value as
  // its arguments.
  bridge::Invoke invoke{std::string(command), args.ok() ? *args : json::value()};
  return bridge::dispatch_command(registry_, states_, invoke);
}

bridge::Answer CommandHarness::answer(std::string_view command, std::string_view body) {
  auto a = dispatch(command, body);
  EXPECT_TRUE(a.has_value()) << command << " not found";
  // An unknown command becomes a rejection, so reply_text records a second failure for it, while
  // rejection returns "not handled".
  return a.value_or(bridge::Answer::reject("not handled"));
}

std::string CommandHarness::call(std::string_view command, std::string_view body) {
  auto a = dispatch(command, body);
  if (!a) return "NOT FOUND";
  // A rejection is not a failure here. Its prefix keeps the text from parsing as JSON, so ok and
  // fail both report it.
  return a->rejected ? "REJECTED: " + a->text : a->text;
}

std::string CommandHarness::reply_text(std::string_view command, std::string_view body) {
  auto a = answer(command, body);
  EXPECT_FALSE(a.rejected) << command << ": " << a.text;
  return a.text;
}

json::value CommandHarness::reply(std::string_view command, std::string_view body) {
  auto v = json::parse(reply_text(command, body));
  return v ? *v : json::value();
}

std::string CommandHarness::rejection(std::string_view command, std::string_view body) {
  auto a = answer(command, body);
  EXPECT_TRUE(a.rejected) << command << ": " << a.text;
  return a.text;
}

json::value CommandHarness::ok(std::string_view command, std::string_view body) {
  std::string text = call(command, body);
  auto reply = json::parse(text);
  const json::value* success = success_of(reply);
  // A non-null flag also proves that the reply parsed, which is what lets it be dereferenced
  // below.
  if (!success || !success->get_bool()) {
    ADD_FAILURE() << command << " " << body << " did not succeed: " << text;
    return nullptr;
  }
  const json::value* data = json::find(*reply, "data");
  // Missing data gives null without a failure, just as data that is null does.
  return data ? *data : json::value(nullptr);
}

json::array CommandHarness::list(std::string_view command, std::string_view body) {
  json::value data = ok(command, body);
  // A command that did not succeed comes back from ok as null, so it is reported twice: once there
  // and once here.
  if (!data.is_array()) {
    ADD_FAILURE() << command << " gave no list";
    return {};
  }
  return std::move(data.get_array());
}

std::string CommandHarness::fail(std::string_view command, std::string_view body) {
  std::string text = call(command, body);
  auto reply = json::parse(text);
  const json::value* success = success_of(reply);
  const auto* error = reply ? json::find_string(*reply, "error") : nullptr;
  // All three must hold: a boolean flag, set to false, and an error that is text.
  // {"success":false,"error":"x"} gives "x"; without the error it is a failure.
  if (!success || success->get_bool() || !error) {
    ADD_FAILURE() << command << " " << body << " did not fail in the envelope: " << text;
    return {};
  }
  return std::string(*error);
}

json::array CommandHarness::docs(std::string_view collection) {
  auto d = store::read_docs(*app_, collection);
  if (!d) {
    ADD_FAILURE() << d.error();
    // An empty list can also mean an empty collection; only the recorded failure tells the two
    // apart.
    return {};
  }
  return std::move(*d);
}

void CommandHarness::put_docs(std::string_view collection, const json::array& docs) {
  auto w = store::write_docs(*app_, collection, docs);
  // The assertion returns from this helper alone; the calling test goes on.
  ASSERT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
}

void CommandHarness::put_docs(std::string_view collection, std::string_view docs_json) {
  auto parsed = json::parse(docs_json);
  ASSERT_TRUE(parsed.ok() && parsed->is_array()) << docs_json;
  put_docs(collection, parsed->get_array());
}

std::string CommandHarness::secret_text(const std::string& name) const {
  // A file that cannot be opened reads as empty text, the same as an empty one.
  std::ifstream in(root_.secrets() / name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void CommandHarness::write_secret(const std::string& name, const std::string& text) const {
  // Replaces what the file held; the temporary stream closes at the end of the statement, so the
  // text can be read back at once.
  std::ofstream(root_.secrets() / name) << text;
}

void CommandHarness::corrupt(std::string_view collection) const {
  // Writes over the file directly, so the documents it held are lost.
  std::ofstream(root_.db() / store::collection_file_name(collection)) << kUndecipherable;
}

void CommandHarness::uncorrupt(std::string_view collection) const {
  // Leaves no file rather than the earlier documents; a file already gone is no error.
  std::filesystem::remove(root_.db() / store::collection_file_name(collection));
}

std::string text_of(const json::value& v) { return json::to_text(v); }

std::string str(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string(*s) : std::string();
}

}  // namespace vk::testing
