// knowledge_base_* commands: articles, their view counts and searches.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "knowledge_base/articles.hpp"

namespace vk::knowledge_base {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// Each handler works in the same order: bind the states, read the arguments by key, run one
// articles function and pass its Result through envelope as the reply. Nothing is kept between
// calls; the store and the session come from bind_states each time. The command names and argument
// keys are the contract with the caller, so renaming one here breaks the calls that use it.
void register_commands(bridge::Registry& r) {
  r.add("knowledge_base_create_article_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_article(s.app, s.session, data)));
  });
  r.add("knowledge_base_get_article_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("articleId");
    c.reply(envelope(get_article(s.app, s.session, id)));
  });
  r.add("knowledge_base_update_article_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("articleId");
    auto data = c.value("data");
    c.reply(envelope(update_article(s.app, s.session, id, data)));
  });
  r.add("knowledge_base_delete_article_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("articleId");
    c.reply(envelope(delete_article(s.app, s.session, id)));
  });
  r.add("knowledge_base_get_articles_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(get_articles_by_org(s.app, s.session, org)));
  });
  // orgId goes on as it was sent, together with the session, so any check of one against the other
  // belongs to the articles functions.
  r.add("knowledge_base_search_articles_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    auto query = c.text("query");
    c.reply(envelope(search_articles(s.app, s.session, org, query)));
  });
  r.add("knowledge_base_get_articles_by_category_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    auto category = c.text("category");
    c.reply(envelope(get_articles_by_category(s.app, s.session, org, category)));
  });
}

}  // namespace vk::knowledge_base
