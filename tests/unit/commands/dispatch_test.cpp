// Every command of the dispatcher through the same entry the shell uses, one table row per case.
#include <sys/stat.h>

#include <cstdlib>

#include "command_fixture.hpp"

namespace halvix::testing {
namespace {

// Sends calls through dispatch_command and compares what comes back with a table of expected
// outcomes. Each row names a command, its arguments and the kind and text of the answer; the
// fixture prepares the files that the rows point at, and with_dir puts the scratch folder's path
// into both arguments and expected answers. Small helpers build the long error texts, so a row
// states just the part that differs. Separate tests cover what the table cannot express: leaving
// the process, a file of several megabytes and a file without read permission.
enum class expect { not_handled, json, bytes, error };

// A row holds no path of its own: the scratch folder differs from run to run, so texts carry the
// marker and are completed inside the test body.
struct row {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, or GoogleTest refuses it.
    const char* label;
    // Passed on as it stands, without marker replacement, because the first rows depend on exact
    // spelling, case and spaces.
    const char* name;
    // The argument object as JSON text ("{dir}" is the scratch folder); nullopt sends raw bytes.
    std::optional<std::string> args;
    // Selects the comparison: not_handled expects no answer at all, while the other three expect
    // an answer of that type with exactly this content.
    expect kind;
    // A std::string rather than a C string, because expected bytes may contain zeros:
    // std::string("\x01\x00\xff", 3) keeps all three bytes, where a bare literal would end after
    // the first.
    std::string answer;  // JSON text, error text or the expected bytes
};

// Takes the text by value, so the shared table row keeps its marker. The path is inserted without
// JSON escaping, which requires a folder name free of quotes and backslashes.
std::string with_dir(std::string text, const fs::path& dir) {
    const std::string marker = "{dir}";
    // The next search starts at the position just replaced, that is, at the inserted path. The
    // loop therefore ends only if the folder's path does not itself contain the marker.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), dir.string());
    return text;
}

// GoogleTest builds a new fixture object for each row, so a settings file saved by one row cannot
// reach settings_no_file, which expects a fresh folder. Rows may run alone or in any order.
class dispatch_table : public ::testing::TestWithParam<row> {
  protected:
    void SetUp() override {
        const auto& d = m_dir.path();
        // The explicit length is needed because of the zero in the middle. With 0xff as the last
        // byte, the file also shows that audio is handed over as raw bytes and not as text.
        write_file(d / "three.bin", std::string("\x01\x00\xff", 3));
        write_file(d / "empty.bin", "");
        // The accented letter is the two-byte UTF-8 sequence c3 a9, and the quotes and line break
        // have to be escaped in the JSON answer of text_whole_file.
        write_file(d / "text.txt", "h\xc3\xa9llo \"w\"\n");
        // In UTF-8 the byte e9 announces a three-byte sequence, but the file ends there, so
        // read_text_file has to refuse it.
        write_file(d / "latin1.txt", "caf\xe9");
        fs::create_directory(d / "folder");
        // Opening a FIFO for plain reading waits for a writer, and none exists here. The FIFO rows
        // thus also prove that the commands turn it down without hanging. A failed ASSERT in SetUp
        // keeps the test body from running.
        ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
        write_file(d / "huge.wav", "");
        // 2 << 30 is 2147483648, and one more byte gives the 2147483649 quoted in the expected
        // errors, the smallest size over the limit. The shift is done in uintmax_t because the
        // result does not fit a 32-bit int.
        fs::resize_file(d / "huge.wav", (std::uintmax_t{2} << 30) + 1);  // sparse: no disk used
    }

