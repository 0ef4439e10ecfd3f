#pragma once
#include <filesystem>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// Glob over whole absolute paths, one component at a time: `*` and `?` stay inside a component, `**`
// spans any number of them (none included). No wildcard matches a component that begins with a dot;
// such a component is only reached by spelling it out. Case-sensitive.
bool glob_match(std::string_view pattern, std::string_view path);

// The path a scope check looks at: absolute, lexically normal, without a trailing separator, with the
// symbolic links of its existing part resolved, so `..`, `.` and links cannot leave a scope unseen.
result<std::filesystem::path> resolve_for_check(const std::filesystem::path& path);

// Replaces a leading "$APPDATA" by the (resolved) data folder; other patterns are kept as they are.
std::string expand_scope_pattern(std::string_view pattern, const std::filesystem::path& data_dir);

// Allow and deny patterns of one scope, already expanded.
struct scope_patterns {
    std::vector<std::string> allow;
    std::vector<std::string> deny;

    // Denied paths lose even when allowed; `resolved` comes from resolve_for_check.
    bool forbids(const std::filesystem::path& resolved) const;
    bool allows(const std::filesystem::path& resolved) const;
};

// Paths the user handed over during this run (dialog picks). In memory only; safe from any thread.
class runtime_scope {
  public:
    // That one path, whether or not it exists yet.
    void add_file(const std::filesystem::path& path);
    // The folder itself and its direct entries, or everything below it when `recursive`.
    void add_folder(const std::filesystem::path& path, bool recursive);

    bool allows(const std::filesystem::path& resolved) const;

  private:
    struct entry {
        std::string path;  // resolved
        enum class kind { file, folder, tree } what;
    };
    mutable std::shared_mutex m_mutex;
    std::vector<entry> m_entries;
};

}  // namespace shell
