/*
 * Checks minisign signatures with libsodium. Keys and signatures arrive as base64 of a whole text
 * file whose own lines hold base64 again, so each is decoded twice. parse_public_key yields the
 * key and its id; verify_signature compares ids, checks the signature over the data, then a second
 * one over the trusted comment. It succeeds only when both signatures hold.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace shell::updater {

namespace {

constexpr std::string_view k_untrusted = "untrusted comment:";
// The closing space matters: verify_signature cuts off exactly this prefix, and what remains must
// be the signed text byte for byte.
constexpr std::string_view k_trusted = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    // Repeated calls are harmless. Both public functions decode first, so the library is ready
    // before any other use of it.
    if (sodium_init() < 0) return std::nullopt;
    // The decoder is given no characters to ignore, so a line end left at the back would make it
    // stop early and fail the check below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Four characters hold three bytes, and the extra 3 covers a remainder: 100 characters get
    // room for 78 bytes and need at most 75.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// The views point into `text`, which must outlive them. Both "\n" and "\r\n" end a line, and a
// final line end adds no empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s;
    // minisign shows the id as a little-endian number, so the last byte comes first: bytes 01 to
    // 08 print as "0807060504030201".
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        s += hex[*it >> 4];
        s += hex[*it & 0xF];
    }
    return s;
}

result<public_key> parse_public_key(std::string_view base64_key_file) {
    auto file = from_base64(base64_key_file);
    if (!file) return fail("the update public key is not valid base64");
    auto lines = lines_of(as_text(*file));
    if (lines.size() < 2 || lines[0].rfind(k_untrusted, 0) != 0)
        return fail("the update public key is not a minisign public key");
    auto raw = from_base64(lines[1]);
    if (!raw) return fail("the update public key's key line is not valid base64");
    // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key, copied from offsets 2
    // and 10 below.
    if (raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd')
        return fail("the update public key is not an Ed25519 minisign key");
    public_key key;
    std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw->begin() + 10, 32, key.key.begin());
    return key;
}

result<void> verify_signature(const public_key& key, std::string_view base64_signature_file,
                              std::span<const std::uint8_t> data) {
    auto file = from_base64(base64_signature_file);
    if (!file) return fail("the update signature is not valid base64");
    auto lines = lines_of(as_text(*file));
    // A signature file has four lines: a comment, the signature, the trusted comment and the
    // global signature.
    if (lines.size() < 4 || lines[0].rfind(k_untrusted, 0) != 0 || lines[2].rfind(k_trusted, 0) != 0)
        return fail("the update signature is not a minisign signature");
    auto sig = from_base64(lines[1]);
    // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature itself.
    if (!sig || sig->size() != 74) return fail("the update signature's signature line is malformed");
    auto global = from_base64(lines[3]);
    if (!global || global->size() != crypto_sign_BYTES)
        return fail("the update signature's global signature is malformed");

    // The case of the second letter decides what was signed: "ED" the BLAKE2b hash of the file,
    // "Ed" the file's own bytes.
    const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
    const bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
    if (!prehashed && !legacy) return fail("the update signature uses an unknown algorithm");
    std::array<std::uint8_t, 8> id{};
    std::copy_n(sig->begin() + 2, 8, id.begin());
    // The id proves nothing by itself; comparing it first gives a clearer error than a failed
    // signature would.
    if (id != key.key_id)
        return fail("the update was signed with another key (key id " + key_id_text(id) + ", expected " +
                    key_id_text(key.key_id) + ")");
    const std::uint8_t* signature = sig->data() + 10;

    int bad;
    if (prehashed) {
        // The digest must have the full 64 bytes and use no key, as minisign computes it; any
        // other length would fail to verify.
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        bad = crypto_sign_verify_detached(signature, digest.data(), digest.size(), key.key.data());
    } else {
        bad = crypto_sign_verify_detached(signature, data.data(), data.size(), key.key.data());
    }
    if (bad != 0) return fail("the update signature does not match the downloaded file");

    // The trusted comment is bound to the signature by a second signature over both.
    auto comment = lines[2].substr(k_trusted.size());
    // The signed bytes are the 64 of the signature followed by the comment without prefix or line
    // end. An altered comment therefore fails even though the file itself matched.
    std::vector<std::uint8_t> signed_part(signature, signature + crypto_sign_BYTES);
    signed_part.insert(signed_part.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global->data(), signed_part.data(), signed_part.size(), key.key.data()) !=
        0)
        return fail("the update signature's trusted comment does not verify");
    return {};
}

}  // namespace shell::updater
