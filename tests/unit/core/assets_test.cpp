// The packer and the asset provider: what goes in comes back byte for byte.
#include "shell/assets.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "context.hpp"
#include "packer.hpp"
#include "temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty vector, the same result as an empty file, so
// callers rely on knowing that the path exists.
std::vector<std::uint8_t> read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The parent folders are made first because ofstream creates a file but not the directories
// leading to it.
void write_all(const fs::path& p, const std::vector<std::uint8_t>& data) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The entries are built from pointers into the `stored` buffers, so the caller keeps the packed
// files alive for as long as it uses the table.
shell::asset_table table_of(const std::vector<packer::packed_file>& files) {
    shell::asset_table t;
    for (const auto& f : files) {
        t.entries.push_back({f.key, {f.stored.data(), f.stored.size()}});
        if (!f.script_hash.empty()) t.global_script_hashes.push_back(f.script_hash);
    }
    return t;
}

}  // namespace

TEST(asset_packer, every_file_round_trips_and_scripts_carry_their_hash) {
    test_support::temp_folder dir("assets-test");
    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(200000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    const std::string module = "export const x = 1;\n";
    std::map<std::string, std::vector<std::uint8_t>> files = {
        {"/index.html", {'<', 'p', '>'}},
        {"/assets/index-abc.js", {module.begin(), module.end()}},
        {"/assets/deep/er/noise.bin", noise},  // incompressible: stored larger than the file
        {"/empty.txt", {}},
    };
    // The leading slash has to go: joining a folder with "/index.html" would replace the folder,
    // while "index.html" lands inside it.
    for (const auto& [key, data] : files) write_all(dir.path() / key.substr(1), data);

    auto packed = packer::pack_directory(dir.path());
    ASSERT_TRUE(packed) << packed.error();
    ASSERT_EQ(packed->size(), files.size());
    shell::asset_provider provider(table_of(*packed));
    for (const auto& [key, data] : files) {
        auto got = provider.get(key);
        ASSERT_TRUE(got) << key;
        EXPECT_EQ(*got, data) << key;
    }
    EXPECT_FALSE(provider.get("/missing.js"));
    EXPECT_FALSE(provider.get("index.html")) << "lookups are by exact key";

    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(module.data()), module.size(), digest);
    // Of the four files only the one .js module yields a script hash, so the page's list has
    // exactly one entry.
    ASSERT_EQ(provider.script_hashes("/index.html").size(), 1u);
    EXPECT_EQ(provider.script_hashes("/index.html")[0], packer::script_hash({module.begin(), module.end()}));
    EXPECT_EQ(provider.script_hashes("/index.html")[0].size(), 53u);
}

TEST(asset_provider, the_program_embeds_every_file_of_dist_unchanged) {
    const fs::path dist = fs::path(HALVIX_SOURCE_DIR) / "dist";
    if (!fs::exists(dist)) GTEST_SKIP() << "the interface is not built";
    shell::asset_provider provider(halvix_embedded_assets());
    std::size_t count = 0;
    for (const auto& e : fs::recursive_directory_iterator(dist)) {
        if (!e.is_regular_file()) continue;
        // generic_string() joins with forward slashes on every platform, so dist/assets/a.js is
        // looked up as "/assets/a.js".
        auto key = "/" + fs::relative(e.path(), dist).generic_string();
        auto got = provider.get(key);
        ASSERT_TRUE(got) << key << " is not embedded";
        EXPECT_EQ(*got, read_all(e.path())) << key;
        // The position of a hash in the list is left open; it only has to be there for each script
        // on disk.
        if (e.path().extension() == ".js") {
            auto hashes = provider.script_hashes("/index.html");
            EXPECT_NE(std::find(hashes.begin(), hashes.end(), packer::script_hash(*got)), hashes.end())
                << key;
        }
        ++count;
    }
    // The loop shows that each file on disk is embedded; equal counts then show that nothing else
    // is, such as a file since deleted from dist.
    EXPECT_EQ(count, provider.entries().size());
}

TEST(mime_type_for, a_scene_archive_is_served_as_a_zip_file) {
    const auto context = halvix::config::build_context({});
    EXPECT_EQ(shell::mime_type_for("/default_scene.halvix", context.config.file_types), "application/zip");
}
