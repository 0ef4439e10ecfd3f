/*
 * Turns the text of an update manifest into an offer for one platform, or into nothing when there
 * is no newer version. read_manifest settles the version question first and reads the rest only
 * for a newer one. Fields pass through optional_text, which keeps "wrong type" apart from
 * "absent". The result is complete or an error: an offer always has an https address and a
 * non-empty signature.
 */
#include "manifest.hpp"

#include <algorithm>
#include <cctype>

#include "semver.hpp"

namespace shell::updater {

namespace {

// A member that must be a text when present; nullopt when absent or null.
result<std::optional<std::string>> optional_text(const nlohmann::json& object, const char* key,
                                                 const std::string& where) {
    // Callers must look at two layers: a failed result means the wrong type, an empty optional
    // inside a good result means absent or null.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return fail(where + " `" + key + "` is not a text");
    return std::optional<std::string>(it->get<std::string>());
}

}  // namespace

// Chosen when the program is built, not from the machine it runs on. Other processors still
// compile and get "linux-unknown".
std::string current_target() {
#if defined(__x86_64__)
    constexpr const char* arch = "x86_64";
#elif defined(__aarch64__)
    constexpr const char* arch = "aarch64";
#elif defined(__i386__)
    constexpr const char* arch = "i686";
#elif defined(__arm__)
    constexpr const char* arch = "armv7";
#else
    constexpr const char* arch = "unknown";
#endif
    return std::string("linux-") + arch;
}

bool is_https_address(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    auto host_end = url.find_first_of("/?#", scheme.size());
    auto authority =
        url.substr(scheme.size(), host_end == std::string_view::npos ? url.npos : host_end - scheme.size());
    return !authority.empty() && authority.front() != ':' && authority.front() != '@';
}

result<std::optional<update_offer>> read_manifest(std::string_view text, std::string_view current_version,
                                                  std::string_view target) {
    const std::string where = "the update manifest's";
    // With exceptions turned off, bad input comes back as a discarded value.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return fail("the update manifest is not valid JSON");
    if (!json.is_object()) return fail("the update manifest is not a JSON object");

    auto version_text = optional_text(json, "version", where);
    if (!version_text) return fail(version_text.error());
    if (!*version_text) return fail("the update manifest has no `version`");
    auto version = parse_semver(**version_text);
    if (!version) return fail(where + " version " + version.error());
    auto current = parse_semver(current_version);
    if (!current) return fail("the program's version " + current.error());
    // An equal version is no update either. Returning here means that mistakes in the notes or
    // platforms of a manifest that is not newer are not reported.
    if (compare(*version, *current) <= 0) return std::optional<update_offer>();

    update_offer offer;
    offer.version = **version_text;
    auto notes = optional_text(json, "notes", where);
    if (!notes) return fail(notes.error());
    // Missing notes become an empty text, while a missing date stays absent in the offer.
    offer.notes = notes->value_or("");
    auto date = optional_text(json, "pub_date", where);
    if (!date) return fail(date.error());
    offer.pub_date = *date;

    auto platforms = json.find("platforms");
    if (platforms == json.end() || !platforms->is_object())
        return fail("the update manifest has no `platforms` object");
    // The key must match exactly; there is no fallback to a similar platform.
    auto entry = platforms->find(std::string(target));
    if (entry == platforms->end() || !entry->is_object())
        return fail("the update manifest has no package for " + std::string(target));
    const std::string entry_where = "the update manifest's " + std::string(target) + " entry:";
    auto url = optional_text(*entry, "url", entry_where);
    if (!url) return fail(url.error());
    // A missing address gets the same text as one that is not https.
    if (!*url || !is_https_address(**url)) return fail(entry_where + " `url` is not an https address");
    auto signature = optional_text(*entry, "signature", entry_where);
    if (!signature) return fail(signature.error());
    // Only presence is tested here; the signature's form is not looked at.
    if (!*signature || (*signature)->empty()) return fail(entry_where + " `signature` is missing");
    offer.url = **url;
    offer.signature = **signature;
    // Must come last: `platforms` and `entry` point into `json` and cannot be used once it has
    // moved. The address and signature above are copies.
    offer.raw = std::move(json);
    return std::optional<update_offer>(std::move(offer));
}

}  // namespace shell::updater
