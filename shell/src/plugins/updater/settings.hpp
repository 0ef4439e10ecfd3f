#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "minisign.hpp"
#include "shell/result.hpp"

namespace shell::updater {

// The updater's configuration: {"endpoints": ["https://…/updates.json"], "pubkey": "<base64>",
// "caBundle"?: "<file>"}. caBundle is set only by test builds, to trust a test CA instead of the system's.
struct updater_settings {
    std::vector<std::string> endpoints;
    public_key key;
    std::string ca_bundle;
};

result<updater_settings> parse_settings(const nlohmann::json& settings);

}  // namespace shell::updater
