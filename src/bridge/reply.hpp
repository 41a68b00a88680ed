// The reply envelope and the one answer of a call.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"

namespace vk::bridge {

// {"success":..,"data":..,"error":..}; data and error left out when absent.
// `data` holds the data's JSON text, written by whoever produced it (a
// generic value through json::to_text, a typed record through json::Writer).
struct ApiResponse {
  bool success = false;
  std::optional<std::string> data;
  std::optional<std::string> error;

  static ApiResponse ok(const json::value& data) { return {true, json::to_text(data), std::nullopt}; }
  // The same text for an array or object, without first copying it into a
  // value. (A template, so numbers and bools, which also convert to an
  // array or object by their size constructors, still take ok(json::value).)
  template <class Container>
    requires std::same_as<Container, json::array> || std::same_as<Container, json::object>
  static ApiResponse ok(const Container& data) {
    return {true, json::to_text(data), std::nullopt};
  }
  static ApiResponse ok_text(std::string data_json) { return {true, std::move(data_json), std::nullopt}; }
  // Commands whose data carries nothing: `data` written as null.
  static ApiResponse ok_null() { return {true, std::string("null"), std::nullopt}; }
  // Success without a data key.
  static ApiResponse ok_empty() { return {true, std::nullopt, std::nullopt}; }
  static ApiResponse fail(std::string error) { return {false, std::nullopt, std::move(error)}; }

  // For tests: the data parsed back (null when absent).
  json::value data_value() const;
};

std::string write_api_response(const ApiResponse& r);

// A service result in the envelope: its value as `data`, or its error text
// with "success" false. (Failures that must refuse the command instead go
// through Call::reply(Result<ApiResponse>).)
ApiResponse envelope(const Result<json::value>& r);
ApiResponse envelope(const Result<json::array>& r);
ApiResponse envelope(const Result<json::object>& r);
ApiResponse envelope(const Result<bool>& r);
// A list written straight from the documents where the store keeps them.
ApiResponse envelope(const Result<store::OrgDocs>& r);

// What the shell hands back to the page: a reply (JSON text) or a rejection
// (a text, sent to the page as a JSON string).
struct Answer {
  bool rejected = false;
  std::string text;

  static Answer reply(std::string json_text) { return {false, std::move(json_text)}; }
  static Answer reject(std::string message) { return {true, std::move(message)}; }
};

}  // namespace vk::bridge
