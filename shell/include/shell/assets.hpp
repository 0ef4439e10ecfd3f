#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One file of the embedded page: its URL path and its brotli-compressed bytes.
struct embedded_asset {
    std::string_view key;
    std::span<const std::uint8_t> stored;
};

// The page's files, compiled into the program.
struct asset_table {
    std::vector<embedded_asset> entries;
    std::vector<std::string> global_script_hashes;
};

// Answers the page's requests for files of the app origin.
class asset_provider {
  public:
    explicit asset_provider(asset_table table);

    // Decompressed bytes of the entry with exactly this key, freshly decoded.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
    const std::vector<embedded_asset>& entries() const { return m_table.entries; }
    std::vector<std::string> script_hashes(std::string_view page_key) const;

  private:
    asset_table m_table;
};

// Maps a request path to a table key: drops "?"/"#" onwards; "" and "index.html" become "/index.html".
std::string asset_key_for_path(std::string_view path);

// Content types by file extension, lower case without the dot: the app's own kinds of file.
using content_types = std::map<std::string, std::string, std::less<>>;

// Content type from a file name's extension (case ignored): the app's own types first, then the shell's.
std::string_view mime_type_for(std::string_view path, const content_types& app_types);

}  // namespace shell
