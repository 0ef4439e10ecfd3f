/*
 * Parses, prints and orders semantic versions. Parsing cuts the text at "+" and then at "-",
 * checks each dotted piece and refuses the whole text at the first bad one. Ordering leans on
 * those checks: it compares numeric identifiers by their length and digits, without converting
 * them.
 */
#include "semver.hpp"

#include <algorithm>
#include <charconv>

namespace shell::updater {

namespace {

bool is_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// A numeric part: digits only, no leading zero, fits 64 bits.
bool parse_number(std::string_view s, std::uint64_t& out) {
    // An empty part, "01" and a number above 18446744073709551615 all fail, the last through the
    // error code of from_chars.
    if (!is_digits(s) || (s.size() > 1 && s.front() == '0')) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Empty pieces are kept: "a..b" gives three parts and an empty text gives one empty part, which
// the callers' checks then refuse. The parts are views into the text behind `s`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
    const bool na = is_digits(a), nb = is_digits(b);
    if (na && nb) {
        // Equal-length digit strings without leading zeros compare like numbers.
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    // A numeric identifier sorts below one with a letter or "-", whatever its value: 1.0.0-99
    // comes before 1.0.0-a.
    if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

}  // namespace

std::string semver::text() const {
    std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre.size(); ++i) s += (i == 0 ? "-" : ".") + pre[i];
    if (!build.empty()) s += "+" + build;
    return s;
}

result<semver> parse_semver(std::string_view text) {
    auto bad = [&] { return fail("\"" + std::string(text) + "\" is not a semantic version"); };
    semver v;
    std::string_view rest = text;
    // The build is cut off first because it may itself hold a "-": "1.2.3+a-b" has no pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = rest.substr(plus + 1);
        for (auto id : split(build, '.'))
            if (!is_identifier(id)) return bad();
        v.build = std::string(build);
        rest = rest.substr(0, plus);
    }
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        for (auto id : split(rest.substr(dash + 1), '.')) {
            // "rc.01" is refused, while "rc.0" and "rc.01a" pass; build identifiers have no such
            // limit.
            if (!is_identifier(id) || (is_digits(id) && id.size() > 1 && id.front() == '0')) return bad();
            v.pre.emplace_back(id);
        }
        rest = rest.substr(0, dash);
    }
    auto core = split(rest, '.');
    if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
        !parse_number(core[2], v.patch))
        return bad();
    return v;
}

std::strong_ordering compare(const semver& a, const semver& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    if (a.pre.empty() && b.pre.empty()) return std::strong_ordering::equal;
    if (a.pre.empty()) return std::strong_ordering::greater;
    if (b.pre.empty()) return std::strong_ordering::less;
    // The first difference decides, so rc.2 sorts below rc.10. If one list is a prefix of the
    // other, the longer one is greater: rc comes before rc.1.
    for (std::size_t i = 0; i < std::min(a.pre.size(), b.pre.size()); ++i)
        if (auto c = compare_identifier(a.pre[i], b.pre[i]); c != 0) return c;
    return a.pre.size() <=> b.pre.size();
}

}  // namespace shell::updater
