/*
 * Decides whether an address may be opened, going from cheap text tests to a full parse by GLib.
 * The scheme must be on a short list, the text must hold no blanks or control characters,
 * something must follow the scheme, and web addresses must name a host. The first test that fails
 * supplies the refusal.
 */
#include "address.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

namespace shell::plugins {

namespace {

// check_openable_address relies on the endings: a closing "/" marks the web schemes, which need a
// host.
constexpr std::array<std::string_view, 4> k_schemes = {"http://", "https://", "mailto:", "tel:"};

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char may hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

result<void> check_openable_address(std::string_view address) {
    // Cut to 200 bytes so that a huge address cannot flood the error text.
    std::string quoted = "\"" + std::string(address.substr(0, 200)) + "\"";
    auto scheme = std::find_if(k_schemes.begin(), k_schemes.end(),
                               [&](std::string_view s) { return starts_with_nocase(address, s); });
    if (scheme == k_schemes.end())
        return fail("refused to open " + quoted +
                    ": only http://, https://, mailto: and tel: addresses are opened");
    // Handlers get the address as one argument; still, nothing that could be read as a second line or word.
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return fail("refused to open " + quoted + ": the address holds spaces or control characters");
    if (address.size() == scheme->size()) return fail("refused to open " + quoted + ": the address is empty");

    // g_uri_parse needs a terminated string, which a string_view does not promise.
    std::string text(address);
    GError* error = nullptr;
    std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error),
                                                      &g_uri_unref);
    if (!uri) {
        std::string why = error ? error->message : "not a valid address";
        g_clear_error(&error);
        return fail("refused to open " + quoted + ": " + why);
    }
    bool web = scheme->back() == '/';
    const char* host = g_uri_get_host(uri.get());
    if (web && (!host || !*host)) return fail("refused to open " + quoted + ": the address names no host");
    return {};
}

}  // namespace shell::plugins
