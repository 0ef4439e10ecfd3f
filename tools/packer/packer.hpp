#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/result.hpp"

namespace packer {

struct packed_file {
    std::string key;                   // "/" + path inside the folder, "/" between folders
    std::vector<std::uint8_t> stored;  // one brotli stream, 22-bit window
    std::string script_hash;           // "'sha256-<base64>'" for .js files, else empty
};

// Every regular file below `root`, in a stable (sorted) order.
shell::result<std::vector<packed_file>> pack_directory(const std::filesystem::path& root);

shell::result<std::vector<std::uint8_t>> brotli_compress(const std::vector<std::uint8_t>& data);
std::string script_hash(const std::vector<std::uint8_t>& data);

// Writes `<out>/assets.S` (the stored bytes by .incbin) and `<out>/assets_table.cpp` (the table).
shell::result<void> write_sources(const std::vector<packed_file>& files, const std::filesystem::path& out,
                                  const std::string& function_name);

}  // namespace packer
