#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scheme.hpp"
#include "shell/assets.hpp"
#include "shell/permissions.hpp"

namespace shell::detail {

inline constexpr const char* k_asset_scheme = "asset";

struct asset_protocol_setup {
    std::vector<std::string> patterns;  // the configured scope, e.g. "$APPDATA/**"
    std::filesystem::path data_dir;
    std::shared_ptr<const permission_authority> authority;  // carries this run's dialog picks
    std::string page_origin;                                // e.g. "app://localhost"
    content_types file_types;                               // the app's own, beside the shell's
};

// Serves local files as asset://localhost/<percent-encoded absolute path>, streamed from disk, with byte
// ranges; 403 with an empty body for anything outside the scope. For the scheme k_asset_scheme.
platform::scheme_handler make_asset_handler(asset_protocol_setup setup);

}  // namespace shell::detail
