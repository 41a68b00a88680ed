// payroll_* commands: payroll records, leave requests and the HR member
// list. Each binds `app`, `session`, then its own arguments in order, calls
// one service and replies in the envelope.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "payroll/filings.hpp"
#include "payroll/leave.hpp"
#include "payroll/members.hpp"
#include "payroll/pages.hpp"
#include "payroll/records.hpp"

namespace vk::payroll {

using auth::bind_states;
using bridge::ApiResponse;
using bridge::Call;
using bridge::envelope;

namespace {

// Each argument is read in a statement of its own because C++ leaves the order of evaluation
// inside a call's parentheses open, and the arguments are to be bound in a set order.
void register_records(bridge::Registry& r) {
  r.add("payroll_get_record_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("recordId");
    c.reply(envelope(get_payroll_record(s.app, s.session, id)));
  });
  r.add("payroll_create_record_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The payload is handed on as plain JSON; no field of it is looked at here.
    auto data = c.value("data");
    c.reply(envelope(create_payroll_record(s.app, s.session, data)));
  });
  r.add("payroll_update_record_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The record to change is named by this argument, apart from whatever id the data may carry.
    auto id = c.text("recordId");
    auto data = c.value("data");
    c.reply(envelope(update_payroll_record(s.app, s.session, id, data)));
  });
  r.add("payroll_delete_record_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("recordId");
    c.reply(envelope(delete_payroll_record(s.app, s.session, id)));
  });
  r.add("payroll_get_records_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(list_payroll_records(s.app, s.session, org)));
  });
  r.add("payroll_get_records_by_period_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Organisation and period are both text and are passed by position, so swapping them would
    // still compile.
    auto org = c.text("orgId");
    auto period = c.text("payPeriod");
    c.reply(envelope(list_payroll_by_period(s.app, s.session, org, period)));
  });
  // Takes no organisation from the page, unlike the two commands above; the service has only the
  // session to go by.
  r.add("payroll_get_records_by_employee_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto employee = c.text("employeeId");
    c.reply(envelope(list_payroll_by_employee(s.app, s.session, employee)));
  });
  r.add("payroll_get_records_for_current_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The default steps in only when the page sends no limit.
    auto limit = c.opt_uint("limit").value_or(kPayrollListLimit);
    c.reply(envelope(list_payroll_records_recent(s.app, s.session, limit)));
  });
}

// The handlers hold no leave rules. Who may decide or delete a request is settled in the services,
// whose refusals come back through the envelope.
void register_leave(bridge::Registry& r) {
  r.add("payroll_get_leave_request_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("requestId");
    c.reply(envelope(get_leave_request(s.app, s.session, id)));
  });
  r.add("payroll_create_leave_request_cmd", [](Call& c) {
    auto s = bind_states(c);
    // A status or filedBy sent in the data does not stand: create_leave_request writes both
    // itself.
    auto data = c.value("data");
    c.reply(envelope(create_leave_request(s.app, s.session, data)));
  });
  // Edits and decisions share this command. The service tells them apart by comparing the status
  // in the data with the stored one, so {"status": "Approved"} on a pending request is a decision.
  r.add("payroll_update_leave_request_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("requestId");
    auto data = c.value("data");
    c.reply(envelope(update_leave_request(s.app, s.session, id, data)));
  });
  r.add("payroll_delete_leave_request_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("requestId");
    c.reply(envelope(delete_leave_request(s.app, s.session, id)));
  });
  r.add("payroll_get_leave_requests_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(list_leave_requests_by_org(s.app, s.session, org)));
  });
  r.add("payroll_get_leave_requests_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // Passed on as it came, without being brought to one spelling first.
    auto status = c.text("status");
    c.reply(envelope(list_leave_requests_by_status(s.app, s.session, org, status)));
  });
  r.add("payroll_get_leave_requests_by_employee_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto employee = c.text("employeeId");
    c.reply(envelope(list_leave_requests_by_employee(s.app, s.session, employee)));
  });
  r.add("payroll_get_leave_requests_for_current_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The service sorts before it cuts, so a limit of 10 gives the 10 latest submitted requests.
    auto limit = c.opt_uint("limit").value_or(kLeaveListLimit);
    c.reply(envelope(list_leave_requests_recent(s.app, s.session, limit)));
  });
}

// The payroll and HR pages' tables, one page at a time with the figures
// over every record.
void register_pages(bridge::Registry& r) {
  r.add("payroll_get_records_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    RecordQuery query;
    query.search = c.opt_text("search").value_or("");
    // An absent period is sent as "all" and an absent search as empty text, so the query has no
    // unset field.
    query.period = c.opt_text("period").value_or("all");
    query.at = bridge::page_at(c);
    c.reply(envelope(payroll_records_page(s.app, s.session, query)));
  });
  r.add("payroll_get_leave_requests_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    LeaveQuery query;
    query.search = c.opt_text("search").value_or("");
    // The same filling in as for records, with the status in place of the period.
    query.status = c.opt_text("status").value_or("all");
    query.at = bridge::page_at(c);
    c.reply(envelope(leave_requests_page(s.app, s.session, query)));
  });
}

// What the audit page shows of the records: one page of them in list order
// with the filings over all of them.
void register_filings(bridge::Registry& r) {
  r.add("payroll_get_filings_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // Bounds the rows only: the filings in the same reply are counted over every record of the
    // organisation, whichever page is asked for.
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(payroll_filings_page(s.app, s.session, org, paging)));
  });
}

}  // namespace

// A command added to one of the groups above needs no change here, but a new group must be called
// from here or its commands stay unknown to the table.
void register_commands(bridge::Registry& r) {
  register_records(r);
  register_filings(r);
  register_leave(r);
  register_pages(r);
  r.add("payroll_get_org_members_for_hr_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto members = list_hr_members(s.app, s.session);
    // Built by hand and not with envelope(), because hr_members_text has already written the list
    // as JSON text, which ok_text takes as it is. A failure still becomes a reply and does not
    // refuse the command.
    c.reply(members ? ApiResponse::ok_text(hr_members_text(*members)) : ApiResponse::fail(members.error()));
  });
}

}  // namespace vk::payroll
