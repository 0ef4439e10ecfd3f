/*
 * Gathers the values of the sibling config functions, the embedded page and the icon linked into
 * the program into one context. The asset table is moved into its provider, and the grants end in
 * a shared const authority.
 */
#include "context.hpp"

#include "identity.hpp"
#include "permissions.hpp"
#include "security.hpp"

extern "C" const std::uint8_t halvix_window_icon[];
extern "C" const std::uint32_t halvix_window_icon_width;
extern "C" const std::uint32_t halvix_window_icon_height;

namespace halvix::config {

shell::window_icon window_icon() {
    // The pixels are borrowed from static storage, not copied. Widening the width first keeps the
    // byte count from being computed in 32 bits.
    return {halvix_window_icon_width,
            halvix_window_icon_height,
            {halvix_window_icon,
             static_cast<std::size_t>(halvix_window_icon_width) * halvix_window_icon_height * 4}};
}

shell::app_context build_context(shell::asset_table assets) {
    shell::app_context ctx;
    ctx.config.id = app_identity();
    ctx.config.desktop = desktop_entry();
    ctx.config.scheme = "halvix";
    ctx.config.bridge_global = "__HALVIX_SHELL__";
    ctx.config.windows = {main_window()};
    ctx.config.security = security();
    ctx.config.file_types = {{"halvix", "application/zip"}};  // a scene archive is a zip file
    ctx.config.plugins = plugin_settings();
    ctx.assets = std::make_unique<shell::asset_provider>(std::move(assets));
    ctx.package = package();
    ctx.authority = std::make_shared<const shell::permission_authority>(permission_grants());
    ctx.icon = window_icon();
    return ctx;
}

}  // namespace halvix::config
