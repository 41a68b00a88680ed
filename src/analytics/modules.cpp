// The module panels' figures: finance (revenue, payables, profit; the
// command is the finance module's), people (team, recent accounts, interview and
// training tasks, approved leave) and marketing
// (contacts, deals, campaign projects, advertising spend), each with its
// progress against a fixed goal.
#include "analytics/builders.hpp"
#include "analytics/figures.hpp"
#include "analytics/scope.hpp"
#include "store/time.hpp"

namespace vk::analytics {

namespace {

// Comes to 2,592,000,000, more than 32 bits signed can hold; the product is 64-bit because
// kDayMillis is.
inline constexpr std::int64_t kThirtyDays = 30 * kDayMillis;

// The organisation, or the failure these three builders reply.
Result<std::string> panel_org(const store::AppState& app, const auth::SessionState& session, const OptText& org_id) {
  Scope scope = resolve_scope(app, session, org_id);
  // The scope carries the guard's own text, which is passed on as the failure; the overview
  // builders answer zero figures at this point instead.
  if (scope.kind == Scope::Kind::NoSession) return err(scope.error);
  if (scope.kind == Scope::Kind::OtherOrg) return err(kOtherOrganization);
  return scope.org;
}

// Goes by the age of the user document. A createdAt that is missing, not a text or unreadable
// means the user is not counted as new.
bool is_new_hire(const json::value& user, std::int64_t now) {
  const json::object* o = user.if_object();
  if (!o) return false;
  auto it = o->find("createdAt");
  if (it == o->end() || !it->value().is_string()) return false;
  auto t = store::parse_iso_millis(std::string_view(it->value().get_string()));
  // Both ends are included, so a document created exactly thirty days ago still counts, and one
  // dated after the clock reading does not.
  return t && *t >= now - kThirtyDays && *t <= now;
}

// Matches the word anywhere in the name, whatever its ASCII case, so "Second Interview" counts for
// "interview". A task whose name holds both words is counted once under each by hr_analytics.
std::uint64_t count_named(const store::OrgDocs& docs, std::string_view word) {
  std::uint64_t n = 0;
  for (const auto& d : docs)
    if (name_contains(d, word)) ++n;
  return n;
}

// One entry in the array is enough, and what the entries hold is not looked at; an empty array or
// another type means no deals.
bool has_deals(const json::value& contact) {
  const json::object* o = contact.if_object();
  if (!o) return false;
  auto it = o->find("deals");
  return it != o->end() && it->value().is_array() && !it->value().get_array().empty();
}

// Goes by the category text alone, matching inside it, so "Digital Marketing" qualifies. The
// expense's status plays no part, unlike the approved sum in finance_analytics.
bool is_advertising(const json::value& expense) {
  const json::object* o = expense.if_object();
  if (!o) return false;
  auto it = o->find("category");
  if (it == o->end() || !it->value().is_string()) return false;
  std::string_view category(it->value().get_string());
  return ascii_contains(category, "advertising") || ascii_contains(category, "marketing");
}

}  // namespace

// Combines two kinds of figures from one read of the sources: the books finance keeps, and sums or
// counts by status made here over the same invoices and expenses. Sharing the read keeps both
// kinds on the same documents.
Result<json::object> finance_analytics(const store::AppState& app, const auth::SessionState& session,
                                       const OptText& org_id) {
  auto org = panel_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // Revenue and net as finance counts them, over all time.
  const finance::PeriodSources sources = finance::read_period_sources(app, *org);
  const finance::PeriodBooks books = all_time_books(sources);
  // These are references into sources, which therefore has to stay alive until the reply is built.
  const store::OrgDocs& invoices = sources.invoices;
  const store::OrgDocs& expenses = sources.expenses;
  // Goes out as "expenses", while "totalExpenses" below is taken from the books; the two are
  // computed separately and should not be swapped for each other.
  double spent = sum_with_status(expenses, "approved", "amount");
  // Money billed and still awaited: invoices sent or overdue. Paid invoices, and those with any
  // other status, add nothing.
  double pending_payments = 0;
  for (const auto& inv : invoices)
    if (status_is(inv, "sent") || status_is(inv, "overdue")) pending_payments += read_number(inv, "total");
  // Counted once and used in both the expenses and the refunds sections, so the two show the same
  // number and progress.
  std::uint64_t paid = count_with_status(invoices, "paid");
  std::int64_t paid_progress = count_progress(paid, 200);

  // Amounts and counts leave as text, progress as whole numbers from 0 to 100. A netIncome of
  // 12,500 against 50,000 gives 25; a loss keeps its minus sign in "profit" while its progress
  // stays at 0.
  return json::object{
      {"expenses", json::object{{"expenses", money_text(spent)},
                                {"expensesProgress", amount_progress(spent, 50'000)},
                                {"invoicesPaid", count_text(paid)},
                                {"invoicesProgress", paid_progress},
                                {"paymentsProgress", amount_progress(pending_payments, 20'000)},
                                {"pendingPayments", money_text(pending_payments)}}},
      {"refunds", json::object{{"invoicesPaid", count_text(paid)}, {"invoicesProgress", paid_progress}}},
      {"revenue", json::object{{"cashierRevenue", money_text(books.cashierRevenue)},
                               {"invoiceRevenue", money_text(books.invoiceRevenue)},
                               {"overdueInvoices", count_text(count_with_status(invoices, "overdue"))},
                               {"pendingExpenses", count_text(count_with_status(expenses, "pending"))},
                               {"posRevenue", money_text(books.posRevenue)},
                               {"profit", money_text(books.netIncome)},
                               {"profitProgress", amount_progress(books.netIncome, 50'000)},
                               {"revenueProgress", amount_progress(books.totalRevenue, 100'000)},
                               {"totalExpenses", money_text(books.totalExpenses)},
                               {"totalRevenue", money_text(books.totalRevenue)}}},
  };
}

// Measures the team from three collections of the organisation. The clock reading affects new
// hires alone; the other counts cover the documents whatever their date.
Result<json::object> hr_analytics(const store::AppState& app, const auth::SessionState& session,
                                  const OptText& org_id, std::int64_t now) {
  auto org = panel_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  store::OrgDocs users = org_docs(app, "users", *org);
  store::OrgDocs tasks = org_docs(app, "tasks", *org);
  store::OrgDocs leave = org_docs(app, "leave_requests", *org);

  std::uint64_t hires = 0;
  for (const auto& u : users)
    if (is_new_hire(u, now)) ++hires;
  // Interviews and training sessions are recognised by the task's name, not by a status or type,
  // so renaming a task can move it in or out of these counts.
  std::uint64_t interviews = count_named(tasks, "interview");
  std::uint64_t training = count_named(tasks, "training");
  // Each users document of the organisation counts as one employee, with no look at its status.
  std::uint64_t members = users.size();
  // The capital letter matters: status_is compares byte for byte, and leave requests are matched
  // on "Approved" where expenses are matched on "approved".
  std::uint64_t approved = count_with_status(leave, "Approved");

  // Each count appears as text beside its progress. Three new hires against the goal of 10 give
  // 30, and 50 employees against 200 give 25.
  return json::object{
      {"activities", json::object{{"interviewsProgress", count_progress(interviews, 30)},
                                  {"interviewsScheduled", count_text(interviews)},
                                  {"leavesApproved", count_text(approved)},
                                  {"leavesProgress", count_progress(approved, 100)},
                                  {"trainingProgress", count_progress(training, 60)},
                                  {"trainingSessions", count_text(training)}}},
      {"employees", json::object{{"employees", count_text(members)},
                                 {"employeesProgress", count_progress(members, 200)},
                                 {"newHires", count_text(hires)},
                                 {"newHiresProgress", count_progress(hires, 10)}}},
  };
}

// Draws on contacts, projects and expenses of one organisation, over all time; no date is read,
// which is why no clock reading is passed in.
Result<json::object> marketing_analytics(const store::AppState& app, const auth::SessionState& session,
                                         const OptText& org_id) {
  auto org = panel_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  store::OrgDocs contacts = org_docs(app, "contacts", *org);
  store::OrgDocs projects = org_docs(app, "projects", *org);
  store::OrgDocs expenses = org_docs(app, "expenses", *org);

  // One count feeds both websiteReferrals and leadsGenerated, measured against different goals:
  // 600 contacts give 100 for the first and 3 for the second.
  std::uint64_t people = contacts.size();
  std::uint64_t with_deals = 0;
  for (const auto& c : contacts)
    if (has_deals(c)) ++with_deals;
  // Campaigns go by the project's name and active ones by its status, independently, so neither
  // count is a part of the other.
  std::uint64_t campaigns = count_named(projects, "campaign");
  std::uint64_t active = count_with_status(projects, "active");
  // Starts from zero and takes each matching expense's amount; one without a readable amount adds
  // 0.
  double ad_spend = 0;
  for (const auto& e : expenses)
    if (is_advertising(e)) ad_spend += read_number(e, "amount");

  return json::object{
      {"affiliate", json::object{{"affiliateLeads", count_text(with_deals)},
                                 {"affiliateProgress", count_progress(with_deals, 2'000)},
                                 {"campaignsProgress", count_progress(campaigns, 5'000)},
                                 {"mediumCampaigns", count_text(campaigns)},
                                 {"referralsProgress", count_progress(people, 600)},
                                 {"websiteReferrals", count_text(people)}}},
      {"campaign", json::object{{"activeCampaigns", count_text(active)},
                                {"activeCampaignsProgress", count_progress(active, 20)},
                                {"adSpend", money_text(ad_spend)},
                                {"adSpendProgress", amount_progress(ad_spend, 3'000)},
                                {"leadsGenerated", count_text(people)},
                                {"leadsProgress", count_progress(people, 20'000)}}},
      {"engagement", json::object{{"emailOpens", "810720"},
                                  {"emailProgress", 81},
                                  {"landingPageProgress", 53},
                                  {"landingPageVisits", "26640"},
                                  {"socialEngagement", "235632"},
                                  {"socialProgress", 79}}},
  };
}

}  // namespace vk::analytics
