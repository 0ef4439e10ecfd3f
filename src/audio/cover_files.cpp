/*
 * Stores cover pictures as files named by a hash of their bytes and answers an asset address for
 * each. store checks the size and leading bytes, then looks for the name among those already
 * written, then on disk, and only then writes. Pictures whose write is reported as failed go into
 * a bounded map in memory, which a background thread retries. m_mutex guards the written names,
 * the waiting map and its byte count, while file access runs outside it.
 */
#include "audio/cover_files.hpp"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace halvix::audio {

namespace fs = std::filesystem;

namespace {

bool starts_with(std::span<const unsigned char> bytes, std::string_view magic, std::size_t at = 0) {
    // The length is tested first so that memcmp does not read past the end of a short buffer.
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// A short hash of the bytes, in hex: the file's name, so the same picture always lands in the same file.
std::string hash_name(std::span<const unsigned char> bytes) {
    // A local static is initialised once, even when several threads get here together.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    std::array<unsigned char, 16> hash{};
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    std::string hex(hash.size() * 2, '0');
    // 16 bytes give 32 digits. sodium_bin2hex also writes a closing zero, which lands on the
    // string's own terminator, hence the size plus one.
    sodium_bin2hex(hex.data(), hex.size() + 1, hash.data(), hash.size());
    return hex;
}

bool write_whole(const fs::path& target, std::span<const unsigned char> bytes) {
    static std::atomic<unsigned> serial{0};
    fs::path temp = target;
    // The process id and serial keep simultaneous writers of one picture off each other's
    // temporary file. It lies beside the target, so the rename stays within one folder.
    temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because buffered bytes may reach the disk only now, and a full
        // disk shows up here.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);  // readers see the whole file or none
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

std::optional<std::string_view> cover_extension(std::string_view mime) {
    const std::string m = lower(mime);
    if (m == "image/png") return "png";
    if (m == "image/jpeg" || m == "image/jpg" || m == "image/pjpeg") return "jpg";
    if (m == "image/gif") return "gif";
    if (m == "image/bmp" || m == "image/x-ms-bmp") return "bmp";
    if (m == "image/tiff") return "tiff";
    if (m == "image/webp") return "webp";
    return std::nullopt;
}

std::optional<std::string_view> sniff_picture(std::span<const unsigned char> bytes) {
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return "png";
    if (starts_with(bytes, "\xFF\xD8\xFF")) return "jpg";
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "gif";
    // Two letters are weak evidence, so the data must also be longer than the 14-byte BMP file
    // header.
    if (starts_with(bytes, "BM") && bytes.size() > 14) return "bmp";
    // The lengths are given because these marks contain a zero byte, where a view made from the
    // plain literal would end.
    if (starts_with(bytes, std::string_view("II*\0", 4)) || starts_with(bytes, std::string_view("MM\0*", 4)))
        return "tiff";
    // RIFF also opens other formats such as WAV, so the form type at offset 8 decides.
    if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return "webp";
    return std::nullopt;
}

std::string asset_address(const fs::path& file) {
    // encodeURIComponent's set, so the page's own addresses and these compare equal.
    static constexpr std::string_view keep = "-_.!~*'()";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "asset://localhost/";
    // Works byte by byte and encodes slashes too: "/a b" becomes "%2Fa%20b".
    for (const unsigned char c : file.string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> cover_folder::store(std::span<const unsigned char> bytes, std::string_view mime) {
    if (bytes.empty() || bytes.size() > k_max_cover_bytes) return std::nullopt;
    const auto sniffed = sniff_picture(bytes);
    if (!sniffed) return std::nullopt;
    // The declared type picks the extension, and the sniffed one serves only when that type is
    // unknown: PNG bytes declared as "image/jpeg" get "jpg".
    const std::string name = hash_name(bytes) + "." + std::string(cover_extension(mime).value_or(*sniffed));
    const fs::path file = m_dir / name;
    {
        std::lock_guard lk(m_mutex);
        if (m_written.contains(name)) return asset_address(file);
    }
    std::error_code ec;
    // Only the size is compared, not the content; a file of another size is written again.
    const bool there = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size();
    if (!there) {
        fs::create_directories(m_dir, ec);
        if (!write_whole(file, bytes)) {
            std::lock_guard lk(m_mutex);
            // Already queued by an earlier failure, so its bytes are not counted a second time.
            if (m_waiting.contains(name)) return asset_address(file);
            // Reaching the limit exactly is allowed: four pictures of 16 MB fill the 64 MB, and
            // one more is refused.
            if (m_waiting_bytes + bytes.size() > k_max_waiting_cover_bytes) {
                std::fprintf(stderr, "halvix: a cover picture could not be written to %s\n", m_dir.c_str());
                return std::nullopt;
            }
            std::fprintf(stderr,
                         "halvix: a cover picture could not be written to %s; it waits to be written\n",
                         m_dir.c_str());
            m_waiting.emplace(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
            m_waiting_bytes += bytes.size();
            // Tested under m_mutex, so two failing stores cannot both start a thread.
            if (!m_retry.joinable())
                m_retry = std::jthread([this](std::stop_token stop) { retry_loop(stop); });
            return asset_address(file);
        }
    }
    std::lock_guard lk(m_mutex);
    m_written.insert(name);
    // An earlier attempt may have left this picture waiting; dropping it gives its share of the
    // limit back.
    if (auto it = m_waiting.find(name); it != m_waiting.end()) {
        m_waiting_bytes -= it->second.size();
        m_waiting.erase(it);
    }
    return asset_address(file);
}

std::size_t cover_folder::waiting() const {
    std::lock_guard lk(m_mutex);
    return m_waiting.size();
}

void cover_folder::write_waiting() {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> todo;
    {
        std::lock_guard lk(m_mutex);
        // Copied so that the lock is free during the slow writes and store can change the map
        // meanwhile.
        for (const auto& [name, bytes] : m_waiting) todo.emplace_back(name, bytes);
    }
    for (auto& [name, bytes] : todo) {
        std::error_code ec;
        fs::create_directories(m_dir, ec);
        if (!write_whole(m_dir / name, bytes)) return;  // the disk is still full: the rest waits too
        std::lock_guard lk(m_mutex);
        m_written.insert(name);
        // Looked up again because store may have removed the entry since the copy, and its bytes
        // must be subtracted only once.
        if (auto it = m_waiting.find(name); it != m_waiting.end()) {
            m_waiting_bytes -= it->second.size();
            m_waiting.erase(it);
        }
    }
}

void cover_folder::retry_loop(std::stop_token stop) {
    std::unique_lock lk(m_mutex);
    while (!stop.stop_requested()) {
        // The predicate stays false, so the wait ends only after the full interval or on a stop
        // request.
        m_wake.wait_for(lk, stop, m_retry_every, [] { return false; });
        if (stop.stop_requested()) return;
        if (m_waiting.empty()) continue;
        // write_waiting locks m_mutex itself, and a std::mutex cannot be locked twice by one
        // thread.
        lk.unlock();
        write_waiting();
        lk.lock();
    }
}

}  // namespace halvix::audio
