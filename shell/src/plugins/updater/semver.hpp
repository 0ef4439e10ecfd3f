#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell::updater {

// A semantic version: MAJOR.MINOR.PATCH, an optional pre-release after "-" and build data after "+".
struct semver {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre;  // dot-separated identifiers; empty for a release
    std::string build;             // ignored when ordering

    std::string text() const;
};

result<semver> parse_semver(std::string_view text);

// Precedence order: a pre-release sorts below its release; build data is not compared.
std::strong_ordering compare(const semver& a, const semver& b);

}  // namespace shell::updater
