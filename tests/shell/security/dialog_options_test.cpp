// What a dialog call asks for, and what it answers for a pick.
#include "plugins/dialog/dialog_options.hpp"

#include <gtest/gtest.h>

namespace {

using namespace shell::plugins;

// Fills in the arguments alone. The command name in an error comes from the second argument of
// parse_dialog_options, not from the call.
shell::invoke_call call_with(nlohmann::json args) {
    shell::invoke_call c;
    c.args = std::move(args);
    return c;
}

TEST(DialogOptions, FlatOrNestedArguments) {
    // The same options are given once at the top level and once under "options", so one set of
    // expectations holds for both shapes.
    for (auto args :
         {nlohmann::json{{"multiple", true},
                         {"directory", true},
                         {"recursive", true},
                         {"defaultPath", "/m"},
                         {"filters", {{{"name", "Audio"}, {"extensions", {"mp3", "wav"}}}}}},
          nlohmann::json{{"options",
                          {{"multiple", true},
                           {"directory", true},
                           {"recursive", true},
                           {"defaultPath", "/m"},
                           {"filters", {{{"name", "Audio"}, {"extensions", {"mp3", "wav"}}}}}}}}}) {
        auto o = parse_dialog_options(call_with(args), "open");
        ASSERT_TRUE(o) << o.error();
        EXPECT_TRUE(o->multiple && o->directory && o->recursive);
        EXPECT_FALSE(o->save);
        EXPECT_EQ(o->default_path, "/m");
        ASSERT_EQ(o->filters.size(), 1u);
        EXPECT_EQ(o->filters[0].name, "Audio");
        EXPECT_EQ(o->filters[0].extensions, (std::vector<std::string>{"mp3", "wav"}));
    }
}

TEST(DialogOptions, BadShapesAreClearErrors) {
    // In order: filters that are no list, a filter without extensions, an extension that is a
    // number, a default path that is a number, and arguments that are no object.
    for (auto args : {nlohmann::json{{"filters", "mp3"}}, nlohmann::json{{"filters", {{{"name", "A"}}}}},
                      nlohmann::json{{"filters", {{{"name", "A"}, {"extensions", {1}}}}}},
                      nlohmann::json{{"defaultPath", 3}}, nlohmann::json(5)}) {
        auto o = parse_dialog_options(call_with(args), "save");
        ASSERT_FALSE(o) << args.dump();
        EXPECT_NE(o.error().find("for command `save`"), std::string::npos) << o.error();
    }
}

TEST(DialogAnswer, NullOnePathOrList) {
    dialog_options single, multiple, save;
    multiple.multiple = true;
    save.save = true;
    // Set together with save to show that save wins: the answer is then one path and not a list.
    save.multiple = true;
    EXPECT_EQ(dialog_answer(single, {}), nullptr);
    // No pick is null here too, not an empty list, so the page has one value to test for in both
    // modes.
    EXPECT_EQ(dialog_answer(multiple, {}), nullptr);
    EXPECT_EQ(dialog_answer(single, {"/a"}), "/a");
    EXPECT_EQ(dialog_answer(multiple, {"/a"}), nlohmann::json({"/a"}));
    EXPECT_EQ(dialog_answer(multiple, {"/a", "/b"}), nlohmann::json({"/a", "/b"}));
    EXPECT_EQ(dialog_answer(save, {"/s"}), "/s");
    // A pick whose name is not UTF-8 is answered as the page holds paths, which reads back to its bytes.
    EXPECT_EQ(dialog_answer(single, {"/caf\xE9"}), std::string("/caf\0\xC3\xA9", 7));
    // Each path is converted on its own: byte 0xFF becomes a NUL and U+00FF, while "/b" stays as
    // it is. The length 4 is passed because the text would otherwise end at the NUL.
    EXPECT_EQ(dialog_answer(multiple, {"/\xFF", "/b"}),
              nlohmann::json({std::string("/\0\xC3\xBF", 4), "/b"}));
}

TEST(DialogTestAnswer, JsonOrPlainPath) {
    // Gives no paths, which dialog_answer turns into null again.
    EXPECT_TRUE(parse_test_answer("null").empty());
    EXPECT_EQ(parse_test_answer("\"/a b\""), std::vector<std::string>{"/a b"});
    EXPECT_EQ(parse_test_answer("[\"/a\",\"/b\"]"), (std::vector<std::string>{"/a", "/b"}));
    // Text that does not parse as JSON is taken whole as one path.
    EXPECT_EQ(parse_test_answer("/plain/path"), std::vector<std::string>{"/plain/path"});
    // The doubled backslash leaves a JSON escape for the parser to turn into a NUL. That NUL and
    // the U+00E9 after it are read back as the one byte 0xE9, the reverse of what dialog_answer
    // does.
    EXPECT_EQ(parse_test_answer("\"/caf\\u0000\u00e9\""), std::vector<std::string>{"/caf\xE9"});
}

}  // namespace
