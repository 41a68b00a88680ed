/*
 * Builds the receipt design of an organisation from its document and saves changes to the
 * switches. Reading joins two parts: the stored switches, filled up with defaults, and the
 * branding, worked out afresh from the organisation's own texts. Updating normalises the switches,
 * puts them into the document just read, replaces that document and then builds the answer from a
 * new read. The branding is not written back.
 */
#include "receipt/design.hpp"

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "orgs/org.hpp"

namespace vk::receipt {

// The length is part of the type here and in the header, so both change with the list. A name
// taken out while the length stays 19 would leave a null pointer at the end, which
// `normalize_receipt_settings` would use as a key.
const std::array<const char*, 19> kSwitches = {
    "showLogo",         "showCompanyName", "showTagline",   "showPhone",          "showEmail",
    "showAddress",      "showTable",       "showReceiptId", "showDate",           "showSubtotal",
    "showTax",          "showPaidAmount",  "showChange",    "showPaymentReference", "showPaynowNumber",
    "showCardReference", "showPaymentMethod", "showQrCode", "showFooterMessage",
};

namespace {

constexpr const char* kDefaultTagline = "Sell, stock and account in one place";

// The trimmed text of a member when it is a non-empty text.
std::optional<std::string> text_of(const json::value* holder, std::string_view key) {
  // A null holder, a missing member and one that is not text all end as none, so callers need not
  // test for `orgSettings` first.
  const auto* s = holder ? json::find_string(*holder, key) : nullptr;
  if (!s) return std::nullopt;
  std::string trimmed = unicode::trim(*s);
  // A text of blanks only trims to nothing and counts as absent, which lets the default take its
  // place.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

json::value text_or(std::optional<std::string> text, const char* fallback) {
  if (text) return json::value(std::move(*text));
  // A null fallback becomes a JSON null, so the key is still present in the branding.
  return fallback ? json::value(fallback) : json::value(nullptr);
}

}  // namespace

json::object normalize_receipt_settings(const json::value& settings) {
  json::object out;
  for (const char* name : kSwitches) {
    // Given {"showTax": false, "other": 1}, the result holds all nineteen switches with only
    // `showTax` false, and `other` is gone.
    const json::value* given = settings.is_object() ? settings.get_object().if_contains(name) : nullptr;
    out[name] = given ? *given : json::value(true);
  }
  return out;
}

json::object default_receipt_design(const json::value& org) {
  const json::value* org_settings = json::find(org, "orgSettings");
  // An `orgSettings` of another type is treated as missing, so its three texts fall back to their
  // defaults.
  if (org_settings && !org_settings->is_object()) org_settings = nullptr;
  json::object b;
  b["companyName"] = text_or(text_of(&org, "name"), "Varkona");
  b["logoUrl"] = text_or(text_of(&org, "logoUrl"), "/logo.png");
  b["tagline"] = text_or(text_of(org_settings, "tagline"), kDefaultTagline);
  b["phone"] = text_or(text_of(org_settings, "phone"), nullptr);
  b["email"] = text_or(text_of(&org, "email"), nullptr);
  b["address"] = text_or(text_of(&org, "address"), nullptr);
  b["footerText"] = text_or(text_of(org_settings, "receiptFooter"), "Thank you!");
  return b;
}

json::object load_receipt_design(const json::value& org) {
  const json::value* stored = json::find(org, "receiptDesignSettings");
  json::object design;
  design["settings"] = normalize_receipt_settings(stored ? *stored : json::value(json::object()));
  design["branding"] = default_receipt_design(org);
  return design;
}

json::value get_receipt_design(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return nullptr;
  auto org = orgs::get_org(app, ctx->companyId);
  if (!org) return nullptr;
  return load_receipt_design(*org);
}

Result<json::value> update_receipt_design(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& settings) {
  auto ctx = auth::require_org_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // This is no merge with what is stored: a switch left out of `settings` turns true, even if it
  // was saved as false.
  json::object switches = normalize_receipt_settings(settings);
  auto org = orgs::get_org(app, ctx->companyId);
  if (!org) return std::move(org).take_error();
  // The whole document is read, changed in this one member and replaced, so its other members are
  // carried over. The switches are copied, not moved, because the fallback below may still need
  // them.
  if (org->is_object()) org->get_object()["receiptDesignSettings"] = switches;
  if (auto replaced = orgs::replace_org(app, ctx->companyId, *org); !replaced) return std::move(replaced).take_error();
  // By now the change is written, so a failed second read is not reported as an error. The answer
  // is then made from the switches just saved and the default branding.
  if (auto stored = orgs::get_org(app, ctx->companyId)) return json::value(load_receipt_design(*stored));
  json::object design;
  design["settings"] = std::move(switches);
  design["branding"] = default_receipt_design(json::object());
  return json::value(std::move(design));
}

}  // namespace vk::receipt
