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

// One fatal path: how the start is spoiled, and what standard error must then match.
struct fatal_path {
    const char* name;
    void (*spoil)(halvix::startup_hooks&);
    const char* message;
};

void PrintTo(const fatal_path& path, std::ostream* out) {
    *out << path.name;
}

const fatal_path k_fatal_paths[] = {
    {"tls_provider_already_installed", [](halvix::startup_hooks& h) { h.tls_already_installed = true; },
     "failed to install the TLS crypto provider"},
    {"context_thread_cannot_be_created", [](halvix::startup_hooks& h) { h.create_thread = refuse_thread; },
     "^unable to create thread with 8MiB stack: Resource temporarily unavailable \\(os error 11\\)\n$"},
    {"context_builder_fails_on_its_thread", [](halvix::startup_hooks& h) { h.fail_context = true; },
     "gen-app-context.*\n.*the generated application context failed during creation"},
    {"the_application_cannot_start",
     [](halvix::startup_hooks& h) {
         h.create_thread = report_stack;
         without_display();
     },
     "context stack 8388608\n(.|\n)*error while running the application: "},
};

class startup_death : public testing::TestWithParam<fatal_path> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(startup_death, ends_with_status_101_saying_why) {
    const fatal_path& path = GetParam();
    EXPECT_EXIT(
        {
            halvix::startup_hooks hooks;
            path.spoil(hooks);
            halvix::run({"halvix"}, hooks);
        },
        testing::ExitedWithCode(101), path.message);
}

INSTANTIATE_TEST_SUITE_P(fatal, startup_death, testing::ValuesIn(k_fatal_paths),
                         [](const testing::TestParamInfo<fatal_path>& p) { return p.param.name; });
