#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell::updater {

struct fetch_options {
    std::string user_agent;
    std::string ca_bundle;  // empty: the system's trust store
    long connect_timeout_s = 15;
    long total_timeout_s = 0;  // 0: no limit (a stall is still cut by the low-speed limit)
    std::size_t max_bytes = 0;
};

struct download_listener {
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    std::function<void(std::size_t chunk_length)> progress;
};

// Fetches the manifest: https only, also after redirects; certificates and host names always verified.
// Texts: "fetch" only when the server cannot be reached, "404 Not Found" only for a missing manifest.
result<std::string> fetch_manifest(const std::string& url, const fetch_options& options);

// Streams a package into memory, telling the listener as bytes arrive.
result<bytes> download_package(const std::string& url, const fetch_options& options,
                               const download_listener& listener);

}  // namespace shell::updater
