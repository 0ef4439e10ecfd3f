#pragma once
// The per-user folders the platform defines.
#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::platform {

// The folder of `name`: "Home", "Data" (per-user application data), "LocalData", "Config", "Cache", "Temp",
// "Font", "Executable", "Runtime", "Audio", "Desktop", "Document", "Download", "Picture", "Public",
// "Template", "Video". Nothing for a name the platform has no folder for.
std::optional<std::filesystem::path> user_folder(std::string_view name);

}  // namespace shell::platform
