/*
 * Assembles one JavaScript text from the bridge source, its configuration and the plugin scripts,
 * in that order, so the bridge has run before plugin code does. Each non-empty plugin script gets
 * a function of its own, which keeps its declarations out of the others' way.
 */
#include "bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "page_scripts.hpp"

namespace shell::detail {

std::string bridge_script(const std::string& global_name, const std::string& ipc_base,
                          const std::string& token, const std::vector<std::string>& early_scripts,
                          const std::vector<std::string>& start_scripts) {
    // Dumping as JSON quotes and escapes the values, so they can stand directly as the argument of
    // the wrapping function.
    const nlohmann::json config = {{"global", global_name}, {"base", ipc_base}, {"token", token}};
    std::string script = "(function (config) {\n";
    script += page_scripts::bridge;
    script += "\n})(" + config.dump() + ");\n";
    // One that fails must not take the bridge's other scripts with it.
    for (const auto& s : early_scripts)
        if (!s.empty()) script += "\n(() => { try {\n" + s + "\n} catch (e) { console.error(e); } })();\n";
    // The line breaks around each script matter: without them a trailing line comment would
    // swallow the closing braces.
    for (const auto& s : start_scripts) {
        if (s.empty()) continue;
        // Start scripts run once the document is interactive.
        script +=
            "\n(() => { const run = () => {\n" + s +
            "\n}; if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', run, "
            "{ once: true }); else run(); })();\n";
    }
    return script;
}

}  // namespace shell::detail