    // Constructed before SetUp runs and kept until the test body has finished, so the path stays
    // valid for the files, the arguments and the app handle.
    temp_folder m_dir;
};

// Compared as text, so the order of the names and the absence of spaces count. This and k_defaults
// must stand above k_rows, which copies them while the globals of this file are initialised from
// top to bottom.
const std::string k_outputs = R"(["Default","Built-in Output","External Interface"])";
const std::string k_defaults =
    R"({"music_volume":null,"sfx_volume":null,"duck_amount":null,"last_folder":null})";

// Builds the common frame of argument errors. For read_audio_file, path and a reason R the result
// is "invalid args `path` for command `read_audio_file`: R".
std::string bad(const char* command, const char* key, const std::string& reason) {
    return std::string("invalid args `") + key + "` for command `" + command + "`: " + reason;
}
// The reason names the command and key a second time, so the full text for read_audio_file ends in
// "command read_audio_file missing required key path".
std::string missing(const char* command, const char* key) {
    return bad(command, key, std::string("command ") + command + " missing required key " + key);
}
// {"names":[...]} with `count` names of `length` letters each.
std::string names_json(std::size_t count, std::size_t length) {
    // The names are all identical, so the row with 65 of them shows that the limit counts list
    // entries and not distinct names.
    std::string text = R"({"names":[)";
    // The separator travels with the opening quote of each name after the first. A count of 2 with
    // length 1 gives {"names":["a","a"]}, and a count of 0 would leave an empty list.
    for (std::size_t i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::string(length, 'a') + "\"";
    return text + "]}";
}
// Expected where a command that needs a key receives raw bytes instead of an argument object.
// Those rows have nullopt as arguments, which makes the test use raw_call.
std::string bytes_payload(const char* command, const char* key) {
    return bad(command, key,
               std::string("command ") + command + " expected a value for key " + key +
                   " but the IPC call used a bytes payload");
}

// Limits are tested one step over: 65 names against 64, 257 bytes against 256. In the three-byte
// file, offset 1 with length 9 yields the two bytes that are left. Offset 18446744073709551615 is
// the largest 64-bit value; adding length 4 to it would wrap round to 3, so the expected empty
// answer catches a bounds check that adds the two. Error rows state the whole message, so any
// change of wording in a command must be repeated here.
const row k_rows[] = {
    // Names match byte for byte.
    {"upper_case_name", "FORCE_EXIT", "{}", expect::not_handled, ""},
    {"mixed_case_name", "Read_Audio_File", R"({"path":"{dir}/three.bin"})", expect::not_handled, ""},
    {"trailing_space", "list_midi_ports ", "{}", expect::not_handled, ""},
    {"unknown_name", "delete_everything", "{}", expect::not_handled, ""},
    {"empty_name", "", "{}", expect::not_handled, ""},

    // read_audio_file
    {"audio_bytes", "read_audio_file", R"({"path":"{dir}/three.bin"})", expect::bytes,
     std::string("\x01\x00\xff", 3)},
    {"audio_extra_keys_ignored", "read_audio_file", R"({"path":"{dir}/three.bin","format":7,"x":null})",
     expect::bytes, std::string("\x01\x00\xff", 3)},
    {"audio_empty_file", "read_audio_file", R"({"path":"{dir}/empty.bin"})", expect::bytes, ""},
    {"audio_missing_file", "read_audio_file", R"({"path":"{dir}/nope.mp3"})", expect::error,
     "No such file or directory (os error 2)"},
    {"audio_folder", "read_audio_file", R"({"path":"{dir}/folder"})", expect::error,
     "Is a directory (os error 21)"},
    {"audio_fifo", "read_audio_file", R"({"path":"{dir}/fifo"})", expect::error,
     "Invalid argument (os error 22)"},
    {"audio_dev_zero", "read_audio_file", R"({"path":"/dev/zero"})", expect::error,
     "Invalid argument (os error 22)"},
    {"audio_over_2_gib", "read_audio_file", R"({"path":"{dir}/huge.wav"})", expect::error,
     "The file is larger than 2 GiB (2147483649 bytes); audio files that large are not read"},
    {"audio_not_a_folder", "read_audio_file", R"({"path":"{dir}/three.bin/x"})", expect::error,
     "Not a directory (os error 20)"},
    {"audio_missing_key", "read_audio_file", "{}", expect::error, missing("read_audio_file", "path")},
    {"audio_args_not_object", "read_audio_file", "[\"{dir}/three.bin\"]", expect::error,
     missing("read_audio_file", "path")},
    {"audio_bytes_payload", "read_audio_file", std::nullopt, expect::error,
     bytes_payload("read_audio_file", "path")},
    {"audio_path_number", "read_audio_file", R"({"path":5})", expect::error,
     bad("read_audio_file", "path", "invalid type: integer `5`, expected a string")},
    {"audio_path_null", "read_audio_file", R"({"path":null})", expect::error,
     bad("read_audio_file", "path", "invalid type: null, expected a string")},
    {"audio_path_typed_array", "read_audio_file", R"({"path":{"__shell_bytes__":[0,3]}})", expect::error,
     bad("read_audio_file", "path", "invalid type: byte array, expected a string")},
    {"audio_path_list", "read_audio_file", R"({"path":["a"]})", expect::error,
     bad("read_audio_file", "path", "invalid type: sequence, expected a string")},

    // audio_file_size and read_audio_file_range: a long track is read in pieces
    {"size_of_file", "audio_file_size", R"({"path":"{dir}/three.bin"})", expect::json, "3"},
    {"size_of_empty_file", "audio_file_size", R"({"path":"{dir}/empty.bin"})", expect::json, "0"},
    {"size_missing_file", "audio_file_size", R"({"path":"{dir}/nope.mp3"})", expect::error,
     "No such file or directory (os error 2)"},
    {"size_folder", "audio_file_size", R"({"path":"{dir}/folder"})", expect::error,
     "Is a directory (os error 21)"},
    {"size_over_2_gib", "audio_file_size", R"({"path":"{dir}/huge.wav"})", expect::error,
     "The file is larger than 2 GiB (2147483649 bytes); audio files that large are not read"},
    {"range_middle", "read_audio_file_range", R"({"path":"{dir}/three.bin","offset":1,"length":1})",
     expect::bytes, std::string("\x00", 1)},
    {"range_past_end_is_cut", "read_audio_file_range", R"({"path":"{dir}/three.bin","offset":1,"length":9})",
     expect::bytes, std::string("\x00\xff", 2)},
    {"range_whole_numbers_as_floats", "read_audio_file_range",
     R"({"path":"{dir}/three.bin","offset":0.0,"length":3.0})", expect::bytes,
     std::string("\x01\x00\xff", 3)},
    {"range_at_end", "read_audio_file_range", R"({"path":"{dir}/three.bin","offset":3,"length":4})",
     expect::bytes, ""},
    {"range_far_past_end", "read_audio_file_range",
     R"({"path":"{dir}/three.bin","offset":18446744073709551615,"length":4})", expect::bytes, ""},
    {"range_fifo", "read_audio_file_range", R"({"path":"{dir}/fifo","offset":0,"length":4})", expect::error,
     "Invalid argument (os error 22)"},
    {"range_over_2_gib", "read_audio_file_range", R"({"path":"{dir}/huge.wav","offset":0,"length":4})",
     expect::error, "The file is larger than 2 GiB (2147483649 bytes); audio files that large are not read"},
    {"range_missing_offset", "read_audio_file_range", R"({"path":"{dir}/three.bin","length":4})",
     expect::error, missing("read_audio_file_range", "offset")},
    {"range_negative_offset", "read_audio_file_range", R"({"path":"{dir}/three.bin","offset":-1,"length":4})",
     expect::error,
     bad("read_audio_file_range", "offset",
         "invalid type: integer `-1`, expected a non-negative whole number")},
    {"range_fractional_length", "read_audio_file_range",
     R"({"path":"{dir}/three.bin","offset":0,"length":1.5})", expect::error,
     bad("read_audio_file_range", "length",
         "invalid type: floating point `1.5`, expected a non-negative whole number")},
    {"range_text_length", "read_audio_file_range", R"({"path":"{dir}/three.bin","offset":0,"length":"4"})",
     expect::error,
     bad("read_audio_file_range", "length",
         "invalid type: string \"4\", expected a non-negative whole number")},

    // read_text_file
    {"text_whole_file", "read_text_file", R"({"path":"{dir}/text.txt"})", expect::json,
     "\"h\xc3\xa9llo \\\"w\\\"\\n\""},
    {"text_empty_file", "read_text_file", R"({"path":"{dir}/empty.bin"})", expect::json, R"("")"},
    {"text_not_utf8", "read_text_file", R"({"path":"{dir}/latin1.txt"})", expect::error,
     "stream did not contain valid UTF-8"},
    {"text_missing_file", "read_text_file", R"({"path":"{dir}/nope.txt"})", expect::error,
     "No such file or directory (os error 2)"},
    {"text_fifo", "read_text_file", R"({"path":"{dir}/fifo"})", expect::error,
     "Invalid argument (os error 22)"},
    {"text_missing_key", "read_text_file", R"({"file":"{dir}/text.txt"})", expect::error,
     missing("read_text_file", "path")},
    {"text_path_boolean", "read_text_file", R"({"path":true})", expect::error,
     bad("read_text_file", "path", "invalid type: boolean `true`, expected a string")},
    {"text_bytes_payload", "read_text_file", std::nullopt, expect::error,
     bytes_payload("read_text_file", "path")},

    // Commands without arguments ignore whatever they are given.
    {"midi_ports", "list_midi_ports", "{}", expect::json, "[]"},
    {"midi_ports_with_args", "list_midi_ports", R"({"port":1,"all":true})", expect::json, "[]"},
    {"midi_ports_bytes_payload", "list_midi_ports", std::nullopt, expect::json, "[]"},
    {"audio_outputs", "list_audio_outputs", "{}", expect::json, k_outputs},
    {"audio_outputs_with_args", "list_audio_outputs", R"({"device":"x"})", expect::json, k_outputs},
    {"audio_outputs_bytes_payload", "list_audio_outputs", std::nullopt, expect::json, k_outputs},

    // Installed font families: the test machines have the CJK faces, and fontconfig's metric aliases bind
    // Helvetica strongly to an installed URW face; the order asked is kept, and so is the spelling.
    {"fonts_some_installed", "installed_font_families",
     R"({"names":["No Such Family Zq","Noto Sans CJK JP","Helvetica","noto sans cjk jp","Segoe UQ"]})",
     expect::json, R"(["Noto Sans CJK JP","Helvetica","noto sans cjk jp"])"},
    {"fonts_none_asked", "installed_font_families", R"({"names":[]})", expect::json, "[]"},
    {"fonts_missing_key", "installed_font_families", "{}", expect::error,
     missing("installed_font_families", "names")},
    {"fonts_not_a_list", "installed_font_families", R"({"names":"Inter"})", expect::error,
     bad("installed_font_families", "names", "invalid type: string \"Inter\", expected a sequence")},
    {"fonts_number_in_list", "installed_font_families", R"({"names":["Inter",3]})", expect::error,
     bad("installed_font_families", "names", "invalid type: integer `3`, expected a string")},
    {"fonts_too_many", "installed_font_families", names_json(65, 1), expect::error,
     bad("installed_font_families", "names", "invalid length 65, expected at most 64 elements")},
    {"fonts_name_too_long", "installed_font_families", names_json(1, 257), expect::error,
     bad("installed_font_families", "names", "a text of 257 bytes, expected at most 256")},

    // Settings: no file yet in a fresh folder.
    {"settings_no_file", "get_app_settings", "{}", expect::json, k_defaults},
    {"settings_get_bytes_payload", "get_app_settings", std::nullopt, expect::json, k_defaults},
    {"save_settings_object", "save_app_settings", R"({"settings":{"music_volume":0.85}})", expect::json,
     "null"},
    {"save_settings_array", "save_app_settings", R"({"settings":[0.5,null,0.3,"/music"]})", expect::json,
     "null"},
    {"save_settings_missing_key", "save_app_settings", R"({"music_volume":0.85})", expect::error,
     missing("save_app_settings", "settings")},
    {"save_settings_bytes_payload", "save_app_settings", std::nullopt, expect::error,
     bytes_payload("save_app_settings", "settings")},
    {"save_settings_string", "save_app_settings", R"({"settings":"loud"})", expect::error,
     bad("save_app_settings", "settings", "invalid type: string \"loud\", expected struct AppSettings")},
    {"save_settings_null", "save_app_settings", R"({"settings":null})", expect::error,
     bad("save_app_settings", "settings", "invalid type: null, expected struct AppSettings")},
    {"save_settings_volume_text", "save_app_settings", R"({"settings":{"music_volume":"0.5"}})",
     expect::error,
     bad("save_app_settings", "settings", "invalid type: string \"0.5\", expected a 32-bit float")},
    {"save_settings_folder_number", "save_app_settings", R"({"settings":{"last_folder":3}})", expect::error,
     bad("save_app_settings", "settings", "invalid type: integer `3`, expected a string")},
    {"save_settings_short_array", "save_app_settings", R"({"settings":[0.5,null,0.3]})", expect::error,
     bad("save_app_settings", "settings", "invalid length 3, expected struct AppSettings with 4 elements")},
    {"save_settings_long_array", "save_app_settings", R"({"settings":[0.5,null,0.3,null,1]})", expect::error,
     bad("save_app_settings", "settings", "invalid length 5, expected fewer elements in array")},

    // Folder scan and tag reading: the argument checks and the missing path.
    {"scan_missing_path", "scan_audio_folder", R"({"path":"{dir}/no such//folder/.."})", expect::error,
     "Path does not exist: {dir}/no such//folder/.."},
    {"scan_empty_folder", "scan_audio_folder", R"({"path":"{dir}/folder"})", expect::json, "[]"},
    {"scan_missing_key", "scan_audio_folder", "{}", expect::error, missing("scan_audio_folder", "path")},
    {"scan_path_float", "scan_audio_folder", R"({"path":1.5})", expect::error,
     bad("scan_audio_folder", "path", "invalid type: floating point `1.5`, expected a string")},
    {"scan_bytes_payload", "scan_audio_folder", std::nullopt, expect::error,
     bytes_payload("scan_audio_folder", "path")},
    {"metadata_missing_key", "get_audio_metadata", "{}", expect::error,
     missing("get_audio_metadata", "path")},
    {"metadata_path_object", "get_audio_metadata", R"({"path":{}})", expect::error,
     bad("get_audio_metadata", "path", "invalid type: map, expected a string")},
    {"metadata_bytes_payload", "get_audio_metadata", std::nullopt, expect::error,
     bytes_payload("get_audio_metadata", "path")},
};

// Completes the row, dispatches it once and then checks the answer by kind. The order of the
// checks matters: absence is settled first, since everything after it dereferences the answer.
TEST_P(dispatch_table, answers) {
    const row& r = GetParam();
    // Its folders lie under the same scratch folder as the test files, and its exit handler just
    // records, so a command that tried to leave would not end the test run.
    recorded_app app(m_dir.path());
    // The marker is replaced before parsing, so the path arrives as part of an ordinary JSON
    // string. Without arguments the call carries a null args value and a body of three bytes.
    shell::invoke_call call =
        r.args ? json_call(r.name, nlohmann::json::parse(with_dir(*r.args, m_dir.path()))) : raw_call(r.name);

    // An empty optional means that the dispatcher does not know the name. A known command that
    // fails still returns an answer, of type error.
    auto answer = dispatch_command(app.handle, call);

    // Checked for all rows, including unknown names and refused arguments: none of the commands in
    // this table may ask the host to exit.
    EXPECT_TRUE(app.exits.empty());
    // The expected text of such a row is not looked at, so it stays empty in the table.
    if (r.kind == expect::not_handled) {
        EXPECT_FALSE(answer.has_value());
        return;
    }
    // An ASSERT rather than an EXPECT, because the lines below would otherwise dereference an
    // empty optional.
    ASSERT_TRUE(answer.has_value());
    // Needed for scan_missing_path, whose message repeats the requested path unnormalised, with
    // its double slash and "..". Answers without the marker pass through unchanged.
    const std::string expected = with_dir(r.answer, m_dir.path());
    switch (r.kind) {
        case expect::json:
            // The text is printed on a mismatch because an unexpected error answer carries its
            // message there.
            EXPECT_EQ(answer->type, shell::invoke_response::kind::json) << answer->text;
            // A comparison of text, not of parsed JSON, so key order, spacing and number format
            // are part of what the test fixes.
            EXPECT_EQ(answer->text, expected);
            break;
        case expect::bytes:
            EXPECT_EQ(answer->type, shell::invoke_response::kind::binary) << answer->text;
            // Copied by iterator range, so zero bytes are kept and the length is compared too:
            // range_middle expects exactly one zero byte, not an empty string.
            EXPECT_EQ(std::string(answer->data.begin(), answer->data.end()), expected);
            break;
        case expect::error:
            EXPECT_EQ(answer->type, shell::invoke_response::kind::error);
            EXPECT_EQ(answer->text, expected);
            break;
        // Already returned above; the case is listed so that the switch names all values of the
        // enum.
        case expect::not_handled:
            break;
    }
}

// The lambda turns the label into the test's name, so a single row can be run with a filter such
// as commands/dispatch_table.answers/audio_fifo.
INSTANTIATE_TEST_SUITE_P(commands, dispatch_table, ::testing::ValuesIn(k_rows),
                         [](const ::testing::TestParamInfo<row>& p) { return std::string(p.param.label); });

// force_exit leaves through the handle's exit with status 0 and never answers the call,
// whatever arguments it carries.
TEST(force_exit, exits_with_status_zero_without_answering) {
    temp_folder dir;
    // Three shapes of call: an empty object, an object with unrelated keys and raw bytes. The
    // "code" of 3 would show up in the recorded status if the command took its arguments into
    // account.
    for (auto call : {json_call("force_exit", nlohmann::json::object()),
                      json_call("force_exit", {{"code", 3}, {"now", false}}), raw_call("force_exit")}) {
        // Made anew for each call, so the list of exits checked below belongs to that call alone.
        recorded_app app(dir.path());
        auto answer = dispatch_command(app.handle, call);
        ASSERT_TRUE(answer.has_value());
        // The type none differs from an empty optional: the name was recognised, but there is
        // nothing to send back to the page.
        EXPECT_EQ(answer->type, shell::invoke_response::kind::none);
        // Comparing the whole list checks two things at once, that exit was called exactly once
        // and that its status was 0.
        EXPECT_EQ(app.exits, std::vector<int>{0});
    }
}

// Here the exit is real, so it has to happen in a child process. The parent sees just the child's
// exit status, and its own app object stays usable for the second check.
TEST(force_exit_death, process_ends_with_status_zero) {
    // In this style the child starts the test program afresh instead of continuing from a bare
    // fork, which avoids inheriting locks held by other threads. The setup lines above the checked
    // statement therefore run again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    temp_folder dir;
    recorded_app app(dir.path());
    // _Exit ends the process at once, without exit handlers or static destructors, so the status
    // the parent sees is the one passed in.
    app.handle.exit = [](int status) { std::_Exit(status); };
    EXPECT_EXIT(dispatch_command(app.handle, json_call("force_exit", {{"x", 1}})),
                ::testing::ExitedWithCode(0), "");
    // A handle without an exit of its own still ends the process.
    app.handle.exit = nullptr;
    // Calling an empty std::function throws bad_function_call, so a dispatcher that called the
    // handle blindly would not reach status 0 here.
    EXPECT_EXIT(dispatch_command(app.handle, json_call("force_exit", nlohmann::json::object())),
                ::testing::ExitedWithCode(0), "");
}

// A file that is not small and not text crosses unchanged.
TEST(read_audio_file, answers_every_byte_of_a_larger_file) {
    temp_folder dir;
    // 3145745 bytes in total. The odd 17 at the end leave a partial last piece for any reader that
    // works in blocks of a power of two.
    std::string content(3 * 1024 * 1024 + 17, '\0');
    // Since 131 is odd, each run of 256 positions contains all 256 byte values, zeros and invalid
    // UTF-8 among them. The sequence starts 7, 138, 13.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131 + 7) % 256);
    write_file(dir.path() / "track.wav", content);
    recorded_app app(dir.path());
    auto answer = dispatch_command(
        app.handle, json_call("read_audio_file", {{"path", (dir.path() / "track.wav").string()}}));
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->type, shell::invoke_response::kind::binary);
    // Wrapped in EXPECT_TRUE so that a mismatch does not print two strings of three megabytes
    // each.
    EXPECT_TRUE(std::string(answer->data.begin(), answer->data.end()) == content);
}

TEST(read_audio_file, unreadable_file_reports_permission_denied) {
    if (is_root()) GTEST_SKIP() << "root reads every file";
    temp_folder dir;
    write_file(dir.path() / "locked.mp3", "abc");
    // Takes the read permission from the owner as well. Deleting the file later depends on the
    // folder's permissions, not on the file's.
    fs::permissions(dir.path() / "locked.mp3", fs::perms::none);
    recorded_app app(dir.path());
    auto answer = dispatch_command(
        app.handle, json_call("read_audio_file", {{"path", (dir.path() / "locked.mp3").string()}}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->text, "Permission denied (os error 13)");
}

}  // namespace
}  // namespace halvix::testing
