#pragma once
#include <pthread.h>

#include <string>
#include <vector>

namespace halvix {

// Ways for tests to reach each fatal start-up path; a normal run uses the defaults.
struct startup_hooks {
    int (*create_thread)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) = pthread_create;
    bool tls_already_installed = false;
    bool fail_context = false;
};

// Starts the program and runs its event loop; returns when the loop ends. Every start-up failure
// writes a message to standard error and ends the process with status 101.
void run(const std::vector<std::string>& args, const startup_hooks& hooks = {});

}  // namespace halvix
