/*
 * Serves TagLib's reads from an open descriptor through a 64 KiB window. readBlock and seek work
 * on m_pos, while read_at takes its own offset and leaves m_pos alone. Both kinds of read share
 * the window and m_error, so one stream needs outside locking if threads share it.
 */
#include "audio/fd_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace halvix::audio {
namespace {
constexpr std::size_t window_bytes = 64 * 1024;
}

fd_stream::fd_stream(shell::unique_fd fd, std::string name, long long length)
    : m_fd(std::move(fd)),
      m_name(std::move(name)),
      m_length(length),
      m_window(std::make_unique_for_overwrite<char[]>(window_bytes)) {}

bool fd_stream::fill(long long offset) {
    m_window_start = offset;
    m_window_size = 0;
    // pread may return less than asked, so it repeats until the window is full, the file ends or
    // an error occurs. Bytes read before an error stay usable.
    while (m_window_size < window_bytes) {
        const ssize_t n = ::pread(m_fd.get(), m_window.get() + m_window_size, window_bytes - m_window_size,
                                  static_cast<off_t>(offset) + static_cast<off_t>(m_window_size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_error = errno;
        if (n <= 0) break;
        m_window_size += static_cast<std::size_t>(n);
    }
    return m_window_size > 0;
}

std::size_t fd_stream::read_at(long long offset, char* out, std::size_t size) {
    if (offset < 0 || !m_fd) return 0;
    std::size_t done = 0;
    // Large reads (pictures, audio scans) go straight to the file.
    if (size >= window_bytes) {
        while (done < size) {
            const ssize_t n = ::pread(m_fd.get(), out + done, size - done,
                                      static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) m_error = errno;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    while (done < size) {
        const long long at = offset + static_cast<long long>(done);
        // The window starts out empty, so the first small read fills it. A read across its edge
        // takes the tail, then refills from `at`.
        const bool inside =
            at >= m_window_start && at < m_window_start + static_cast<long long>(m_window_size);
        if (!inside && !fill(at)) break;
        const auto skip = static_cast<std::size_t>(at - m_window_start);
        const std::size_t take = std::min(size - done, m_window_size - skip);
        std::memcpy(out + done, m_window.get() + skip, take);
        done += take;
    }
    return done;
}

TagLib::ByteVector fd_stream::readBlock(unsigned long length) {
    if (length == 0 || m_pos >= m_length) return {};
    // Cut to what is left: at position 90 of 100, a request for 64 asks for 10.
    const auto want =
        static_cast<std::size_t>(std::min<long long>(static_cast<long long>(length), m_length - m_pos));
    TagLib::ByteVector data(static_cast<unsigned int>(want), '\0');
    const std::size_t got = read_at(m_pos, data.data(), want);
    // The file may yield less than m_length promised; the padding is dropped and m_pos moves only
    // by the bytes read.
    data.resize(static_cast<unsigned int>(got));
    m_pos += static_cast<long long>(got);
    return data;
}

void fd_stream::seek(long offset, Position p) {
    long long base = 0;
    if (p == Current) base = m_pos;
    if (p == End) base = m_length;
    // Clamped at zero but not at the end; readBlock answers an empty block from there.
    m_pos = std::max<long long>(0, base + offset);
}

}  // namespace halvix::audio
