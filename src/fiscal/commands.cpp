// The fiscal device client's eleven commands. Each binds its arguments in
// order and answers in the envelope, except the two fiscalise commands,
// which answer with their own result record.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "bridge/reply.hpp"
#include "fiscal/fiscal_day.hpp"
#include "fiscal/fiscal_result.hpp"
#include "fiscal/registration.hpp"
#include "fiscal/service.hpp"
#include "fiscal/settings.hpp"

namespace vk::fiscal {

namespace {

using bridge::ApiResponse;
using bridge::Call;

// Accepts any result that tests as true on success, dereferences to its value and offers error()
// otherwise.
template <class R>
void answer(Call& c, const R& r) {
  c.reply(r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error()));
}


using DeviceCommand = Outcome<json::value> (*)(const store::AppState&, const auth::SessionState&);

// The handler runs after this function has returned, so it captures the function pointer by value.
// Only commands that need nothing beyond the two states fit the DeviceCommand signature; the
// others bind their arguments in handlers of their own.
void add_device_command(bridge::Registry& r, const char* name, DeviceCommand run) {
  r.add(name, [run](Call& c) {
    auto [app, session] = auth::bind_states(c);
    answer(c, run(app, session));
  });
}

}  // namespace

void register_commands(bridge::Registry& r) {
  r.add("fiscal_get_settings_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    // This reply is built by bridge::envelope directly from the returned result, not by answer.
    c.reply(bridge::envelope(get_fiscal_settings(app, session)));
  });
  r.add("fiscal_update_settings_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    auto patch = c.value("patch");
    answer(c, update_fiscal_settings(app, session, patch));
  });
  add_device_command(r, "fiscal_ping_device_cmd", ping_fiscal_device);
  add_device_command(r, "fiscal_sync_config_cmd", sync_fiscal_config);
  add_device_command(r, "fiscal_refresh_status_cmd", refresh_fiscal_status);
  add_device_command(r, "fiscal_open_day_cmd", open_fiscal_day);
  add_device_command(r, "fiscal_close_day_cmd", close_fiscal_day);
  r.add("fiscal_register_device_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    // Each argument is read in its own statement, which fixes the order. Written inside the call
    // below, the reads would have no order guaranteed by C++.
    auto environment = c.text("environment");
    auto device_id = c.integer("deviceId");
    auto serial_no = c.text("deviceSerialNo");
    auto activation_key = c.text("activationKey");
    auto model_name = c.opt_text("deviceModelName");
    auto model_version = c.opt_text("deviceModelVersion");
    answer(c, register_fiscal_device(app, session, environment, device_id, serial_no, activation_key, model_name,
                                     model_version));
  });
  r.add("fiscal_verify_taxpayer_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    // The order here differs from the registration command, where the environment comes first. The
    // activation key and the environment are both read with c.text, so take care to keep their
    // places in the call.
    auto device_id = c.integer("deviceId");
    auto activation_key = c.text("activationKey");
    auto environment = c.text("environment");
    answer(c, verify_taxpayer(app, session, device_id, activation_key, environment));
  });
  r.add("fiscal_fiscalise_sale_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    // The order id may be absent for a sale, while the credit note below requires one. An absent
    // `taxEnabled` is likewise passed on as absent, not turned into false here.
    auto order_id = c.opt_text("orderId");
    auto invoice_no = c.text("invoiceNo");
    auto items = c.list("items");
    auto payments = c.list("payments");
    auto tax_enabled = c.opt_bool("taxEnabled");
    // The record's text is sent as the whole reply, so a caller must read the outcome from the
    // record and not look for the ok or fail envelope.
    c.reply_text(fiscal_result_text(fiscalise_sale(app, session, order_id, invoice_no, items, payments, tax_enabled)));
  });
  r.add("fiscal_fiscalise_credit_note_cmd", [](Call& c) {
    auto [app, session] = auth::bind_states(c);
    auto order_id = c.text("orderId");
    auto receipt_notes = c.opt_text("receiptNotes");
    c.reply_text(fiscal_result_text(fiscalise_credit_note(app, session, order_id, receipt_notes)));
  });
}

}  // namespace vk::fiscal
