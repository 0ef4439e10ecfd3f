// The host's settings file as the two commands read and write it.
#include <sys/stat.h>

#include "command_fixture.hpp"
#include "settings/app_settings.hpp"

namespace halvix::testing {
namespace {

// Runs the commands get_app_settings and save_app_settings against a settings.json in a scratch
// folder and compares answers and file contents byte for byte. The fixture's get and save both go
// through call, while file gives direct access to the path, so a test can prepare the file and
// read it by command, or save by command and inspect the file. The tests fix an asymmetry: reading
// falls back to the defaults when the file is missing or damaged, but saving reports its errors.
// The last test checks the number format on its own.
const std::string k_defaults =
    R"({"music_volume":null,"sfx_volume":null,"duck_amount":null,"last_folder":null})";

class settings_file : public ::testing::Test {
  protected:
    // Has to match the location the commands use; it is derived from the same handle that is
    // passed to them.
    fs::path file() const { return m_app.handle.config_dir / "settings.json"; }

    // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    shell::invoke_response call(const char* name, nlohmann::json args = nlohmann::json::object()) {
        auto answer = dispatch_command(m_app.handle, json_call(name, std::move(args)));
        EXPECT_TRUE(answer.has_value());
        // A substitute error lets the caller's own checks fail in the normal way instead of
        // dereferencing an empty optional.
        return answer ? *answer : shell::invoke_response::error("not handled");
    }
    std::string get() {
        auto answer = call("get_app_settings");
        EXPECT_EQ(answer.type, shell::invoke_response::kind::json) << answer.text;
        return answer.text;
    }
    // Wraps the value under the key "settings" without checking it, so tests can also pass arrays
    // and values of the wrong type.
    shell::invoke_response save(nlohmann::json settings) {
        return call("save_app_settings", {{"settings", settings}});
    }

    temp_folder m_dir;
    // Must stay below m_dir, because members are initialised in order of declaration and this one
    // needs the finished path. Its exit handler captures the object's own address, so it must not
    // be copied or moved.
    recorded_app m_app{m_dir.path()};
};

TEST_F(settings_file, missing_file_reads_as_defaults_and_makes_the_folder) {
    // Building the handle only computes paths, so any folder found later was made by the command.
    ASSERT_FALSE(fs::exists(m_app.handle.config_dir));
    EXPECT_EQ(get(), k_defaults);
    EXPECT_TRUE(fs::is_directory(m_app.handle.config_dir));
    EXPECT_FALSE(fs::exists(file()));
}

// One key is given and four are written: the missing ones become null. Keys keep a fixed order
// that is not alphabetical, and the file ends without a line break.
TEST_F(settings_file, save_writes_all_four_keys_pretty_and_reads_back) {
    auto answer = save({{"music_volume", 0.85}});
    ASSERT_EQ(answer.type, shell::invoke_response::kind::json) << answer.text;
    EXPECT_EQ(answer.text, "null");
    EXPECT_EQ(read_file(file()),
              "{\n"
              "  \"music_volume\": 0.85,\n"
              "  \"sfx_volume\": null,\n"
              "  \"duck_amount\": null,\n"
              "  \"last_folder\": null\n"
              "}");
    // The same record as in the file, but on one line. The value is held as a float, yet prints as
    // 0.85 and not as the longer 0.8500000238418579 that the same float gives as a double.
    EXPECT_EQ(get(), R"({"music_volume":0.85,"sfx_volume":null,"duck_amount":null,"last_folder":null})");
}

TEST_F(settings_file, full_record_round_trips_byte_exact) {
    // Covers what JSON text can get wrong: a two-byte UTF-8 letter, which stays as it is, and
    // quotes, backslashes, a line break and a tab, which must be escaped.
    const std::string folder = "/home/m\xc3\xbcller/\"live\" \\sets\\\n\t";
    // The array form assigns by position, in the order music, sfx, duck, folder. The integer 1
    // comes back as 1.0 because the field is a float.
    ASSERT_EQ(save(nlohmann::json::array({1, -0.5, 1e-7, folder})).text, "null");
    const std::string file_text =
        "{\n"
        "  \"music_volume\": 1.0,\n"
        "  \"sfx_volume\": -0.5,\n"
        "  \"duck_amount\": 1e-07,\n"
        "  \"last_folder\": \"/home/m\xc3\xbcller/\\\"live\\\" \\\\sets\\\\\\n\\t\"\n"
        "}";
    EXPECT_EQ(read_file(file()), file_text);
    EXPECT_EQ(get(), R"({"music_volume":1.0,"sfx_volume":-0.5,"duck_amount":1e-07,"last_folder":)" +
                         nlohmann::json(folder).dump() + "}");
    // Saving what was read writes the same bytes again.
    ASSERT_EQ(save(nlohmann::json::parse(get())).text, "null");
    EXPECT_EQ(read_file(file()), file_text);
}

TEST_F(settings_file, values_beyond_a_float_are_stored_as_null) {
    // 1e39 lies above the largest float, about 3.4028235e38, in either sign. The third value is
    // that largest float itself and must survive, which marks the exact border.
    ASSERT_EQ(save({{"music_volume", 1e39}, {"sfx_volume", -1e39}, {"duck_amount", 3.4028235e38}}).text,
              "null");
    EXPECT_EQ(get(),
              R"({"music_volume":null,"sfx_volume":null,"duck_amount":3.4028235e+38,"last_folder":null})");
}

TEST_F(settings_file, save_replaces_without_leaving_temporary_files) {
    ASSERT_EQ(save({{"music_volume", 0.1}}).text, "null");
    // The second save does not mention music_volume, and the 0.1 from the first is gone
    // afterwards: a save replaces the whole record and does not merge.
    ASSERT_EQ(save({{"sfx_volume", 0.2}}).text, "null");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_app.handle.config_dir))
        names.push_back(e.path().filename());
    // Comparing the full list of names makes any leftover file fail the test, whatever it is
    // called.
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
    EXPECT_EQ(get(), R"({"music_volume":null,"sfx_volume":0.2,"duck_amount":null,"last_folder":null})");
}

