// The receipt design of an organisation: nineteen switches saying which
// parts a printed receipt shows, stored whole in the organisation
// document's `receiptDesignSettings`, and the branding, derived on every
// read from the organisation document and its `orgSettings`.
#pragma once

#include <array>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::receipt {

// The switches, in their declared order.
extern const std::array<const char*, 19> kSwitches;

// Each switch true unless the value is an object holding it (its value is
// then taken as it stands, whatever its type); other keys are dropped.
json::object normalize_receipt_settings(const json::value& settings);
// {companyName, logoUrl, tagline, phone, email, address, footerText}: each
// from its trimmed, non-empty source text, else its default.
json::object default_receipt_design(const json::value& org);
// {settings, branding} of an organisation document.
json::object load_receipt_design(const json::value& org);

// The caller's design, or null when there is no usable session or the
// organisation cannot be read. Never fails.
json::value get_receipt_design(const store::AppState& app, const auth::SessionState& session);
// Owner only: replaces the switches whole and returns the design.
Result<json::value> update_receipt_design(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& settings);

}  // namespace vk::receipt
