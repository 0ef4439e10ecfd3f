/*
 * Collects freshly made modules from the plugin factories into one list, in a fixed order, and
 * passes their ownership to the caller; the unsupported core modules arrive as a group and are
 * moved over singly.
 */
#include "builtins.hpp"

#include "plugins/builtin_modules.hpp"
#include "plugins/event/event_module.hpp"
#include "plugins/window/window_module.hpp"

namespace shell::detail {

std::vector<std::unique_ptr<plugin>> builtin_modules() {
    std::vector<std::unique_ptr<plugin>> out;
    out.push_back(plugins::make_path_module());
    out.push_back(plugins::make_app_module());
    for (auto& m : plugins::make_unsupported_core_modules()) out.push_back(std::move(m));
    out.push_back(plugins::make_window_module());
    out.push_back(plugins::make_event_module());
    return out;
}

}  // namespace shell::detail
