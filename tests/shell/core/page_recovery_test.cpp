/*
 * Reports process ends and finished loads to a page_recovery over a fake webview, and checks when
 * the view is reloaded, what script waits for the next document and when reloading stops. A crash
 * leaves a script with its reason in the view, and on_load_finished takes it out again. The
 * recovery counts ends across loads until a restart begins the count anew.
 */
#include "core/page_recovery.hpp"

#include <gtest/gtest.h>

#include "../support/fake_webview.hpp"

namespace {

using shell::detail::page_recovery;
using shell::platform::process_end;
using outcome = page_recovery::outcome;

constexpr const char* k_origin = "app://localhost";

TEST(page_recovery, a_crashed_page_is_reloaded_and_the_next_document_alone_learns_why) {
    test_support::fake_webview view;
    page_recovery recovery(view, k_origin);

    EXPECT_EQ(recovery.on_terminated(process_end::crashed), outcome::reloaded);
    EXPECT_EQ(view.reloads, 1);
    ASSERT_EQ(view.scripts.size(), 1u);
    EXPECT_NE(view.scripts.begin()->second.find("shell.webProcessRestart"), std::string::npos);
    EXPECT_NE(view.scripts.begin()->second.find("\"reason\":\"crashed\""), std::string::npos);
    EXPECT_EQ(view.origins.back(), k_origin);

    recovery.on_load_finished();
    EXPECT_TRUE(view.scripts.empty()) << "a later load must not find the mark";
}

TEST(page_recovery, an_end_the_shell_caused_is_not_a_crash) {
    test_support::fake_webview view;
    page_recovery recovery(view, k_origin);
    EXPECT_EQ(recovery.on_terminated(process_end::ended_by_host), outcome::ignored);
    EXPECT_EQ(view.reloads, 0);
    EXPECT_TRUE(view.scripts.empty());
}

TEST(page_recovery, a_page_that_keeps_dying_is_given_up_after_three_reloads_and_restarts_on_request) {
    test_support::fake_webview view;
    page_recovery recovery(view, k_origin);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recovery.on_terminated(process_end::exceeded_memory_limit), outcome::reloaded);
        recovery.on_load_finished();
    }
    // Finished loads between the ends do not clear the count, so the fourth end is refused a
    // reload. It is still counted, which gives 4 ends for 3 reloads.
    EXPECT_EQ(recovery.on_terminated(process_end::crashed), outcome::given_up);
    EXPECT_EQ(view.reloads, 3) << "no reload loop";
    EXPECT_EQ(recovery.recent_ends(), 4u);
    EXPECT_STREQ(recovery.last_reason(), "crashed");

    recovery.restart();
    EXPECT_EQ(view.reloads, 4);
    // The count after a restart is 1 and not 0, and the next end is again answered with a reload.
    EXPECT_EQ(recovery.recent_ends(), 1u) << "the count starts afresh";
    EXPECT_EQ(recovery.on_terminated(process_end::other), outcome::reloaded);
    EXPECT_STREQ(recovery.last_reason(), "terminated");
}

}  // namespace
