#pragma once
// Files dropped from the desktop, handed to the page as ordinary drag-and-drop DOM events.
//
// WebKitGTK no longer gives pages the files of a native drop (dataTransfer.files stays empty), so
// the window takes file drags itself before the view sees them, lets the page read exactly the
// dropped files through the asset protocol, and has the page script shell/page/injected/file-drop.js build
// real File objects and dispatch dragenter/dragover/drop/dragleave where the pointer is.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "dropped_files.hpp"
#include "shell/permissions.hpp"

namespace shell::detail {

struct file_drop_setup {
    std::string page_origin;  // e.g. "app://localhost": only the app's own page is told of drops
    std::shared_ptr<const permission_authority> authority;  // its asset additions receive the files
    content_types file_types;                               // the app's own, beside the shell's
};

// Takes drags of local files on `window` before `view` (its child) sees them, and keeps WebKit out of
// them. Text, browser links and the page's own drags go to WebKit untouched; so does everything when
// no drag carries files. Main thread.
void attach_file_drop(GtkWindow* window, WebKitWebView* view, file_drop_setup setup);

}  // namespace shell::detail
