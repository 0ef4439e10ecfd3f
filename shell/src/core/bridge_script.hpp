#pragma once
#include <string>
#include <vector>

namespace shell::detail {

// The document-start script of the app's top frame: the bridge object, then the plugins' start scripts.
std::string bridge_script(const std::string& global_name, const std::string& ipc_base,
                          const std::string& token, const std::vector<std::string>& start_scripts);

}  // namespace shell::detail
