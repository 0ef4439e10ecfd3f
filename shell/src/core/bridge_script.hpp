#pragma once
#include <string>
#include <vector>

namespace shell::detail {

// The document-start script of the app's top frame: the bridge object, the plugins' early scripts at
// once, then their start scripts once the document is interactive.
std::string bridge_script(const std::string& global_name, const std::string& ipc_base,
                          const std::string& token, const std::vector<std::string>& early_scripts,
                          const std::vector<std::string>& start_scripts);

}  // namespace shell::detail
