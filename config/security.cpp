#include "security.hpp"

#include <string_view>

namespace halvix::config {

shell::security_config security() {
    shell::security_config s;
    s.content_security_policy = "";  // none: the page is served without a policy
    s.asset_protocol_enabled = true;
    s.asset_scope = {"$APPDATA/**"};
    return s;
}

nlohmann::json plugin_settings() {
    nlohmann::json updater = {{"endpoints", nlohmann::json::array({HALVIX_UPDATER_ENDPOINT})},
                              {"pubkey", HALVIX_UPDATER_PUBKEY},
                              {"windows", {{"installMode", "passive"}}}};
    // Only a test build names a CA of its own; release builds trust the system's store.
    if (std::string_view(HALVIX_UPDATER_CA_BUNDLE).size() > 0) updater["caBundle"] = HALVIX_UPDATER_CA_BUNDLE;
    return {{"updater", updater}};
}

}  // namespace halvix::config
