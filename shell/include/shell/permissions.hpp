#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// One grant of the allow-list: the windows it binds to and the "module|command" pairs it allows.
struct permission_grant {
    std::vector<std::string> windows;
    std::vector<std::string> commands;
};

// Checks every module or plugin call of the page against the compiled allow-list.
class permission_authority {
public:
    explicit permission_authority(std::vector<permission_grant> grants) : m_grants(std::move(grants)) {}

    // `module` and `command` as in "plugin:<module>|<command>"; from_app_origin says whether the call
    // came from the app's own pages. Refusal texts name the command.
    result<void> check(std::string_view window, bool from_app_origin, std::string_view module,
                       std::string_view command) const;

private:
    std::vector<permission_grant> m_grants;
};

}  // namespace shell
