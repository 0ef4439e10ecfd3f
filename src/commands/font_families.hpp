#pragma once
#include <string>
#include <vector>

namespace halvix::commands {

// Of `names`, in their order, those fontconfig has a font for: under that name, or under a name its
// configuration binds strongly to it. A family that is missing costs the page a lookup for every size and
// weight it lays text out in, only to be passed over.
std::vector<std::string> installed_font_families(const std::vector<std::string>& names);

}  // namespace halvix::commands
