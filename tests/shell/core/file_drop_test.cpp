// The page's side of a drag of desktop files: what it is told, and which files it may read afterwards.
#include "core/file_drop.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "../support/fake_webview.hpp"
#include "temp_folder.hpp"

namespace {

using shell::platform::page_point;

class page_drop_sink : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(m_folder / "kick.wav") << "RIFF";
        std::filesystem::create_directories(m_folder / "folder");
        m_view.address = "app://localhost/index.html";
        // The sink is handed the view and shares the authority with the fixture, so a test can see
        // in m_authority what a drop has granted. It is declared after both and is therefore
        // destroyed before them.
        m_sink = shell::detail::make_page_drop_sink(m_view, {"app://localhost", m_authority, {}});
    }

    test_support::temp_folder m_folder{"file-drop"};
    test_support::fake_webview m_view;
    std::shared_ptr<shell::permission_authority> m_authority =
        std::make_shared<shell::permission_authority>(shell::permission_data{});
    std::shared_ptr<shell::platform::drop_sink> m_sink;
};

TEST_F(page_drop_sink, a_drag_of_files_is_followed_and_its_drop_makes_exactly_those_files_readable) {
    const auto kick = (m_folder / "kick.wav").string();
    // One regular file among the paths is enough for the drag to be taken, although the folder
    // beside it is not droppable.
    ASSERT_TRUE(m_sink->enter({10, 20}, {kick, (m_folder / "folder").string()}));
    ASSERT_EQ(m_view.evaluated.size(), 1u);
    EXPECT_NE(m_view.evaluated[0].find(".enter({\"x\":10.0,\"y\":20.0})"), std::string::npos)
        << m_view.evaluated[0];

    m_sink->over({11, 21});
    EXPECT_TRUE(m_sink->drop({12, 22}, {kick}, true));
    // Enter, over and drop have each run one script, so index 2 is the drop.
    ASSERT_EQ(m_view.evaluated.size(), 3u);
    EXPECT_NE(m_view.evaluated[2].find(".drop("), std::string::npos);
    EXPECT_NE(m_view.evaluated[2].find("kick.wav"), std::string::npos);
    EXPECT_TRUE(m_authority->asset_additions().allows(m_folder / "kick.wav"));
    EXPECT_FALSE(m_authority->asset_additions().allows(m_folder / "folder"));
}

TEST_F(page_drop_sink, a_drag_without_files_is_left_alone_and_a_drop_of_none_ends_the_followed_drag) {
    // Neither path is a regular file, so the drag is refused and no script runs.
    EXPECT_FALSE(m_sink->enter({0, 0}, {(m_folder / "folder").string(), (m_folder / "gone.wav").string()}));
    EXPECT_TRUE(m_view.evaluated.empty());

    // The drop is refused as well, but the page still gets one script, a leave rather than a drop,
    // so a page that was following a drag sees it end.
    EXPECT_FALSE(m_sink->drop({0, 0}, {(m_folder / "folder").string()}, true));
    ASSERT_EQ(m_view.evaluated.size(), 1u);
    EXPECT_NE(m_view.evaluated[0].find(".leave("), std::string::npos);
}

TEST_F(page_drop_sink, a_page_of_another_origin_is_told_nothing) {
    // The address changes after the sink was made, so the origin has to be checked when an event
    // arrives and not once at construction.
    m_view.address = "https://example.com/";
    // The answer depends on the files and not on the origin: the drag is still taken while the
    // page hears nothing of it.
    EXPECT_TRUE(m_sink->enter({0, 0}, {(m_folder / "kick.wav").string()}));
    m_sink->drop({0, 0}, {(m_folder / "kick.wav").string()}, true);
    EXPECT_TRUE(m_view.evaluated.empty());
}

}  // namespace
