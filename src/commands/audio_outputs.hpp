#pragma once
#include <string>
#include <vector>

namespace halvix::commands {

// The fixed list of output names; the system is not asked (all audio plays on the default output).
std::vector<std::string> list_audio_outputs();

}  // namespace halvix::commands
