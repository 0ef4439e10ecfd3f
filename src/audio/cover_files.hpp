#pragma once
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace halvix::audio {

constexpr std::size_t k_max_cover_bytes = 16u * 1024 * 1024;

// The file extension of a picture type ("image/png" -> "png"), case ignored; none for another type.
std::optional<std::string_view> cover_extension(std::string_view mime);

// The picture format the bytes are in, as an extension; none when they are not a picture we know.
std::optional<std::string_view> sniff_picture(std::span<const unsigned char> bytes);

// The asset address of a local file: asset://localhost/ and the percent-encoded absolute path.
std::string asset_address(const std::filesystem::path& file);

// Cover pictures as files in one folder, each distinct picture once, named by a hash of its bytes.
// Safe from any thread.
class cover_folder {
  public:
    explicit cover_folder(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    const std::filesystem::path& dir() const { return m_dir; }

    // The address of the file holding these bytes (written now, or reused); none for bytes that are not
    // a picture, a picture over 16 MB, or a file that cannot be written (logged).
    std::optional<std::string> store(std::span<const unsigned char> bytes, std::string_view mime);

  private:
    std::filesystem::path m_dir;
    std::mutex m_mutex;
    std::unordered_set<std::string> m_written;  // names known to be complete on disk
};

}  // namespace halvix::audio
