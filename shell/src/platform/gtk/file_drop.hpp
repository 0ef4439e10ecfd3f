#pragma once
// WebKitGTK no longer gives pages the files of a native drop (dataTransfer.files stays empty), so the
// window takes file drags itself before the view sees them and reports them to a drop sink.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>

#include "platform/file_drop.hpp"

namespace shell::platform::gtk {

// Takes drags of local files on `window` before `view` (its child) sees them, and keeps WebKit out of
// them. Text, browser links and the page's own drags go to WebKit untouched; so does everything when
// no drag carries files. Main thread.
void attach_file_drop(GtkWindow* window, WebKitWebView* view, std::shared_ptr<drop_sink> sink);

}  // namespace shell::platform::gtk
