#pragma once
// Shared pieces of the command tests: files in a test's folder and calls built like the shell's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lib/dispatch.hpp"
#include "shell/ipc.hpp"
#include "temp_folder.hpp"

namespace halvix::testing {

namespace fs = std::filesystem;

using test_support::temp_folder;

inline void write_file(const fs::path& p, std::string_view content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A handle like the shell's, pointing at scratch folders; exit only records the status.
struct recorded_app {
    std::vector<int> exits;
    shell::app_handle handle;

    explicit recorded_app(const fs::path& root) {
        handle.identifier = "com.corvane.halvix";
        handle.data_dir = root / "data" / handle.identifier;
        handle.config_dir = root / "config" / handle.identifier;
        handle.cache_dir = root / "cache" / handle.identifier;
        handle.exit = [this](int status) { exits.push_back(status); };
    }
};

inline shell::invoke_call json_call(std::string name, nlohmann::json args) {
    shell::invoke_call call;
    call.name = std::move(name);
    call.args = std::move(args);
    call.window_label = "main";
    return call;
}

// The page sent a Uint8Array as the whole argument.
inline shell::invoke_call raw_call(std::string name, shell::bytes body = {1, 2, 3}) {
    shell::invoke_call call;
    call.name = std::move(name);
    call.args = nullptr;
    call.body = std::move(body);
    call.raw = true;
    call.window_label = "main";
    return call;
}

inline bool is_root() {
    return ::geteuid() == 0;
}

}  // namespace halvix::testing
