#pragma once
// Native file and folder choosers.
#include <functional>
#include <string>
#include <vector>

namespace shell::platform {

class window;

struct file_filter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot, case ignored; "*" for every file
};

struct file_dialog_request {
    bool save = false;
    bool directory = false;  // pick folders (open only)
    bool multiple = false;   // open only
    std::string title;       // empty: the platform's own
    std::string default_path;
    std::vector<file_filter> filters;
};

// Main thread: a modal chooser over `parent`; `done` gets the picked paths, none when cancelled, on the
// main thread.
void show_file_dialog(window* parent, const file_dialog_request& request,
                      std::function<void(std::vector<std::string>)> done);

}  // namespace shell::platform
