#pragma once
// The keys of the application menu Linux does not have: quit, close window, full screen.
#include <gtk/gtk.h>

#include <functional>

namespace shell::platform::gtk {

// Ctrl+Q runs `quit`; Ctrl+W asks `window` to close (a close request, as any other); F11 toggles full
// screen. Main thread; the shortcuts live as long as the window.
void install_shortcuts(GtkWindow* window, std::function<void()> quit);

}  // namespace shell::platform::gtk
