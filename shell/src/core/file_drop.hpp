#pragma once
// Files dropped from the desktop, handed to the page as ordinary drag-and-drop DOM events: the page may
// read exactly the dropped files through the asset protocol, and the page script
// shell/page/injected/file-drop.js builds real File objects and dispatches dragenter/dragover/drop/dragleave
// where the pointer is.
#include <memory>
#include <string>

#include "dropped_files.hpp"
#include "platform/file_drop.hpp"
#include "platform/webview.hpp"
#include "shell/permissions.hpp"

namespace shell::detail {

struct file_drop_setup {
    std::string page_origin;  // e.g. "app://localhost": only the app's own page is told of drops
    std::shared_ptr<const permission_authority> authority;  // its asset additions receive the files
    content_types file_types;                               // the app's own, beside the shell's
};

// The sink of the platform's file drags on the window of `view`.
std::shared_ptr<platform::drop_sink> make_page_drop_sink(platform::webview& view, file_drop_setup setup);

}  // namespace shell::detail
