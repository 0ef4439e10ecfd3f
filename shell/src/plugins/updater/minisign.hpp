#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell::updater {

// An Ed25519 public key of the minisign format.
struct public_key {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// The key as configured: the standard base64 of the two-line public-key file.
result<public_key> parse_public_key(std::string_view base64_key_file);

// Checks a minisign signature, given as the standard base64 of the .minisig text, over `data`:
// the key ids agree, the signature ("Ed" over the bytes, "ED" over their BLAKE2b-512) verifies,
// and the global signature over the signature and the trusted comment verifies.
result<void> verify_signature(const public_key& key, std::string_view base64_signature_file,
                              std::span<const std::uint8_t> data);

// Key ids are shown as minisign shows them: 16 upper-case hex digits of the little-endian number.
std::string key_id_text(const std::array<std::uint8_t, 8>& id);

}  // namespace shell::updater
