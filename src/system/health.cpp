#include "system/health.hpp"

#include "json/json.hpp"

namespace vk::system {

std::string health_text() {
  json::Writer w;
  w.begin_object().key("ok").boolean(true).key("version").string(kBackendVersion);
  w.key("backend").string(kBackendName).end_object();
  return w.take();
}

}  // namespace vk::system
