// Every fatal start-up path ends the process with status 101 and says why on standard error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "lib/run.hpp"

namespace {

int refuse_thread(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}

// Reports the stack size it was asked for, then creates the thread as usual.
int report_stack(pthread_t* t, const pthread_attr_t* attr, void* (*fn)(void*), void* arg) {
    std::size_t size = 0;
    pthread_attr_getstacksize(attr, &size);
    std::fprintf(stderr, "context stack %zu\n", size);
    return pthread_create(t, attr, fn, arg);
}

void without_display() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace

class startup_death : public testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(startup_death, tls_provider_already_installed) {
    halvix::startup_hooks hooks;
    hooks.tls_already_installed = true;
    EXPECT_EXIT(halvix::run({"halvix"}, hooks), testing::ExitedWithCode(101),
                "failed to install the TLS crypto provider");
}

TEST_F(startup_death, context_thread_cannot_be_created) {
    halvix::startup_hooks hooks;
    hooks.create_thread = refuse_thread;
    EXPECT_EXIT(
        halvix::run({"halvix"}, hooks), testing::ExitedWithCode(101),
        "^unable to create thread with 8MiB stack: Resource temporarily unavailable \\(os error 11\\)\n$");
}

TEST_F(startup_death, context_builder_fails_on_its_thread) {
    halvix::startup_hooks hooks;
    hooks.fail_context = true;
    EXPECT_EXIT(halvix::run({"halvix"}, hooks), testing::ExitedWithCode(101),
                "gen-app-context.*\n.*the generated application context failed during creation");
}

TEST_F(startup_death, the_application_cannot_start) {
    halvix::startup_hooks hooks;
    hooks.create_thread = report_stack;
    EXPECT_EXIT(
        {
            without_display();
            halvix::run({"halvix"}, hooks);
        },
        testing::ExitedWithCode(101), "context stack 8388608\n(.|\n)*error while running the application: ");
}
