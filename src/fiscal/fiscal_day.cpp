/*
 * Runs the fiscal day against the remote service and mirrors its progress in the organisation's
 * stored state. Each command loads the session's device, checks what it needs, calls the service
 * and saves the state or settings only after an answer. A day is opened, collects receipts in its
 * counters, and is closed with a signed request built from them. ensure_fiscal_day_open is the
 * entry for code that needs an open day and its state.
 */
#include "fiscal/fiscal_day.hpp"

#include <chrono>
#include <limits>
#include <thread>

#include "auth/guards.hpp"
#include "fiscal/config.hpp"
#include "fiscal/counters.hpp"
#include "fiscal/read.hpp"
#include "fiscal/receipt.hpp"
#include "fiscal/settings.hpp"
#include "fiscal/transport.hpp"
#include "store/time.hpp"

namespace vk::fiscal {

namespace {

constexpr const char* kNotConfigured = "ZIMRA fiscalisation is not configured";
constexpr const char* kConfigureFirst = "Configure device ID and certificates first";
constexpr const char* kNotConfiguredShort = "ZIMRA not configured";
constexpr const char* kDisabled = "ZIMRA fiscalisation is disabled";
constexpr const char* kCredentialsRequired = "Device certificate and private key required";

// The signed-in organisation and its settings; a settings record that is
// missing or cannot be read fails with the command's own text.
struct Device {
  // The environment, device id and credentials below are derived from the settings once, at
  // loading, and do not follow later changes to them.
  std::string org_id;
  json::object settings;
  std::string environment;
  std::int64_t device_id = 0;
  FiscalDeviceCredentials credentials;
};

Outcome<Device> load_device(const store::AppState& app, const auth::SessionState& session,
                            const char* missing_text) {
  // A session failure keeps its own error. Only the settings step is replaced by the caller's
  // text, which also hides why a record could not be read.
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto settings = load_fiscal_settings(app, ctx->companyId);
  if (!settings || !*settings) return Error{missing_text};
  Device d;
  d.org_id = ctx->companyId;
  d.settings = std::move(**settings);
  d.environment = settings_environment(d.settings);
  d.device_id = settings_device_id(d.settings);
  d.credentials = fiscal_device_credentials(d.settings);
  return d;
}

bool has_certificate(const Device& d) { return member_has_text(d.settings, "certificatePem"); }
bool has_private_key(const Device& d) { return member_has_text(d.settings, "privateKeyPem"); }

// Builds the reply shape shared by refresh, open and close: the service's answer under the given
// name, beside the state as it now stands.
json::value pair(const char* first_key, json::value first, json::object state) {
  json::object o;
  o[first_key] = std::move(first);
  o["state"] = std::move(state);
  return o;
}

}  // namespace

// A failed close still counts as open, so the day can be closed again with its figures.
bool day_is_open(std::string_view status) { return status == kDayOpened || status == kDayCloseFailed; }

Outcome<json::value> ping_fiscal_device(const store::AppState& app, const auth::SessionState& session) {
  auto d = load_device(app, session, kNotConfigured);
  if (!d) return d.failure();
  // Only the certificate is checked here, while opening and closing also require the private key.
  if (!member_true(d->settings, "enabled") || !has_certificate(*d)) return Error{kNotConfigured};
  return fdms_ping(d->environment, d->device_id, d->credentials);
}

Outcome<json::value> sync_fiscal_config(const store::AppState& app, const auth::SessionState& session) {
  auto d = load_device(app, session, kConfigureFirst);
  if (!d) return d.failure();
  // The enabled switch is not consulted, so the configuration can be fetched before fiscalisation
  // is turned on. A device id of 0 counts as not set.
  if (!has_certificate(*d) || !has_private_key(*d) || d->device_id == 0) return Error{kConfigureFirst};
  auto config = fdms_get_config(d->environment, d->device_id, d->credentials);
  if (!config) return config;
  json::object patch;
  auto qr = member_text(*config, "qrUrl");
  // The address is always written, as the environment's default if the service's is not usable,
  // whereas the members below are patched only when the answer has them.
  patch["qrUrl"] = usable_qr_url(qr, d->environment);
  for (const char* key : {"taxPayerName", "taxPayerTIN", "vatNumber", "applicableTaxes"})
    if (const json::value* v = json::find(*config, key)) patch[key] = *v;
  // The answer is only worth having once it is stored.
  auto stored = store_settings_patch(app, d->org_id, json::value(std::move(patch)));
  if (!stored) return std::move(stored).take_error();
  return config;
}

Outcome<json::value> refresh_fiscal_status(const store::AppState& app, const auth::SessionState& session) {
  auto d = load_device(app, session, kNotConfiguredShort);
  if (!d) return d.failure();
  if (!has_certificate(*d)) return Error{kNotConfiguredShort};
  auto status = fdms_get_status(d->environment, d->device_id, d->credentials);
  if (!status) return status;
  auto state = load_fiscal_state(app, d->org_id);
  if (!state) return std::move(state).take_error();
  // Only members present in the answer replace stored ones. Counters, receipt counter and hash
  // chain stay as they are, even when the service reports the day closed.
  if (auto no = member_whole(*status, "fiscalDayNo")) (*state)["fiscalDayNo"] = *no;
  if (auto s = member_text(*status, "fiscalDayStatus")) (*state)["fiscalDayStatus"] = *s;
  (*state)["updatedAt"] = store::now_iso();
  auto saved = save_fiscal_state(app, *state);
  if (!saved) return std::move(saved).take_error();
  return pair("status", std::move(*status), std::move(*state));
}

Outcome<json::value> open_fiscal_day(const store::AppState& app, const auth::SessionState& session) {
  auto d = load_device(app, session, kDisabled);
  if (!d) return d.failure();
  if (!member_true(d->settings, "enabled")) return Error{kDisabled};
  if (!has_certificate(*d) || !has_private_key(*d)) return Error{kCredentialsRequired};

  auto status = fdms_get_status(d->environment, d->device_id, d->credentials);
  if (!status) return status;
  // An answer without a status compares unequal to closed, so it refuses the opening too.
  if (member_text(*status, "fiscalDayStatus") != std::optional<std::string>(kDayClosed))
    return Error{"Close the current fiscal day before opening a new one"};
  auto state = load_fiscal_state(app, d->org_id);
  if (!state) return std::move(state).take_error();
  // The higher of the two numbers is used, so a number known to either side is not reused: 41 from
  // the service and 42 in the state give 43.
  const std::int64_t last = std::max(member_whole(*status, "lastFiscalDayNo").value_or(0),
                                     member_whole(*state, "fiscalDayNo").value_or(0));
  // Adding one to the largest value would overflow a signed integer, which is undefined in C++.
  if (last == std::numeric_limits<std::int64_t>::max()) return Error{"Fiscal day number out of range"};
  const std::int64_t next = last + 1;
  // One timestamp is both sent and stored, because closing later takes the day's date from the
  // stored one.
  const std::string opened_at = fiscal_time_now();

  auto opened = fdms_open_day(d->environment, d->device_id, d->credentials, next, opened_at);
  // Returning here leaves the stored day untouched when the service refuses the opening.
  if (!opened) return opened;
  json::object& s = *state;
  s["fiscalDayNo"] = member_whole(*opened, "fiscalDayNo").value_or(next);
  s["fiscalDayStatus"] = kDayOpened;
  s["fiscalDayOpenedAt"] = opened_at;
  // A new day starts with no receipts, no totals and no previous hash, so its first receipt does
  // not chain to the day before.
  s["receiptCounter"] = 0;
  s["fiscalDayCounters"] = json::array();
  s.erase("previousReceiptHash");
  s["updatedAt"] = store::now_iso();
  auto saved = save_fiscal_state(app, s);
  if (!saved) return std::move(saved).take_error();
  return pair("result", std::move(*opened), std::move(s));
}

Outcome<json::value> close_fiscal_day(const store::AppState& app, const auth::SessionState& session) {
  auto d = load_device(app, session, kCredentialsRequired);
  if (!d) return d.failure();
  // The enabled switch is not checked, so a day opened earlier can still be closed after
  // fiscalisation is turned off.
  if (!has_certificate(*d) || !has_private_key(*d)) return Error{kCredentialsRequired};
  auto loaded = load_fiscal_state(app, d->org_id);
  if (!loaded) return std::move(loaded).take_error();
  json::object state = std::move(*loaded);
  // The decision rests on the stored status; the service is not asked beforehand.
  if (!day_is_open(state_day_status(state))) return Error{"No open fiscal day to close"};

  const std::int64_t day_no = member_whole(state, "fiscalDayNo").value_or(0);
  const std::int64_t receipt_counter = member_whole(state, "receiptCounter").value_or(0);
  const std::string date = fiscal_day_date(member_text(state, "fiscalDayOpenedAt"));
  // The totals come from the stored state, so each accepted receipt must have been saved there
  // before closing.
  const auto counters = fiscal_counters_from_json(state.if_contains("fiscalDayCounters"));
  auto body = build_close_day_request(d->device_id, day_no, date, counters, receipt_counter,
                                      d->credentials.private_key_pem);
  if (!body) return std::move(body).take_error();

  auto closed = fdms_close_day(d->environment, d->device_id, d->credentials, json::value(std::move(*body)));
  if (!closed) return closed;
  // Recording this before the wait means that a failed status request below does not leave the day
  // marked as open. day_is_open is then false, and refresh_fiscal_status can bring in the final
  // status.
  state["fiscalDayStatus"] = kDayCloseInitiated;
  state["updatedAt"] = store::now_iso();
  (void)save_fiscal_state(app, state);  // the close goes on whatever this save gives

  // Blocks the calling thread for a second and a half before asking. The status is asked for once,
  // so an answer that the close is still under way is stored as it is.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto status = fdms_get_status(d->environment, d->device_id, d->credentials);
  if (!status) return status;
  // Only a day the service reports closed loses its figures; any other
  // status is stored with the counters, receipt counter and hash chain kept.
  if (auto reported = member_text(*status, "fiscalDayStatus")) {
    state["fiscalDayStatus"] = *reported;
    if (*reported == kDayClosed) {
      state["fiscalDayCounters"] = json::array();
      state["receiptCounter"] = 0;
      state.erase("previousReceiptHash");
    }
  }
  state["updatedAt"] = store::now_iso();
  auto saved = save_fiscal_state(app, state);
  if (!saved) return std::move(saved).take_error();
  // The reply carries the answer to the close request; the later status shows only in the state.
  return pair("result", std::move(*closed), std::move(state));
}

// Returns the state of an open day, opening one if needed. The opening uses the session's
// organisation while the state is loaded by org_id, so both must name the same one.
Outcome<json::object> ensure_fiscal_day_open(const store::AppState& app, const auth::SessionState& session,
                                             std::string_view org_id) {
  auto state = load_fiscal_state(app, org_id);
  if (!state) return std::move(state).take_error();
  // An open day is taken from the stored state without a request to the service.
  if (day_is_open(state_day_status(*state))) return std::move(*state);
  auto opened = open_fiscal_day(app, session);
  if (!opened) {
    Failure f = opened.failure();
    // The failure is passed on whole, and only an empty text is filled in, so the caller has
    // something to show.
    if (f.text.empty()) f.text = "Fiscal day is not open";
    return f;
  }
  // open_fiscal_day returns the state wrapped in a reply, so the saved record is read again to get
  // the new day number and cleared counters.
  auto reloaded = load_fiscal_state(app, org_id);
  if (!reloaded) return std::move(reloaded).take_error();
  return std::move(*reloaded);
}

}  // namespace vk::fiscal
