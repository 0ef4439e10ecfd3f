/*
 * Turns the text of an asset request into values to act on: a Range header into one byte_range
 * within the file's size, and a URL into an absolute file path. Both parsers work on their
 * arguments alone and open no file. Neither reports an error: a header that cannot be read yields
 * the whole file, a URL that names no path yields an empty string.
 */
#include "asset_request.hpp"

#include <charconv>
#include <optional>

#include "shell/path_text.hpp"

namespace shell::detail {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Digits must fill the whole text: "12x", a sign or a value beyond 64 bits gives nothing.
std::optional<std::uint64_t> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

byte_range parse_byte_range(std::string_view header, std::uint64_t size) {
    const byte_range whole{};
    header = trim(header);
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return whole;
    auto spec = trim(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return whole;
    auto dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;
    auto from = trim(spec.substr(0, dash));
    auto to = trim(spec.substr(dash + 1));
    const byte_range none{byte_range::kind::unsatisfiable, 0, 0};

    if (from.empty()) {  // the last n bytes
        auto n = number(to);
        if (!n) return whole;
        if (*n == 0 || size == 0) return none;
        // A suffix longer than the file is cut to it: of 10 bytes, "-4" gives first 6 and length
        // 4, "-20" gives all 10.
        auto len = *n < size ? *n : size;
        return {byte_range::kind::part, size - len, len};
    }
    auto first = number(from);
    if (!first) return whole;
    // An empty file has no last byte; 0 keeps the subtraction from wrapping, and the check against
    // `size` below then answers unsatisfiable.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        auto l = number(to);
        if (!l || *l < *first) return whole;
        if (*l < last) last = *l;
    }
    if (*first >= size) return none;
    // Both ends count, so "2-5" has length 4.
    return {byte_range::kind::part, *first, last - *first + 1};
}

std::string asset_url_path(std::string_view uri) {
    constexpr std::string_view prefix = "asset://localhost/";
    if (uri.substr(0, prefix.size()) != prefix) return {};
    auto rest = uri.substr(prefix.size());
    // Query and fragment are cut off before decoding, so an escaped %3F or %23 stays part of the
    // file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            out += rest[i];
            continue;
        }
        if (i + 2 >= rest.size()) return {};
        int hi = hex(rest[i + 1]), lo = hex(rest[i + 2]);
        if (hi < 0 || lo < 0) return {};
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The page's text of a path that is not UTF-8 carries its bytes as escapes; a NUL beyond those names
    // nothing.
    out = path_from_text(out);
    if (out.find('\0') != std::string::npos) return {};
    // The path is encoded whole ("%2Fhome%2F..."); a plain "/home/..." after the host is taken too.
    if (out.empty() || out.front() != '/') out.insert(out.begin(), '/');
    if (out == "/") return {};
    return out;
}

}  // namespace shell::detail
