#include "permissions.hpp"

namespace halvix::config {

std::vector<shell::permission_grant> permission_grants() {
    return {{{"main"}, {}}};
}

}  // namespace halvix::config
