#include "builtins.hpp"

#include "plugins/builtin_modules.hpp"

namespace shell::detail {

std::vector<std::unique_ptr<plugin>> builtin_modules() {
    std::vector<std::unique_ptr<plugin>> out;
    out.push_back(plugins::make_path_module());
    return out;
}

}  // namespace shell::detail
