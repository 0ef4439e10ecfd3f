// Software rendering is chosen only where the machine has no GPU render node, and never over the user's own.
#include "core/rendering.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using shell::detail::has_render_node;
using shell::detail::software_rendering_env;
using vars = std::vector<std::pair<std::string, std::string>>;

TEST(rendering, software_only_without_a_render_node_and_never_over_the_users_setting) {
    struct row {
        bool render_node;
        std::map<std::string, std::string> user;
        vars wanted;
    };
    // A variable counts as the user's own once it is set, whatever its value: "0" in the third row
    // drops that one variable from the result and leaves the other two. With all three set nothing
    // is left to add. The result is compared as a vector, so its order matters too.
    const row rows[] = {
        {true, {}, {}},
        {false,
         {},
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
          {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
          {"GSK_RENDERER", "cairo"}}},
        {false,
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}},
         {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}, {"GSK_RENDERER", "cairo"}}},
        {false,
         {{"WEBKIT_DISABLE_COMPOSITING_MODE", "0"},
          {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"},
          {"GSK_RENDERER", "gl"}},
         {}},
    };
    for (const auto& r : rows) {
        // This stands in for getenv: a null pointer means unset. The returned text belongs to the
        // row, which outlives the call.
        auto lookup = [&](const char* name) -> const char* {
            auto it = r.user.find(name);
            return it == r.user.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(software_rendering_env(r.render_node, lookup), r.wanted) << "render node " << r.render_node;
    }
}

TEST(rendering, a_render_node_is_a_renderD_entry) {
    // The process id keeps test runs at the same time apart, and the removal below clears what an
    // earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("dri-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A missing folder must answer false and not throw.
    EXPECT_FALSE(has_render_node(dir)) << "no folder";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "card0").put('x');
    EXPECT_FALSE(has_render_node(dir)) << "a card alone";
    // These are ordinary files with one byte in them, so the entry's name decides and not whether
    // it is a device.
    std::ofstream(dir / "renderD128").put('x');
    EXPECT_TRUE(has_render_node(dir));
    std::filesystem::remove_all(dir);
}

}  // namespace
