/*
 * Turns the manifest text into a checked UpdateManifest for one target platform. Checks run from
 * the outside in: the JSON itself, the version, the optional texts, then the platform entry with
 * its URL and signature; the first failure ends the parse. The signature only has to be a
 * non-empty string here, its content is not examined.
 */
#include "shell/plugins/update_manifest.h"

#include "platform/https_fetch.h"
#include "shell/plugins/version.h"

namespace fc::shell::plugins {

Result<UpdateManifest> parse_update_manifest(std::string_view text, std::string_view target) {
  auto bad = [](const std::string& why) { return fail("malformed update manifest: " + why); };
  // With exceptions turned off, a parse error gives a discarded value, which the next line
  // catches.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return bad("not JSON");
  if (!j.is_object()) return bad("not a JSON object");
  UpdateManifest m;
  auto version = j.find("version");
  if (version == j.end() || !version->is_string()) return bad("no version");
  m.version = version->get<std::string>();
  auto parts = parse_version(m.version);
  if (!parts) return bad("version \"" + m.version + "\" is not made of dot-separated numbers");
  m.version_parts = std::move(*parts);
  // Null counts as absent, but a value of another type fails the whole manifest.
  for (auto [name, target_field] : {std::pair{"notes", &m.notes}, std::pair{"pub_date", &m.pub_date}}) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_string()) return bad(std::string(name) + " is not a string");
    *target_field = it->get<std::string>();
  }
  auto platforms = j.find("platforms");
  if (platforms == j.end() || !platforms->is_object()) return bad("no platforms");
  auto entry = platforms->find(std::string(target));
  if (entry == platforms->end()) return fail("the update has no package for " + std::string(target));
  if (!entry->is_object()) return bad("the entry for " + std::string(target) + " is not an object");
  auto url = entry->find("url");
  if (url == entry->end() || !url->is_string()) return bad("the entry for " + std::string(target) + " has no url");
  m.url = url->get<std::string>();
  if (!platform::is_https_url(m.url)) return fail("refused the update package at " + m.url + ": only HTTPS is allowed");
  auto signature = entry->find("signature");
  if (signature == entry->end() || !signature->is_string() || signature->get<std::string>().empty())
    return fail("the update is not signed");
  m.signature = signature->get<std::string>();
  // Moved last, because `platforms`, `entry`, `url` and `signature` point into `j`.
  m.raw = std::move(j);
  return m;
}

}  // namespace fc::shell::plugins
