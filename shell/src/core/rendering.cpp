/*
 * Switches to software rendering when no GPU render node is found, by adding variables to the
 * process's environment. choose_rendering probes /dev/dri, software_rendering_env lists what to
 * set and leaves out names the lookup already finds, and setenv, told not to overwrite, writes the
 * rest.
 */
#include "rendering.hpp"

#include <cstdlib>
#include <system_error>

namespace shell::detail {

std::vector<std::pair<std::string, std::string>> software_rendering_env(bool has_render_node,
                                                                        const env_lookup& lookup) {
    std::vector<std::pair<std::string, std::string>> out;
    if (has_render_node) return out;
    for (const char* name : {"WEBKIT_DISABLE_COMPOSITING_MODE", "WEBKIT_SKIA_ENABLE_CPU_RENDERING"})
        if (!lookup(name)) out.emplace_back(name, "1");
    if (!lookup("GSK_RENDERER")) out.emplace_back("GSK_RENDERER", "cairo");
    return out;
}

bool has_render_node(const std::filesystem::path& dri) {
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop at once, which counts as having no
    // render node.
    for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("renderD")) return true;
    return false;
}

void choose_rendering() {
    for (const auto& [name, value] :
         software_rendering_env(has_render_node("/dev/dri"), [](const char* n) { return std::getenv(n); }))
        ::setenv(name.c_str(), value.c_str(), 0);
}

}  // namespace shell::detail
