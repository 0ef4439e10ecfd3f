#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shell::detail {

// How WebKit draws the page on a machine without a GPU. With no render node Mesa's software GL is all there
// is, and WebKit's compositor and GPU painting threads on it crash the web process now and then (the page
// reloads and its sound stops); there the page is painted on the CPU and not composited. WebKit then hands
// GTK each changed frame of the page as one whole image, so any renderer redraws the whole window for it.
// GTK's cairo renderer does that for about half the CPU time of its GL renderer on Mesa's software GL
// (which adds llvmpipe's threads to the same work); being drawn on the main thread, it takes frames at
// about half the display's rate, enough for a deck's playhead and meters. A variable the user set stays
// as it is.
using env_lookup = std::function<const char*(const char*)>;

// The variables to set, name and value, for a machine that has (or lacks) a GPU render node.
std::vector<std::pair<std::string, std::string>> software_rendering_env(bool has_render_node,
                                                                        const env_lookup& lookup);

// Whether `dri` (normally /dev/dri) holds a render node.
bool has_render_node(const std::filesystem::path& dri);

// Sets what software_rendering_env asks for this machine; called before GTK starts, so every web process
// inherits it.
void choose_rendering();

}  // namespace shell::detail
