#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shell::detail {

// How WebKit draws the page on a machine without a GPU. With no render node Mesa's software GL is all there
// is, and WebKit's compositor and GPU painting threads on it crash the web process now and then (the page
// reloads and its sound stops); there the page is painted on the CPU and not composited. The window itself
// is drawn with GTK's GL renderer on Mesa's software GL, whose drawing runs on its own threads: the cairo
// renderer redraws the whole window on the main thread and pushes it to the X server every frame, so the
// page, which waits for each frame to be taken, falls to a fraction of the display's rate. A variable the
// user set stays as it is.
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
