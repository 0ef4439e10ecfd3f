#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell::updater {

// An offered update, read from the manifest:
// {"version", "notes"?, "pub_date"?, "platforms": {"<os>-<arch>": {"url", "signature"}}}
struct update_offer {
    std::string version;
    std::string notes;
    std::optional<std::string> pub_date;
    std::string url;        // https address of the package
    std::string signature;  // base64 of the package's .minisig text
    nlohmann::json raw;     // the manifest as it came
};

// The platform key this program looks up, e.g. "linux-x86_64".
std::string current_target();

// Reads a manifest and answers its offer for `target`, or nothing when its version is not newer
// than `current_version`.
result<std::optional<update_offer>> read_manifest(std::string_view text, std::string_view current_version,
                                                  std::string_view target);

// Whether an address may be used by the updater: https with a host.
bool is_https_address(std::string_view url);

}  // namespace shell::updater
