/*
 * Builds a new list of the same constant names on each call.
 */
#include "commands/audio_outputs.hpp"

namespace halvix::commands {

std::vector<std::string> list_audio_outputs() {
    return {"Default", "Built-in Output", "External Interface"};
}

}  // namespace halvix::commands
