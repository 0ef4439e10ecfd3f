#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"
#include "shell/permissions.hpp"
#include "shell/scope.hpp"

namespace shell::plugins::fs_detail {

// The scope one granted call runs under, and the path checks every command makes before touching a file.
class access {
  public:
    access(const permission_authority& authority, scope_patterns compiled, std::string command)
        : m_authority(authority), m_compiled(std::move(compiled)), m_command(std::move(command)) {}

    const std::string& command() const { return m_command; }

    // The resolved path of the string argument `key`, or "forbidden path: <path>" outside every scope.
    result<std::filesystem::path> path(const invoke_call& call, std::string_view key) const;
    // Same, for commands that act on a directory entry itself (remove, rename, lstat): links in the
    // parent are resolved, a link in the last component is not followed.
    result<std::filesystem::path> entry(const invoke_call& call, std::string_view key) const;

  private:
    result<std::filesystem::path> allowed(const std::string& given,
                                          const std::filesystem::path& resolved) const;

    const permission_authority& m_authority;
    scope_patterns m_compiled;
    std::string m_command;
};

// Runs one file-system command; std::nullopt when the plugin does not implement it.
std::optional<result<invoke_response>> run_command(const access& fs, const invoke_call& call);

}  // namespace shell::plugins::fs_detail
