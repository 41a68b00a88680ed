/*
 * Keeps the fiscal settings' secrets out of raw reads and carries them through raw writes. Reading
 * replaces each record by its settings_view; writing fills in missing secrets from the stored
 * record of the same organisation. The second step reads the store, so it has to run before the
 * new documents are written.
 */
#include "system/fiscal_secrets.hpp"

#include <array>
#include <optional>
#include <string>

#include "fiscal/settings.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::system {

namespace {

constexpr std::string_view kFiscalSettings = "zimra_fiscal_settings";
constexpr std::array<std::string_view, 3> kSecrets = {"certificatePem", "privateKeyPem", "activationKey"};
constexpr std::array<std::string_view, 3> kViewFlags = {"hasCertificate", "hasPrivateKey", "hasActivationKey"};

std::optional<std::string> org_of(const json::object& doc) {
  const json::value* org = doc.if_contains("orgId");
  return org ? store::record_id_text(*org) : std::nullopt;
}

const json::object* stored_for(const json::array& stored, const std::optional<std::string>& org) {
  // Without this, two records lacking an organisation would compare equal, and one would be given
  // the other's secrets.
  if (!org) return nullptr;
  for (const auto& d : stored)
    if (d.is_object() && org_of(d.get_object()) == org) return &d.get_object();
  return nullptr;
}

}  // namespace

json::array hide_fiscal_secrets(std::string_view collection, json::array docs) {
  if (collection != kFiscalSettings) return docs;
  for (auto& d : docs)
    if (d.is_object()) d = fiscal::settings_view(d.get_object());
  return docs;
}

Result<json::array> keep_fiscal_secrets(const store::AppState& app, std::string_view collection, json::array docs) {
  if (collection != kFiscalSettings) return docs;
  auto stored = store::read_docs(app, collection);
  if (!stored) return std::move(stored).take_error();
  for (auto& d : docs) {
    if (!d.is_object()) continue;
    json::object& doc = d.get_object();
    for (auto flag : kViewFlags) doc.erase(flag);
    const json::object* before = stored_for(*stored, org_of(doc));
    if (!before) continue;
    // Only a missing key is filled in; one that is present, even as null or empty text, stays as
    // sent.
    for (auto key : kSecrets)
      if (!doc.contains(key))
        if (const json::value* secret = before->if_contains(key)) doc[key] = *secret;
  }
  return docs;
}

}  // namespace vk::system
