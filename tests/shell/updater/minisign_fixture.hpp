/*
 * Builds keys and signatures in memory, so the tests need no stored key files. A key is generated
 * first, which also starts libsodium; sign then fills a set of parts that a test may alter before
 * they are encoded. Because encoding comes last, an altered part still gives well-formed base64
 * around wrong content.
 */
#pragma once
// Minisign keys and signatures made in the test with libsodium, with hooks to spoil each part.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace updater_test {

inline std::string to_base64(const std::vector<std::uint8_t>& bytes) {
    // The length macro counts the terminating NUL that libsodium writes, so the buffer needs that
    // extra byte. Three input bytes, for example, give a size of 5, cut back to 4 below.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

inline std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

// The id is drawn at random and not derived from the key pair, so a test can give two different
// keys the same id.
struct test_key {
    std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> sk{};
    std::array<std::uint8_t, 8> id{};

    static test_key generate() {
        // A repeated start returns 1, so only a negative value is a failure and each test may
        // generate its own key.
        if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
        test_key k;
        crypto_sign_keypair(k.pk.data(), k.sk.data());
        randombytes_buf(k.id.data(), k.id.size());
        return k;
    }

    // The configured form: base64 of the two-line public-key file.
    std::string setting() const {
        // Two algorithm bytes, 8 of id and 32 of key make 42 bytes, which encode to 56 characters
        // without padding.
        std::vector<std::uint8_t> raw = {'E', 'd'};
        raw.insert(raw.end(), id.begin(), id.end());
        raw.insert(raw.end(), pk.begin(), pk.end());
        return to_base64(bytes_of("untrusted comment: minisign public key\n" + to_base64(raw) + "\n"));
    }
};

// The parts of one .minisig, open to spoiling before they are put together.
struct signature_parts {
    std::vector<std::uint8_t> line;  // algorithm (2), key id (8), signature (64)
    std::string trusted;
    std::vector<std::uint8_t> global;

    // The comment on the first line is covered by neither signature; the trusted comment on the
    // third is covered by the global signature on the fourth.
    std::string file() const {
        return "untrusted comment: signature from minisign secret key\n" + to_base64(line) +
               "\ntrusted comment: " + trusted + "\n" + to_base64(global) + "\n";
    }
    // Base64 is applied twice: to the binary parts inside the file, then to the whole file text.
    std::string setting() const { return to_base64(bytes_of(file())); }
};

// Signs twice with the same key. The first signature covers the data or, when prehashed, its
// 64-byte BLAKE2b digest. The second covers the first signature followed by the trusted comment,
// which ties that comment to this one signature.
inline signature_parts sign(const test_key& key, const std::vector<std::uint8_t>& data, bool prehashed,
                            std::string trusted = "timestamp:1700000000\tfile:app") {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    const std::uint8_t* message = data.data();
    std::size_t length = data.size();
    if (prehashed) {
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        message = digest.data();
        length = digest.size();
    }
    std::array<std::uint8_t, crypto_sign_BYTES> sig{};
    crypto_sign_detached(sig.data(), nullptr, message, length, key.sk.data());
    signature_parts parts;
    // The second letter tells the verifier what was signed: d for the data itself, D for its
    // digest.
    parts.line = {'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    parts.line.insert(parts.line.end(), key.id.begin(), key.id.end());
    parts.line.insert(parts.line.end(), sig.begin(), sig.end());
    parts.trusted = std::move(trusted);
    std::vector<std::uint8_t> bound(sig.begin(), sig.end());
    // The comment is read from parts because the argument has been moved from by now.
    bound.insert(bound.end(), parts.trusted.begin(), parts.trusted.end());
    parts.global.resize(crypto_sign_BYTES);
    crypto_sign_detached(parts.global.data(), nullptr, bound.data(), bound.size(), key.sk.data());
    return parts;
}

}  // namespace updater_test
