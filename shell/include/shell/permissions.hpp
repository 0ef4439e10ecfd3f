#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"
#include "shell/scope.hpp"

namespace shell {

// One way a command is reached: the windows it binds to, the origin, and an optional command scope.
struct permission_grant {
    std::vector<std::string> windows;  // label patterns; `*` matches any run of characters
    bool local_origin = true;          // the app's own pages; no grant here names a remote origin
    std::optional<std::uint32_t> scope;
};

// Path patterns of one scope, "$APPDATA" not yet replaced.
struct scope_entries {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

// The compiled allow-list. Commands are addressed "plugin:<module>|<command>".
struct permission_data {
    std::map<std::string, std::vector<permission_grant>, std::less<>> allowed;
    std::map<std::string, std::vector<permission_grant>, std::less<>> denied;
    std::map<std::uint32_t, scope_entries> command_scopes;
    std::map<std::string, scope_entries, std::less<>> global_scopes;  // by module name
};

// Checks every module or plugin call of the page against the compiled allow-list, and carries the
// run-time scopes that dialog picks grow.
class permission_authority {
  public:
    explicit permission_authority(permission_data data);

    // `module` and `command` as in "plugin:<module>|<command>"; from_app_origin says whether the call
    // came from the app's own pages. Refusal texts name the command.
    result<void> check(std::string_view window, bool from_app_origin, std::string_view module,
                       std::string_view command) const;

    // The scope a granted call runs under: the module's global scope followed by the command scopes of
    // every grant that applies. Refused calls get the refusal of `check`.
    result<scope_entries> scope_of(std::string_view window, bool from_app_origin, std::string_view module,
                                   std::string_view command) const;

    const permission_data& data() const { return m_data; }

    // Paths picked in dialogs during this run: for the file-system plugin, and for asset URLs.
    runtime_scope& fs_additions() const { return *m_fs_additions; }
    runtime_scope& asset_additions() const { return *m_asset_additions; }

  private:
    // The grants of `address` that apply, or nothing when a denial matches or none applies.
    std::vector<const permission_grant*> applying(std::string_view window, bool from_app_origin,
                                                  const std::string& address) const;

    permission_data m_data;
    std::shared_ptr<runtime_scope> m_fs_additions;
    std::shared_ptr<runtime_scope> m_asset_additions;
};

}  // namespace shell
