// The reply of the two fiscalise commands, sent without the envelope:
// {success, data?, error?, skipped?, warning?} in this order, absent members
// left out. And the recognition of a service that cannot be reached, which
// makes a sale or refund complete without a fiscal receipt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fiscal/outcome.hpp"
#include "json/json.hpp"

namespace vk::fiscal {

inline constexpr const char* kOfflineSaleWarning =
    "ZIMRA fiscalisation requires an internet connection to FDMS. This sale was completed without a fiscal "
    "receipt. Use “Fiscalise now” in History when you are back online.";
inline constexpr const char* kOfflineCreditNoteWarning =
    "ZIMRA credit note requires an internet connection to FDMS. The refund was recorded locally without a fiscal "
    "credit note. Use “Fiscalise now” in History when you are back online.";

struct FiscalResult {
  bool success = false;
  std::optional<json::value> data;
  std::optional<std::string> error;
  std::optional<bool> skipped;
  std::optional<std::string> warning;
};

std::string fiscal_result_text(const FiscalResult& r);
FiscalResult fiscal_success(std::optional<json::value> data = std::nullopt, std::optional<std::string> warning = {});
FiscalResult fiscal_failure_result(std::string text);
FiscalResult offline_sale_result();

// The error texts of an unreachable service: time-outs, refused or reset
// connections, failed name look-ups, and the service's 500, 502, 503, 504.
bool is_offline_error(std::string_view text);
// The transport's own verdict, else the wording.
bool is_offline(const Failure& f);

}  // namespace vk::fiscal