TEST_F(settings_file, refused_argument_leaves_the_file_alone) {
    ASSERT_EQ(save({{"music_volume", 0.5}}).text, "null");
    const std::string before = read_file(file());
    // A number written as text is refused rather than converted, and that must happen before the
    // file is touched.
    auto answer = save({{"music_volume", "0.7"}});
    EXPECT_EQ(answer.type, shell::invoke_response::kind::error);
    EXPECT_EQ(read_file(file()), before);
}

// What the command answers for a file someone else wrote; a damaged file is never rewritten.
struct file_case {
    const char* label;
    // Written without any change, so a row can hold invalid JSON or bytes that are not UTF-8.
    std::string content;
    std::string answer;  // "" = the defaults
};

// The base fixture is already a GoogleTest test, so just the parameter access is added, and the
// helpers above stay available.
class settings_file_content : public settings_file, public ::testing::WithParamInterface<file_case> {};

// Keys match exactly, so "sfx_volume " and "SFX_VOLUME" are skipped like any foreign key. A
// repeated key spoils the file at the top level, but not inside a nested object. 16777217 is 2^24
// + 1, which a float cannot hold, so it reads as 16777216.0.
const file_case k_files[] = {
    {"array_form", "[0.5, null, 0.3, null]",
     R"({"music_volume":0.5,"sfx_volume":null,"duck_amount":0.3,"last_folder":null})"},
    {"object_with_surrounding_whitespace", " \t\r\n{\"last_folder\": \"/a\"}\n\n",
     R"({"music_volume":null,"sfx_volume":null,"duck_amount":null,"last_folder":"/a"})"},
    {"extra_keys_skipped", R"({"theme":{"a":[1,{"b":2}]},"sfx_volume":1,"sfx_volume ":"x","SFX_VOLUME":"y"})",
     R"({"music_volume":null,"sfx_volume":1.0,"duck_amount":null,"last_folder":null})"},
    {"nested_repeated_key_is_not_ours", R"({"other":{"sfx_volume":1,"sfx_volume":2},"duck_amount":0.25})",
     R"({"music_volume":null,"sfx_volume":null,"duck_amount":0.25,"last_folder":null})"},
    {"whole_numbers", R"({"music_volume":2,"sfx_volume":-3,"duck_amount":16777217})",
     R"({"music_volume":2.0,"sfx_volume":-3.0,"duck_amount":16777216.0,"last_folder":null})"},
    {"huge_number_reads_as_null", R"({"music_volume":1e39})", k_defaults},
    {"repeated_key", R"({"sfx_volume":0.5,"sfx_volume":0.6})", ""},
    {"volume_as_text", R"({"music_volume":"0.5"})", ""},
    {"folder_as_number", R"({"last_folder":1})", ""},
    {"text_after_the_object", R"({"music_volume":0.5} x)", ""},
    {"second_value", R"({"music_volume":0.5}{})", ""},
    {"truncated", R"({"music_volume":0.)", ""},
    {"empty_file", "", ""},
    {"only_a_number", "0.5", ""},
    {"short_array", "[0.5, null, 0.3]", ""},
    {"long_array", "[0.5, null, 0.3, null, null]", ""},
    {"not_utf8", "{\"last_folder\":\"caf\xe9\"}", ""},
    {"comment", "// settings\n{}", ""},
};

