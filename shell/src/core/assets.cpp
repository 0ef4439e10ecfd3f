/*
 * Serves embedded assets that are stored Brotli-compressed, and works out the lookup key and
 * content type that belong to a request path. A caller turns a path into a key with
 * asset_key_for_path, and get finds the entry and decompresses it anew on every call. Keys are
 * compared exactly, so a lookup without that normalization can miss. mime_type_for looks only at
 * the name, never at the bytes.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace shell {

asset_provider::asset_provider(asset_table table) : m_table(std::move(table)) {}

std::optional<std::vector<std::uint8_t>> asset_provider::get(std::string_view key) const {
    auto it = std::find_if(m_table.entries.begin(), m_table.entries.end(),
                           [&](const embedded_asset& e) { return e.key == key; });
    if (it == m_table.entries.end()) return std::nullopt;

    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;

    // Three times the stored size is only a first guess to save reallocations; the vector still
    // grows when an asset expands further.
    std::vector<std::uint8_t> out;
    out.reserve(it->stored.size() * 3);
    const std::uint8_t* next_in = it->stored.data();
    std::size_t avail_in = it->stored.size();
    std::array<std::uint8_t, 64 * 1024> chunk{};
    // The decoder advances next_in and avail_in itself, so they live outside the loop, while the
    // output window starts afresh each pass. A 150,000-byte asset arrives as 65,536, 65,536 and
    // 18,928 bytes.
    for (;;) {
        std::uint8_t* next_out = chunk.data();
        std::size_t avail_out = chunk.size();
        auto rc =
            BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
        out.insert(out.end(), chunk.data(), next_out);
        if (rc == BROTLI_DECODER_RESULT_SUCCESS) return out;
        if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        // All input was offered at once, so a request for more input also ends here.
        return std::nullopt;  // corrupt or truncated stream
    }
}

std::vector<std::string> asset_provider::script_hashes(std::string_view) const {
    return m_table.global_script_hashes;  // no page has hashes of its own
}

std::string asset_key_for_path(std::string_view path) {
    // The query or fragment goes first, so "app.js?v=2" becomes "/app.js" and a bare "?x" ends up
    // as "/index.html".
    auto cut = path.find_first_of("?#");
    if (cut != std::string_view::npos) path = path.substr(0, cut);
    std::string key(path);
    if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
    if (key == "/" || key == "/index.html") return "/index.html";
    return key;
}

std::string_view mime_type_for(std::string_view path, const content_types& app_types) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // The app's entries win over the table below. Only the extension was lower-cased, so a key
    // with capitals never matches. The returned view may refer to text held by app_types and must
    // not outlive it.
    if (auto it = app_types.find(ext); it != app_types.end()) return it->second;
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"html", "text/html"},        {"htm", "text/html"},       {"js", "text/javascript"},
        {"mjs", "text/javascript"},   {"css", "text/css"},        {"json", "application/json"},
        {"png", "image/png"},         {"ico", "image/x-icon"},    {"svg", "image/svg+xml"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},     {"gif", "image/gif"},
        {"webp", "image/webp"},       {"woff", "font/woff"},      {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},          {"otf", "font/otf"},        {"txt", "text/plain"},
        {"wasm", "application/wasm"}, {"mp3", "audio/mpeg"},      {"wav", "audio/wav"},
        {"flac", "audio/flac"},       {"ogg", "audio/ogg"},       {"aac", "audio/aac"},
        {"m4a", "audio/mp4"},         {"zip", "application/zip"},
    };
    for (auto& [e, type] : types)
        if (e == ext) return type;
    return "application/octet-stream";
}

}  // namespace shell
