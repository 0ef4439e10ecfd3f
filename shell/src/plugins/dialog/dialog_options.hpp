#pragma once
// What a dialog call asks for and how it answers; no GTK here, so tests can use it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/ipc.hpp"

namespace shell::plugins {

// For tests only: when set at start, dialogs show nothing and answer this (JSON null, a path, or a
// list of paths, as the page holds paths (shell/path_text.hpp); text that is not JSON counts as one path).
inline constexpr const char* k_test_answer_variable = "SHELL_TEST_DIALOG_ANSWER";

struct dialog_filter {
    std::string name;
    std::vector<std::string> extensions;
};

struct dialog_options {
    bool save = false;
    bool multiple = false, directory = false, recursive = false;
    std::string title;
    std::string default_path;
    std::vector<dialog_filter> filters;
};

// From {multiple, directory, recursive, filters, defaultPath, title}, flat or inside `options`.
result<dialog_options> parse_dialog_options(const invoke_call& call, std::string_view command);

std::vector<std::string> parse_test_answer(std::string_view text);

// null when nothing was picked; a list for `multiple` opens; else the one path; paths as the page holds them.
nlohmann::json dialog_answer(const dialog_options& options, const std::vector<std::string>& picked);

}  // namespace shell::plugins
