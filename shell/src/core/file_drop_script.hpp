#pragma once

namespace shell::detail {

// Page half of the file-drop relay (file_drop.hpp), run in the app's own top frame. The window calls
// window[Symbol.for('shell.fileDrop')].enter/over/leave({x, y}) while files are dragged over the view
// and drop({x, y, files: [{url, name, type, lastModified}]}) when they are dropped. The page gets the
// usual dragenter/dragover/dragleave/drop events at the element under the pointer: before the drop
// their dataTransfer only says that files come (types ["Files"]); the drop carries File objects read
// from the asset URLs. Files that cannot be read are left out; a drop without any is a dragleave.
// As on the web, the drop fires only where the last dragover was cancelled.
extern const char* const k_file_drop_script;

}  // namespace shell::detail
