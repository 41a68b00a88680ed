/*
 * Answers the page's backup requests by taking them through a fixed order of checks: path,
 * registered states, method, then the data root's lock and the recovery of earlier writes. Only
 * then does the backup module export or merge. A step that fails ends the request with a status
 * and a JSON error.
 */
#include "app/api.hpp"

#include "auth/session_state.hpp"
#include "backup/backup.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/paths.hpp"
#include "store/pending_intents.hpp"
#include "store/root_lock.hpp"

namespace vk::app {

namespace {

ApiAnswer from(backup::Answer a) { return {a.status, std::move(a.json)}; }

}  // namespace

ApiAnswer handle_api_request(const bridge::States& states, std::string_view method, std::string_view path,
                             std::string_view body) {
  // Query and fragment are cut off before matching, so "/api/velk-backup?x=1" still matches; with
  // neither present, find_first_of gives npos and substr keeps the whole path.
  std::string_view route = path.substr(0, path.find_first_of("?#"));
  if (route != "/api/velk-backup") return from(backup::error_answer(404, "Not found"));
  const auto* app = states.get<store::AppState>();
  const auto* session = states.get<auth::SessionState>();
  if (!app || !session) return from(backup::error_answer(503, "The application is not ready"));
  // Checked ahead of the lock, so an unsupported method neither takes it nor starts a recovery.
  if (method != "GET" && method != "POST") return from(backup::error_answer(405, "Method not allowed"));
  // Like every command: the data root's lock for the whole request, and a
  // write a crash left half-done finished before anything is read.
  auto lock = store::lock_data_root(app->data_root);
  if (!lock) return from(backup::error_answer(503, lock.error()));
  if (auto finished = store::finish_pending_intents(*app); !finished)
    return from(backup::error_answer(503, "An unfinished write could not be completed: " + finished.error()));
  if (auto caught = store::catch_up(*app); !caught) return from(backup::error_answer(503, caught.error()));
  if (method == "GET") return from(backup::export_backup(*app, *session));
  if (method == "POST") return from(backup::merge_backup(*app, *session, body));
  return from(backup::error_answer(405, "Method not allowed"));
}

}  // namespace vk::app
