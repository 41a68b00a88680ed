// Over the whole back end: a collection file that cannot be read answers an
// error from every command that reads it, never an empty list or a missing
// record with success, so that no page shows zeros for a damaged file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bridge/registry.hpp"
#include "store/collections.hpp"
#include "support/command_harness.hpp"
#include "support/owner_root.hpp"

namespace vk::testing {
namespace {

struct ReadCase {
  const char* collection;
  const char* command;
  const char* args;  // ORG stands for the organisation's id
};

std::string with_org(std::string text, const std::string& org) {
  for (std::size_t at; (at = text.find("ORG")) != std::string::npos;) text.replace(at, 3, org);
  return text;
}

TEST(DamagedCollections, EveryReadOfADamagedFileAnswersAnError) {
  OwnerRoot root;
  root.sign_up("owner@damaged.example", "Damaged Files");
  const ReadCase cases[] = {
      {"helpdesk_tickets", "helpdesk_get_tickets_by_org_cmd", R"({"orgId":"ORG"})"},
      {"helpdesk_tickets", "helpdesk_get_tickets_for_current_org_cmd", "{}"},
      {"helpdesk_tickets", "helpdesk_get_tickets_page_cmd", R"({"orgId":"ORG"})"},
      {"helpdesk_tickets", "helpdesk_get_ticket_cmd", R"({"ticketId":"t1"})"},
      {"knowledge_base", "knowledge_base_get_articles_by_org_cmd", R"({"orgId":"ORG"})"},
      {"knowledge_base", "knowledge_base_search_articles_cmd", R"({"orgId":"ORG","query":"tea"})"},
      {"knowledge_base", "knowledge_base_get_article_cmd", R"({"articleId":"a1"})"},
      {"assets", "assets_get_assets_by_org_cmd", R"({"orgId":"ORG"})"},
      {"assets", "assets_get_assets_for_current_org_cmd", "{}"},
      {"assets", "assets_get_assets_page_cmd", R"({"orgId":"ORG"})"},
      {"assets", "assets_get_asset_by_tag_cmd", R"({"tag":"IT-1","orgId":"ORG"})"},
      {"assets", "assets_get_asset_cmd", R"({"assetId":"a1"})"},
      {"audit_logs", "audit_get_audit_logs_by_org_cmd", R"({"orgId":"ORG"})"},
      {"audit_logs", "audit_get_audit_logs_by_actor_cmd", R"({"actorId":"u1"})"},
      {"audit_logs", "audit_get_audit_log_cmd", R"({"logId":"l1"})"},
      // As these already answered.
      {"contacts", "crm_get_contacts_by_org_cmd", R"({"orgId":"ORG"})"},
      {"school_students", "school_get_students_cmd", R"({"filters":{}})"},
      {"leave_requests", "payroll_get_leave_requests_for_current_org_cmd", "{}"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.command);
    std::ofstream(root.root.db() / store::collection_file_name(c.collection)) << kUndecipherable;
    auto args = json::parse(with_org(c.args, root.org));
    ASSERT_TRUE(args);
    auto answer = bridge::dispatch_command(all_commands(), root.states, bridge::Invoke{c.command, *args});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text.rfind(R"({"success":false,"error":")", 0), 0u) << answer->text;
    std::filesystem::remove(root.root.db() / store::collection_file_name(c.collection));
  }
}

}  // namespace
}  // namespace vk::testing
