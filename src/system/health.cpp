/*
 * Builds the health record as JSON text in a fixed member order, adding setAside only when there
 * are notices, so an empty list gives exactly ok, version and backend.
 */
#include "system/health.hpp"

#include "json/json.hpp"

namespace vk::system {

std::string health_text(const std::vector<store::SetAsideNotice>& set_aside) {
  json::Writer w;
  w.begin_object().key("ok").boolean(true).key("version").string(kBackendVersion);
  w.key("backend").string(kBackendName);
  if (!set_aside.empty()) {
    w.key("setAside").begin_array();
    for (const auto& n : set_aside) {
      w.begin_object().key("file").string(n.file).key("changes").uinteger(n.changes);
      w.key("at").string(n.at).key("cause").string(n.cause).key("message").string(n.message).end_object();
    }
    w.end_array();
  }
  w.end_object();
  return w.take();
}

}  // namespace vk::system
