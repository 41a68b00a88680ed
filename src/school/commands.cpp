// The school_* commands: each binds `app`, `session`, then its own
// arguments in order. All reply in the envelope except the fee snapshot,
// which answers with the bare snapshot (or null) and refuses on failure.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "school/classes.hpp"
#include "school/dashboard.hpp"
#include "school/fees.hpp"
#include "school/settings.hpp"
#include "school/student_pages.hpp"
#include "school/student_search.hpp"
#include "school/students.hpp"

namespace vk::school {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

namespace {

// The lambdas capture nothing: each call takes its app and session from bind_states, so no handler
// keeps anything from one call to the next. What a service returns goes straight into envelope,
// success and failure alike, which is why no handler here branches on a result.
void register_settings_and_classes(bridge::Registry& r) {
  r.add("school_get_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(get_school_settings(s.app, s.session, org)));
  });
  r.add("school_update_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.value("input");
    c.reply(envelope(update_school_settings(s.app, s.session, input)));
  });
  r.add("school_get_classes_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Without a filters argument a default-constructed record stands in, so the service is called
    // the same way in both cases and the handler needs no separate path for an unfiltered list.
    auto f = c.opt_record<bridge::SchoolClassesFilters>("filters").value_or(bridge::SchoolClassesFilters{});
    c.reply(envelope(list_school_classes(s.app, s.session, f.orgId, f.educationLevel)));
  });
  r.add("school_create_class_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The input stays raw JSON instead of becoming a typed record like the filters above; this
    // handler looks at none of its members and leaves them to the service.
    auto input = c.value("input");
    c.reply(envelope(create_school_class(s.app, s.session, input)));
  });
  r.add("school_update_class_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("classId");
    auto input = c.value("input");
    c.reply(envelope(update_school_class(s.app, s.session, id, input)));
  });
  r.add("school_delete_class_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("classId");
    c.reply(envelope(delete_school_class(s.app, s.session, id)));
  });
  r.add("school_create_classes_from_templates_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Read with text, not opt_text: templates are created for one named level, whereas the level
    // filter of the class listing may be left out.
    auto level = c.text("educationLevel");
    c.reply(envelope(create_classes_from_templates(s.app, s.session, level)));
  });
}

// Reads and writes of single students name them by studentId and carry no orgId; only the listing
// accepts one, through its filters.
void register_students(bridge::Registry& r) {
  r.add("school_get_students_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Both filters travel in one optional record; leaving it out passes the members of a
    // default-constructed record.
    auto f = c.opt_record<bridge::SchoolStudentsFilters>("filters").value_or(bridge::SchoolStudentsFilters{});
    c.reply(envelope(list_students(s.app, s.session, f.orgId, f.status)));
  });
  r.add("school_get_student_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("studentId");
    c.reply(envelope(get_student(s.app, s.session, id)));
  });
  r.add("school_create_student_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.value("input");
    c.reply(envelope(create_student(s.app, s.session, input)));
  });
  r.add("school_update_student_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("studentId");
    auto input = c.value("input");
    c.reply(envelope(update_student(s.app, s.session, id, input)));
  });
  r.add("school_delete_student_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("studentId");
    c.reply(envelope(delete_student(s.app, s.session, id)));
  });
}

void register_fees(bridge::Registry& r) {
  r.add("school_build_fee_snapshot_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.record<bridge::BuildSchoolFeeSnapshotInput>("input");
    // Uses reply_value because the caller expects the snapshot itself. An unknown student answers
    // null, while an orgId other than the session's company is a failure. The record's orgId is a
    // plain string, so that comparison is made on every call.
    c.reply_value(fee_snapshot_reply(s.app, s.session, input.orgId, input.studentId, input.additionalPayment,
                                     input.excludeTxId));
  });
  r.add("school_get_student_term_fee_balance_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("studentId");
    // Left out, the extra amount is 0 and the balance shows stored payments only. With fees of 500
    // and 300 paid, an extra 100 gives 400 paid and 100 remaining; nothing is stored by asking.
    auto extra = c.opt_number("additionalPayment").value_or(0);
    c.reply(envelope(get_student_term_fee_balance(s.app, s.session, id, extra)));
  });
  r.add("school_get_receipt_fee_info_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("studentId");
    // An unknown student, or one whose class has no fee, yields null data here, whereas the
    // balance command above fails with "Student not found" for an unknown student.
    c.reply(envelope(get_receipt_fee_info(s.app, s.session, id)));
  });
  r.add("school_get_students_with_balances_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto f = c.opt_record<bridge::SchoolBalancesFilters>("filters").value_or(bridge::SchoolBalancesFilters{});
    c.reply(envelope(list_students_with_balances(s.app, s.session, f.orgId)));
  });
  r.add("school_get_dashboard_stats_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Without an orgId the figures are those of the session's own company; a given one must equal
    // that company.
    auto org = c.opt_text("orgId");
    c.reply(envelope(school_dashboard_stats(s.app, s.session, org)));
  });
}

// The student directory one page at a time.
void register_student_pages(bridge::Registry& r) {
  // The students a picker offers for what was typed.
  r.add("school_search_students_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    StudentSearch query;
    query.search = c.opt_text("search").value_or("");
    // A search that names no status asks for "active", while school_get_students_cmd passes its
    // status filter on as it came.
    query.status = c.opt_text("status").value_or("active");
    query.limit = c.opt_uint("limit").value_or(20);
    c.reply(envelope(search_students(s.app, s.session, org, query)));
  });
  r.add("school_get_students_with_balances_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // The level is required and the search text falls back to empty. Braces evaluate their
    // elements left to right, so level is read before search; as plain function arguments the two
    // reads would have no fixed order.
    StudentQuery query{c.text("level"), c.opt_text("search").value_or("")};
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(students_with_balances_page(s.app, s.session, org, query,
                                                 paging)));
  });
}

}  // namespace

// The only function here visible outside the file, so a new command is reachable only when one of
// these four groups adds it. The names are distinct across the groups.
void register_commands(bridge::Registry& r) {
  register_student_pages(r);
  register_settings_and_classes(r);
  register_students(r);
  register_fees(r);
}

}  // namespace vk::school
