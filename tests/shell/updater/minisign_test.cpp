/*
 * Checks that parse_public_key and verify_signature accept what the fixture makes and refuse it
 * once a part is spoiled. Most refusals are rows of a table: for each row the test signs the
 * package, lets the row's function alter the parts, the data or the final text, and then verifies.
 * The error texts are part of what is checked, since they show which step refused the input.
 */
#include "plugins/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "minisign_fixture.hpp"

namespace {

using namespace updater_test;
using shell::updater::parse_public_key;
using shell::updater::verify_signature;

const std::vector<std::uint8_t> k_package = bytes_of("#!/bin/sh\necho new version\n");

TEST(minisign, good_signatures_of_both_algorithms_verify) {
    auto key = test_key::generate();
    auto pk = parse_public_key(key.setting());
    ASSERT_TRUE(pk) << pk.error();
    EXPECT_EQ(pk->key_id, key.id);
    // One public key, marked Ed, serves both forms; the signature line decides which of them is
    // verified.
    for (bool prehashed : {true, false}) {
        auto ok = verify_signature(*pk, sign(key, k_package, prehashed).setting(), k_package);
        EXPECT_TRUE(ok) << (prehashed ? "ED: " : "Ed: ") << ok.error();
    }
}

TEST(minisign, an_empty_file_signs_and_verifies) {
    auto key = test_key::generate();
    auto pk = parse_public_key(key.setting());
    ASSERT_TRUE(pk);
    // The signed message is then the digest of zero bytes, so a data length of 0 must not be
    // turned away as missing input.
    EXPECT_TRUE(verify_signature(*pk, sign(key, {}, true).setting(), {}));
}

// One row of the table. prehashed picks the form that is signed before spoil runs. The text that
// spoil returns is the setting handed to the verifier, while changes to the data arrive through
// the reference. error is a borrowed pointer, so its text must live as long as the table.
struct spoil_case {
    const char* name;
    bool prehashed;
    // Spoils the signature's parts, the signed data, or answers a replacement signature setting.
    std::function<std::string(signature_parts&, std::vector<std::uint8_t>&, const test_key&)> spoil;
    const char* error;
};

// Both texts must be defined above the table: objects at namespace scope are initialised in order
// within a file, and the rows hold pointers into these strings.
const std::string k_no_match = "the update signature does not match the downloaded file";
const std::string k_comment = "the update signature's trusted comment does not verify";

const spoil_case k_spoiled[] = {
    {"flipped byte in the file (ED)", true,
     [](auto& s, auto& d, auto&) {
         // The signature already exists at this point, so it still belongs to the unchanged data.
         d[3] ^= 0x01;
         return s.setting();
     },
     k_no_match.c_str()},
    {"flipped byte in the file (Ed)", false,
     [](auto& s, auto& d, auto&) {
         // Changing the very last byte shows that the Ed form covers the data to its end.
         d.back() ^= 0x80;
         return s.setting();
     },
     k_no_match.c_str()},
    {"a byte appended to the file", true,
     [](auto& s, auto& d, auto&) {
         // The original bytes stay as they were, so the added length alone must break the match.
         d.push_back(0);
         return s.setting();
     },
     k_no_match.c_str()},
    {"flipped byte in the signature", true,
     [](auto& s, auto&, auto&) {
         // Offset 40 lies inside the signature, which fills bytes 10 to 73 after the algorithm and
         // the id. The global signature covers these bytes too and breaks as well, so the expected
         // text pins that the file's mismatch is the one reported.
         s.line[40] ^= 0x04;
         return s.setting();
     },
     k_no_match.c_str()},
    {"flipped byte in the trusted comment", true,
     [](auto& s, auto&, auto&) {
         // This turns the m of timestamp into an l: the line stays readable and the file signature
         // still holds, so only the global signature can catch it.
         s.trusted[2] ^= 0x01;
         return s.setting();
     },
     k_comment.c_str()},
    {"flipped byte in the global signature", false,
     [](auto& s, auto&, auto&) {
         // The file matches its own signature here, and the failure is reported as the trusted
         // comment's.
         s.global[10] ^= 0x20;
         return s.setting();
     },
     k_comment.c_str()},
    {"wrong key id", true,
     [](auto& s, auto&, auto&) {
         // Byte 2 is the first of the key id. Neither signature covers the id, so only the
         // comparison with the public key's id can notice this.
         s.line[2] ^= 0xFF;
         return s.setting();
     },
     "the update was signed with another key"},
    {"signed by another key of the same id", true,
     [](auto&, auto& d, const test_key& k) {
         // With equal ids the id comparison passes, and the signature check itself has to refuse
         // the other key.
         auto other = test_key::generate();
         other.id = k.id;
         return sign(other, d, true).setting();
     },
     k_no_match.c_str()},
    {"unknown algorithm", true,
     [](auto& s, auto&, auto&) {
         // The first letter stays E, so the second one alone must lead to the refusal.
         s.line[1] = 'X';
         return s.setting();
     },
     "the update signature uses an unknown algorithm"},
    {"bad base64 of the signature file", true, [](auto& s, auto&, auto&) { return "*" + s.setting(); },
     "the update signature is not valid base64"},
    {"the .minisig text itself instead of its base64", true, [](auto& s, auto&, auto&) { return s.file(); },
     "the update signature is not valid base64"},
    {"bad base64 in the signature line", true,
     [](auto& s, auto&, auto&) {
         auto file = s.file();
         // The fifth character of the signature line becomes one outside the base64 alphabet. The
         // text is encoded again afterwards, so the outer layer decodes and the fault is found in
         // the inner one.
         file[file.find('\n') + 5] = '!';
         return to_base64(bytes_of(file));
     },
     "the update signature's signature line is malformed"},
    {"short signature line", true,
     [](auto& s, auto&, auto&) {
         // A full line has 74 bytes. With 70 the base64 is still valid, so it is the length that
         // gets refused.
         s.line.resize(70);
         return s.setting();
     },
     "the update signature's signature line is malformed"},
    {"bad base64 in the global signature", true,
     [](auto& s, auto&, auto&) {
         auto file = s.file();
         // A 64-byte signature encodes with two padding signs, and a newline follows, so three
         // from the end is the place just before the padding.
         file.insert(file.size() - 3, "%");
         return to_base64(bytes_of(file));
     },
     "the update signature's global signature is malformed"},
    {"no trusted comment", true,
     [](auto& s, auto&, auto&) {
         // Put together by hand because file() writes a trusted comment line even when its text is
         // empty; this text has three lines instead of four.
         return to_base64(
             bytes_of("untrusted comment: x\n" + to_base64(s.line) + "\n" + to_base64(s.global) + "\n"));
     },
     "the update signature is not a minisign signature"},
    {"empty", true, [](auto&, auto&, auto&) { return std::string(); },
     "the update signature is not valid base64"},
};

TEST(minisign, every_spoiled_part_is_refused_with_its_text) {
    auto key = test_key::generate();
    auto pk = parse_public_key(key.setting());
    ASSERT_TRUE(pk);
    for (const auto& c : k_spoiled) {
        // The row's function changes data and parts in place, so each row starts from a fresh copy
        // and a fresh signature.
        auto data = k_package;
        auto parts = sign(key, data, c.prehashed);
        auto setting = c.spoil(parts, data, key);
        auto r = verify_signature(*pk, setting, data);
        ASSERT_FALSE(r) << c.name;
        // Only the start is compared, because some messages go on with details, such as the two
        // ids of a key mismatch.
        EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << c.name << ": " << r.error();
    }
}

TEST(minisign, key_id_mismatch_names_both_ids) {
    auto key = test_key::generate();
    auto pk = parse_public_key(key.setting());
    ASSERT_TRUE(pk);
    auto parts = sign(key, k_package, true);
    // The id bytes become 02 to 09 in order. The message prints an id with its last byte first,
    // which gives 0908070605040302.
    for (int i = 2; i < 10; ++i) parts.line[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    auto r = verify_signature(*pk, parts.setting(), k_package);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("key id 0908070605040302"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(shell::updater::key_id_text(key.id)), std::string::npos) << r.error();
}

TEST(minisign, public_keys_that_are_not_minisign_keys_are_refused) {
    auto key = test_key::generate();
    std::vector<std::uint8_t> raw = {'E', 'd'};
    raw.insert(raw.end(), key.id.begin(), key.id.end());
    raw.insert(raw.end(), key.pk.begin(), key.pk.end());
    // D is valid in a signature line but not in a key: public keys carry Ed for both forms of
    // signature.
    auto wrong_alg = raw;
    wrong_alg[1] = 'D';
    // One byte less leaves 41 of the 42 that a key line holds.
    auto short_key = raw;
    short_key.pop_back();
    const struct {
        const char* name;
        std::string setting;
        const char* error;
    } cases[] = {
        {"bad base64", key.setting().substr(1), "the update public key is not valid base64"},
        {"key line only", to_base64(raw), "the update public key is not a minisign public key"},
        {"bad key line", to_base64(bytes_of("untrusted comment: k\n@@@@\n")),
         "the update public key's key line is not valid base64"},
        {"wrong algorithm", to_base64(bytes_of("untrusted comment: k\n" + to_base64(wrong_alg) + "\n")),
         "the update public key is not an Ed25519 minisign key"},
        {"short key", to_base64(bytes_of("untrusted comment: k\n" + to_base64(short_key) + "\n")),
         "the update public key is not an Ed25519 minisign key"},
    };
    // In the first row, dropping one character leaves a length that is not a multiple of four,
    // which padded base64 cannot have.
    for (const auto& c : cases) {
        auto r = parse_public_key(c.setting);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
    }
}

TEST(minisign, the_configured_key_form_is_152_characters) {
    // A key file whose comment names the 16-digit key id, as minisign writes it.
    auto key = test_key::generate();
    std::vector<std::uint8_t> raw = {'E', 'd'};
    raw.insert(raw.end(), key.id.begin(), key.id.end());
    raw.insert(raw.end(), key.pk.begin(), key.pk.end());
    auto setting =
        to_base64(bytes_of("untrusted comment: minisign public key: " + shell::updater::key_id_text(key.id) +
                           "\n" + to_base64(raw) + "\n"));
    EXPECT_EQ(setting.size(), 152u);
    EXPECT_TRUE(parse_public_key(setting));
}

}  // namespace
