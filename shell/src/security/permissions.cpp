#include "shell/permissions.hpp"

#include <algorithm>

namespace shell {

result<void> permission_authority::check(std::string_view window, bool from_app_origin, std::string_view module,
                                         std::string_view command) const {
    std::string full = std::string(module) + "|" + std::string(command);
    if (from_app_origin) {
        for (const auto& grant : m_grants) {
            bool window_ok = std::find(grant.windows.begin(), grant.windows.end(), window) != grant.windows.end();
            if (window_ok && std::find(grant.commands.begin(), grant.commands.end(), full) != grant.commands.end())
                return {};
        }
    }
    return fail(std::string(module) + "." + std::string(command) + " not allowed. Command not found");
}

}  // namespace shell
