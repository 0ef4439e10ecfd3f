/*
 * Turns the updater's JSON configuration into a checked updater_settings, or into the error of the
 * first entry that fails, never a partial result. Endpoints keep their listed order, and one bad
 * endpoint refuses the whole list. The public key is decoded here too, so a malformed one is
 * reported with the configuration, before any download.
 */
#include "settings.hpp"

#include "manifest.hpp"

namespace shell::updater {

result<updater_settings> parse_settings(const nlohmann::json& settings) {
    if (!settings.is_object()) return fail("the updater's settings are not an object");
    updater_settings out;
    auto endpoints = settings.find("endpoints");
    if (endpoints == settings.end() || !endpoints->is_array() || endpoints->empty())
        return fail("the updater's settings have no `endpoints`");
    for (const auto& e : *endpoints) {
        if (!e.is_string()) return fail("an updater endpoint is not a text");
        auto url = e.get<std::string>();
        if (!is_https_address(url))
            return fail("the updater endpoint \"" + url + "\" is not an https address");
        out.endpoints.push_back(std::move(url));
    }
    auto pubkey = settings.find("pubkey");
    if (pubkey == settings.end() || !pubkey->is_string())
        return fail("the updater's settings have no `pubkey`");
    auto key = parse_public_key(pubkey->get<std::string>());
    if (!key) return fail(key.error());
    out.key = *key;
    // A missing `caBundle` leaves ca_bundle empty; a null one counts as present and is refused.
    if (auto ca = settings.find("caBundle"); ca != settings.end()) {
        if (!ca->is_string()) return fail("the updater's `caBundle` is not a text");
        out.ca_bundle = ca->get<std::string>();
    }
    return out;
}

}  // namespace shell::updater
