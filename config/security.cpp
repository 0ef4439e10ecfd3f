#include "security.hpp"

namespace halvix::config {

shell::security_config security() {
    shell::security_config s;
    s.content_security_policy = "";  // none: the page is served without a policy
    s.asset_protocol_enabled = true;
    s.asset_scope = {"$APPDATA/**"};
    return s;
}

nlohmann::json plugin_settings() { return {{"updater", nlohmann::json::object()}}; }

}  // namespace halvix::config
