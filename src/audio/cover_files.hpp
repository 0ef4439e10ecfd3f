#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace halvix::audio {

constexpr std::size_t k_max_cover_bytes = 16u * 1024 * 1024;
// Pictures that could not be written (a full disk) wait in memory up to this much, and are written when
// the disk takes them again.
constexpr std::size_t k_max_waiting_cover_bytes = 64u * 1024 * 1024;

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
    explicit cover_folder(std::filesystem::path dir,
                          std::chrono::milliseconds retry_every = std::chrono::seconds(2))
        : m_dir(std::move(dir)), m_retry_every(retry_every) {}
    const std::filesystem::path& dir() const { return m_dir; }

    // The address of the file holding these bytes (written now, or reused); none for bytes that are not
    // a picture or a picture over 16 MB. A picture that cannot be written now still answers its address:
    // it waits in memory and is written as soon as the disk takes it (or by the next store of the same
    // bytes); only past the waiting limit does it answer none (logged).
    std::optional<std::string> store(std::span<const unsigned char> bytes, std::string_view mime);

    // Pictures waiting to be written.
    std::size_t waiting() const;

  private:
    void retry_loop(std::stop_token stop);
    void write_waiting();

    std::filesystem::path m_dir;
    std::chrono::milliseconds m_retry_every;
    mutable std::mutex m_mutex;
    std::unordered_set<std::string> m_written;  // names known to be complete on disk
    std::map<std::string, std::vector<unsigned char>> m_waiting;
    std::size_t m_waiting_bytes = 0;
    std::condition_variable_any m_wake;
    std::jthread m_retry;  // started by the first picture that waits; stopped and joined first at the end
};

}  // namespace halvix::audio