TEST_P(settings_file_content, reads) {
    const auto& c = GetParam();
    // Opening a file for writing does not create missing folders, and no command has run yet that
    // would have made this one.
    fs::create_directories(m_app.handle.config_dir);
    write_file(file(), c.content);
    EXPECT_EQ(get(), c.answer.empty() ? k_defaults : c.answer);
    EXPECT_EQ(read_file(file()), c.content);
}

INSTANTIATE_TEST_SUITE_P(settings, settings_file_content, ::testing::ValuesIn(k_files),
                         [](const ::testing::TestParamInfo<file_case>& p) {
                             return std::string(p.param.label);
                         });

TEST_F(settings_file, something_other_than_a_file_at_the_path) {
    fs::create_directories(m_app.handle.config_dir);
    // A FIFO would block a plain read forever.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(get(), k_defaults);
    // The FIFO has to go first, as a folder cannot be created under a name already in use.
    fs::remove(file());

    fs::create_directory(file());
    EXPECT_EQ(get(), k_defaults);
    auto answer = save({{"music_volume", 0.5}});
    EXPECT_EQ(answer.type, shell::invoke_response::kind::error);
    EXPECT_EQ(answer.text, "Is a directory (os error 21)");
    // The refused save must leave the folder in place and not swap it for a file.
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(settings_file, folder_that_cannot_be_made) {
    // config_dir lies one level below this path, so creating it fails with "Not a directory".
    write_file(m_dir.path() / "config", "a file where the folder should be");
    EXPECT_EQ(get(), k_defaults);
    auto answer = save({{"music_volume", 0.5}});
    EXPECT_EQ(answer.type, shell::invoke_response::kind::error);
    EXPECT_EQ(answer.text, "Not a directory (os error 20)");
}

TEST_F(settings_file, failed_write_keeps_the_old_file) {
    if (is_root()) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_EQ(save({{"music_volume", 0.5}}).text, "null");
    const std::string before = read_file(file());
    // Without write permission on the folder no new entry can be made, although the existing file
    // could still be opened and overwritten. The expected error thus shows that a save does not
    // write into the old file directly.
    fs::permissions(m_app.handle.config_dir, fs::perms::owner_read | fs::perms::owner_exec);
    auto answer = save({{"music_volume", 0.9}});
    EXPECT_EQ(answer.text, "Permission denied (os error 13)");
    // Reached even when the check above fails, since EXPECT continues; the folder needs its
    // permissions back before its contents can be deleted.
    fs::permissions(m_app.handle.config_dir, fs::perms::owner_all);
    EXPECT_EQ(read_file(file()), before);
}

TEST_F(settings_file, link_at_the_path_is_followed) {
    fs::create_directories(m_app.handle.config_dir);
    // Placed outside the settings folder, so that a save has to follow the link to reach it.
    const fs::path real = m_dir.path() / "elsewhere.json";
    write_file(real, "{}");
    fs::create_symlink(real, file());
    ASSERT_EQ(save({{"duck_amount", 0.3}}).text, "null");
    // Renaming a new file onto the link's own path would turn it into a plain file; this check and
    // the one on the target's content rule that out.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(get(), R"({"music_volume":null,"sfx_volume":null,"duck_amount":0.3,"last_folder":null})");
    EXPECT_NE(read_file(real).find("\"duck_amount\": 0.3"), std::string::npos);
}

TEST(settings_float_text, shortest_form_that_reads_back_as_the_same_float) {
    using settings::format_float;
    EXPECT_EQ(format_float(0.85f), "0.85");
    EXPECT_EQ(format_float(0.1f), "0.1");
    EXPECT_EQ(format_float(1.0f), "1.0");
    // The sign of zero is kept, although -0.0f and 0.0f compare as equal.
    EXPECT_EQ(format_float(-0.0f), "-0.0");
    EXPECT_EQ(format_float(100.0f), "100.0");
    // JSON has no notation for NaN or infinity, so both are written as null.
    EXPECT_EQ(format_float(std::numeric_limits<float>::quiet_NaN()), "null");
    EXPECT_EQ(format_float(std::numeric_limits<float>::infinity()), "null");
    // The range runs from the smallest subnormal float to a value with more digits than a float
    // holds. Reading with strtof goes straight to float, without a detour through double.
    for (float f : {0.85f, 0.3f, 1.0f / 3.0f, 1e-30f, 123456.789f, std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(std::strtof(format_float(f).c_str(), nullptr), f) << format_float(f);
}

}  // namespace
}  // namespace halvix::testing
