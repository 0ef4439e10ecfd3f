#pragma once
#include <cstdio>
#include <exception>

namespace shell::detail {

// Runs `fn` inside a GLib callback: nothing may escape into GLib, so a failure ends this one step and is
// written to standard error as "<what> failed".
template <class F>
void guarded(const char* what, F&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", what);
    }
}

}  // namespace shell::detail
