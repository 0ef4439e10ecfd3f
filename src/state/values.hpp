#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace halvix::state {

constexpr std::size_t k_max_key_bytes = 256;
constexpr std::size_t k_max_value_bytes = 256u * 1024 * 1024;

// Every stored key with its value text.
using entries = std::map<std::string, std::string, std::less<>>;
using key_set = std::set<std::string, std::less<>>;

// Whether `text` is one whole JSON value.
bool is_json(std::string_view text);

}  // namespace halvix::state
