#include "identity.hpp"

namespace halvix::config {

shell::identity app_identity() {
    return {"Halvix", "1.1.6", "com.corvane.halvix"};
}

shell::package_info package() {
    return {"Halvix", "1.1.6", "Corvane", "Halvix \u2014 Professional Event Audio Controller", "halvix"};
}

shell::desktop_config desktop_entry() {
    const auto id = app_identity().identifier;
    // The entry is <id>.desktop and the icon <id> in hicolor: build/share/icons beside build/halvix,
    // <prefix>/share/icons beside <prefix>/bin once installed.
    return {id, id, {"share/icons", "../share/icons"}};
}

shell::window_config main_window() {
    shell::window_config w;
    w.label = "main";
    w.url = "index.html";
    w.title = "Halvix - Event Audio Controller";
    w.width = 1440;
    w.height = 900;
    w.min_width = 1200;
    w.min_height = 720;
    w.center = true;
    w.visible = true;
    w.focus = true;
    w.decorations = false;        // the page draws its own title bar
    w.drag_drop_enabled = false;  // dropped files reach the page as DOM events
    w.background = {0x07, 0x0B, 0x14, 0xFF};
    return w;
}

}  // namespace halvix::config
