#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/window.hpp"

namespace shell::platform::gtk {

// What the window shows in place of a page that cannot be brought back: a native notice (the page itself
// is gone) saying so, with a way to start the interface again and a way to quit.
struct recovery_notice {
    GtkWidget* widget;   // new (floating), for a GtkStack page
    GtkWidget* restart;  // the button that has the focus
};

// `restart` and `quit` run on the buttons' clicks.
recovery_notice make_recovery_notice(const notice_text& text, std::function<void()> restart,
                                     std::function<void()> quit);

}  // namespace shell::platform::gtk
