#pragma once
#include <expected>
#include <string>

namespace shell {

// Everything fallible answers a value or a plain error text.
template <class T>
using result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
    return std::unexpected(std::move(message));
}

}  // namespace shell
