// The CRM page's tables one page at a time, searched on the back end, with
// the figures and charts over every contact and deal: a company with tens of
// thousands of contacts sees every one counted and can find any of them.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::crm {

struct ContactQuery {
  // "contacts" (the contacts, newest first), "clients" (the client groups,
  // largest pipeline first) or "pipeline" (every deal, contact by contact).
  std::string view = "contacts";
  // As typed (store::Search), its words found in the texts of the row: a
  // contact's name, company and e-mails; a deal's name, contact name and
  // company. The clients view is not searched.
  std::string search;
  std::string stage = "all";  // the pipeline's stage filter
  store::PageAt at;
};

// {total, page, pageSize, rows, figures, byStage, topClients, view}: one
// page of the view's rows (`view` says which); figures {contacts, clients, deals, openPipeline,
// wonValue, winRate}; byStage {stage: deals} of the six stages; topClients
// the first 8 client groups {company, pipeline}.
Result<json::object> contacts_page(const store::AppState& app, const auth::SessionState& session,
                                   const ContactQuery& query);

}  // namespace vk::crm
